#pragma once

#include <cstdint>
#include <vector>

namespace talvek {

// The sample's world and maps, our own art in the game's formats: a continent with coast, grass, forest,
// mountains and desert whose towns, castles and caves are entrances; thirteen maps in both tilemap banks,
// exterior and interior, with every kind of placeholder, NPC sets and single NPCs, one tilemap shared by two
// maps and one that decodes short. Map music, chests and the entrance tables are the world tables' own.
void writeSampleMaps(std::vector<std::uint8_t> &bytes, std::int64_t romBase);

} // namespace talvek
