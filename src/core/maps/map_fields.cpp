/*
 * Builds the editable table fields shown beside a painted map or the world, and the Tileset pane's
 * fields for a palette entry, with labels that put property bytes into words. Every entry goes
 * through add, which drops any table, field or record the loaded definitions lack, so partial
 * definitions shorten the lists instead of failing. Values that shape labels or pick records are
 * read through GridEdit::fieldValue, so edits not yet saved show at once. The world's entrance
 * list, the decoded map with its NPCs and the map's exit index are read from the image as stored.
 * Chest records follow the painted placeholders, keyed by the trigger bytes Save would write.
 */
#include "core/maps/map_fields.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/maps/map_layout.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/tables/generic_table.h"
#include "core/text/number_format.h"

namespace talvek::maps {
namespace {

// Adds a field when the definitions have it and the record is one of the table's.
void add(std::vector<MapField> &out, const tables::TableSet &set, std::string label, std::string_view table,
         std::string_view field, int record, std::vector<int> sharedBy = {})
{
    const tables::TableDefinition *definition = set.table(table);
    const tables::FieldDefinition *value = definition ? definition->field(field) : nullptr;
    // A missing table gives a null definition and skips the field lookup. The record must lie in 0
    // to count - 1, so a MapField never points past its table.
    if (value && record >= 0 && record < definition->count)
        out.push_back({std::move(label), definition, value, record, std::move(sharedBy)});
}

// The value of a field as set in grid, or 0 when the definitions lack it.
std::int64_t valueOf(const RomImage &image, const tables::TableSet &set, const GridEdit &grid, std::string_view table,
                     std::string_view field, int record)
{
    const tables::TableDefinition *definition = set.table(table);
    const tables::FieldDefinition *value = definition ? definition->field(field) : nullptr;
    // Reading through grid returns a value set here before Save, so labels built from it follow
    // the user's edits. A field the definitions lack reads as 0, which describeTownTile reports as
    // walkable.
    return value && record >= 0 && record < definition->count ? grid.fieldValue(image, *value, record) : 0;
}

// These are the field names of a block's or tile's four quarters, and kQuarterWords gives their
// labels in the same order. One index q serves both arrays.
constexpr std::string_view kQuarters[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
constexpr std::string_view kQuarterWords[] = {"top-left", "top-right", "bottom-left", "bottom-right"};

} // namespace

std::string describeTownTile(int kind, int value)
{
    std::vector<std::string> words;
    // Bits 6 and 7 pick the link. For example, kind 0xD1 with value 3 masks to 0xC0, so the text
    // starts with exit to the world (exit 3).
    switch (kind & 0xC0) {
    case 0x40: words.push_back("exit to the previous map"); break;
    case 0x80: words.push_back("entrance to map " + std::to_string(value)); break;
    case 0xC0: words.push_back("exit to the world (exit " + std::to_string(value) + ")"); break;
    default: break;
    }
    // Bits 4 and 5 add the object. For 0xD1 this masks to 0x10, a chest.
    switch (kind & 0x30) {
    case 0x10: words.push_back("chest"); break;
    case 0x20: words.push_back("door"); break;
    case 0x30: words.push_back("locked door"); break;
    default: break;
    }
    // Bits 0 and 3 count only when exactly one of them is set. 0xD1 & 9 is 1, so the full text is
    // exit to the world (exit 3), chest, blocked. Both bits set, or neither, adds nothing.
    if ((kind & 9) == 1)
        words.push_back("blocked");
    else if ((kind & 9) == 8)
        words.push_back("trigger");
    // The words are joined with commas, and a kind with none of these bit patterns yields
    // walkable.
    std::string text;
    for (const std::string &word : words)
        text += (text.empty() ? "" : ", ") + word;
    return text.empty() ? "walkable" : text;
}

TilesetFields tilesetFields(const RomImage &image, const tables::TableSet &set, std::optional<int> map, int id,
                            const GridEdit &grid)
{
    TilesetFields out;
    // On the world, an id is one world tile. Every field of world_tiles is listed for it, in the
    // table's own order, after a scope line that describes the tile as set here.
    if (!map) {
        WorldTileProperties properties;
        properties.blocked = static_cast<std::uint8_t>(valueOf(image, set, grid, "world_tiles", "blocked", id));
        properties.entrance = valueOf(image, set, grid, "world_tiles", "entrance", id) != 0;
        properties.entranceIndex = static_cast<int>(valueOf(image, set, grid, "world_tiles", "entrance_index", id));
        out.scope = "World tile " + hexByte(id) + ": " + describeWorldTile(properties)
                    + ". Changes it wherever the "
                      "world shows it.";
        if (const tables::TableDefinition *table = set.table("world_tiles"))
            for (const tables::FieldDefinition &field : table->fields)
                add(out.fields, set, field.label, "world_tiles", field.name, id);
        return out;
    }
    // For a map block, whether it uses the interior or exterior set comes from the map as decoded
    // from the image.
    const TownMap town = decodeTownMap(image, *map);
    const std::string ownSet = town.interior ? "interior" : "exterior";
    // Ids below 0x40 belong to the map's own set and the rest to the common set, and the record is
    // the id's low six bits. So block 0x45 is record 5 of common_blocks, and block 0x12 of an
    // interior map is record 0x12 of interior_blocks.
    const auto tableOf = [&](int n, const std::string &kind) {
        return n < 0x40 ? ownSet + "_" + kind : "common_" + kind;
    };
    const std::string blockTable = tableOf(id, "blocks");
    const int blockRecord = id & 0x3F;
    const std::string blockName = "Block " + hexByte(id);
    std::vector<int> tiles;
    for (int q = 0; q < 4; ++q) {
        add(out.fields, set, blockName + " " + std::string(kQuarterWords[q]) + " tile", blockTable, kQuarters[q],
            blockRecord);
        // The quarter's tile id is read as set in grid, so a tile chosen here but not yet saved
        // gets its own fields listed below.
        const auto tile = static_cast<int>(valueOf(image, set, grid, blockTable, kQuarters[q], blockRecord));
        // A tile used by several quarters is listed once, in the order it first appears.
        if (std::ranges::find(tiles, tile) == tiles.end())
            tiles.push_back(tile);
    }
    for (const int tile : tiles) {
        const std::string tileName = "Tile " + hexByte(tile);
        const std::string tileTable = tableOf(tile, "tiles");
        for (int q = 0; q < 4; ++q)
            add(out.fields, set, tileName + " " + std::string(kQuarterWords[q]) + " quarter", tileTable, kQuarters[q],
                tile & 0x3F);
        add(out.fields, set, tileName + " attribute", tileTable, "palette", tile & 0x3F);
        // Tile properties form one table for all maps, indexed by the full tile id rather than its
        // low six bits.
        const auto kind = static_cast<int>(valueOf(image, set, grid, "town_tile_properties", "kind", tile));
        const auto value = static_cast<int>(valueOf(image, set, grid, "town_tile_properties", "value", tile));
        // Placeholders take a real tile's properties when the map is loaded.
        static constexpr const char *kPlaceholders[] = {"chest",    "door",     "locked door", "entrance",
                                                        "entrance", "entrance", "entrance"};
        // The seven tiles from kFirstPlaceholder on are placeholders. The tile's offset from
        // kFirstPlaceholder indexes kPlaceholders to name the kind in the label.
        const bool placeholder = tile >= kFirstPlaceholder && tile < kFirstPlaceholder + 7;
        add(out.fields, set,
            tileName + " kind (" + describeTownTile(kind, value)
                + (placeholder ? std::string("; a ") + kPlaceholders[tile - kFirstPlaceholder] + " placeholder" : "")
                + ")",
            "town_tile_properties", "kind", tile);
        add(out.fields, set, tileName + " value", "town_tile_properties", "value", tile);
    }
    out.scope = blockName
                + (id < 0x40 ? " of the " + ownSet + " set: changes every map of that set"
                             : " of the common set: changes every map")
                + "; tile properties are shared by every map.";
    return out;
}

std::vector<MapField> mapFields(const RomImage &image, const tables::TableSet &set, std::optional<int> map,
                                const GridEdit &grid)
{
    std::vector<MapField> fields;
    // On the world, the fields are the entrances some world tile leads through. The set keeps each
    // entrance index once and lists them in ascending order, using tile properties read from the
    // image, not through grid.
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
    // When only this map shows its NPC set, the list has one element. It is cleared so that
    // sharedBy stays empty when nothing is shared.
    std::vector<int> sharingNpcs = grid.mapsSharingNpcs(image);
    if (sharingNpcs.size() == 1)
        sharingNpcs.clear();
    for (const Npc &npc : town.npcs) {
        // An NPC set id of 0x40 or above names one NPC in single_npcs, at the record given by its
        // low six bits. Below 0x40, each set takes kNpcsPerSet records of npc_sets, so slot 2 of
        // set 3 is record 3 * kNpcsPerSet + 2.
        const bool single = town.npcSet() >= 0x40;
        add(fields, set, single ? std::string("NPC") : "NPC slot " + std::to_string(npc.slot),
            single ? "single_npcs" : "npc_sets", "npc",
            single ? (town.npcSet() & 0x3F) : kNpcsPerSet * town.npcSet() + npc.slot, sharingNpcs);
    }
    const tables::TableDefinition *properties = set.table("map_properties");
    // The exit index is the map's world_exit value read from the image, not through grid. add then
    // drops the coordinates if that index lies outside map_exits.
    if (const tables::FieldDefinition *exit = properties ? properties->field("world_exit") : nullptr) {
        const auto index = static_cast<int>(tables::readValue(image, *exit, *map));
        add(fields, set, "Exit " + std::to_string(index) + " to world x", "map_exits", "x", index);
        add(fields, set, "Exit " + std::to_string(index) + " to world y", "map_exits", "y", index);
    }
    // Unless town.gilChests() holds, each chest placeholder of the painted map adds its treasures
    // record, keyed by the trigger byte Save writes. Chests that share a trigger byte are listed
    // once.
    if (!town.gilChests()) {
        std::set<int> chests;
        for (const PaintedPlaceholder &p : grid.placeholders(image, *map))
            if (p.kind == Placeholder::Kind::Chest && chests.insert(p.trigger).second)
                add(fields, set, "Chest " + hexByte(p.trigger) + " contents", "treasures", "contents", p.trigger);
    }
    return fields;
}

} // namespace talvek::maps
