#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/rom/nes_palette.h"

namespace talvek {

// A PNG that cannot be read, or a picture that cannot be written: the message says which and why.
class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A palette-indexed picture, top row first: one palette index per pixel, and an optional tEXt note.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<RgbColor> palette;
    std::string noteKeyword; // written as a tEXt chunk when not empty
    std::string note;
};

// A decoded PNG. A palette-indexed file keeps its indices and its palette; any other colour type (grey, RGB,
// with or without alpha, 16-bit) is read as one RGB colour per pixel, alpha ignored.
struct DecodedPng {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<std::uint8_t> indices; // indexed pictures
    std::vector<RgbColor> palette;     // indexed pictures
    std::vector<RgbColor> pixels;      // all others
    std::string note;                  // the text of the tEXt chunk with the keyword asked for, if any

    [[nodiscard]] RgbColor colorAt(int x, int y) const;
};

// Compressed (deflate) PNG, 2 bits per pixel when the palette has at most four colours, 8 otherwise.
[[nodiscard]] std::vector<std::uint8_t> encodeIndexedPng(const IndexedPicture &picture);

// An RGB picture (3 bytes a pixel, top row first) as an 8-bit truecolour PNG; compression 0 (fastest) to 9.
[[nodiscard]] std::vector<std::uint8_t> encodeRgbPng(int width, int height, std::span<const std::uint8_t> rgb,
                                                     int compression = 6);

// Reads a PNG of at most maxPixels pixels (checked before any pixel is decoded). Throws PngError for a file
// that is not a PNG, is cut short or damaged, or is too large.
[[nodiscard]] DecodedPng decodePng(std::span<const std::uint8_t> bytes, std::int64_t maxPixels,
                                   const std::string &noteKeyword = {});

} // namespace talvek
