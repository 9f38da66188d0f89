/*
 * Encodes and decodes PNG files through libspng. The encoders make a context that writes into
 * memory, set the header, and for indexed pictures also the palette and an optional text note;
 * they then pass packed rows and copy out the finished buffer. The decoder caps chunk sizes and
 * the pixel count before decoding. It turns indexed files into one index per pixel plus their
 * palette, turns every other type into RGB, and reads a note by keyword. Every failing spng call
 * becomes a PngError through check.
 */
#include "core/graphics/png_codec.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spng.h>

namespace talvek {
namespace {

using Context = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

// A nonzero spng code throws with the caller's message and spng's own text in brackets.
void check(int error, const std::string &what)
{
    if (error != 0)
        throw PngError(what + " (" + spng_strerror(error) + ")");
}

// Chunks other than the picture's own stay small, so a hostile file cannot make the reader hoard memory.
constexpr std::size_t kChunkLimit = 1 << 20;
// Each chunk is limited to 1 MiB and the chunk cache to 8 MiB.
constexpr std::size_t kChunkCacheLimit = 8 << 20;

// One index per pixel from packed rows of 1, 2, 4 or 8 bits per pixel, leftmost pixel in the high bits.
std::vector<std::uint8_t> unpackIndices(const std::vector<std::uint8_t> &rows, int width, int height, int bitDepth)
{
    // Row length is taken from the buffer as packed rows with nothing between them; at width 10
    // and 2 bits a row is 3 bytes.
    const std::size_t rowBytes = rows.size() / static_cast<std::size_t>(height);
    const unsigned mask = (1u << bitDepth) - 1;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitDepth);
            const std::uint8_t byte = rows[static_cast<std::size_t>(y) * rowBytes + bit / 8];
            // At 2 bits, x 0 shifts by 6 and x 3 by 0, so the leftmost pixel comes from the high
            // bits.
            const int shift = 8 - bitDepth - static_cast<int>(bit % 8);
            indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((byte >> shift) & mask);
        }
    return indices;
}

std::vector<std::uint8_t> packIndices(const IndexedPicture &picture, int bitDepth)
{
    // Rows round up to whole bytes: width 10 at 2 bits takes (20 + 7) / 8 = 3 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(bitDepth) + 7) / 8;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitDepth);
            const std::uint8_t index =
                picture.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)
                                + static_cast<std::size_t>(x)];
            // The buffer starts zeroed, so ORing sets each pixel's bits in place; at 8 bits the
            // shift is always 0.
            rows[static_cast<std::size_t>(y) * rowBytes + bit / 8] |=
                static_cast<std::uint8_t>(index << (8 - bitDepth - static_cast<int>(bit % 8)));
        }
    return rows;
}

std::string noteOf(spng_ctx *ctx, const std::string &keyword)
{
    std::uint32_t count = 0;
    // The first call, with no array, only asks for the count; an empty keyword or a file without
    // text gives an empty note.
    if (keyword.empty() || spng_get_text(ctx, nullptr, &count) != 0 || count == 0)
        return {};
    std::vector<spng_text> texts(count);
    if (spng_get_text(ctx, texts.data(), &count) != 0)
        return {};
    // The first entry whose keyword matches and whose text is present wins.
    for (const spng_text &text : texts)
        if (keyword == text.keyword && text.text)
            return std::string(text.text, text.length);
    return {};
}

} // namespace

RgbColor DecodedPng::colorAt(int x, int y) const
{
    // Row-major position; x and y must lie inside the picture, as they are not checked.
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    if (!indexed)
        return pixels[at];
    const std::uint8_t index = indices[at];
    // An index beyond the palette gives a default-constructed color.
    return index < palette.size() ? palette[index] : RgbColor{};
}

namespace {

// The PNG an encoder context wrote to its buffer.
std::vector<std::uint8_t> encodedBytes(const Context &ctx)
{
    std::size_t length = 0;
    int error = 0;
    // The buffer is owned by the unique_ptr before check can throw, so std::free runs on every
    // path.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &length, &error), std::free);
    check(error, "cannot write the picture");
    const auto *begin = static_cast<const std::uint8_t *>(buffer.get());
    return {begin, begin + length};
}

} // namespace

