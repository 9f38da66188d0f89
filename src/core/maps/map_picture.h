#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_image.h"

namespace talvek::maps {

// An RGB picture, 3 bytes a pixel, rows top to bottom.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    [[nodiscard]] RgbColor pixel(int x, int y) const;
};

// Where a map's stored data gives no tile: a checkerboard of these two colours, so a short tilemap shows
// where it ends.
inline constexpr RgbColor kMissingDark{0x40, 0x00, 0x40};
inline constexpr RgbColor kMissingLight{0xFF, 0x00, 0xFF};

// The four background palettes as NES colour bytes (colour 0 is the backdrop in each, as on the console).
using MapPalettes = std::array<std::array<std::uint8_t, 4>, 4>;
[[nodiscard]] MapPalettes worldPalettes(const RomImage &image);
[[nodiscard]] MapPalettes townPalettes(const RomImage &image, const TownMap &map);

// The game offset of each of the 256 8x8 pattern tiles a town map's tiles are drawn from.
[[nodiscard]] std::array<std::int64_t, 256> townPatternTable(const TownMap &map);

// One 16 x 16 tile of 8x8 pattern tiles (TL, TR, BL, BR at those game offsets) in a palette, at (x, y).
void drawTile(RgbPicture &picture, int x, int y, const RomImage &image, const std::array<std::int64_t, 4> &patterns,
              const std::array<std::uint8_t, 4> &colorBytes, const NesPalette &palette);

// World tile t and town tile t as the game draws them, into a 16 x 16 picture.
[[nodiscard]] RgbPicture worldTilePicture(const RomImage &image, int tile, const NesPalette &palette);
[[nodiscard]] RgbPicture townTilePicture(const RomImage &image, const TownMap &map, std::uint8_t tile,
                                         const NesPalette &palette);

// The pictures of a tileset, 16 to a row: the world's 128 tiles (256 x 128 pixels), and the 128 blocks of a
// town map (512 x 256) in its palettes, each drawn from its four tiles as stored (placeholders unresolved).
[[nodiscard]] RgbPicture worldTileset(const RomImage &image, const NesPalette &palette);
[[nodiscard]] RgbPicture blockTileset(const RomImage &image, const TownMap &map, const NesPalette &palette);

// The whole world (4,096 x 4,096) and a town map (512 x 512: its 32 x 32 tiles), as the game draws them:
// chests closed, placeholders as the tiles they become, missing tiles marked.
[[nodiscard]] RgbPicture renderWorld(const RomImage &image, const WorldMap &world, const NesPalette &palette);
[[nodiscard]] RgbPicture renderTownMap(const RomImage &image, const TownMap &map, const NesPalette &palette);

} // namespace talvek::maps
