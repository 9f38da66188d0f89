#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records/kind_codec.h"

// The world map and the town tilemaps as kinds of the export: grids of tile or block ids, written back through
// the run-length encoder and the block packer.
namespace talvek::maps {

inline constexpr std::string_view kWorldMapKey = "world_map"; // 256 rows of 256 tile ids, row y at index y
inline constexpr std::string_view kTilemapsKey = "tilemaps";  // by tilemap id: 16 rows of 16 block ids, or null

// The ids of every element of a grid kind, as stored: the world's 256 rows, or each tilemap id's 256 block ids
// (none where the id has no pointer the game uses). Each element's bytes are marked for a ReadTrace.
[[nodiscard]] std::vector<std::vector<std::uint8_t>> readGridIds(const RomImage &image, std::string_view key);

// A tilemap's ids as the export shows them: rows of 16 (the last one shorter when the stored data ends early).
[[nodiscard]] json_support::Json tilemapRows(const std::vector<std::uint8_t> &ids);

extern const KindCodec kWorldMapCodec;
extern const KindCodec kTilemapsCodec;

} // namespace talvek::maps
