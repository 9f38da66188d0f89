#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom/rom_image.h"

namespace talvek::maps {

// The world map as stored: 256 rows of 256 tile ids, each row found through its pointer and decoded.
// Problems are reported, never read past: a row whose pointer leaves its bank, or which does not decode to
// 256 ids, keeps what decoded and marks the rest kMissing.
struct WorldMap {
    struct Row {
        std::vector<std::uint8_t> ids; // 256, kMissing where the stored row gives nothing
        std::int64_t offset = -1;      // game offset of its first byte; -1 for a pointer outside the bank
        std::int64_t bytes = 0;        // stored bytes, the end byte included
        bool complete = false;
    };
    std::array<Row, 256> rows;
    std::vector<std::string> problems;

    [[nodiscard]] std::uint8_t at(int x, int y) const { return rows[y & 0xFF].ids[x & 0xFF]; }
    [[nodiscard]] int completeRows() const;
    // Bytes from the first row's place to the end of the last stored row.
    [[nodiscard]] std::int64_t storedBytes() const;
};

[[nodiscard]] WorldMap decodeWorld(const RomImage &image);

// A world tile's properties in words: "blocked for foot, canoe; entrance 3".
struct WorldTileProperties {
    std::uint8_t blocked = 0; // bit set = blocked: 1 foot, 2 canoe, 4 ship, 8 airship
    bool entrance = false;
    int entranceIndex = 0;
};
[[nodiscard]] WorldTileProperties worldTileProperties(const RomImage &image, int tile);
[[nodiscard]] std::string describeWorldTile(const WorldTileProperties &properties);

// Where an entrance of the world leads: a map and the position the party starts at.
struct Entrance {
    int map = 0;
    int x = 0;
    int y = 0;
};
[[nodiscard]] Entrance worldEntrance(const RomImage &image, int index);

// Random battles: the world is cut into 8 x 8 areas of 32 x 32 tiles, shifted 7 tiles up and left, as the
// game computes them: area = ((y + 7) / 32) x 8 + (x + 7) / 32. Tiles in the last 7 columns or rows reach past
// the 64 areas (the game reads the following bytes: the table used after the tornado).
[[nodiscard]] int worldArea(int x, int y);
// The encounter group the game reads for an area (before the tornado).
[[nodiscard]] int worldBattleGroup(const RomImage &image, int area);

} // namespace talvek::maps
