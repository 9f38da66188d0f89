#pragma once

#include <cstdint>

// Where the world map and the town, castle and dungeon maps live, as game offsets of a 262,160-byte image
// (add RomBase for the combo cartridge). Banks 0x00-0x0E map to CPU $8000: offset = bank x 0x4000 +
// (address - $8000) + 0x10.
namespace talvek::maps {

inline constexpr int kMapCount = 256;
inline constexpr int kMapSide = 16;    // blocks of a town map's tilemap, each way
inline constexpr int kWorldSide = 256; // tiles of the world, each way
inline constexpr int kTownTileSide = 32;
inline constexpr std::uint8_t kMissing = 0xFF; // an id the stored data does not give (a short row)

[[nodiscard]] constexpr std::int64_t bankStart(int bank)
{
    return 0x10 + 0x4000 * std::int64_t{bank};
}
// A pointer's target when it is a CPU address $8000-$BFFF; -1 when it is not.
[[nodiscard]] constexpr std::int64_t pointerTarget(int bank, int address)
{
    return address >= 0x8000 && address < 0xC000 ? bankStart(bank) + (address - 0x8000) : -1;
}

// The world map.
inline constexpr int kWorldBank = 1;
inline constexpr std::int64_t kWorldRowPointers = 0x04010;
inline constexpr std::int64_t kWorldRows = 0x04210;
inline constexpr std::int64_t kWorldRowsEnd = 0x07C4E;        // after the last byte of the stored rows
inline constexpr std::int64_t kWorldTileProperties = 0x00010; // 128 x 2
inline constexpr std::int64_t kWorldQuarters = 0x00110;       // 4 x 128: TL, TR, BL, BR
inline constexpr std::int64_t kWorldAttributes = 0x00310;     // 128
inline constexpr std::int64_t kWorldPalettes = 0x00390;       // 4 x 4 background, then sprites
inline constexpr std::int64_t kBackdrop = 0x00390;
inline constexpr std::int64_t kWorldPatterns = 0x08010; // 256 tiles of 16 bytes
inline constexpr int kWorldTileCount = 128;

// World entrances (by entrance index) and exits back to the world.
inline constexpr std::int64_t kEntranceX = 0x03410;
inline constexpr std::int64_t kEntranceY = 0x03450;
inline constexpr std::int64_t kEntranceMap = 0x03490;
inline constexpr std::int64_t kExitX = 0x034D0;
inline constexpr std::int64_t kExitY = 0x034F0;
inline constexpr int kEntranceCount = 64;
inline constexpr std::int64_t kWorldBattleGroups = 0x2C210; // 64 areas, then 64 used after the tornado
inline constexpr int kWorldAreaCount = 64;
inline constexpr int kExitCount = 32;

// Town maps.
inline constexpr std::int64_t kMapProperties = 0x02010; // 256 x 16
inline constexpr int kMapPropertySize = 16;
inline constexpr int kFirstTrigger = 7; // property bytes 7 to 14
inline constexpr int kMaxPlaceholders = 8;
inline constexpr std::int64_t kStartX = 0x03010; // x in bits 0-4, fill index in bits 5-7
inline constexpr std::int64_t kStartY = 0x03110;
inline constexpr std::int64_t kTilemapIds = 0x03210;
inline constexpr std::int64_t kTilesets = 0x03310; // lllsssst
inline constexpr int kSmallSetCount = 10;
inline constexpr int kLargeSetCount = 5;
struct TilemapBank {
    int bank;
    std::int64_t pointers;
    int pointerCount;
    int dummyFrom; // pointers from here on are placeholders the game never uses
    std::int64_t dataEnd;
};
inline constexpr TilemapBank kTilemapBanks[] = {{4, 0x10010, 96, 96, 0x13B33}, {5, 0x14010, 64, 54, 0x15D77}};

inline constexpr std::int64_t kBlockQuarters[] = {0x0710, 0x0810, 0x0910}; // exterior, interior, common
inline constexpr std::int64_t kTileQuarters[] = {0x0410, 0x0510, 0x0610};
inline constexpr std::int64_t kTileAttributes[] = {0x0A10, 0x0A50, 0x0A90};
inline constexpr std::int64_t kFillAttributes = 0x003D2;
inline constexpr std::int64_t kTownTileProperties = 0x00B10;             // 128 x 2
inline constexpr std::int64_t kSubPalettes[] = {0x0E10, 0x0E90, 0x0F10}; // colours 1, 2, 3 of sub-palette p at +p
inline constexpr std::uint8_t kFixedPalette[] = {0x00, 0x02, 0x30};      // background palette 3, colours 1-3

// The pattern table of a town map.
inline constexpr std::int64_t kFillPatterns = 0x0DED0;             // 2 tiles per fill index
inline constexpr std::int64_t kSetPatterns[] = {0x0C010, 0x0C250}; // exterior, interior: 36 tiles
inline constexpr std::int64_t kSmallSetPatterns = 0x0C490;         // 12 tiles per set
inline constexpr std::int64_t kLargeSetPatterns = 0x0CC10;         // 60 tiles per set
inline constexpr std::int64_t kFontPatterns = 0x24A10;             // the rest of the table

// NPCs: a set of 12 records, or one record.
inline constexpr std::int64_t kNpcSets = 0x03510;
inline constexpr int kNpcsPerSet = 12;
inline constexpr std::int64_t kSingleNpcs = 0x03E10;

// Tiles the game draws specially.
inline constexpr std::uint8_t kFillTile = 0x38;
inline constexpr std::uint8_t kFillAttributeTile = 0x16;
inline constexpr std::uint8_t kFirstPlaceholder = 0x39; // chest, door, locked door, four entrance kinds
inline constexpr std::uint8_t kPlaceholderBases[] = {0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78};

} // namespace talvek::maps