std::vector<std::uint8_t> encodeIndexedPng(const IndexedPicture &picture)
{
    // The palette needs 1 to 256 entries and there must be exactly one index for each pixel.
    if (picture.width <= 0 || picture.height <= 0 || picture.palette.empty() || picture.palette.size() > 256
        || picture.indices.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        throw PngError("cannot write an empty picture or one without a palette");
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx)
        throw PngError("out of memory");
    // Up to 4 colors are stored at 2 bits a pixel; 5 or more take 8 bits, since 4 bits is never
    // chosen.
    const int bitDepth = picture.palette.size() <= 4 ? 2 : 8;
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "cannot write the picture");
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9), "cannot write the picture");
    // Bit depth and indexed color type, then compression and filter method 0, and no interlacing.
    spng_ihdr ihdr{static_cast<std::uint32_t>(picture.width),
                   static_cast<std::uint32_t>(picture.height),
                   static_cast<std::uint8_t>(bitDepth),
                   SPNG_COLOR_TYPE_INDEXED,
                   0,
                   0,
                   SPNG_INTERLACE_NONE};
    check(spng_set_ihdr(ctx.get(), &ihdr), "cannot write the picture");
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(picture.palette.size());
    // Each entry's fourth field is set to 255.
    for (std::size_t i = 0; i < picture.palette.size(); ++i)
        plte.entries[i] = {picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue, 255};
    check(spng_set_plte(ctx.get(), &plte), "cannot write the picture's palette");
    // A local copy gives the text field a writable pointer that lasts until the function returns,
    // past the encode.
    std::string note = picture.note;
    if (!picture.noteKeyword.empty()) {
        spng_text text{};
        // The keyword is cut to fit and the zeroed struct keeps it terminated.
        std::strncpy(text.keyword, picture.noteKeyword.c_str(), sizeof text.keyword - 1);
        text.type = SPNG_TEXT;
        text.length = note.size();
        text.text = note.data();
        check(spng_set_text(ctx.get(), &text, 1), "cannot write the picture's note");
    }
    std::vector<std::uint8_t> rows = packIndices(picture, bitDepth);
    // SPNG_ENCODE_FINALIZE completes the file, so the buffer read next is a whole PNG.
    check(spng_encode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          "cannot write the picture");
    return encodedBytes(ctx);
}

std::vector<std::uint8_t> encodeRgbPng(int width, int height, std::span<const std::uint8_t> rgb, int compression)
{
    if (width <= 0 || height <= 0
        || rgb.size() != 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw PngError("cannot write an empty picture");
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx)
        throw PngError("out of memory");
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1), "cannot write the picture");
    // The caller picks the level: 6 for the Tiled tileset, 3 for rendered maps.
    check(spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, compression), "cannot write the picture");
    spng_ihdr ihdr{static_cast<std::uint32_t>(width),
                   static_cast<std::uint32_t>(height),
                   8,
                   SPNG_COLOR_TYPE_TRUECOLOR,
                   0,
                   0,
                   SPNG_INTERLACE_NONE};
    check(spng_set_ihdr(ctx.get(), &ihdr), "cannot write the picture");
    check(spng_encode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE),
          "cannot write the picture");
    return encodedBytes(ctx);
}

DecodedPng decodePng(std::span<const std::uint8_t> bytes, std::int64_t maxPixels, const std::string &noteKeyword)
{
    // A decoder context, where the encoders pass SPNG_CTX_ENCODER.
    Context ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx)
        throw PngError("out of memory");
    // Limits are set before the buffer is given, so they apply to every chunk read.
    spng_set_chunk_limits(ctx.get(), kChunkLimit, kChunkCacheLimit);
    check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()), "not a PNG file");
    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr), "not a PNG file");
    DecodedPng png;
    png.width = static_cast<int>(ihdr.width);
    png.height = static_cast<int>(ihdr.height);
    // The product is taken in 64 bits and checked before the image buffer is sized, so 70,000 x
    // 70,000 is refused rather than allocated.
    const std::int64_t pixels = static_cast<std::int64_t>(ihdr.width) * static_cast<std::int64_t>(ihdr.height);
    if (pixels > maxPixels)
        throw PngError("the picture is " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height)
                       + " pixels, more than any run of tiles here");
    png.indexed = ihdr.color_type == SPNG_COLOR_TYPE_INDEXED;
    // Indexed files decode to their packed indices as stored; every other color type is converted
    // to 8-bit RGB.
    const int format = png.indexed ? SPNG_FMT_PNG : SPNG_FMT_RGB8;
    std::size_t size = 0;
    check(spng_decoded_image_size(ctx.get(), format, &size), "cannot read the picture");
    std::vector<std::uint8_t> decoded(size);
    check(spng_decode_image(ctx.get(), decoded.data(), decoded.size(), format, 0), "the PNG is damaged or cut short");
    if (png.indexed) {
        // Indexed PNGs use 1, 2, 4 or 8 bits, the depths unpackIndices handles.
        png.indices = unpackIndices(decoded, png.width, png.height, ihdr.bit_depth);
        spng_plte plte{};
        // An indexed file without a palette is refused.
        check(spng_get_plte(ctx.get(), &plte), "the PNG has no palette");
        for (std::uint32_t i = 0; i < plte.n_entries; ++i)
            png.palette.push_back({plte.entries[i].red, plte.entries[i].green, plte.entries[i].blue});
    } else {
        // Three decoded bytes make each pixel, red first.
        png.pixels.resize(static_cast<std::size_t>(pixels));
        for (std::size_t i = 0; i < png.pixels.size(); ++i)
            png.pixels[i] = {decoded[3 * i], decoded[3 * i + 1], decoded[3 * i + 2]};
    }
    spng_decode_chunks(ctx.get()); // notes after the picture; a file that ends early keeps those before it
    png.note = noteOf(ctx.get(), noteKeyword);
    return png;
}

} // namespace talvek
