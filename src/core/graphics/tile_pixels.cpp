/*
 * Works on single tile pixels held in the image's bytes. pixelOfRun and pixelOfBlock turn picture
 * coordinates into a TilePixel, a tile's first byte plus a position inside it, and return one only
 * when all 16 bytes of that tile lie in the image. pixelValue and setPixelValue then read and
 * write the pixel's 2-bit value across the tile's two bit planes, and fillTilePixels flood-fills
 * within that one tile through them.
 */
#include "core/graphics/tile_pixels.h"

#include <utility>

#include "core/graphics/tile_canvas.h"
#include "core/rom/rom_image.h"

namespace talvek {

std::optional<TilePixel> pixelOfRun(const RomImage &image, const TileRun &run, int x, int y)
{
    if (x < 0 || y < 0 || run.columns <= 0 || x >= 8 * run.columns)
        return std::nullopt;
    // With 16 columns, (20, 9) is tile 1 * 16 + 2 = 18, at pixel (4, 1) inside it.
    const int index = (y / 8) * run.columns + x / 8;
    const std::int64_t tile = run.offset + std::int64_t{kTileBytes} * index;
    // A y below the last row is refused here, through the count, as it has no bound of its own
    // above.
    if (index >= run.count || tile < 0 || tile + kTileBytes > image.size())
        return std::nullopt;
    return TilePixel{tile, x % 8, y % 8};
}

std::optional<TilePixel> pixelOfBlock(const RomImage &image, const TileBlock &block, int x, int y)
{
    if (x < 0 || y < 0 || x >= 8 * block.columns || y >= 8 * block.rows)
        return std::nullopt;
    const std::int64_t tile = block.start + block.stride * (y / 8) + std::int64_t{kTileBytes} * (x / 8);
    if (tile < 0 || tile + kTileBytes > image.size())
        return std::nullopt;
    return TilePixel{tile, x % 8, y % 8};
}

int pixelValue(const RomImage &image, const TilePixel &pixel)
{
    // Byte y of plane 0 gives the low bit and byte 8 + y of plane 1 the high bit, bit 7 leftmost.
    const int low = image.at(pixel.tile + pixel.y) >> (7 - pixel.x) & 1;
    const int high = image.at(pixel.tile + 8 + pixel.y) >> (7 - pixel.x) & 1;
    return low | high << 1;
}

void setPixelValue(RomImage &image, const TilePixel &pixel, int value)
{
    // x 0 masks 0x80 and x 7 masks 0x01.
    const auto bit = static_cast<std::uint8_t>(0x80 >> pixel.x);
    for (const int plane : {0, 1}) {
        const std::int64_t at = pixel.tile + 8 * plane + pixel.y;
        const std::uint8_t old = image.at(at);
        const bool on = (value >> plane & 1) != 0;
        image.bytes()[static_cast<std::size_t>(at)] = on ? (old | bit) : (old & ~bit);
    }
}

void fillTilePixels(RomImage &image, const TilePixel &start, int value)
{
    const int from = pixelValue(image, start);
    // Without this return a fill with the pixel's own value would loop forever, as every pixel set
    // would still match and push its neighbours again.
    if (from == value)
        return;
    std::vector<std::pair<int, int>> todo{{start.x, start.y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked and dropped here, so the fill never leaves the 8 x 8
        // tile.
        if (px < 0 || py < 0 || px > 7 || py > 7)
            continue;
        const TilePixel pixel{start.tile, px, py};
        if (pixelValue(image, pixel) != from)
            continue;
        setPixelValue(image, pixel, value);
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
}

} // namespace talvek
