/*
 * Decodes the world map's 256 rows through a pointer table in one bank. Each row is run-length
 * decoded and bounded by the bank's end. Per-tile properties, encounter areas and entrance targets
 * are read from fixed tables. completeRows and storedBytes summarize the decoded rows for
 * reporting.
 */
#include "core/maps/world_map.h"

#include <algorithm>
#include <span>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"

namespace talvek::maps {
namespace {

std::string hex(std::int64_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Digits are written from the least significant upward, so a value wider than digits keeps
    // only its low digits: hex(0x12345, 4) gives "2345".
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int k = digits - 1; k >= 0; --k, value >>= 4)
        text[static_cast<std::size_t>(k)] = kDigits[value & 0xF];
    return text;
}

} // namespace

int WorldMap::completeRows() const
{
    return static_cast<int>(std::ranges::count_if(rows, &Row::complete));
}

std::int64_t WorldMap::storedBytes() const
{
    // Starting at kWorldRows makes rows without an offset add nothing, and the result is 0 when no
    // row was stored. For example, a last row ending at kWorldRows + 0x3000 gives 0x3000.
    std::int64_t end = kWorldRows;
    for (const Row &row : rows)
        if (row.offset >= 0)
            end = std::max(end, row.offset + row.bytes);
    return end - kWorldRows;
}

WorldMap decodeWorld(const RomImage &image)
{
    WorldMap world;
    // Every row starts all kMissing, so a row whose pointer fails stays fully missing.
    for (WorldMap::Row &row : world.rows)
        row.ids.assign(kRowLength, kMissing);
    if (!image.holdsGameLayout()) {
        world.problems.emplace_back("the image is too small to hold the world map");
        return world;
    }
    const std::int64_t bankEnd = bankStart(kWorldBank + 1);
    for (int y = 0; y < kWorldSide; ++y) {
        WorldMap::Row &row = world.rows[static_cast<std::size_t>(y)];
        const std::int64_t at = kWorldRowPointers + 2 * y;
        // The pointer is stored little-endian: low byte first.
        const int address = image.game(at) | image.game(at + 1) << 8;
        const std::int64_t target = pointerTarget(kWorldBank, address);
        // Such a row keeps offset -1 and bytes 0 and is not decoded.
        if (target < 0) {
            world.problems.push_back("row " + std::to_string(y) + ": pointer $" + hex(address, 4)
                                     + " lies outside bank 01");
            continue;
        }
        // The span runs from the row to the start of the next bank, so decoding cannot pass the
        // bank.
        const std::span<const std::uint8_t> bank(image.bytes().data() + image.romBase() + target,
                                                 static_cast<std::size_t>(bankEnd - target));
        const DecodedRow decoded = decodeRow(bank);
        std::ranges::copy(decoded.ids, row.ids.begin());
        row.offset = target;
        row.bytes = decoded.bytesRead;
        row.complete = decoded.complete();
        // The reported place is the file position (target plus romBase), written in 5 hex digits.
        if (!row.complete)
            world.problems.push_back("row " + std::to_string(y) + " at 0x" + hex(target + image.romBase(), 5)
                                     + ": decodes to " + std::to_string(decoded.ids.size())
                                     + (decoded.overran ? "+ ids" : " ids")
                                     + (decoded.ended ? "" : ", no end byte in its bank") + " (256 expected)");
    }
    return world;
}

WorldTileProperties worldTileProperties(const RomImage &image, int tile)
{
    // Each of the 128 tiles has two bytes. The first holds the blocked nibble in its low 4 bits
    // and the entrance flag in bit 7; the second holds the entrance index.
    const std::uint8_t flags = image.game(kWorldTileProperties + 2 * (tile & 0x7F));
    return {static_cast<std::uint8_t>(flags & 0x0F), (flags & 0x80) != 0,
            image.game(kWorldTileProperties + 2 * (tile & 0x7F) + 1)};
}

std::string describeWorldTile(const WorldTileProperties &properties)
{
    static constexpr const char *kVehicles[] = {"foot", "canoe", "ship", "airship"};
    std::string text;
    // Blocked bits are named in bit order; for example, 0x5 gives "blocked for foot, ship".
    for (int bit = 0; bit < 4; ++bit)
        if (properties.blocked & (1 << bit))
            text += (text.empty() ? "blocked for " : ", ") + std::string(kVehicles[bit]);
    if (properties.entrance)
        text += (text.empty() ? "" : "; ") + std::string("entrance ") + std::to_string(properties.entranceIndex);
    return text.empty() ? "open" : text;
}

int worldArea(int x, int y)
{
    // Each coordinate is masked to 0 to 255, shifted by 7 and divided by 32. For example, x 30, y
    // 40 gives (47 >> 5) * 8 + (37 >> 5) = 9, and x 250 gives column 8, past the eight columns.
    return (((y & 0xFF) + 7) >> 5) * 8 + (((x & 0xFF) + 7) >> 5);
}

int worldBattleGroup(const RomImage &image, int area)
{
    // The mask allows areas up to 127, so the bytes after the first 64 are reachable.
    return image.game(kWorldBattleGroups + (area & 0x7F));
}

Entrance worldEntrance(const RomImage &image, int index)
{
    const int e = index & (kEntranceCount - 1);
    // Map, x and y are three separate tables, each indexed by e.
    return {image.game(kEntranceMap + e), image.game(kEntranceX + e), image.game(kEntranceY + e)};
}

} // namespace talvek::maps
