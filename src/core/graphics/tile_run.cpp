/*
 * Turns a run of ROM tiles into an indexed picture and a decoded PNG back into a run's bytes.
 * Export stores each pixel's 2-bit value as its index and writes offset, count, columns and the
 * four colours into a tEXt note. Import parses that note to fill in any count or colours the
 * request leaves out, then takes each value from the pixel's index or by matching its colour.
 * Building a TileImport leaves the image untouched; applyTileImport is the separate step that
 * writes it.
 */
#include "core/graphics/tile_run.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/graphics/battle_palettes.h"
#include "core/graphics/tile_canvas.h"
#include "core/rom/rom_image.h"

namespace talvek {
namespace {

// Upper-case hex after 0x, e.g. 4112 gives 0x1010; 18 characters at most, within the 24 bytes.
std::string hexOffset(std::int64_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

// Six hex digits with no #, e.g. red 255, green 128, blue 0 gives FF8000.
std::string hexColor(const RgbColor &color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", color.red, color.green, color.blue);
    return text;
}

// Offset, then count, then the end are checked in turn: with a 40976-byte image, offset 40960 and
// count 2 end at 40992 and are refused, count 1 ends at 40976 and passes.
void checkRunInside(const RomImage &image, std::int64_t offset, std::int64_t count)
{
    if (offset < 0 || offset >= image.size())
        throw TileImportError("offset " + hexOffset(offset) + " lies outside the image (" + std::to_string(image.size())
                              + " bytes)");
    if (count < 1)
        throw TileImportError("a run needs at least one tile");
    if (offset + kTileBytes * count > image.size())
        throw TileImportError("the run of " + std::to_string(count) + " tiles at " + hexOffset(offset)
                              + " passes the end of the image (" + std::to_string(image.size()) + " bytes)");
}

// The values of "key=value" words of an export's note.
struct Note {
    std::optional<int> count;
    std::optional<TileColors> colors;
};

// Words without '=' and unknown keys are skipped; a later valid word with the same key replaces an
// earlier one, and an invalid one leaves it.
Note parseNote(const std::string &text)
{
    Note note;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        try {
            if (key == "count") {
                std::size_t used = 0;
                // Requiring every character to be used refuses count=12x; zero and negative counts
                // are dropped too.
                const int count = std::stoi(value, &used);
                if (used == value.size() && count > 0)
                    note.count = count;
            } else if (key == "colors" && value.size() == 4 * 6 + 3) {
                TileColors colors{};
                for (std::size_t c = 0; c < 4; ++c) {
                    if (c > 0 && value[7 * c - 1] != ',')
                        throw std::invalid_argument("colors");
                    std::size_t used = 0;
                    // The top byte is red: 55AAFF gives red 0x55, green 0xAA, blue 0xFF.
                    const unsigned long rgb = std::stoul(value.substr(7 * c, 6), &used, 16);
                    if (used != 6)
                        throw std::invalid_argument("colors");
                    colors[c] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                 static_cast<std::uint8_t>(rgb)};
                }
                note.colors = colors;
            }
        } catch (const std::exception &) {
            // A note a pixel editor mangled is no note: the request's own values hold.
        }
    }
    return note;
}

std::string describePixel(int x, int y, const RgbColor &color)
{
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour #" + hexColor(color);
}

} // namespace

// Four distinct greys, 0x55 apart, so importing against them never finds one colour standing for
// two values.
TileColors greyTileColors()
{
    return {RgbColor{0x00, 0x00, 0x00}, RgbColor{0x55, 0x55, 0x55}, RgbColor{0xAA, 0xAA, 0xAA},
            RgbColor{0xFF, 0xFF, 0xFF}};
}

TileColors battleTileColors(const RomImage &image, const NesPalette &palette, int paletteNumber)
{
    const auto colors = readBattlePalette(image, paletteNumber);
    return nesTileColors(palette, {0x0F, colors[0], colors[1], colors[2]});
}

TileColors nesTileColors(const NesPalette &palette, const std::array<std::uint8_t, 4> &colorBytes)
{
    return {palette.rgb(colorBytes[0]), palette.rgb(colorBytes[1]), palette.rgb(colorBytes[2]),
            palette.rgb(colorBytes[3])};
}

