#include "core/graphics/png_encoder.h"

#include "core/graphics/png_codec.h"
#include "core/graphics/tile_canvas.h"
#include "core/rom/nes_palette.h"

namespace talvek {

std::vector<std::uint8_t> encodePng(const TileCanvas &canvas, const NesPalette &palette)
{
    IndexedPicture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.indices.reserve(canvas.pixels.size());
    // Pixel values above 3 (a palette number) have no colour here; they show slot 0 like uncovered pixels.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint8_t value = canvas.pixel(x, y);
            picture.indices.push_back(value < 4 ? value : 0);
        }
    for (std::uint8_t slot : canvas.colorSlots)
        picture.palette.push_back(palette.rgb(slot));
    return encodeIndexedPng(picture);
}

} // namespace talvek
