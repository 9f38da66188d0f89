/*
 * Defines the import and export codecs for the world map's rows and the town tilemaps, both stored
 * as run-length strings behind pointer tables. Reading decodes each string through readGridIds,
 * which marks the element and notes every byte it reads, so the read trace credits those bytes to
 * it. Writing compares each incoming row or tilemap with the current export and parses only those
 * that differ. It then hands them to writeBlock one block at a time, turning any refusal into an
 * ImportError. Tilemap ids fall into two banks of up to 128 pointers, and an id past its bank's
 * used pointers exports as null and cannot be imported.
 */
#include "core/maps/map_kinds.h"

#include <array>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/maps/run_length_block.h"
#include "core/maps/town_map.h"
#include "core/rom/read_trace.h"

namespace talvek::maps {
namespace {

using json_support::Json;

// A string's bytes belong to the element that reads them, for the diff: the decoder reads the bank directly.
void noteStringReads(const RomImage &image, const StoredString &string)
{
    // Each byte of the stored string is noted at its image address: romBase, plus the string's
    // offset, plus k.
    for (std::int64_t k = 0; k < string.bytes; ++k)
        ReadTrace::noteRead(image.romBase() + string.offset + k);
}

// The ids of one grid row of an import, each 0 to 127.
void appendIds(const Json &row, const std::string &path, std::size_t size, std::vector<std::uint8_t> &ids)
{
    // This throws unless the row is an array of exactly size entries. The ids are appended in
    // order, so a grid's rows parsed in turn build one flat vector.
    json_support::asArray(row, path, size);
    for (std::size_t k = 0; k < size; ++k) {
        const std::int64_t id = json_support::asInteger(row[k], path + "[" + std::to_string(k) + "]");
        if (id < 0 || id >= kRunFlag)
            throw ImportError(path + "[" + std::to_string(k) + "]: a map id is 0 to 127");
        ids.push_back(static_cast<std::uint8_t>(id));
    }
}

void write(RomImage &image, const RunLengthBlock &block, const std::map<int, std::vector<std::uint8_t>> &changed)
{
    // When nothing in this block changed, writeBlock is never asked to repack it.
    if (changed.empty())
        return;
    // writeBlock returns a refusal instead of throwing, and the refusal becomes an ImportError
    // that carries its message.
    if (const auto refusal = writeBlock(image, block, changed))
        throw ImportError(refusal->message);
}

// The world kind owns two regions: two bytes of row pointer for each row, then the row strings up
// to kWorldRowsEnd.
constexpr KindRegion kWorldRegions[] = {
    {"world row pointers", kWorldRowPointers, 2 * kWorldSide},
    {"world rows", kWorldRows, kWorldRowsEnd - kWorldRows},
};

Json readWorld(const RomImage &image, const TextTable &)
{
    Json rows = Json::array();
    // The TextTable goes unused here because map ids are plain numbers, not text.
    for (std::vector<std::uint8_t> &row : readGridIds(image, kWorldMapKey))
        rows.push_back(std::move(row));
    return rows;
}

void writeWorld(RomImage &image, const Json &value, const Json &current, const TextTable &)
{
    const std::string key(kWorldMapKey);
    json_support::asArray(value, key, kWorldSide);
    std::map<int, std::vector<std::uint8_t>> changed;
    // Only rows that differ from the current export are parsed, so an untouched row is neither
    // validated nor rewritten. The changed rows are keyed by row index.
    for (std::size_t y = 0; y < kWorldSide; ++y) {
        if (!json_support::differs(value[y], current, y))
            continue;
        std::vector<std::uint8_t> &ids = changed[static_cast<int>(y)];
        appendIds(value[y], key + "[" + std::to_string(y) + "]", kWorldSide, ids);
    }
    write(image, worldBlock(), changed);
}

// For bank b, region 2b is the pointer table, at two bytes per used pointer. Region 2b+1 holds the
// strings right after it, up to and including dataEnd, which is why its size is dataEnd + 1 -
// data.
constexpr std::array<KindRegion, 4> kTilemapRegions = [] {
    std::array<KindRegion, 4> regions{};
    const std::string_view names[] = {"bank 04 tilemap pointers", "bank 04 tilemaps", "bank 05 tilemap pointers",
                                      "bank 05 tilemaps"};
    for (int b = 0; b < 2; ++b) {
        const TilemapBank &bank = kTilemapBanks[b];
        const std::int64_t data = bank.pointers + 2 * bank.pointerCount;
        regions[static_cast<std::size_t>(2 * b)] = {names[2 * b], bank.pointers, 2 * bank.pointerCount};
        regions[static_cast<std::size_t>(2 * b + 1)] = {names[2 * b + 1], data, bank.dataEnd + 1 - data};
    }
    return regions;
}();

// A tilemap id's block and pointer index; false for an id past its bank's used pointers.
bool tilemapPlace(int id, RunLengthBlock &block, int &index)
{
    // Bit 7 of the id picks the bank and its low seven bits pick the pointer. For example, id 130
    // is pointer 2 of bank 1, and it is valid only if 2 is below that bank's pointerCount.
    block = tilemapBlock(id >> 7);
    index = id & 0x7F;
    return index < block.pointerCount;
}

Json readTilemaps(const RomImage &image, const TextTable &)
{
    Json tilemaps = Json::array();
    const auto grids = readGridIds(image, kTilemapsKey);
    for (int id = 0; id < kMapCount; ++id) {
        RunLengthBlock block;
        int index = 0;
        // An id without a pointer exports as null, which keeps every tilemap at its own id's
        // position in the array.
        if (!tilemapPlace(id, block, index)) {
            tilemaps.push_back(nullptr);
            continue;
        }
        tilemaps.push_back(tilemapRows(grids[static_cast<std::size_t>(id)]));
    }
    return tilemaps;
}

void writeTilemaps(RomImage &image, const Json &value, const Json &current, const TextTable &)
{
    const std::string key(kTilemapsKey);
    json_support::asArray(value, key, kMapCount);
    std::array<std::map<int, std::vector<std::uint8_t>>, 2> changed;
    std::vector<int> changedIds;
    for (int id = 0; id < kMapCount; ++id) {
        const auto at = static_cast<std::size_t>(id);
        if (!json_support::differs(value[at], current, at))
            continue;
        const std::string path = key + "[" + std::to_string(id) + "]";
        RunLengthBlock block;
        int index = 0;
        // A changed id without a pointer has no place to be stored. The import stops here, before
        // either bank is written.
        if (!tilemapPlace(id, block, index))
            throw ImportError(path + ": tilemap " + std::to_string(id) + " has no pointer the game uses");
        json_support::asArray(value[at], path, kMapSide);
        // The ids are filed under the bank and pointer index. The kMapSide rows are appended into
        // one flat vector of kMapSide * kMapSide ids.
        std::vector<std::uint8_t> &ids = changed[static_cast<std::size_t>(id >> 7)][index];
        for (std::size_t y = 0; y < kMapSide; ++y)
            appendIds(value[at][y], path + "[" + std::to_string(y) + "]", kMapSide, ids);
        changedIds.push_back(id);
    }
    // Each bank is written as its own block, bank 0 first, and a bank with no changes is skipped
    // by write.
    for (int bank = 0; bank < 2; ++bank)
        write(image, tilemapBlock(bank), changed[static_cast<std::size_t>(bank)]);

    // Every map drawn from a changed tilemap must still have a trigger byte for each placeholder.
    for (int map = 0; map < kMapCount; ++map) {
        // Only maps whose tilemap id, read from the image, is among the changed ids are checked.
        // decodeTownMap reads the image after the writes, so it counts the placeholders of the new
        // tilemaps.
        if (std::ranges::find(changedIds, image.game(kTilemapIds + map)) == changedIds.end())
            continue;
        const TownMap town = decodeTownMap(image, map);
        // More placeholders than kMaxPlaceholders refuse the import, and the message names both
        // the tilemap and the map drawn from it.
        if (town.placeholders.size() > kMaxPlaceholders)
            throw ImportError(key + "[" + std::to_string(town.tilemapId) + "]: map " + std::to_string(map)
                              + " would have " + std::to_string(town.placeholders.size())
                              + " placeholders (chests, doors, entrances); the game has trigger bytes for 8");
    }
}

} // namespace

Json tilemapRows(const std::vector<std::uint8_t> &ids)
{
    constexpr auto kSide = static_cast<std::size_t>(kMapSide);
    Json rows = Json::array();
    // The flat id list is cut into rows of kMapSide. A length that is not a multiple of kMapSide
    // leaves a shorter last row, and an empty list gives an empty array.
    for (std::size_t first = 0; first < ids.size(); first += kSide)
        rows.push_back(
            std::vector<std::uint8_t>(ids.begin() + static_cast<std::ptrdiff_t>(first),
                                      ids.begin() + static_cast<std::ptrdiff_t>(std::min(first + kSide, ids.size()))));
    return rows;
}

std::vector<std::vector<std::uint8_t>> readGridIds(const RomImage &image, std::string_view key)
{
    std::vector<std::vector<std::uint8_t>> grids;
    const bool world = key == kWorldMapKey;
    // The world has kWorldSide row strings in one block, indexed by row. Tilemaps have kMapCount
    // ids, each placed by tilemapPlace, and an id without a pointer gets an empty grid so
    // positions still match ids.
    for (int element = 0; element < (world ? kWorldSide : kMapCount); ++element) {
        RunLengthBlock block = worldBlock();
        int index = element;
        if (!world && !tilemapPlace(element, block, index)) {
            grids.emplace_back();
            continue;
        }
        // The element is marked before its string is read, so the reads noted just after are
        // credited to it.
        ReadTrace::mark(key, element);
        StoredString stored = readString(image, block, index);
        noteStringReads(image, stored);
        grids.push_back(std::move(stored.ids));
    }
    return grids;
}

// Each codec ties its key to the regions it owns and to its read and write functions.
constinit const KindCodec kWorldMapCodec{kWorldMapKey, kWorldRegions, &readWorld, &writeWorld};
constinit const KindCodec kTilemapsCodec{kTilemapsKey, kTilemapRegions, &readTilemaps, &writeTilemaps};

} // namespace talvek::maps
