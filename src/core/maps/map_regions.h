#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace talvek::maps {

// A run of bytes the world map or the town maps are made of, at game offsets.
struct MapDataRegion {
    std::string_view name;
    std::int64_t start = 0;
    std::int64_t size = 0;
    [[nodiscard]] std::int64_t end() const { return start + size; }
};

// Every run of map data, in offset order: the tables of bank 00, the world's rows and patterns, the
// tilemap banks (pointers and data up to the last data byte).
[[nodiscard]] const std::vector<MapDataRegion> &mapDataRegions();

} // namespace talvek::maps
