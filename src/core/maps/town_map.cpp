/*
 * Decodes town map N from the image: its property bytes, tileset and start position, then its
 * tilemap pointer, which leads to a run-length-coded 16 x 16 grid of block ids. Each block expands
 * into four 16 x 16 tiles, and placeholder tiles are then resolved in reading order against the
 * trigger bytes. NPC records are read last. decodeTownMap runs readTilemap, expandBlocks (which
 * ends in resolvePlaceholders) and readNpcs in that order, and withBlocks reruns only the
 * expansion over painted blocks. Any value that is out of range is appended to problems instead of
 * being read.
 */
#include "core/maps/town_map.h"

#include <algorithm>
#include <span>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/text/number_format.h"

namespace talvek::maps {
namespace {

// A 16 x 16 tile or a block of the map's own set (below 0x40) or of the common one.
std::int64_t setEntry(const std::int64_t (&tables)[3], bool interior, std::uint8_t id, int q)
{
    // Bit 7 is dropped, so ids 0x40 to 0x7F and 0xC0 to 0xFF both fall in the common set. Each
    // quarter q has its own 0x40-entry stripe. For example, id 0x45 at q 2 reads tables[2] + 0x80
    // + 5, and id 0x05 at q 2 reads the own table + 0x85.
    const int own = id & 0x7F;
    return own < 0x40 ? tables[interior ? 1 : 0] + 0x40 * q + own : tables[2] + 0x40 * q + (own - 0x40);
}

void readTilemap(const RomImage &image, TownMap &map)
{
    // Bit 7 of the tilemap id picks one of the two banks, and the low 7 bits index that bank's
    // pointer table.
    const TilemapBank &bank = kTilemapBanks[map.tilemapId >> 7];
    map.bank = bank.bank;
    const int index = map.tilemapId & 0x7F;
    const std::string name = "tilemap " + hexByte(map.tilemapId);
    // On this early return, tilemapOffset stays -1 and every block stays kMissing.
    if (index >= bank.pointerCount) {
        map.problems.push_back(name + ": pointer " + std::to_string(index) + " is past the bank's "
                               + std::to_string(bank.pointerCount) + " pointers");
        return;
    }
    // A placeholder pointer is only noted; it is still followed below.
    if (index >= bank.dummyFrom)
        map.problems.push_back(name + ": its pointer is one of the placeholders the game never uses");
    const std::int64_t at = bank.pointers + 2 * index;
    // The pointer is stored little-endian: low byte first.
    const int address = image.game(at) | image.game(at + 1) << 8;
    const std::int64_t target = pointerTarget(bank.bank, address);
    if (target < 0) {
        map.problems.push_back(name + ": pointer lies outside bank 0" + std::to_string(bank.bank));
        return;
    }
    // Decoding is bounded by the start of the next bank, so a tilemap with no end byte stops at
    // its bank's end.
    const std::int64_t end = bankStart(bank.bank + 1);
    const DecodedRow decoded =
        decodeRow(std::span(image.bytes().data() + image.romBase() + target, static_cast<std::size_t>(end - target)));
    // Blocks past what decoded keep the kMissing that decodeTownMap filled in.
    std::ranges::copy(decoded.ids, map.blocks.begin());
    map.tilemapOffset = target;
    map.tilemapBytes = decoded.bytesRead;
    map.tilemapComplete = decoded.complete();
    if (!map.tilemapComplete)
        map.problems.push_back(name + ": decodes to " + std::to_string(decoded.ids.size())
                               + (decoded.overran ? "+" : "") + " blocks (256 expected)"
                               + (decoded.ended ? "" : ", no end byte in its bank")
                               + (decoded.ids.size() < kRowLength ? "; the rest is marked" : ""));
}

void resolvePlaceholders(TownMap &map)
{
    // This is a running count per kind: a resolved placeholder becomes its kind's base tile plus
    // the number of that kind resolved before it.
    std::array<int, std::size(kPlaceholderBases)> perKind{};
    for (int y = 0; y < kTownTileSide; ++y)
        for (int x = 0; x < kTownTileSide; ++x) {
            std::uint16_t &tile = map.tiles[static_cast<std::size_t>(kTownTileSide * y + x)];
            // Only the seven tiles from kFirstPlaceholder to kFirstPlaceholder + 6 are
            // placeholders, one per Kind.
            if (tile < kFirstPlaceholder || tile > kFirstPlaceholder + 6)
                continue;
            const int kind = tile - kFirstPlaceholder;
            Placeholder placeholder{static_cast<Placeholder::Kind>(kind), x, y};
            // n counts the placeholders already seen, so the first one in reading order takes
            // trigger byte kFirstTrigger + 0.
            const int n = static_cast<int>(map.placeholders.size());
            // Past kMaxPlaceholders the tile keeps its placeholder id and perKind is not advanced.
            if (n < kMaxPlaceholders) {
                placeholder.trigger = map.properties[static_cast<std::size_t>(kFirstTrigger + n)];
                placeholder.tile = static_cast<std::uint8_t>(kPlaceholderBases[kind] + perKind[kind]++);
                tile = placeholder.tile;
            } else {
                placeholder.resolved = false;
                placeholder.tile = static_cast<std::uint8_t>(tile);
            }
            map.placeholders.push_back(placeholder);
        }
    // This count includes the unresolved placeholders, while the chest count below counts only
    // resolved ones.
    if (map.placeholders.size() > kMaxPlaceholders)
        map.problems.push_back(std::to_string(map.placeholders.size())
                               + " placeholders (chests, doors, entrances); the game has trigger bytes for 8");
    if (perKind[0] > 16)
        map.problems.push_back(std::to_string(perKind[0]) + " chests; the game has tiles for 16");
}

void readNpcs(const RomImage &image, TownMap &map)
{
    // A set of 0x40 or more names one record in kSingleNpcs by its low 6 bits. A lower set names
    // kNpcsPerSet consecutive 3-byte records.
    const int set = map.npcSet();
    const bool single = set >= 0x40;
    const std::int64_t first = single ? kSingleNpcs + 3 * (set & 0x3F) : kNpcSets + 3 * kNpcsPerSet * set;
    for (int k = 0; k < (single ? 1 : kNpcsPerSet); ++k) {
        const std::int64_t at = first + 3 * k;
        const int id = image.game(at);
        // k still advances past an empty slot, so Npc.slot keeps the record's position in its set.
        if (id == 0)
            continue; // an empty slot
        // Byte 1 holds x in its low 5 bits and the still flag in bit 7. Byte 2 holds y in its low
        // 5 bits.
        const std::uint8_t place = image.game(at + 1);
        map.npcs.push_back({k, id, place & 0x1F, image.game(at + 2) & 0x1F, (place & 0x80) != 0});
    }
}

// The 32 x 32 tiles of the blocks, then the placeholders resolved.
void expandBlocks(const RomImage &image, TownMap &map)
{
    // Block (bx, by) covers tiles 2bx to 2bx + 1 across and 2by to 2by + 1 down. For example, bx
    // 3, by 1, q 3 writes tile 32 * 3 + 7 = 103.
    for (int by = 0; by < kMapSide; ++by)
        for (int bx = 0; bx < kMapSide; ++bx) {
            const std::uint8_t block = map.blocks[static_cast<std::size_t>(kMapSide * by + bx)];
            // The four tiles under a missing block keep kMissingTile.
            if (block == kMissing)
                continue;
            for (int q = 0; q < 4; ++q)
                map.tiles[static_cast<std::size_t>(kTownTileSide * (2 * by + q / 2) + 2 * bx + q % 2)] =
                    blockQuarter(image, map.interior, block, q);
        }
    // Placeholders are resolved only after every block is expanded, so reading order runs over the
    // whole 32 x 32 grid.
    resolvePlaceholders(map);
}

} // namespace

std::uint8_t tileQuarter(const RomImage &image, bool interior, std::uint8_t tile, int q)
{
    return image.game(setEntry(kTileQuarters, interior, tile, q));
}

std::uint8_t blockQuarter(const RomImage &image, bool interior, std::uint8_t block, int q)
{
    return image.game(setEntry(kBlockQuarters, interior, block, q));
}

int tilePalette(const RomImage &image, bool interior, std::uint8_t tile, int fill)
{
    // Both fill tiles take the attribute of the fill entry chosen by the low 3 bits of fill. Every
    // other tile reads its attribute from the q 0 stripe of its set.
    if (tile == kFillTile || tile == kFillAttributeTile)
        return image.game(kFillAttributes + (fill & 7)) & 3;
    return image.game(setEntry(kTileAttributes, interior, tile, 0)) & 3;
}

TownMap decodeTownMap(const RomImage &image, int id)
{
    TownMap map;
    map.id = id & 0xFF;
    // Both grids are filled before the size check, so even the early return below yields an
    // all-missing map.
    map.blocks.fill(kMissing);
    map.tiles.fill(kMissingTile);
    if (!image.holdsGameLayout()) {
        map.problems.emplace_back("the image is too small to hold the maps");
        return map;
    }
    for (int k = 0; k < kMapPropertySize; ++k)
        map.properties[static_cast<std::size_t>(k)] = image.game(kMapProperties + kMapPropertySize * map.id + k);
    map.tilemapId = image.game(kTilemapIds + map.id);
    map.tileset = image.game(kTilesets + map.id);
    // The tileset byte packs interior into bit 0, the small set into bits 1 to 4 and the large set
    // into bits 5 to 7. For example, 0x2B gives interior, small set 5 and large set 1.
    map.interior = (map.tileset & 1) != 0;
    map.smallSet = (map.tileset >> 1) & 0x0F;
    map.largeSet = map.tileset >> 5;
    // An out-of-range set is only reported; decoding goes on.
    if (map.smallSet >= kSmallSetCount || map.largeSet >= kLargeSetCount)
        map.problems.push_back("tileset " + hexByte(map.tileset) + ": small set " + std::to_string(map.smallSet)
                               + ", large set " + std::to_string(map.largeSet) + " (at most 9 and 4)");
    // The start X byte holds x in its low 5 bits and the fill (0 to 7) in its top 3 bits.
    const std::uint8_t startX = image.game(kStartX + map.id);
    map.startX = startX & 0x1F;
    map.fill = startX >> 5;
    map.startY = image.game(kStartY + map.id);
    // A property byte with bit 7 set is reported, because subPalette drops that bit.
    for (int i = 0; i < 3; ++i)
        if (map.properties[static_cast<std::size_t>(1 + i)] >= 0x80)
            map.problems.push_back("background palette " + std::to_string(i) + ": sub-palette "
                                   + hexByte(map.properties[static_cast<std::size_t>(1 + i)]) + " drawn as "
                                   + hexByte(map.subPalette(i)));

    // readTilemap must fill blocks before expandBlocks reads them. readNpcs uses only the
    // properties.
    readTilemap(image, map);
    expandBlocks(image, map);
    readNpcs(image, map);
    return map;
}

TownMap withBlocks(const RomImage &image, TownMap map, const std::vector<std::uint8_t> &blocks)
{
    // A shorter vector changes only the leading blocks; the rest keep the decoded ids. Problems
    // and NPCs are kept as decoded.
    std::copy_n(blocks.begin(), std::min(blocks.size(), map.blocks.size()), map.blocks.begin());
    map.tiles.fill(kMissingTile);
    map.placeholders.clear();
    // Without the game layout the tiles stay all kMissingTile and no placeholders are made.
    if (image.holdsGameLayout())
        expandBlocks(image, map);
    return map;
}

std::int64_t npcRecord(const TownMap &map, int slot)
{
    const int set = map.npcSet();
    // This uses the same addressing as readNpcs; for a single-NPC set, slot is ignored.
    return set >= 0x40 ? kSingleNpcs + 3 * (set & 0x3F) : kNpcSets + 3 * (kNpcsPerSet * set + slot);
}

std::vector<int> mapsSharingTilemap(const RomImage &image, int id)
{
    std::vector<int> maps;
    // Every map's tilemap id byte is compared with this map's byte.
    const std::uint8_t tilemap = image.game(kTilemapIds + (id & 0xFF));
    for (int m = 0; m < kMapCount; ++m)
        if (image.game(kTilemapIds + m) == tilemap)
            maps.push_back(m);
    return maps;
}

} // namespace talvek::maps
