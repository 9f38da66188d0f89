/*
 * Builds what the map viewer lays over a map, a one-line summary of a town map, and the list of
 * items that chests give. mapChestUses works from the raw property, tilemap-id and tileset tables:
 * it decodes each distinct tilemap and tileset-bit pair once through decodeTownMap, then pairs
 * each chest placeholder with the trigger byte at its position. townMarkers and describeTownMap
 * work from a TownMap that is already decoded. worldMarkers scans every world tile through
 * worldTileProperties and worldEntrance, then adds a fixed grid of battle areas. All bytes are
 * read as game offsets through RomImage::game.
 */
#include "core/maps/map_markers.h"

#include <cstdio>
#include <iterator>
#include <map>

#include "core/maps/map_layout.h"
#include "core/records/shop_record.h"
#include "core/text/number_format.h"
#include "core/text/text_codec.h"

namespace talvek::maps {
namespace {

// Indexed by a chest's trigger byte, one byte per chest id, giving an item id.
constexpr std::int64_t kTreasures = 0x0C10; // the item each chest id gives

// Formats a tile position for labels, e.g. (15, 28) gives "15,28".
std::string at(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

} // namespace

std::vector<RecordUse> mapChestUses(const RomImage &image)
{
    std::vector<RecordUse> uses;
    // An image without the game layout gives an empty list, because every offset below assumes
    // that layout.
    if (!image.holdsGameLayout())
        return uses;
    // Where the placeholders lie depends only on the tilemap and the tileset's kind: maps that share both are
    // decoded once, and each takes its own trigger bytes.
    std::map<std::pair<int, bool>, std::vector<Placeholder>> placed;
    for (int id = 0; id < kMapCount; ++id) {
        const std::uint8_t properties = image.game(kMapProperties + kMapPropertySize * id);
        // Bit 7 of a map's first property byte marks gil chests, so such a map adds no item uses.
        if (properties & 0x80)
            continue; // its chests give gil
        // The key is the tilemap id plus bit 0 of the map's tileset byte, so two maps with equal
        // keys reuse one decode.
        const std::pair key{image.game(kTilemapIds + id), (image.game(kTilesets + id) & 1) != 0};
        auto found = placed.find(key);
        if (found == placed.end())
            found = placed.emplace(key, decodeTownMap(image, id).placeholders).first;
        int chest = 0;
        // Only the first kMaxPlaceholders placeholders have trigger bytes (property bytes 7 to
        // 14), so placeholder k reads byte 7 + k. For example, placeholder 2 reads byte 9, and a
        // ninth placeholder is never paired.
        for (std::size_t k = 0; k < found->second.size() && k < kMaxPlaceholders; ++k) {
            const Placeholder &p = found->second[k];
            if (p.kind != Placeholder::Kind::Chest)
                continue;
            const int trigger =
                image.game(kMapProperties + kMapPropertySize * id + kFirstTrigger + static_cast<int>(k));
            // The trigger picks the treasure byte, which is the item. The map id goes in the index
            // field, and K counts only chest placeholders, from 0.
            uses.push_back({IdSpace::Item, image.game(kTreasures + trigger), id,
                            "chest " + std::to_string(chest++) + " at " + at(p.x, p.y)});
        }
    }
    return uses;
}

std::vector<MapMarker> townMarkers(const RomImage &image, const TownMap &map, const TextTable &names)
{
    using Layer = MapMarker::Layer;
    std::vector<MapMarker> markers;
    int chest = 0;
    for (const Placeholder &p : map.placeholders) {
        // An unresolved placeholder gets no marker, and it does not advance the chest count
        // either.
        if (!p.resolved)
            continue;
        // Starts on the Doors layer; the chest and entrance cases below overwrite the layer.
        MapMarker marker{Layer::Doors, p.x, p.y};
        switch (p.kind) {
        case Placeholder::Kind::Chest: {
            marker.layer = Layer::Chests;
            marker.target = p.trigger;
            // On a gil map, a trigger inside the shop price table shows that price in gil. Any
            // other trigger shows the name of the treasure item.
            const std::string contents = map.gilChests() && p.trigger < shop::kBuyPriceCount
                                             ? std::to_string(shop::buyPrice(image, p.trigger)) + " gil"
                                             : decodeName(image, image.game(kTreasures + p.trigger), names);
            marker.label = "chest " + std::to_string(chest++) + " (id " + std::to_string(p.trigger) + "): " + contents;
            break;
        }
        case Placeholder::Kind::Door: marker.label = "door " + hexByte(p.trigger); break;
        case Placeholder::Kind::LockedDoor: marker.label = "locked door " + hexByte(p.trigger); break;
        // Every other kind is treated as an entrance whose trigger is the target map. Only bits
        // 0-4 of that map's start-x byte are its x, so a byte of 0x6F gives x 15.
        default: {
            marker.layer = Layer::Entrances;
            marker.target = p.trigger;
            marker.targetX = image.game(kStartX + p.trigger) & 0x1F;
            marker.targetY = image.game(kStartY + p.trigger);
            marker.label = "to map " + std::to_string(p.trigger) + " at " + at(marker.targetX, marker.targetY);
            break;
        }
        }
        markers.push_back(std::move(marker));
    }
    // The start marker follows the placeholders, and the NPCs come last, each with its slot as the
    // target.
    markers.push_back({Layer::Start, map.startX, map.startY, "start"});
    for (const Npc &npc : map.npcs)
        markers.push_back({Layer::Npcs, npc.x, npc.y, "NPC " + std::to_string(npc.id), npc.slot});
    return markers;
}

std::vector<MapMarker> worldMarkers(const RomImage &image, const WorldMap &world)
{
    std::vector<MapMarker> markers;
    for (int y = 0; y < kWorldSide; ++y)
        for (int x = 0; x < kWorldSide; ++x) {
            const std::uint8_t tile = world.at(x, y);
            // A position the stored rows never reach is skipped before its properties are looked
            // up.
            if (tile == kMissing)
                continue;
            const WorldTileProperties properties = worldTileProperties(image, tile);
            if (!properties.entrance)
                continue;
            const Entrance entrance = worldEntrance(image, properties.entranceIndex);
            markers.push_back({MapMarker::Layer::Entrances, x, y,
                               "entrance " + std::to_string(properties.entranceIndex) + ": to map "
                                   + std::to_string(entrance.map) + " at " + at(entrance.x, entrance.y),
                               entrance.map, entrance.x, entrance.y});
        }
    // Area boundaries fall 7 tiles before each multiple of 32; the last 7 rows and columns form areas of their own.
    const int edges[] = {0, 25, 57, 89, 121, 153, 185, 217, 249, 256};
    // The ten edges make 9 x 9 rectangles. Column 1 of row 0 starts at (25, 0) and is 32 wide and
    // 25 high, and the last row and column are 7 tiles.
    for (int row = 0; row + 1 < static_cast<int>(std::size(edges)); ++row)
        for (int column = 0; column + 1 < static_cast<int>(std::size(edges)); ++column) {
            const int x = edges[column];
            const int y = edges[row];
            // The area is taken at the rectangle's top-left corner.
            const int area = worldArea(x, y);
            MapMarker marker{MapMarker::Layer::BattleAreas, x, y,
                             "area " + std::to_string(area) + ": battle group "
                                 + std::to_string(worldBattleGroup(image, area)),
                             area};
            marker.width = edges[column + 1] - x;
            marker.height = edges[row + 1] - y;
            markers.push_back(std::move(marker));
        }
    return markers;
}

std::string describeTownMap(const RomImage &image, const TownMap &map)
{
    int chests = 0;
    // Every chest placeholder is counted, whether resolved or not.
    for (const Placeholder &p : map.placeholders)
        chests += p.kind == Placeholder::Kind::Chest;
    const auto sharing = mapsSharingTilemap(image, map.id).size();
    std::string text = "Map " + std::to_string(map.id) + " - tilemap " + hexByte(map.tilemapId);
    // For example, "Map 3 - tilemap 0A (shared by 2), interior, 1 chest, 0 NPCs, song 05" appears
    // only when more than one map uses the tilemap.
    if (sharing > 1)
        text += " (shared by " + std::to_string(sharing) + ")";
    text += map.interior ? ", interior" : ", exterior";
    text += ", " + std::to_string(chests) + (chests == 1 ? " chest" : " chests");
    text += ", " + std::to_string(map.npcs.size()) + (map.npcs.size() == 1 ? " NPC" : " NPCs");
    text += ", song " + hexByte(map.song());
    if (!map.problems.empty())
        text += ", " + std::to_string(map.problems.size()) + (map.problems.size() == 1 ? " problem" : " problems");
    return text;
}

} // namespace talvek::maps
