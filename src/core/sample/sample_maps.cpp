/*
 * Draws a small world and thirteen town and dungeon maps into the image: patterns, palettes, tile
 * and block tables, run-length encoded world rows and tilemaps, map properties, triggers and NPC
 * sets. MapWriter holds the byte vector and romBase, checks every write against the vector's
 * bounds and turns 16 x 16 Art strings into NES 2-bit pattern tiles. writeSampleMaps runs the
 * world graphics, world rows, town graphics, blocks and town maps in that order. writeTownMaps
 * must come last, because it decodes each map from the image to find the placeholders that get
 * trigger bytes. The writers throw std::logic_error when encoded data overflows its block.
 */
#include "core/sample/sample_maps.h"

#include <array>
#include <cmath>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/maps/town_map.h"
#include "core/rom/rom_image.h"

namespace talvek {
namespace {

using namespace maps;

// 16 x 16 pixels of colour values '0' to '3'.
using Art = std::array<std::string_view, 16>;

// Writes go through .at with romBase_ added, so an offset outside the vector throws
// std::out_of_range. Values are cut to a byte.
class MapWriter {
public:
    // Only references are kept, so the vector must outlive the writer.
    MapWriter(std::vector<std::uint8_t> &bytes, std::int64_t romBase) : bytes_(bytes), romBase_(romBase) {}

