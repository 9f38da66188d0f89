#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/graphics/tile_canvas.h"
#include "core/graphics/tile_run.h"

namespace talvek {

// The pixels of a run of tiles laid out `columns` tiles to a row, 8 x 8 pixels a tile, as the viewers show
// them: each pixel's 2-bit value read from and written to the image's bytes. Pixels past the run's count
// belong to no tile.
struct TilePixel {
    std::int64_t tile = 0; // the tile's first byte (a buffer index)
    int x = 0;             // within the tile
    int y = 0;
};
[[nodiscard]] std::optional<TilePixel> pixelOfRun(const RomImage &image, const TileRun &run, int x, int y);
// The same for a block of tiles whose rows lie `stride` bytes apart (a sprite inside a wider sheet).
[[nodiscard]] std::optional<TilePixel> pixelOfBlock(const RomImage &image, const TileBlock &block, int x, int y);
[[nodiscard]] int pixelValue(const RomImage &image, const TilePixel &pixel);
void setPixelValue(RomImage &image, const TilePixel &pixel, int value);

// Fills the pixels of one tile connected to `start` (4-way) that hold its value with `value`.
void fillTilePixels(RomImage &image, const TilePixel &start, int value);

} // namespace talvek
