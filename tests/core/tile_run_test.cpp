/*
 * Checks the round trip between tile bytes in a RomImage and PNG pictures. exportTilesPng draws a
 * TileRun (offset, count, columns) as an indexed 2-bit PNG, with a text note under
 * kTileNoteKeyword that records the run and its four colours. importTilesPng maps each pixel back
 * to its 2-bit value by its colour and returns the new bytes, the run and the number of changed
 * tiles. Its TileImportRequest may leave count, columns and colours empty; they are then taken
 * from the note, and grey is assumed when neither gives colours. A picture that cannot be mapped
 * exactly throws TileImportError naming the problem. The last test edits single pixels in place
 * through pixelOfRun, pixelOfBlock, setPixelValue and fillTilePixels.
 */
#include <gtest/gtest.h>

#include <random>

#include <spng.h>
#include <zlib.h>

#include "core/graphics/tile_pixels.h"
#include "core/graphics/tile_run.h"
#include "core/graphics/viewer_pictures.h"
#include "core/rom/rom_image.h"
#include "test_support.h"

namespace talvek {
namespace {

// An RGBA picture as a pixel editor writes it after an edit: no palette, no note.
std::vector<std::uint8_t> rgbaPng(const DecodedPng &picture)
{
    // The unique_ptr with spng_ctx_free as its deleter frees the encoder context on every return.
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // The fields are width, height, bit depth 8, the RGBA colour type, then the compression,
    // filter and interlace methods, all 0.
    spng_ihdr ihdr{static_cast<std::uint32_t>(picture.width),
                   static_cast<std::uint32_t>(picture.height),
                   8,
                   SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
                   0,
                   0,
                   0};
    spng_set_ihdr(ctx.get(), &ihdr);
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const RgbColor color = picture.colorAt(x, y);
            // Alpha is 255 for every pixel, so the picture has no transparency for the importer to
            // handle.
            rgba.insert(rgba.end(), {color.red, color.green, color.blue, 255});
        }
    // SPNG_ENCODE_FINALIZE writes the closing chunk, so the buffer holds a whole file.
    EXPECT_EQ(spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    std::size_t length = 0;
    int error = 0;
    // libspng hands over a buffer that the caller must free, so the bytes are copied into the
    // vector before std::free.
    auto *buffer = static_cast<std::uint8_t *>(spng_get_png_buffer(ctx.get(), &length, &error));
    std::vector<std::uint8_t> png(buffer, buffer + length);
    std::free(buffer);
    return png;
}

// The signature and a header chunk only: enough for a reader to learn the size.
std::vector<std::uint8_t> headerOnlyPng(std::uint32_t width, std::uint32_t height)
{
    // The PNG signature is followed by the IHDR chunk length, 13, as four big-endian bytes, and
    // then the chunk type.
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(value >> shift));
    // Bit depth 8, colour type 0, and compression, filter and interlace methods 0.
    png.insert(png.end(), {8, 0, 0, 0, 0});
    // The CRC covers the chunk type and data: the 4 + 13 = 17 bytes that start after the 8-byte
    // signature and the 4-byte length.
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
    return png;
}

TileImportRequest request(std::int64_t offset, std::optional<int> count = {}, std::optional<int> columns = {},
                          std::optional<TileColors> colors = {})
{
    // Only the offset is required; an empty count, columns or colours leaves that value to the
    // picture's note.
    return {offset, count, columns, colors};
}

DecodedPng decoded(const std::vector<std::uint8_t> &png)
{
    // The note is read back only because kTileNoteKeyword is passed in as the keyword to look for.
    return decodePng(png, 1 << 22, kTileNoteKeyword);
}

TEST(TileRun, ExportThenImportChangesNoByte)
{
    for (const SampleKind kind : {SampleKind::Standard, SampleKind::Combo}) {
        const RomImage image(test::randomisedSample(kind, 7), "x.nes");
        std::mt19937 random(11);
        // The fixed seeds 7 and 11 give the same run on every execution. The count runs from 1 to
        // 300, and the offset stays below image.size() - 16 * count so the whole run fits in the
        // image.
        const int count = 1 + static_cast<int>(random() % 300);
        const TileRun randomRun{static_cast<std::int64_t>(random() % static_cast<unsigned>(image.size() - 16 * count)),
                                count, 1 + static_cast<int>(random() % 40)};
        for (const TileRun &run : {fontRun(image), characterSpriteRun(image), randomRun}) {
            for (const TileColors &colors : {greyTileColors(), TileColors{}}) {
                const auto png = exportTilesPng(image, run, colors);
                // Only the offset is passed, so count, columns and colours all come from the note
                // that exportTilesPng wrote.
                const TileImport import = importTilesPng(image, png, {run.offset, {}, {}, {}});
                EXPECT_EQ(import.changedTiles, 0) << run.offset;
                EXPECT_EQ(import.run.count, run.count);
                EXPECT_TRUE(std::equal(import.bytes.begin(), import.bytes.end(), image.bytes().begin() + run.offset));
            }
        }
    }
}

TEST(TileRun, ExportIsACompressedTwoBitPngWithItsNote)
{
    const RomImage image(test::sampleBytes(), "x.nes");
    const auto png = exportTilesPng(image, fontRun(image), greyTileColors());
    // 128 * 80 / 4 = 2560 bytes is the font picture at two bits a pixel without compression, so
    // the PNG must compress to stay below it.
    EXPECT_LT(png.size(), 128u * 80u / 4u) << "smaller than the bare 2-bit pixels";
    const DecodedPng read = decoded(png);
    EXPECT_EQ(read.width, 128);
    EXPECT_EQ(read.height, 80);
    EXPECT_TRUE(read.indexed);
    EXPECT_EQ(read.palette.size(), 4u);
    // 146 tiles at 16 columns fill 9 rows and 2 cells of a tenth, which gives the 128 x 80 size
    // checked above.
    EXPECT_EQ(read.note, "offset=0x24A10 count=146 columns=16 colors=000000,555555,AAAAAA,FFFFFF");
    // The last pixel lies in a cell past tile 146, which must hold index 0.
    EXPECT_EQ(read.indices[80 * 128 - 1], 0) << "cells past the count are index 0";
}

TEST(TileRun, AnRgbaEditOfOnePixelImportsAsThatPixelsTwoBits)
{
    const RomImage image(test::sampleBytes(), "x.nes");
    const TileRun run = characterSpriteRun(image);
    const TileColors distinct{RgbColor{1, 2, 3}, RgbColor{200, 0, 0}, RgbColor{0, 200, 0}, RgbColor{0, 0, 200}};
    DecodedPng edited = decoded(exportTilesPng(image, run, distinct));
    const int x = 13, y = 21; // tile 5 (column 1, row 2), row 5, bit 2
    const std::uint8_t old = edited.indices[static_cast<std::size_t>(y * edited.width + x)];
    // Adding 1 modulo 4 always changes the value, so exactly one tile must change.
    const std::uint8_t value = static_cast<std::uint8_t>((old + 1) % 4);
    edited.indices[static_cast<std::size_t>(y * edited.width + x)] = value;
    // Re-encoding as RGBA drops the palette and the note, so the import below must take count 16,
    // columns 4 and the colours from the request.
    const auto rgba = rgbaPng(edited);

    const TileImport import = importTilesPng(image, rgba, request(run.offset, 16, 4, distinct));
    EXPECT_EQ(import.changedTiles, 1);
    // 256 bytes are the 16 tiles of the sprite run, at 16 bytes each.
    std::vector<std::uint8_t> expected(image.bytes().begin() + run.offset, image.bytes().begin() + run.offset + 256);
    // With 4 columns, pixel (13, 21) lies in tile row 21 / 8 = 2 and column 13 / 8 = 1, which is
    // tile 2 * 4 + 1 = 9, at row 21 % 8 = 5 inside it. Its plane-1 byte is eight bytes further on.
    const std::size_t row = 16 * 9 + 5;
    // Pixel column 13 % 8 = 5 is bit 7 - 5 = 2, mask 0x04. The low bit of the new value goes to
    // plane 0 and the high bit to plane 1.
    expected[row] = static_cast<std::uint8_t>((expected[row] & ~0x04) | ((value & 1) << 2));
    expected[row + 8] = static_cast<std::uint8_t>((expected[row + 8] & ~0x04) | (((value >> 1) & 1) << 2));
    EXPECT_EQ(import.bytes, expected);

    // Without colours and without the note (the re-save dropped it), grey is assumed, and these are not grey.
    EXPECT_THROW((void)importTilesPng(image, rgba, {run.offset, 16, 4, {}}), TileImportError);
}

// ImageMagick and PIL re-save an exported picture with its palette in another order (entries 2 and 3
// swapped, or only the colours used): each pixel keeps its colour, so its colour, not its index, is its value.
TEST(TileRun, AReorderedPaletteImportsThroughItsColours)
{
    const RomImage image(test::sampleBytes(), "x.nes");
    const TileRun run = fontRun(image);
    for (const TileColors &colors : {greyTileColors(), TileColors{RgbColor{1, 2, 3}, RgbColor{200, 0, 0},
                                                                  RgbColor{0, 200, 0}, RgbColor{0, 0, 200}}}) {
        const DecodedPng exported = decoded(exportTilesPng(image, run, colors));
        for (const std::vector<int> &order :
             {std::vector<int>{0, 1, 3, 2}, std::vector<int>{3, 2, 1, 0}, std::vector<int>{2, 0, 1, 3, 0}}) {
            IndexedPicture resaved;
            resaved.width = exported.width;
            resaved.height = exported.height;
            for (const int entry : order)
                resaved.palette.push_back(exported.palette[static_cast<std::size_t>(entry)]);
            for (const std::uint8_t index : exported.indices)
                resaved.indices.push_back(
                    static_cast<std::uint8_t>(std::find(order.begin(), order.end(), index) - order.begin()));
            resaved.noteKeyword = kTileNoteKeyword;
            resaved.note = exported.note;
            const TileImport import = importTilesPng(image, encodeIndexedPng(resaved), request(run.offset));
            EXPECT_EQ(import.changedTiles, 0) << order[2];
            EXPECT_TRUE(std::equal(import.bytes.begin(), import.bytes.end(), image.bytes().begin() + run.offset));
        }
    }

    // A palette entry that is none of the four colours, or an index past the palette, is refused by pixel.
    DecodedPng exported = decoded(exportTilesPng(image, run, greyTileColors()));
    // The fields are filled in order: width, height, indices, palette, note keyword and note.
    // Palette entry 3 is replaced by red.
    IndexedPicture odd{
        exported.width,   exported.height,
        exported.indices, {exported.palette[0], exported.palette[1], exported.palette[2], RgbColor{255, 0, 0}},
        kTileNoteKeyword, exported.note};
    // The first pixel with index 3 is the first red one in row order. The message names it as
    // (index % width, index / width).
    const auto firstWhite = std::find(odd.indices.begin(), odd.indices.end(), 3) - odd.indices.begin();
    try {
        (void)importTilesPng(image, encodeIndexedPng(odd), request(run.offset));
        ADD_FAILURE() << "a red pixel was taken";
    } catch (const TileImportError &error) {
        const std::string expected = "pixel (" + std::to_string(firstWhite % odd.width) + ", "
                                     + std::to_string(firstWhite / odd.width)
                                     + ") has colour #FF0000, not one of the four tile colours";
        // rfind(expected, 0) returns 0 only when the message begins with expected.
        EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
    }
}

TEST(TileRun, RefusesWhatItCannotImport)
{
    const RomImage image(test::sampleBytes(), "x.nes");
    const TileRun sprite = characterSpriteRun(image);
    const auto good = exportTilesPng(image, sprite, greyTileColors());
    DecodedPng fiveColours = decoded(good);
    fiveColours.palette.push_back({9, 9, 9});
    // In the 32-pixel-wide sprite, index 3 * 32 + 6 is pixel (6, 3).
    fiveColours.indices[3 * 32 + 6] = 4;
    DecodedPng foreignRgb = decoded(good);
    foreignRgb.indexed = false;
    // Each pixel becomes its grey colour, so the RGB picture matches the export except for the
    // pixel changed below.
    for (int p = 0; p < 32 * 32; ++p)
        foreignRgb.pixels.push_back(greyTileColors()[foreignRgb.indices[static_cast<std::size_t>(p)]]);
    foreignRgb.pixels[5 * 32 + 7] = {1, 2, 3};
    DecodedPng ambiguous = foreignRgb;
    ambiguous.pixels[5 * 32 + 7] = {0, 0, 0};
    // Values 0 and 1 share black, so every black pixel is ambiguous. The first one in row order,
    // (0, 0), is the pixel that gets reported.
    const TileColors twoBlacks{RgbColor{0, 0, 0}, RgbColor{0, 0, 0}, RgbColor{0xAA, 0xAA, 0xAA},
                               RgbColor{255, 255, 255}};

    const struct {
        const char *what;
        std::function<void()> import;
        std::string message;
    } cases[] = {
        {"not a PNG", [&] { (void)importTilesPng(image, std::vector<std::uint8_t>(100, 'x'), request(sprite.offset)); },
         "not a PNG"},
        {"truncated",
         [&] {
             (void)importTilesPng(image, std::vector<std::uint8_t>(good.begin(), good.begin() + 60),
                                  request(sprite.offset));
         },
         "cut short"},
        {"100,000 pixels wide", [&] { (void)importTilesPng(image, headerOnlyPng(100000, 8), request(sprite.offset)); },
         "100000 x 8 pixels"},
        {"index 4 used", [&] { (void)importTilesPng(image, fiveColours, request(sprite.offset)); },
         "pixel (6, 3) has colour #090909 (palette index 4)"},
        {"foreign RGB colour", [&] { (void)importTilesPng(image, foreignRgb, request(sprite.offset)); },
         "pixel (7, 5) has colour #010203, not one of the four"},
        {"colour of two values",
         [&] {
             (void)importTilesPng(image, ambiguous, {sprite.offset, {}, {}, twoBlacks});
         },
         "pixel (0, 0) has colour #000000, which stands for more than one"},
        {"wrong size for the viewer",
         [&] {
             (void)importTilesPng(image, good, {sprite.offset, 16, 8, {}});
         },
         "the picture is 32 x 32 pixels; these tiles need 64 x 16"},
        {"offset past the end", [&] { (void)importTilesPng(image, good, request(image.size())); },
         "lies outside the image"},
        {"count past the end", [&] { (void)importTilesPng(image, good, request(image.size() - 100)); },
         "passes the end of the image"},
        {"fewer cells than asked", [&] { (void)importTilesPng(image, good, request(0, 17)); },
         "holds 16 tiles, fewer than the 17"},
        {"export past the end",
         [&] {
             (void)exportTilesPng(image, {image.size() - 16, 2, 16}, greyTileColors());
         },
         "passes the end"},
    };
    // Each case must throw TileImportError with a message containing its fragment; a case that
    // returns normally fails the test.
    for (const auto &c : cases) {
        try {
            c.import();
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const TileImportError &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.what << ": " << error.what();
        }
    }
    const RomImage odd(std::vector<std::uint8_t>(1000, 0), "x.nes");
    DecodedPng notEights = decoded(good);
    // 30 is not a multiple of 8, so the width does not hold a whole number of tile columns.
    notEights.width = 30;
    EXPECT_THROW((void)importTilesPng(odd, notEights, request(0)), TileImportError);
}

TEST(TilePixels, PencilAndFillWriteTheTwoPlanesOfTheirOwnTile)
{
    RomImage image(std::vector<std::uint8_t>(0x100), "t.nes");
    const TileRun run{0x10, 3, 2}; // two tiles to a row: tiles 0 1 / 2
    ASSERT_FALSE(pixelOfRun(image, run, 8, 8)) << "cell 3 is past the count";
    ASSERT_FALSE(pixelOfRun(image, run, 16, 0)) << "past the columns";
    // Pixel (9, 2) is in cell 1, whose tile starts at 0x10 + 16 = 0x20. It is at row 2 and column
    // 1 inside the tile, which is bit 6 (0x40).
    const auto pixel = pixelOfRun(image, run, 9, 2);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->tile, 0x20);
    setPixelValue(image, *pixel, 2);
    // Value 2 has a clear plane-0 bit and a set plane-1 bit, so only the byte eight bytes further
    // on gets 0x40.
    EXPECT_EQ(image.at(0x20 + 2), 0x00);
    EXPECT_EQ(image.at(0x28 + 2), 0x40);
    EXPECT_EQ(pixelValue(image, *pixel), 2);
    fillTilePixels(image, *pixelOfRun(image, run, 0, 0), 1); // tile 0 only, all of it
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(image.at(0x10 + k), 0xFF);
        EXPECT_EQ(image.at(0x18 + k), 0x00);
    }
    EXPECT_EQ(image.at(0x20), 0x00) << "tile 1 untouched";
    fillTilePixels(image, *pixelOfRun(image, run, 8, 0), 3); // tile 1 around its one pixel of 2
    // The fill turns the tile's value-0 pixels to 3 but leaves the pixel of value 2 alone. That
    // pixel keeps plane-0 bit 6 clear (0xBF) and plane-1 bit 6 set (0xFF).
    EXPECT_EQ(image.at(0x20 + 2), 0xBF);
    EXPECT_EQ(image.at(0x28 + 2), 0xFF);

    // A block inside a wider sheet: its second row of tiles lies a stride further on.
    const TileBlock block{0x10, 2, 2, 0x40};
    // Pixel (9, 10) is in tile column 1 and tile row 1, so its tile starts at 0x10 + 1 * 0x40 + 1
    // * 0x10, and it is at row 10 % 8 = 2 inside the tile.
    const auto inBlock = pixelOfBlock(image, block, 9, 10);
    ASSERT_TRUE(inBlock);
    EXPECT_EQ(inBlock->tile, 0x10 + 0x40 + 0x10);
    EXPECT_EQ(inBlock->y, 2);
    EXPECT_FALSE(pixelOfBlock(image, block, 16, 0));
    // A tile at 0xF8 would need bytes up to 0x107, past the end of the 0x100-byte image.
    EXPECT_FALSE(pixelOfBlock(image, {0xF8, 1, 1, 16}, 0, 0)) << "a tile past the end of the image";
}

} // namespace
} // namespace talvek
