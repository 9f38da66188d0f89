/*
 * Pixel layout of two pickers. The NES color picker is a grid of 16 x 4 squares of 16 pixels,
 * starting at (8, 40). The battle palette picker has 8 columns of 16 palettes from (40, 72); each
 * palette takes three color squares and a one-square gap, 64 pixels wide. Each square function
 * gives a top-left corner, and each *At function maps a pixel back to a number.
 */
#include "core/graphics/picker_geometry.h"

namespace talvek {

namespace nes_color_picker {

SquareRect colorSquare(int color)
{
    // Color 33 sits at column 1, row 2, so its square starts at (24, 72).
    return {8 + 16 * (color % 16), 40 + 16 * (color / 16)};
}

std::optional<int> colorAt(int x, int y)
{
    // 8 to 263 spans 256 pixels, which is 16 squares, and 40 to 103 spans 64 pixels, which is 4
    // rows; (24, 72) gives 16 * 2 + 1 = 33.
    if (x < 8 || x > 263 || y < 40 || y > 103)
        return std::nullopt;
    return 16 * ((y - 40) / 16) + (x - 8) / 16;
}

} // namespace nes_color_picker

namespace battle_palette_picker {

SquareRect colorSquare(int palette, int color)
{
    // Palettes fill columns top to bottom: palette 37 is column 2, row 5, and its color 2 starts
    // at (184, 152).
    const int column = palette / 16;
    const int row = palette % 16;
    return {40 + 64 * column + 16 * (color - 1), 72 + 16 * row};
}

SquareRect originalSquare(int color)
{
    // The original colors form a row of three squares from (128, 8), above the current ones at y
    // 40.
    return {128 + 16 * (color - 1), 8};
}

SquareRect currentSquare(int color)
{
    return {128 + 16 * (color - 1), 40};
}

std::optional<int> paletteAt(int x, int y)
{
    // 512 pixels across is 8 columns of 64, and 256 down is 16 rows of 16.
    if (x < 40 || x >= 552 || y < 72 || y >= 328)
        return std::nullopt;
    const int slot = (x - 40) / 16;
    // The fourth square of each column is the gap between palettes; x 184 is slot 9, column 2,
    // color 2, and with y 152 this gives palette 37.
    if (slot % 4 == 3)
        return std::nullopt;
    return 16 * (slot / 4) + (y - 72) / 16;
}

} // namespace battle_palette_picker

} // namespace talvek
