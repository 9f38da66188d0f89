#pragma once

#include <string_view>

#include "core/records/kind_codec.h"

// The world map and the town tilemaps as kinds of the export: grids of tile or block ids, written back through
// the run-length encoder and the block packer.
namespace talvek::maps {

inline constexpr std::string_view kWorldMapKey = "world_map"; // 256 rows of 256 tile ids, row y at index y
inline constexpr std::string_view kTilemapsKey = "tilemaps";  // by tilemap id: 16 rows of 16 block ids, or null

extern const KindCodec kWorldMapCodec;
extern const KindCodec kTilemapsCodec;

} // namespace talvek::maps