    void put(std::int64_t offset, int value)
    {
        bytes_.at(static_cast<std::size_t>(romBase_ + offset)) = static_cast<std::uint8_t>(value);
    }
    // Low byte first; only the low 16 bits of value survive.
    void put16(std::int64_t offset, int value)
    {
        put(offset, value & 0xFF);
        put(offset + 1, value >> 8);
    }
    void putBytes(std::int64_t offset, const std::vector<std::uint8_t> &data)
    {
        for (std::size_t k = 0; k < data.size(); ++k)
            put(offset + static_cast<std::int64_t>(k), data[k]);
    }
    // The 8x8 patterns of a 16 x 16 picture (TL, TR, BL, BR; the first `quarters` of them), from `at` on.
    void putArt(std::int64_t at, const Art &art, int quarters = 4)
    {
        // Quarter q takes rows from 8 * (q / 2) and columns from 8 * (q % 2), giving the order TL,
        // TR, BL, BR. Each quarter takes 16 bytes.
        for (int q = 0; q < quarters; ++q)
            for (int row = 0; row < 8; ++row) {
                int low = 0;
                int high = 0;
                for (int column = 0; column < 8; ++column) {
                    // Each character must be '0' to '3'; subtracting '0' gives the colour value.
                    const int v =
                        art[static_cast<std::size_t>(8 * (q / 2) + row)][static_cast<std::size_t>(8 * (q % 2) + column)]
                        - '0';
                    // The low bit goes to plane 0 and the high bit to plane 1, leftmost pixel
                    // first. "33111133" gives 11111111 and 11000011.
                    low = low << 1 | (v & 1);
                    high = high << 1 | (v >> 1);
                }
                put(at + 16 * q + row, low);
                put(at + 16 * q + 8 + row, high);
            }
    }
    // Lets decoders read the bytes written so far, as the editor would read a file.
    [[nodiscard]] RomImage image() const { return RomImage(bytes_, "sample.nes"); }

private:
    std::vector<std::uint8_t> &bytes_;
    std::int64_t romBase_;
};

// ---- The world ----

constexpr Art kOcean{"1111111111111111", "1111111111111111", "1122111111111111", "1211211111111111",
                     "1111111111122111", "1111111111211211", "1111111111111111", "1111111111111111",
                     "1111111111111111", "1111122111111111", "1111211211111111", "1111111111111111",
                     "1111111111111221", "1111111111112112", "1111111111111111", "1111111111111111"};
constexpr Art kBeach{"3333333333333333", "3323333333333233", "3333333323333333", "3333333333333333",
                     "3333233333333333", "3333333333323333", "3333333333333333", "3233333332333333",
                     "3333333333333333", "3333333333333323", "3333332333333333", "3333333333333333",
                     "3323333333323333", "3333333333333333", "3333333233333333", "3333333333333333"};
constexpr Art kGrass{"3333333333333333", "3333323333333333", "3333232333333333", "3333333333333233",
                     "3333333333332323", "3333333333333333", "3233333333333333", "2323333333333333",
                     "3333333332333333", "3333333323233333", "3333333333333333", "3333333333333333",
                     "3333233333333323", "3332323333333232", "3333333333333333", "3333333333333333"};
constexpr Art kForest{"3333331133333333", "3333312211333333", "3333122221133333", "3331222222213333",
                      "3312222222221333", "3331222222213333", "3333111211133333", "3333333133333113",
                      "3311333333331221", "3122113333312222", "1222221133122222", "3122221333312221",
                      "3311211333331113", "3333313333333133", "3333333333333333", "3333333333333333"};
constexpr Art kMountain{"3333333113333333", "3333331221333333", "3333312222133333", "3333122322213333",
                        "3331223332221333", "3312233333222133", "3122333333322213", "1223333333332221",
                        "1233333333333221", "1333311333333321", "3333122133333331", "3331222213333333",
                        "3312222221333333", "3122222222133333", "1222222222213333", "1111111111111333"};
constexpr Art kDesert{"3333333333333333", "3333333333333333", "2222333333333333", "3333222233333333",
                      "3333333322223333", "3333333333332222", "3333333333333333", "3333333333333333",
                      "3333333333333333", "2233333333333333", "3322223333333333", "3333332222333333",
                      "3333333333222233", "3333333333333322", "3333333333333333", "3333333333333333"};
constexpr Art kTown{"3333333333333333", "3311113333111133", "3111111331111113", "1111111111111111",
                    "3222222332222223", "3221122332211223", "3221122332222223", "3222222332222223",
                    "3333333333333333", "3333311111133333", "3333111111113333", "3331111111111333",
                    "3332222222222333", "3332211222222333", "3332211222222333", "3333333333333333"};
constexpr Art kCave{"3333333113333333", "3333331221333333", "3333312222133333", "3333122222213333",
                    "3331222222221333", "3312220000222133", "3122200000022213", "1222000000002221",
                    "1220000000000221", "1220000000000221", "1220000000000221", "1220000000000221",
                    "1220000000000221", "1220000000000221", "1111111111111111", "3333333333333333"};
constexpr Art kCastle{"3313133333313133", "3311133333311133", "3312133333312133", "3312111111112133",
                      "3312222222222133", "3312222222222133", "3312221111222133", "3312212222122133",
                      "3312212222122133", "3312222222222133", "3312222112222133", "3312221001222133",
                      "3312221001222133", "3312221001222133", "3311111001111133", "3333333333333333"};

enum WorldTile : std::uint8_t { Ocean, Beach, Grass, Forest, Mountain, Desert };
// Entrances take consecutive tile ids, so the 13 sample entrances use 0x10 to 0x1C.
constexpr int kEntranceTiles = 0x10; // world tile 0x10 + e is entrance e
// Entrance e leads to map e + 1.
constexpr int kSampleMaps = 13;      // maps 1 to 13, entered through entrances 0 to 12

// The art of the entrance leading to map m.
const Art &entranceArt(int map)
{
    switch (map) {
    case 2:
    case 7: return kCastle;
    case 5:
    case 6:
    case 9: return kCave;
    default: return kTown;
    }
}

void writeWorldGraphics(MapWriter &out)
{
    // The backdrop (black) and four background palettes: water, green, earth, town.
    out.put(kBackdrop, 0x0F);
    const std::uint8_t palettes[4][3] = {
        {0x01, 0x11, 0x21}, {0x09, 0x1A, 0x2A}, {0x07, 0x17, 0x37}, {0x16, 0x30, 0x2A}};
    for (int p = 0; p < 4; ++p) {
        out.put(kWorldPalettes + 4 * p, 0x0F);
        for (int v = 1; v < 4; ++v)
            out.put(kWorldPalettes + 4 * p + v, palettes[p][v - 1]);
    }
    const struct {
        int tile;
        const Art &art;
        int palette;
        int blocked; // 1 foot, 2 canoe, 4 ship, 8 airship
    } tiles[] = {{Ocean, kOcean, 0, 1 | 2}, {Beach, kBeach, 2, 0},       {Grass, kGrass, 1, 0},
                 {Forest, kForest, 1, 0},   {Mountain, kMountain, 2, 7}, {Desert, kDesert, 2, 0}};
    int pattern = 0;
    // add stores four patterns (64 bytes) starting at pattern number pattern. The four quarter
    // tables, 0x80 apart and indexed by tile, point at them. Ocean gets patterns 0 to 3 and Forest
    // 12 to 15.
    const auto add = [&](int tile, const Art &art, int palette) {
        out.putArt(kWorldPatterns + 16 * pattern, art);
        for (int q = 0; q < 4; ++q)
            out.put(kWorldQuarters + 0x80 * q + tile, pattern + q);
        // Palette 2 gives 0xAA.
        out.put(kWorldAttributes + tile, palette * 0x55); // the palette in all four fields, as the game stores it
        pattern += 4;
    };
    for (const auto &t : tiles) {
        add(t.tile, t.art, t.palette);
        // The property takes 2 bytes per tile; terrain writes only the first, its blocking mask,
        // so the ocean blocks foot and canoe and mountains block foot, canoe and ship.
        out.put(kWorldTileProperties + 2 * t.tile, t.blocked);
    }
    for (int e = 0; e < kSampleMaps; ++e) {
        const int tile = kEntranceTiles + e;
        // Each entrance adds four patterns of its own, even when its art is shared. The cave check
        // compares addresses, so cave entrances get palette 2 and all others palette 3.
        add(tile, entranceArt(e + 1), &entranceArt(e + 1) == &kCave ? 2 : 3);
        // Entrance tiles get 0x80 in the first property byte and their entrance number in the
        // second.
        out.put(kWorldTileProperties + 2 * tile, 0x80);
        out.put(kWorldTileProperties + 2 * tile + 1, e);
    }
}

// A continent in the middle of the ocean: a wavy coast of beach, grass with blocks of forest, a mountain
// ridge, a desert in the south-east, and the entrances on land.
std::vector<std::vector<std::uint8_t>> worldTiles()
{
    // Every tile starts as ocean, and tiles beyond the coast stay ocean.
    std::vector<std::vector<std::uint8_t>> rows(kWorldSide, std::vector<std::uint8_t>(kWorldSide, Ocean));
    for (int y = 0; y < kWorldSide; ++y)
        for (int x = 0; x < kWorldSide; ++x) {
            const double dx = x - 128.0;
            const double dy = y - 120.0;
            const double angle = std::atan2(dy, dx);
            // The coast radius around (128, 120) is 88 plus up to 22 either way, so the shore lies
            // between 66 and 110 tiles out.
            const double coast = 88.0 + 14.0 * std::sin(3 * angle) + 8.0 * std::cos(5 * angle + 1.0);
            const double distance = std::sqrt(dx * dx + dy * dy);
            std::uint8_t &tile = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (distance > coast)
                continue;
            // The first branch that matches wins: beach over mountain over desert over forest. The
            // beach is the last 3 tiles inside the coast.
            if (distance > coast - 3)
                tile = Beach;
            else if (std::abs(y - 80 - (x - 128) / 3) < 4 && x > 70 && x < 190)
                tile = Mountain;
            else if (x > 150 && y > 140)
                tile = Desert;
            else if (((x / 8) * 7 + (y / 8) * 13) % 5 == 0)
                tile = Forest;
            else
                tile = Grass;
        }
    // Pairs are (x, y). Each overwrites whatever terrain lies there with tile 0x10 + e.
    const std::pair<int, int> entrances[kSampleMaps] = {{100, 110}, {128, 60},  {104, 112}, {98, 108}, {70, 130},
                                                        {72, 132},  {150, 100}, {130, 150}, {60, 100}, {120, 170},
                                                        {124, 170}, {90, 160},  {170, 120}};
    for (int e = 0; e < kSampleMaps; ++e) {
        const auto [x, y] = entrances[e];
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(kEntranceTiles + e);
    }
    return rows;
}

void writeWorldRows(MapWriter &out)
{
    // Identical rows (the open ocean) are stored once, every pointer to that copy.
    std::map<std::string, std::int64_t> stored; // keyed by the encoded bytes
    // Rows are packed one after another from kWorldRows.
    std::int64_t next = kWorldRows;
    const auto rows = worldTiles();
    for (int y = 0; y < kWorldSide; ++y) {
        const auto encoded = encodeRow(rows[static_cast<std::size_t>(y)]);
        // try_emplace keeps the first offset for a byte string, so a repeated row adds no bytes
        // and its pointer reuses that copy.
        auto [place, added] = stored.try_emplace(std::string(encoded.begin(), encoded.end()), next);
        if (added) {
            // The size is checked before writing, so an overflowing row is never stored.
            if (next + static_cast<std::int64_t>(encoded.size()) > kWorldRowsEnd)
                throw std::logic_error("the sample world does not fit its block");
            out.putBytes(next, encoded);
            next += static_cast<std::int64_t>(encoded.size());
        }
        // Pointers are bank-relative offsets plus 0x8000; a row 0x123 bytes into the bank gets
        // 0x8123.
        out.put16(kWorldRowPointers + 2 * y, static_cast<int>(place->second - bankStart(kWorldBank)) + 0x8000);
    }
}

// ---- Towns, castles and dungeons ----

// Tiles of the exterior and interior sets (16 x 16, ids below 0x40) and of the common set (0x40 and up).
enum ExteriorTile : std::uint8_t { XGrass, XPath, XTree, XWater, XRoof, XWall, XBridge, XFence, XStone, XFlower };
enum InteriorTile : std::uint8_t { IFloor, IWall, ICounter, IPillar, ICarpet, ITable, IShelf, IBed, IWindow, IRug };
// These ids, 0x39 to 0x3F, are the placeholders of the exterior and interior sets.
// writeTownGraphics gives them the patterns of the common tiles they become.
constexpr std::uint8_t kChest = 0x39, kDoor = 0x3A, kLocked = 0x3B, kStairs = 0x3C, kUp = 0x3D, kLadder = 0x3E,
                       kHole = 0x3F;

constexpr Art kTPath{"3333333333333333", "3332333333333333", "3333333333323333", "3333333333333333",
                     "3333332333333333", "3333333333333333", "3233333333333323", "3333333333333333",
                     "3333333323333333", "3333333333333333", "3333333333333333", "3323333333332333",
                     "3333333333333333", "3333333233333333", "3333333333333333", "3333333333333333"};
constexpr Art kTWater{"2222222222222222", "2233222222222222", "2322322222222222", "2222222222332222",
                      "2222222223223222", "2222222222222222", "2222222222222222", "2222332222222222",
                      "2223223222222222", "2222222222222222", "2222222222223322", "2222222222232232",
                      "2222222222222222", "2233222222222222", "2322322222222222", "2222222222222222"};
constexpr Art kTRoof{"1111111111111111", "2222222222222222", "1111111111111111", "2222222222222222",
                     "1111111111111111", "2222222222222222", "1111111111111111", "2222222222222222",
                     "1111111111111111", "2222222222222222", "1111111111111111", "2222222222222222",
                     "1111111111111111", "2222222222222222", "1111111111111111", "3333333333333333"};
constexpr Art kTWall{"3333333333333333", "3222222232222222", "3222222232222222", "1111111111111111",
                     "2222322222223222", "2222322222223222", "1111111111111111", "3222222232222222",
                     "3222222232222222", "1111111111111111", "2222322222223222", "2222322222223222",
                     "1111111111111111", "3222222232222222", "3222222232222222", "1111111111111111"};
constexpr Art kTBridge{"1111111111111111", "2232223222322232", "2232223222322232", "2232223222322232",
                       "1111111111111111", "2232223222322232", "2232223222322232", "2232223222322232",
                       "1111111111111111", "2232223222322232", "2232223222322232", "2232223222322232",
                       "1111111111111111", "2232223222322232", "2232223222322232", "1111111111111111"};
constexpr Art kTFence{"3333333333333333", "3133331333313333", "1111111111111111", "3133331333313333",
                      "3133331333313333", "1111111111111111", "3133331333313333", "3133331333313333",
                      "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
                      "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333"};
constexpr Art kTStone{"2222222222222222", "2111111221111112", "2122222112222212", "2122222112222212",
                      "2122222112222212", "2111111221111112", "2222222222222222", "1112222222211111",
                      "2221111111122222", "2222222222222222", "2111111221111112", "2122222112222212",
                      "2122222112222212", "2111111221111112", "2222222222222222", "2222222222222222"};
constexpr Art kTFlower{"3333333333333333", "3323333333332333", "3212333333321233", "3323333333332333",
                       "3313333333331333", "3333333333333333", "3333333233333333", "3333332123333333",
                       "3333333233333333", "3333333133333333", "3323333333333333", "3212333333333233",
                       "3323333333332123", "3313333333333233", "3333333333333133", "3333333333333333"};
constexpr Art kTCounter{"1111111111111111", "2222222222222222", "3333333333333333", "3333333333333333",
                        "2222222222222222", "1111111111111111", "1221122112211221", "1221122112211221",
                        "1221122112211221", "1221122112211221", "1111111111111111", "0000000000000000",
                        "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTPillar{"0011111111111100", "0122222222222210", "0122333333332210", "0012222222222100",
                       "0001233333321000", "0001233333321000", "0001233333321000", "0001233333321000",
                       "0001233333321000", "0001233333321000", "0001233333321000", "0001233333321000",
                       "0012222222222100", "0122333333332210", "0122222222222210", "0011111111111100"};
constexpr Art kTTable{"0000000000000000", "0111111111111110", "1222222222222221", "1233333333333321",
                      "1233333333333321", "1222222222222221", "0111111111111110", "0010000000000100",
                      "0010000000000100", "0010000000000100", "0000000000000000", "0000000000000000",
                      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTShelf{"1111111111111111", "1222222222222221", "1232323232323221", "1222222222222221",
                      "1111111111111111", "1223322332233221", "1223322332233221", "1111111111111111",
                      "1232232232232231", "1232232232232231", "1111111111111111", "1222222222222221",
                      "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTBed{"1111111111111111", "1333333333333331", "1333333333333331", "1111111111111111",
                    "1222222222222221", "1222222222222221", "1222222222222221", "1222222222222221",
                    "1222222222222221", "1222222222222221", "1222222222222221", "1111111111111111",
                    "1000000000000001", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTWindow{"1111111111111111", "1222222112222221", "1233332112333321", "1233332112333321",
                       "1233332112333321", "1222222112222221", "1111111111111111", "1222222112222221",
                       "1233332112333321", "1233332112333321", "1233332112333321", "1222222112222221",
                       "1111111111111111", "2222222222222222", "2222222222222222", "2222222222222222"};
constexpr Art kTFloor{"2222222122222221", "2222222122222221", "2222222122222221", "1111111111111111",
                      "2221222222212222", "2221222222212222", "2221222222212222", "1111111111111111",
                      "2222222122222221", "2222222122222221", "2222222122222221", "1111111111111111",
                      "2221222222212222", "2221222222212222", "2221222222212222", "1111111111111111"};
constexpr Art kTRug{"1111111111111111", "1333333333333331", "1322222222222231", "1323333333333231",
                    "1323222222223231", "1323233333323231", "1323232222323231", "1323232332323231",
                    "1323232332323231", "1323232222323231", "1323233333323231", "1323222222223231",
                    "1323333333333231", "1322222222222231", "1333333333333331", "1111111111111111"};
// The common tiles: closed and opened chest, door, locked door, stairs down and up, ladder, hole.
constexpr Art kTChest{"0000000000000000", "0000000000000000", "0011111111111100", "0122222222222210",
                      "0122222222222210", "1111111111111111", "1222222332222221", "1222222332222221",
                      "1111111111111111", "1222222222222221", "1222222222222221", "1222222222222221",
                      "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTOpenChest{"0000000000000000", "0011111111111100", "0100000000000010", "0100000000000010",
                          "0011111111111100", "1111111111111111", "1222222222222221", "1222222222222221",
                          "1111111111111111", "1222222222222221", "1222222222222221", "1222222222222221",
                          "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTDoor{"1111111111111111", "1000000000000001", "1000000000000001", "1000000000000001",
                     "1000000000000001", "1000000000000001", "1000000000000001", "1000000000000001",
                     "1000000000000001", "1000000000000001", "1000000000000001", "1000000000000001",
                     "1000000000000001", "1000000000000001", "1000000000000001", "1111111111111111"};
constexpr Art kTLocked{"1111111111111111", "1222222222222221", "1222222222222221", "1222222222222221",
                       "1222222222222221", "1222222332222221", "1222223003222221", "1222223003222221",
                       "1222222302222221", "1222222302222221", "1222222222222221", "1222222222222221",
                       "1222222222222221", "1222222222222221", "1222222222222221", "1111111111111111"};
constexpr Art kTStairs{"1111111111111111", "0000000000000000", "2222222222222222", "1111111111111111",
                       "0000000000000000", "2222222222222222", "1111111111111111", "0000000000000000",
                       "2222222222222222", "1111111111111111", "0000000000000000", "2222222222222222",
                       "1111111111111111", "0000000000000000", "0000000000000000", "0000000000000000"};
constexpr Art kTUp{"3333333333333333", "2222222222222222", "1111111111111111", "3333333333333333",
                   "2222222222222222", "1111111111111111", "3333333333333333", "2222222222222222",
                   "1111111111111111", "3333333333333333", "2222222222222222", "1111111111111111",
                   "3333333333333333", "2222222222222222", "1111111111111111", "1111111111111111"};
constexpr Art kTLadder{"0010000000000100", "0011111111111100", "0010000000000100", "0010000000000100",
                       "0011111111111100", "0010000000000100", "0010000000000100", "0011111111111100",
                       "0010000000000100", "0010000000000100", "0011111111111100", "0010000000000100",
                       "0010000000000100", "0011111111111100", "0010000000000100", "0010000000000100"};
constexpr Art kTHole{"2222222222222222", "2222211111122222", "2221100000011222", "2210000000000122",
                     "2100000000000012", "2100000000000012", "1000000000000001", "1000000000000001",
                     "1000000000000001", "1000000000000001", "2100000000000012", "2100000000000012",
                     "2210000000000122", "2221100000011222", "2222211111122222", "2222222222222222"};
// The fill tile, 2 patterns per fill index (top-left and bottom-right use the first).
constexpr Art kFills[8] = {
    {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
     "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
     "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
     "0000000000000000"},
    {"3333333333333333", "3323333333333233", "3333333333333333", "3333333333333333", "3333332333333333",
     "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
     "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
     "3333333333333333"},
    {"2222222222222222", "2233222222222222", "2322322222222222", "2222222222332222", "2222222223223222",
     "2222222222222222", "2222222222222222", "2222332222222222", "2222222222222222", "2222222222222222",
     "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
     "2222222222222222"},
    {"1111111111111111", "1222222122222221", "1222222122222221", "1111111111111111", "1221222222212222",
     "1221222222212222", "1111111111111111", "1222222122222221", "1111111111111111", "1111111111111111",
     "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111",
     "1111111111111111"},
    {"0000000000000000", "0000300000000000", "0000000000030000", "0000000000000000", "0300000000000000",
     "0000000003000000", "0000000000000000", "0000000000000030", "0000000000000000", "0000000000000000",
     "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
     "0000000000000000"},
    {"3333333333333333", "3131313131313131", "1313131313131313", "3131313131313131", "1313131313131313",
     "3131313131313131", "1313131313131313", "3131313131313131", "3333333333333333", "3333333333333333",
     "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333", "3333333333333333",
     "3333333333333333"},
    {"2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
     "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
     "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
     "2222222222222222"},
    {"1212121212121212", "2121212121212121", "1212121212121212", "2121212121212121", "1212121212121212",
     "2121212121212121", "1212121212121212", "2121212121212121", "2222222222222222", "2222222222222222",
     "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222", "2222222222222222",
     "2222222222222222"},
};

// The 8x8 patterns of a 16 x 16 tile whose first pattern is `first`, as its quarters name them.
void putQuarters(MapWriter &out, std::int64_t table, std::uint8_t tile, int first)
{
    // Only the low six bits index the table, so common tile 0x58 uses slot 0x18. Quarter q is
    // stored at 0x40 * q.
    const int own = tile & 0x3F;
    for (int q = 0; q < 4; ++q)
        out.put(table + 0x40 * q + own, first + q);
}

void writeTownGraphics(MapWriter &out)
{
    // Nine tiles of each set: their 36 patterns are the set's pattern tiles 0x02-0x25.
    const Art *exterior[] = {&kGrass, &kTPath, &kForest, &kTWater, &kTRoof, &kTWall, &kTBridge, &kTFence, &kTStone};
    const Art *interior[] = {&kTFloor, &kTWall, &kTCounter, &kTPillar, &kTRug, &kTTable, &kTShelf, &kTBed, &kTWindow};
    const int exteriorPalettes[] = {0, 1, 0, 3, 2, 1, 1, 1, 1};
    const int interiorPalettes[] = {0, 3, 0, 3, 1, 0, 0, 1, 3};
    // Tile t gets 64 bytes of patterns and pattern numbers 0x02 + 4t, and tile ids equal the order
    // of the two arrays. Both sets share the numbering; the exterior's third tile uses the world
    // forest art.
    for (int t = 0; t < 9; ++t) {
        out.putArt(kSetPatterns[0] + 64 * t, *exterior[t]);
        out.putArt(kSetPatterns[1] + 64 * t, *interior[t]);
        putQuarters(out, kTileQuarters[0], static_cast<std::uint8_t>(t), 0x02 + 4 * t);
        putQuarters(out, kTileQuarters[1], static_cast<std::uint8_t>(t), 0x02 + 4 * t);
        out.put(kTileAttributes[0] + t, exteriorPalettes[t]);
        out.put(kTileAttributes[1] + t, interiorPalettes[t]);
    }
    // Each small set: a flower of its own (tile 9 of the exterior set, a rug in the interior set).
    for (int s = 0; s < kSmallSetCount; ++s) {
        // Each row is rotated left by s columns, so each small set's flower differs; set 1 turns
        // "3323..." into "323...3".
        Art flower = kTFlower;
        // The views in flower point into these strings, which live until putArt returns.
        std::array<std::string, 16> shifted;
        for (int row = 0; row < 16; ++row) {
            const std::string_view line = kTFlower[static_cast<std::size_t>(row)];
            shifted[static_cast<std::size_t>(row)] = std::string(line.substr(static_cast<std::size_t>(s)))
                                                     + std::string(line.substr(0, static_cast<std::size_t>(s)));
            flower[static_cast<std::size_t>(row)] = shifted[static_cast<std::size_t>(row)];
        }
        // Each small set takes 192 bytes, with the flower at +0 and the rug at +64. Their pattern
        // numbers, 0x26 and 0x2A, follow the nine tiles' 0x02 to 0x25.
        out.putArt(kSmallSetPatterns + 192 * s, flower);
        out.putArt(kSmallSetPatterns + 192 * s + 64, kTRug);
    }
    putQuarters(out, kTileQuarters[0], XFlower, 0x26);
    putQuarters(out, kTileQuarters[1], IRug, 0x2A);
    out.put(kTileAttributes[0] + XFlower, 0);
    out.put(kTileAttributes[1] + IRug, 2);
    // The common tiles, in every large set: their patterns are 0x32 onwards.
    const struct {
        const Art &art;
        std::uint8_t first;
        int count;
        int palette;
        int property;
    } common[] = {{kTChest, 0x40, 16, 1, 0x10}, {kTDoor, 0x50, 8, 1, 0x20},     {kTLocked, 0x58, 8, 1, 0x30},
                  {kTStairs, 0x60, 8, 3, 0x80}, {kTUp, 0x68, 8, 3, 0x80},       {kTLadder, 0x70, 8, 1, 0x80},
                  {kTHole, 0x78, 7, 3, 0x80},   {kTOpenChest, 0x7F, 1, 1, 0x00}};
    // Each large set takes 960 bytes, and the eight arts fill its first 512.
    for (int l = 0; l < kLargeSetCount; ++l)
        for (std::size_t k = 0; k < std::size(common); ++k)
            out.putArt(kLargeSetPatterns + 960 * l + 64 * static_cast<std::int64_t>(k), common[k].art);
    for (std::size_t k = 0; k < std::size(common); ++k)
        for (int n = 0; n < common[k].count; ++n) {
            const auto tile = static_cast<std::uint8_t>(common[k].first + n);
            // Art k uses patterns 0x32 + 4k: chests 0x32, doors 0x36 and the open chest 0x4E.
            // Attributes are indexed from 0x40 and properties take 2 bytes per tile.
            putQuarters(out, kTileQuarters[2], tile, 0x32 + 4 * static_cast<int>(k));
            out.put(kTileAttributes[2] + (tile - 0x40), common[k].palette);
            out.put(kTownTileProperties + 2 * tile, common[k].property);
        }
    // The placeholders look like what they become; the fill tile (and 0x16) take the fill's patterns.
    const std::uint8_t placeholderFirst[] = {0x32, 0x36, 0x3A, 0x3E, 0x42, 0x46, 0x4A};
    for (int set = 0; set < 2; ++set) {
        // Placeholder 0x39 + k uses common art k's patterns, so a chest placeholder looks like a
        // chest.
        for (int k = 0; k < 7; ++k)
            putQuarters(out, kTileQuarters[set], static_cast<std::uint8_t>(kChest + k), placeholderFirst[k]);
        for (const std::uint8_t fillTile : {kFillTile, kFillAttributeTile})
            for (int q = 0; q < 4; ++q)
                out.put(kTileQuarters[set] + 0x40 * q + fillTile, q == 0 || q == 3 ? 0x00 : 0x01);
    }
    for (int fill = 0; fill < 8; ++fill) {
        // 32 bytes per fill: only the top two quarters, rows 0 to 7, are stored.
        out.putArt(kFillPatterns + 32 * fill, kFills[fill], 2); // the top row's two patterns
        out.put(kFillAttributes + fill, fill % 4);
    }
    // Only these exterior ids block movement; the property table has no separate interior range.
    for (const std::uint8_t blocked : {XTree, XWater, XRoof, XWall, XFence})
        out.put(kTownTileProperties + 2 * blocked, 0x01);
    // Sub-palettes: green, earth, red, wood, carpet, cave.
    const std::uint8_t subPalettes[][3] = {{0x09, 0x1A, 0x2A}, {0x07, 0x17, 0x27}, {0x06, 0x16, 0x36},
                                           {0x07, 0x17, 0x37}, {0x04, 0x14, 0x24}, {0x0C, 0x1C, 0x2C}};
    // kSubPalettes[v] holds colour v of every sub-palette, indexed by sub-palette number. The maps
    // choose three of these six.
    for (std::size_t p = 0; p < std::size(subPalettes); ++p)
        for (int v = 0; v < 3; ++v)
            out.put(kSubPalettes[v] + static_cast<std::int64_t>(p), subPalettes[p][v]);
}

// Blocks (2 x 2 tiles: TL, TR, BL, BR) of each set.
enum ExteriorBlock : std::uint8_t {
    BGrass,
    BPath,
    BTree,
    BWater,
    BRoof,
    BWall,
    BHouseDoor,
    BChest,
    BLockedDoor,
    BStairs,
    BUp,
    BLadder,
    BHole,
    BFlowers,
    BFill,
    BBridge,
    BStone,
    BFence
};
enum InteriorBlock : std::uint8_t {
    BFloor,
    BIWall,
    BCounter,
    BIChest,
    BIDoor,
    BILocked,
    BIStairs,
    BIUp,
    BILadder,
    BIHole,
    BPillar,
    BRug,
    BTable,
    BBed,
    BIFill,
    BWindow,
    BShelf
};

void writeBlocks(MapWriter &out)
{
    using Quarters = std::array<std::uint8_t, 4>;
    // Each row gives a block's tiles as TL, TR, BL, BR.
    const Quarters exterior[] = {
        {XGrass, XGrass, XGrass, XGrass},
        {XPath, XPath, XPath, XPath},
        {XTree, XTree, XTree, XTree},
        {XWater, XWater, XWater, XWater},
        {XRoof, XRoof, XRoof, XRoof},
        {XWall, XWall, XWall, XWall},
        {XWall, XWall, kDoor, XWall},
        {kChest, XGrass, XGrass, XGrass},
        {XWall, XWall, kLocked, XWall},
        {kStairs, XPath, XPath, XPath},
        {kUp, XPath, XPath, XPath},
        {kLadder, XPath, XPath, XPath},
        {kHole, XGrass, XGrass, XGrass},
        {XFlower, XGrass, XGrass, XFlower},
        {kFillTile, kFillTile, kFillTile, kFillTile},
        {XBridge, XBridge, XBridge, XBridge},
        {XStone, XStone, XStone, XStone},
        {XFence, XFence, XGrass, XGrass},
    };
    const Quarters interior[] = {
        {IFloor, IFloor, IFloor, IFloor},
        {IWall, IWall, IWall, IWall},
        {ICounter, ICounter, IFloor, IFloor},
        {kChest, IFloor, IFloor, IFloor},
        {IWall, IWall, kDoor, IWall},
        {IWall, IWall, kLocked, IWall},
        {kStairs, IFloor, IFloor, IFloor},
        {kUp, IFloor, IFloor, IFloor},
        {kLadder, IFloor, IFloor, IFloor},
        {kHole, IFloor, IFloor, IFloor},
        {IPillar, IFloor, IPillar, IFloor},
        {IRug, IRug, IRug, IRug},
        {ITable, ITable, IFloor, IFloor},
        {IBed, IFloor, IBed, IFloor},
        {kFillTile, kFillTile, kFillTile, kFillTile},
        {IWindow, IWindow, IWall, IWall},
        {IShelf, IShelf, IFloor, IFloor},
    };
    // Block b's quarter q is stored at 0x40 * q + b in the set's table.
    for (std::size_t b = 0; b < std::size(exterior); ++b)
        for (int q = 0; q < 4; ++q)
            out.put(kBlockQuarters[0] + 0x40 * q + static_cast<std::int64_t>(b),
                    exterior[b][static_cast<std::size_t>(q)]);
    for (std::size_t b = 0; b < std::size(interior); ++b)
        for (int q = 0; q < 4; ++q)
            out.put(kBlockQuarters[1] + 0x40 * q + static_cast<std::int64_t>(b),
                    interior[b][static_cast<std::size_t>(q)]);
    for (int q = 0; q < 4; ++q)
        out.put(kBlockQuarters[2] + 0x40 * q, kFillTile); // common block 0x40: all fill
}

// A 16 x 16 tilemap drawn with rectangles of blocks.
struct Tilemap {
    // Blocks are row-major, at 16 * row + column.
    std::array<std::uint8_t, 256> blocks{};
    explicit Tilemap(std::uint8_t ground) { blocks.fill(ground); }
    // Indexing is unchecked, so rectangles must stay within 16 x 16. Each call returns the same
    // map, so calls chain.
    Tilemap &rect(int x, int y, int w, int h, std::uint8_t block)
    {
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                blocks[static_cast<std::size_t>(16 * row + column)] = block;
        return *this;
    }
    Tilemap &at(int x, int y, std::uint8_t block) { return rect(x, y, 1, 1, block); }
    Tilemap &border(std::uint8_t block)
    {
        // Four one-block-wide rectangles along the edges.
        return rect(0, 0, 16, 1, block).rect(0, 15, 16, 1, block).rect(0, 0, 1, 16, block).rect(15, 0, 1, 16, block);
    }
};

Tilemap house(Tilemap map, int x, int y, int width, std::uint8_t door)
{
    // Two rows of roof over one row of wall, with the door in the middle of the wall. At x = 2
    // with width 4 the door is at x = 4.
    map.rect(x, y, width, 2, BRoof).rect(x, y + 2, width, 1, BWall).at(x + width / 2, y + 2, door);
    return map;
}

struct SampleMap {
    int id;
    std::uint8_t tilemapId;
    bool interior;
    std::uint8_t npcSet; // bit 7: chests give gil
    std::array<std::uint8_t, 3> subPalettes;
    // startX shares its byte with the fill index in the top 3 bits, so it must stay below 32.
    int startX, startY;
};

// The maps and their tilemaps. Map 0 and every map past 13 show an open field (tilemap 0x00).
void writeTownMaps(MapWriter &out)
{
    // Bit 7 of an id selects bank 05, so 0x80 to 0x83 go there and 0x00 to 0x08 to bank 04.
    std::map<std::uint8_t, Tilemap> tilemaps;
    tilemaps.emplace(0x00, Tilemap(BGrass).rect(3, 3, 2, 2, BTree).rect(10, 8, 3, 2, BTree).at(7, 12, BFlowers));
    {
        Tilemap town = Tilemap(BGrass).border(BTree).rect(1, 7, 14, 1, BPath).rect(7, 1, 2, 14, BPath);
        town = house(town, 2, 2, 4, BHouseDoor);
        town = house(town, 10, 2, 4, BHouseDoor);
        town = house(town, 2, 10, 3, BHouseDoor);
        town.at(12, 11, BChest).at(13, 12, BChest).at(11, 13, BStairs).at(4, 5, BFlowers).at(10, 5, BFlowers);
        tilemaps.emplace(0x01, town);
    }
    tilemaps.emplace(0x02, Tilemap(BWater)
                               .rect(2, 2, 12, 12, BGrass)
                               .rect(4, 3, 8, 4, BRoof)
                               .rect(4, 7, 8, 2, BWall)
                               .at(7, 8, BLockedDoor)
                               .at(8, 8, BHouseDoor)
                               .rect(7, 9, 2, 4, BPath)
                               .rect(7, 13, 2, 1, BBridge)
                               .rect(7, 14, 2, 2, BBridge)
                               .at(3, 12, BChest)
                               .at(12, 12, BChest)
                               .at(3, 3, BUp));
    tilemaps.emplace(0x03, Tilemap(BFloor)
                               .border(BIWall)
                               .rect(1, 1, 14, 1, BWindow)
                               .rect(2, 4, 5, 1, BCounter)
                               .rect(9, 3, 1, 6, BBed)
                               .rect(11, 3, 1, 6, BBed)
                               .rect(5, 10, 6, 4, BRug)
                               .at(7, 15, BIDoor));
    tilemaps.emplace(0x04, Tilemap(BFloor)
                               .border(BIWall)
                               .rect(2, 1, 12, 1, BShelf)
                               .rect(3, 5, 10, 1, BCounter)
                               .at(13, 2, BIChest)
                               .at(8, 15, BIDoor));
    tilemaps.emplace(0x05, Tilemap(BGrass)
                               .border(BFence)
                               .rect(1, 8, 14, 1, BPath)
                               .at(4, 12, BChest)
                               .at(13, 13, BLadder)
                               .at(2, 13, BHole)
                               .rect(6, 12, 4, 2, BStone));
    tilemaps.emplace(0x06,
                     Tilemap(BFloor).border(BIWall).rect(2, 2, 3, 1, BTable).rect(11, 2, 1, 4, BBed).at(7, 15, BIDoor));
    tilemaps.emplace(0x07, Tilemap(BStone)
                               .rect(2, 2, 3, 3, BGrass)
                               .rect(10, 4, 4, 4, BGrass)
                               .at(3, 3, BChest)
                               .at(11, 5, BChest)
                               .at(12, 6, BChest)
                               .at(6, 12, BFlowers));
    tilemaps.emplace(0x08, Tilemap(BGrass).rect(0, 0, 16, 3, BWater).rect(4, 6, 8, 6, BStone)); // stored short
    tilemaps.emplace(0x80, Tilemap(BIWall)
                               .rect(1, 1, 14, 3, BFloor)
                               .rect(7, 4, 2, 8, BFloor)
                               .rect(1, 12, 14, 3, BFloor)
                               .at(2, 2, BIChest)
                               .at(13, 2, BIChest)
                               .at(2, 13, BIChest)
                               .at(7, 8, BILocked)
                               .at(13, 13, BIStairs)
                               .at(1, 13, BIUp)
                               .at(14, 14, BIFill));
    tilemaps.emplace(0x81, Tilemap(BIWall)
                               .rect(2, 2, 12, 12, BFloor)
                               .at(3, 3, BIChest)
                               .at(12, 3, BIChest)
                               .at(3, 12, BILadder)
                               .at(12, 12, BIHole));
    tilemaps.emplace(0x82, Tilemap(BFloor)
                               .border(BIWall)
                               .rect(3, 3, 1, 10, BPillar)
                               .rect(12, 3, 1, 10, BPillar)
                               .rect(6, 2, 4, 12, BRug)
                               .at(7, 1, BIStairs)
                               .at(8, 14, BIDoor));
    tilemaps.emplace(0x83, Tilemap(BIWall)
                               .rect(1, 1, 14, 14, BFloor)
                               .rect(1, 5, 14, 1, BIWall)
                               .rect(1, 10, 14, 1, BIWall)
                               .at(7, 5, BIDoor)
                               .at(7, 10, BILocked)
                               .at(2, 2, BIChest)
                               .at(5, 2, BIChest)
                               .at(9, 2, BIChest)
                               .at(12, 2, BIChest)
                               .at(2, 7, BIChest)
                               .at(13, 13, BIStairs));

    // Bank 04 holds 0x00-0x08, bank 05 0x80-0x83; pointers past them point at the first tilemap of their bank.
    for (const TilemapBank &bank : kTilemapBanks) {
        // Data starts right after the table of pointerCount 2-byte pointers.
        std::int64_t next = bank.pointers + 2 * bank.pointerCount;
        std::int64_t first = next;
        const int high = bank.bank == 5 ? 0x80 : 0x00;
        for (int index = 0; index < bank.pointerCount; ++index) {
            const auto found = tilemaps.find(static_cast<std::uint8_t>(high | index));
            // An id with no tilemap keeps at = first, the start of the bank's data, where its
            // first stored tilemap lies.
            std::int64_t at = first;
            if (found != tilemaps.end()) {
                at = next;
                auto encoded = encodeRow(found->second.blocks);
                if (found->first == 0x08) // decodes to only 200 blocks: the viewer marks the rest
                    encoded = encodeRow(std::span(found->second.blocks).first(200));
                out.putBytes(at, encoded);
                next += static_cast<std::int64_t>(encoded.size());
            }
            // Pointers are bank-relative offsets plus 0x8000.
            out.put16(bank.pointers + 2 * index, static_cast<int>(at - bankStart(bank.bank)) + 0x8000);
        }
        // This is checked once per bank, after all its tilemaps are written.
        if (next > bank.dataEnd)
            throw std::logic_error("the sample tilemaps do not fit their bank");
    }

    // Maps 10 and 11 share tilemap 0x06 but differ in NPC set and palettes.
    const SampleMap maps[] = {
        {1, 0x01, false, 0x00, {0, 1, 2}, 15, 14},  {2, 0x02, false, 0x01, {0, 1, 2}, 15, 28},
        {3, 0x03, true, 0x40, {3, 4, 2}, 15, 28},   {4, 0x04, true, 0x41, {3, 4, 2}, 16, 28},
        {5, 0x80, true, 0x3F, {5, 1, 4}, 16, 16},   {6, 0x81, true, 0x3F, {5, 1, 4}, 16, 16},
        {7, 0x82, true, 0x03, {3, 4, 2}, 16, 27},   {8, 0x05, false, 0x02, {0, 1, 2}, 2, 16},
        {9, 0x83, true, 0x3F, {5, 1, 4}, 15, 28},   {10, 0x06, true, 0x42, {3, 4, 2}, 14, 28},
        {11, 0x06, true, 0x43, {3, 2, 4}, 14, 28},  {12, 0x07, false, 0xBF, {0, 1, 2}, 16, 16},
        {13, 0x08, false, 0x3F, {0, 1, 3}, 16, 20},
    };
    // Every map first gets no NPCs, tileset 0, start (16, 16) and sub-palettes 0, 1, 2; the sample
    // maps then overwrite theirs.
    for (int id = 0; id < kMapCount; ++id) {
        out.put(kMapProperties + kMapPropertySize * id, 0x3F); // no NPCs
        out.put(kTilesets + id, 0x00);
        out.put(kStartX + id, 16);
        out.put(kStartY + id, 16);
        for (int i = 1; i <= 3; ++i)
            out.put(kMapProperties + kMapPropertySize * id + i, i - 1);
    }
    int nextChest = 1;
    for (const SampleMap &m : maps) {
        const std::int64_t properties = kMapProperties + kMapPropertySize * m.id;
        out.put(kTilemapIds + m.id, m.tilemapId);
        // lllsssst: interior or not, small set and large set of its own.
        out.put(kTilesets + m.id, (m.interior ? 1 : 0) | (m.id % kSmallSetCount) << 1 | (m.id % kLargeSetCount) << 5);
        const int fill = m.id % 8;
        // Map 12 has fill 4 and start X 16, giving 0x90.
        out.put(kStartX + m.id, fill << 5 | m.startX);
        out.put(kStartY + m.id, m.startY);
        out.put(properties, m.npcSet);
        for (int i = 0; i < 3; ++i)
            out.put(properties + 1 + i, m.subPalettes[static_cast<std::size_t>(i)]);
        out.put(properties + 6, m.id % 16); // world exit
        // Trigger bytes in the order the game hands them out: chests get ids, doors 0, entrances a map.
        const TownMap decoded = decodeTownMap(out.image(), m.id);
        for (std::size_t k = 0; k < decoded.placeholders.size() && k < kMaxPlaceholders; ++k) {
            int trigger = 0;
            switch (decoded.placeholders[k].kind) {
            // nextChest is shared by all maps in table order. Bit 7 of npcSet, set here only for
            // map 12, gives 3 + nextChest % 20 instead; both ways advance the count.
            case Placeholder::Kind::Chest: trigger = m.npcSet & 0x80 ? 3 + nextChest++ % 20 : nextChest++; break;
            case Placeholder::Kind::Door:
            case Placeholder::Kind::LockedDoor: trigger = 0; break;
            // Every other kind gets a map from 1 to 13, so map 1's placeholder 0 leads to map 2.
            default: trigger = 1 + (m.id + static_cast<int>(k)) % kSampleMaps; break;
            }
            out.put(properties + kFirstTrigger + static_cast<std::int64_t>(k), trigger);
        }
    }

    // NPC sets 0 to 3 and single NPCs 0 to 3; set 0x3F stays empty.
    const int setSizes[] = {5, 8, 4, 3};
    // Each set has room for kNpcsPerSet entries of 3 bytes, and only setSizes[set] are written. In
    // set 1, NPC 3 gets 8, 0x93 and 15.
    for (int set = 0; set < 4; ++set)
        for (int k = 0; k < setSizes[set]; ++k) {
            const std::int64_t at = kNpcSets + 3 * kNpcsPerSet * set + 3 * k;
            out.put(at, 1 + 4 * set + k);
            out.put(at + 1, (k % 3 == 0 ? 0x80 : 0) | (4 + 5 * k) % 28);
            out.put(at + 2, 6 + (3 * k) % 20);
        }
    for (int single = 0; single < 4; ++single) {
        // Single NPCs get 0x30 + single, 0x88 and 10 + single.
        out.put(kSingleNpcs + 3 * single, 0x30 + single);
        out.put(kSingleNpcs + 3 * single + 1, 0x80 | 8);
        out.put(kSingleNpcs + 3 * single + 2, 10 + single);
    }
}

} // namespace

void writeSampleMaps(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    // The order matters: writeTownMaps decodes maps through the graphics and block tables written
    // before it.
    MapWriter out(bytes, romBase);
    writeWorldGraphics(out);
    writeWorldRows(out);
    writeTownGraphics(out);
    writeBlocks(out);
    writeTownMaps(out);
}

} // namespace talvek
