#include "core/maps/map_fields.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/maps/map_layout.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/tables/generic_table.h"

namespace talvek::maps {
namespace {

std::string hex2(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// Adds a field when the definitions have it and the record is one of the table's.
void add(std::vector<MapField> &out, const tables::TableSet &set, std::string label, std::string_view table,
         std::string_view field, int record, std::vector<int> sharedBy = {})
{
    const tables::TableDefinition *definition = set.table(table);
    const tables::FieldDefinition *value = definition ? definition->field(field) : nullptr;
    if (value && record >= 0 && record < definition->count)
        out.push_back({std::move(label), definition, value, record, std::move(sharedBy)});
}

} // namespace

std::vector<MapField> mapFields(const RomImage &image, const tables::TableSet &set, std::optional<int> map,
                                const GridEdit &grid)
{
    std::vector<MapField> fields;
    if (!map) {
        std::set<int> entrances;
        for (int tile = 0; tile < kWorldTileCount; ++tile)
            if (const WorldTileProperties properties = worldTileProperties(image, tile); properties.entrance)
                entrances.insert(properties.entranceIndex);
        for (const int e : entrances) {
            const std::string name = "Entrance " + std::to_string(e);
            add(fields, set, name + " map", "entrances", "map", e);
            add(fields, set, name + " start x", "entrances", "x", e);
            add(fields, set, name + " start y", "entrances", "y", e);
        }
        return fields;
    }

    const TownMap town = decodeTownMap(image, *map);
    add(fields, set, "Music", "map_music", "song", *map);
    std::vector<int> sharingNpcs = grid.mapsSharingNpcs(image);
    if (sharingNpcs.size() == 1)
        sharingNpcs.clear();
    for (const Npc &npc : town.npcs) {
        const bool single = town.npcSet() >= 0x40;
        add(fields, set, single ? std::string("NPC") : "NPC slot " + std::to_string(npc.slot),
            single ? "single_npcs" : "npc_sets", "npc",
            single ? (town.npcSet() & 0x3F) : kNpcsPerSet * town.npcSet() + npc.slot, sharingNpcs);
    }
    const tables::TableDefinition *properties = set.table("map_properties");
    if (const tables::FieldDefinition *exit = properties ? properties->field("world_exit") : nullptr) {
        const auto index = static_cast<int>(tables::readValue(image, *exit, *map));
        add(fields, set, "Exit " + std::to_string(index) + " to world x", "map_exits", "x", index);
        add(fields, set, "Exit " + std::to_string(index) + " to world y", "map_exits", "y", index);
    }
    if (!town.gilChests()) {
        std::set<int> chests;
        for (const PaintedPlaceholder &p : grid.placeholders(image, *map))
            if (p.kind == Placeholder::Kind::Chest && chests.insert(p.trigger).second)
                add(fields, set, "Chest " + hex2(p.trigger) + " contents", "treasures", "contents", p.trigger);
    }
    return fields;
}

} // namespace talvek::maps