// Rows round up: 146 tiles in 16 columns make 10 rows, a 128 x 80 picture whose last 14 cells keep
// the zero indices from resize.
IndexedPicture tilesToPicture(const RomImage &image, const TileRun &run, const TileColors &colors)
{
    if (run.columns < 1 || run.columns > kMaxTileColumns)
        throw TileImportError("columns must be 1 to " + std::to_string(kMaxTileColumns));
    checkRunInside(image, run.offset, run.count);
    IndexedPicture picture;
    picture.width = 8 * run.columns;
    picture.height = 8 * run.rows();
    picture.indices.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int t = 0; t < run.count; ++t) {
        // Tile t sits at column t % columns, row t / columns: t = 18 with 16 columns starts at
        // (16, 8).
        const std::int64_t at = run.offset + kTileBytes * static_cast<std::int64_t>(t);
        const int left = 8 * (t % run.columns);
        const int top = 8 * (t / run.columns);
        for (int r = 0; r < 8; ++r) {
            const std::uint8_t low = image.at(at + r);
            const std::uint8_t high = image.at(at + r + 8);
            for (int k = 0; k < 8; ++k)
                picture.indices[static_cast<std::size_t>(top + r) * static_cast<std::size_t>(picture.width)
                                + static_cast<std::size_t>(left + k)] =
                    static_cast<std::uint8_t>(((high >> (7 - k)) & 1) * 2 + ((low >> (7 - k)) & 1));
        }
    }
    picture.palette.assign(colors.begin(), colors.end());
    picture.noteKeyword = kTileNoteKeyword;
    // parseNote reads back only count and colors; offset and columns are not used on import.
    picture.note = "offset=" + hexOffset(run.offset) + " count=" + std::to_string(run.count)
                   + " columns=" + std::to_string(run.columns) + " colors=" + hexColor(colors[0]) + ","
                   + hexColor(colors[1]) + "," + hexColor(colors[2]) + "," + hexColor(colors[3]);
    return picture;
}

std::vector<std::uint8_t> exportTilesPng(const RomImage &image, const TileRun &run, const TileColors &colors)
{
    return encodeIndexedPng(tilesToPicture(image, run, colors));
}

