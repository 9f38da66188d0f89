#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/maps/map_picture.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_image.h"

// The world map and the town maps as Tiled maps (JSON, ".tmj"): one tile layer of gids (id + 1) over an
// embedded tileset whose picture lies beside the map.
namespace talvek::maps {

// What an import refused, in words for the user; nothing was written.
class TiledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which map: the world (nullopt) or map N.
using MapChoice = std::optional<int>;

struct TiledExport {
    std::string json;   // the .tmj text
    RgbPicture tileset; // the picture its tileset names
};

// The map as a Tiled map whose tileset picture is `tilesetFile` (named relatively, beside the map): the world's
// 256 x 256 tiles of 16 x 16, or map N's 16 x 16 blocks of 32 x 32 in that map's palettes. A tile the stored data
// does not give is an empty cell.
[[nodiscard]] TiledExport exportTiled(const RomImage &image, MapChoice map, const NesPalette &palette,
                                      const std::string &tilesetFile);

// The one tile layer of a Tiled map: its size and gids, from a JSON array, CSV, or base64 (plain, zlib or gzip).
struct TiledLayer {
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<std::uint32_t> gids;
};
[[nodiscard]] TiledLayer readTiledLayer(const std::string &text);

// Writes the layer back: gids 1 to 128 only; rows (or the tilemap) whose ids did not change keep their bytes.
// A tilemap other maps also use is changed only when `shared` is given; the refusal names them. Returns what
// changed in words ("3 rows", "tilemap 0x06"), or nothing when nothing did.
[[nodiscard]] std::string importTiled(RomImage &image, MapChoice map, const TiledLayer &layer, bool shared);

} // namespace talvek::maps
