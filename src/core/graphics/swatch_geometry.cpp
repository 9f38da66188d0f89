/*
 * Maps a point to the 16-pixel-square swatch (1 to 3) it lies in, for two rows of three swatches,
 * or to none.
 */
#include "core/graphics/swatch_geometry.h"

namespace talvek {

namespace weapon_swatches {
std::optional<int> colorAt(int x, int y)
{
    // Swatch 1 spans x 140 to 155.
    for (int k = 1; k <= 3; ++k)
        if (124 + 16 * k <= x && x <= 139 + 16 * k && 248 <= y && y <= 263)
            return k;
    return std::nullopt;
}
} // namespace weapon_swatches

namespace spell_swatches {
std::optional<int> colorAt(int x, int y)
{
    for (int k = 0; k < 3; ++k)
        if (286 + 16 * k <= x && x < 302 + 16 * k && 28 <= y && y < 44)
            return k + 1;
    return std::nullopt;
}
} // namespace spell_swatches

} // namespace talvek
