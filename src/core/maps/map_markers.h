#pragma once

#include <string>
#include <vector>

#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/records/kind_codec.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek::maps {

// What an overlay marks on a map, at a tile (16 x 16 pixels on either kind of map).
struct MapMarker {
    enum class Layer { Chests, Doors, Entrances, Start, Npcs, BattleAreas };
    Layer layer = Layer::Chests;
    int x = 0;
    int y = 0;
    std::string label = {}; // "chest 3 (id 12): Potion", "to map 3 at 15,28", "NPC 5"
    int target = -1;        // the map an entrance leads to; the chest id of a chest; an NPC's slot in its set
    int targetX = 0;        // where the party starts on the target map
    int targetY = 0;
    int width = 1; // tiles it covers from (x, y): a battle area covers up to 32 x 32
    int height = 1;
};

// The markers of a town map: chests with their contents (gil amounts on a map whose chests give gil),
// doors, entrances with their target, the start point and the NPCs. Names are decoded with `names`.
[[nodiscard]] std::vector<MapMarker> townMarkers(const RomImage &image, const TownMap &map, const TextTable &names);
// The world's entrances (every tile whose properties make it an entrance, with where it leads), then its
// random-battle areas with their encounter group (target: the area).
[[nodiscard]] std::vector<MapMarker> worldMarkers(const RomImage &image, const WorldMap &world);

// The items the chests of every map give (not gil), map by map in reading order: id the item, index the map,
// path "chest K at X,Y" with K the chest's number on its map (from 0, as the viewer labels it).
[[nodiscard]] std::vector<RecordUse> mapChestUses(const RomImage &image);

// The maps an entrance of the world or of another map leads to, as the Map Viewer's list shows them.
[[nodiscard]] std::string describeTownMap(const RomImage &image, const TownMap &map);

} // namespace talvek::maps