// Settles the size, the count and the colours, decides whether indices or colours carry the
// values, then builds the bytes; the image is only read, to check the run and count the tiles that
// change.
TileImport importTilesPng(const RomImage &image, const DecodedPng &png, const TileImportRequest &request)
{
    const std::string size = std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels";
    if (png.width <= 0 || png.height <= 0 || png.width % 8 != 0 || png.height % 8 != 0)
        throw TileImportError("the picture is " + size + ": tiles need a width and a height that are multiples of 8");
    const int tilesWide = png.width / 8;
    if (tilesWide > kMaxTileColumns)
        throw TileImportError("the picture is " + std::to_string(tilesWide) + " tiles wide, more than "
                              + std::to_string(kMaxTileColumns));
    const std::int64_t cells = static_cast<std::int64_t>(tilesWide) * (png.height / 8);
    const Note note = parseNote(png.note);
    // Request, then note, then every cell: a 128 x 80 picture whose note says count=146 imports
    // 146 tiles, not 160.
    const std::int64_t count = request.count ? *request.count : note.count ? *note.count : cells;
    if (request.columns) {
        // Count 146 with 16 columns needs 10 rows, so the picture must be exactly 128 x 80.
        const int rows = static_cast<int>((count + *request.columns - 1) / *request.columns);
        if (tilesWide != *request.columns || png.height != 8 * rows)
            throw TileImportError("the picture is " + size + "; these tiles need "
                                  + std::to_string(8 * *request.columns) + " x " + std::to_string(8 * rows));
    }
    if (cells < count)
        throw TileImportError("the picture holds " + std::to_string(cells) + " tiles, fewer than the "
                              + std::to_string(count) + " to import");
    checkRunInside(image, request.offset, count);

    const TileColors colors = request.colors ? *request.colors : note.colors ? *note.colors : greyTileColors();
    // An indexed picture keeps Talvek's palette when the pixel editor saved it as it was: each index is then
    // the tile value (exact even where two values share a colour). Re-saved with the palette in another order
    // (ImageMagick, PIL), the index means nothing: its colour says which value the pixel is.
    const bool valuesAreIndices = png.indexed && png.palette.size() >= colors.size()
                                  && std::equal(colors.begin(), colors.end(), png.palette.begin());
    // The bytes start at zero because each pixel below only ORs its bits in.
    TileImport import;
    import.run = {request.offset, static_cast<int>(count), tilesWide};
    import.bytes.assign(static_cast<std::size_t>(kTileBytes * count), 0);
    // Row by row over the whole picture, so the first pixel refused is the top-left-most one.
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const std::int64_t tile = static_cast<std::int64_t>(y / 8) * tilesWide + x / 8;
            if (tile >= count)
                continue; // cells past the run are not read
            int value = 0;
            if (valuesAreIndices) {
                value = png.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width)
                                    + static_cast<std::size_t>(x)];
                // A tile pixel has 2 bits, so index 4 and up is refused even where the palette
                // holds a colour for it.
                if (value > 3)
                    throw TileImportError(describePixel(x, y, png.colorAt(x, y)) + " (palette index "
                                          + std::to_string(value) + "), not one of the four tile colours 0 to 3");
            } else {
                if (png.indexed) {
                    const int index = png.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(png.width)
                                                  + static_cast<std::size_t>(x)];
                    // Checked before colorAt reads the palette, so the message names the index
                    // rather than a colour.
                    if (static_cast<std::size_t>(index) >= png.palette.size())
                        throw TileImportError("pixel (" + std::to_string(x) + ", " + std::to_string(y)
                                              + ") has palette index " + std::to_string(index)
                                              + ", which the picture's palette does not hold");
                }
                const RgbColor color = png.colorAt(x, y);
                // Every match is counted so a colour held by two of the four slots is caught: such
                // a pixel cannot tell which value it was.
                int matches = 0;
                for (int c = 0; c < 4; ++c)
                    if (colors[static_cast<std::size_t>(c)] == color) {
                        value = c;
                        ++matches;
                    }
                if (matches == 0)
                    throw TileImportError(describePixel(x, y, color) + ", not one of the four tile colours #"
                                          + hexColor(colors[0]) + ", #" + hexColor(colors[1]) + ", #"
                                          + hexColor(colors[2]) + ", #" + hexColor(colors[3]));
                if (matches > 1)
                    throw TileImportError(
                        describePixel(x, y, color)
                        + ", which stands for more than one tile value: export in grey to edit these tiles");
            }
            // Value 2 at x % 8 = 0 sets only bit 7 of the plane 1 byte, eight bytes after the
            // plane 0 one.
            const std::size_t row = static_cast<std::size_t>(kTileBytes * tile + y % 8);
            const int bit = 7 - x % 8;
            import.bytes[row] |= static_cast<std::uint8_t>((value & 1) << bit);
            import.bytes[row + 8] |= static_cast<std::uint8_t>(((value >> 1) & 1) << bit);
        }
    // Each tile counts once, at its first differing byte; a picture saved unchanged gives zero.
    for (std::int64_t t = 0; t < count; ++t)
        for (int b = 0; b < kTileBytes; ++b)
            if (image.at(request.offset + kTileBytes * t + b)
                != import.bytes[static_cast<std::size_t>(kTileBytes * t + b)]) {
                ++import.changedTiles;
                break;
            }
    return import;
}

TileImport importTilesPng(const RomImage &image, std::span<const std::uint8_t> pngBytes,
                          const TileImportRequest &request)
{
    // An offset outside the image fails here, before decoding. The pixel limit then allows every
    // whole tile left plus one row of 256: a 40976-byte image at offset 16 allows (2560 + 256) x
    // 64 = 180224 pixels.
    if (request.offset < 0 || request.offset >= image.size())
        checkRunInside(image, request.offset, 1);
    // No run from this offset holds more cells than the rest of the image, plus one partial row.
    const std::int64_t maxPixels = ((image.size() - request.offset) / kTileBytes + kMaxTileColumns) * 64;
    try {
        return importTilesPng(image, decodePng(pngBytes, maxPixels, kTileNoteKeyword), request);
    } catch (const PngError &error) {
        throw TileImportError(error.what());
    }
}

// Copies the bytes over the image from run.offset; the range was checked when the import was
// built.
void applyTileImport(RomImage &image, const TileImport &import)
{
    std::copy(import.bytes.begin(), import.bytes.end(), image.bytes().begin() + import.run.offset);
}

} // namespace talvek
