/*
 * Battle palettes are stored as three parallel arrays, one for each of colors 1 to 3, each indexed
 * by palette number. A color's offset is that array's base plus the palette. Reads return the
 * three colors in order; writes check the ranges first.
 */
#include "core/graphics/battle_palettes.h"

#include "core/rom/rom_image.h"

namespace talvek {

std::int64_t battlePaletteOffset(int palette, int color)
{
    // Color 1 picks kBattlePaletteArrays[0], color 3 picks [2]; color must be 1 to 3 and palette
    // in range, as nothing is checked here.
    return kBattlePaletteArrays[static_cast<std::size_t>(color - 1)] + palette;
}

std::array<std::uint8_t, 3> readBattlePalette(const RomImage &image, int palette)
{
    // Colors 1, 2 and 3 in that order; the palette number is not checked here.
    return {image.game(battlePaletteOffset(palette, 1)), image.game(battlePaletteOffset(palette, 2)),
            image.game(battlePaletteOffset(palette, 3))};
}

bool writeBattlePaletteColor(RomImage &image, int palette, int color, std::uint8_t nesColor)
{
    // An out-of-range palette or color returns false and leaves the image as it was.
    if (palette < 0 || palette >= kBattlePaletteCount || color < 1 || color > 3)
        return false;
    image.setGame(battlePaletteOffset(palette, color), nesColor);
    return true;
}

} // namespace talvek
