#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/maps/grid_edit.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_set.h"

namespace talvek::maps {

// A value of a defined table that belongs to a map, edited beside it through the table's own field rules:
// the map's music, an NPC's id, a chest's contents, where its exit leads on the world; on the world, where
// each entrance leads.
struct MapField {
    std::string label;                              // "Music", "NPC slot 3", "Chest 0x21 contents"
    const tables::TableDefinition *table = nullptr; // of the definitions the fields were listed from
    const tables::FieldDefinition *field = nullptr;
    int record = 0;
    // Other maps that show the same record (an NPC of a shared set), the map itself first; empty for none.
    std::vector<int> sharedBy;
};

// The fields of map N as painted (its chests are those of the painted blocks, with the trigger bytes Save
// writes), or of the world (nullopt): the entrances its tiles lead through. A table or field the definitions
// lack is left out.
[[nodiscard]] std::vector<MapField> mapFields(const RomImage &image, const tables::TableSet &set,
                                              std::optional<int> map, const GridEdit &grid);

// The tileset entry a palette cell paints, as the Tileset pane edits it: world tile `id` (its properties,
// quarters and attribute), or block `id` of map N (its four tiles, then each tile's quarters, attribute and
// properties). Labels name the entry and say in words what the properties mean, as set in grid; `scope` says
// which maps a change reaches.
struct TilesetFields {
    std::string scope;
    std::vector<MapField> fields;
};
[[nodiscard]] TilesetFields tilesetFields(const RomImage &image, const tables::TableSet &set, std::optional<int> map,
                                          int id, const GridEdit &grid);

// A town tile's property bytes in words: "exit to the world (exit 3)", "chest", "blocked".
[[nodiscard]] std::string describeTownTile(int kind, int value);

} // namespace talvek::maps
