#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom/rom_image.h"

namespace talvek::maps {

// A town tile the stored tilemap does not give (a quarter table byte may be any of 0 to 0xFF).
inline constexpr std::uint16_t kMissingTile = 0x100;

// A placeholder tile of a town map (0x39 to 0x3F) as the game resolves it when the map loads: the k-th in
// reading order owns trigger byte 7 + k and becomes its kind's base plus its count among its own kind.
struct Placeholder {
    enum class Kind { Chest, Door, LockedDoor, Entrance1, Entrance2, Entrance3, Entrance4 };
    Kind kind = Kind::Chest;
    int x = 0; // in tiles of 16 x 16
    int y = 0;
    int trigger = 0;       // the trigger byte's value (a chest id, a door's value, an entrance's target map)
    std::uint8_t tile = 0; // the tile it becomes
    bool resolved = true;  // false past the eighth: the game has no trigger byte for it
};

struct Npc {
    int slot = 0; // the record's place in its set (0 for a map's single NPC)
    int id = 0;
    int x = 0;
    int y = 0;
    bool still = false; // movement bit 7 (low confidence)
};

// Map N as stored: its properties, its tilemap decoded (16 x 16 block ids, kMissing past what the stored data
// gives), its tiles (32 x 32, placeholders resolved) and its NPCs. Nothing is read past the image or a bank;
// what is wrong is listed in problems.
struct TownMap {
    int id = 0;
    std::array<std::uint8_t, 16> properties{};
    std::uint8_t tilemapId = 0;
    int bank = 4;
    std::int64_t tilemapOffset = -1; // game offset of the tilemap's data; -1 when its pointer is unusable
    std::int64_t tilemapBytes = 0;
    bool tilemapComplete = false;
    std::uint8_t tileset = 0;
    bool interior = false;
    int smallSet = 0;
    int largeSet = 0;
    int startX = 0;
    int startY = 0;
    int fill = 0;
    std::array<std::uint8_t, 256> blocks{};  // 16 x 16
    std::array<std::uint16_t, 1024> tiles{}; // 32 x 32 after the placeholders, kMissingTile under missing blocks
    std::vector<Placeholder> placeholders;
    std::vector<Npc> npcs;
    std::vector<std::string> problems;

    [[nodiscard]] int npcSet() const { return properties[0] & 0x7F; }
    [[nodiscard]] bool gilChests() const { return (properties[0] & 0x80) != 0; }
    [[nodiscard]] int song() const { return properties[15]; }
    [[nodiscard]] std::uint16_t tileAt(int x, int y) const { return tiles[static_cast<std::size_t>(32 * y + x)]; }
    // The three background sub-palettes it names (property bytes 1 to 3), masked to 0x7F.
    [[nodiscard]] int subPalette(int i) const { return properties[static_cast<std::size_t>(1 + i)] & 0x7F; }
};

[[nodiscard]] TownMap decodeTownMap(const RomImage &image, int id);
// The game offset of the 3-byte record of NPC slot `slot` of a map (its set's slot, or its single NPC).
[[nodiscard]] std::int64_t npcRecord(const TownMap &map, int slot);
// The same map drawn from other blocks (16 x 16, as painted): tiles and placeholders anew, the rest as decoded.
[[nodiscard]] TownMap withBlocks(const RomImage &image, TownMap map, const std::vector<std::uint8_t> &blocks);

// The maps whose tilemap id is the same as map id's (id itself included).
[[nodiscard]] std::vector<int> mapsSharingTilemap(const RomImage &image, int id);

// The 8x8 pattern tile number of quarter q (0 TL, 1 TR, 2 BL, 3 BR) of 16 x 16 tile t, and of block b.
[[nodiscard]] std::uint8_t tileQuarter(const RomImage &image, bool interior, std::uint8_t tile, int q);
[[nodiscard]] std::uint8_t blockQuarter(const RomImage &image, bool interior, std::uint8_t block, int q);
// The palette (0 to 3) of a town tile, the fill tiles taking the fill's attribute.
[[nodiscard]] int tilePalette(const RomImage &image, bool interior, std::uint8_t tile, int fill);

} // namespace talvek::maps
