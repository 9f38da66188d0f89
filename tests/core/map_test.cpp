/*
 * Tests the decoding and drawing of the game's maps against a direct reading of the formats.
 * Random images have data planted in them with put16, putBytes and encodeRow. They check the
 * run-length row codec, the world map and its row pointers, and town maps with their tilemaps,
 * tilesets, palettes and placeholders. Pictures are checked by sampling pixels and recomputing
 * each one by hand. Further checks use the sample image: texts and tables stay off map data, the
 * shipped table definitions read the same bytes the decoders read, chest cross-references match
 * the placeholders, and markers and labels are drawn onto a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/image/image_map.h"
#include "core/image/record_catalog.h"
#include "core/image/record_json.h"
#include "core/maps/map_kinds.h"
#include "core/maps/map_layout.h"
#include "core/maps/map_markers.h"
#include "core/maps/map_picture.h"
#include "core/maps/map_regions.h"
#include "core/maps/marker_picture.h"
#include "core/maps/run_length.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/platform/utf8_path.h"
#include "core/search/cross_references.h"
#include "core/tables/table_set.h"
#include "core/text/text_groups.h"
#include "test_support.h"

namespace talvek::maps {
namespace {

// The size of every random image below; the fixed offsets the tests plant data at all fall inside
// it.
constexpr std::size_t kImageSize = 0x40010;

// A fixed seed per call gives reproducible noise around the planted data, so stray reads of
// unplanted bytes show up as random values.
std::vector<std::uint8_t> randomBytes(unsigned seed, std::size_t size = kImageSize)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto &byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Writes little-endian, low byte first; 0x8234 is stored as 0x34 then 0x82.
void put16(std::vector<std::uint8_t> &bytes, std::int64_t at, int value)
{
    bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
    bytes[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(value >> 8);
}

void putBytes(std::vector<std::uint8_t> &bytes, std::int64_t at, const std::vector<std::uint8_t> &data)
{
    // Has no bounds check; callers keep `at` plus the data length inside the vector.
    std::copy(data.begin(), data.end(), bytes.begin() + at);
}

int cpuAddress(int bank, std::int64_t offset)
{
    // Maps a file offset to the pointer the game stores; an offset 0x200 into the bank gives
    // $8200.
    return static_cast<int>(offset - bankStart(bank)) + 0x8000;
}

TEST(RunLength, DecodesTheGamesRules)
{
    const struct {
        std::vector<std::uint8_t> stored;
        std::size_t ids;
        bool complete;
        std::int64_t bytesRead;
    } cases[] = {
        {{0x85, 0x00, 0xFF}, 256, true, 3},             // a count of 0 is 256
        {{0x85, 0xFE, 0x05, 0x05, 0xFF}, 256, true, 5}, // 254 + 2 singles
        {{0x01, 0x02, 0xFF, 0x03}, 2, false, 3},        // 0xFF ends the row
        {{0x85, 0x00, 0x01, 0xFF}, 256, false, 4},      // one id too many
        {{0x85, 0x10}, 16, false, 2},                   // no end byte before the data ends
        {{0x85}, 0, false, 1},                          // a run whose count lies past the data
    };
    // The second case is one run of id 5 with a count of 254, then two single 0x05 ids, for 256
    // ids in 5 bytes.
    for (const auto &c : cases) {
        const DecodedRow row = decodeRow(c.stored);
        EXPECT_EQ(row.ids.size(), c.ids);
        EXPECT_EQ(row.complete(), c.complete);
        EXPECT_EQ(row.bytesRead, c.bytesRead);
    }
}

// Round-trips 300 random rows; every third trial uses only id 0x7F, and every fifth allows runs of
// up to 256.
TEST(RunLength, EncodesShortestWithoutCountsOfOneAndRoundTrips)
{
    std::mt19937 random(3);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::uint8_t> ids;
        while (ids.size() < kRowLength) {
            const auto id = static_cast<std::uint8_t>(trial % 3 == 0 ? 0x7F : random() % 0x80);
            // Runs are capped at the room left, so each row holds exactly kRowLength ids.
            const std::size_t run =
                std::min<std::size_t>(1 + random() % (trial % 5 == 0 ? 256 : 6), kRowLength - ids.size());
            ids.insert(ids.end(), run, id);
        }
        const auto stored = encodeRow(ids);
        const DecodedRow row = decodeRow(stored);
        ASSERT_TRUE(row.complete());
        EXPECT_EQ(row.ids, ids);
        EXPECT_EQ(row.bytesRead, static_cast<std::int64_t>(stored.size()));
        // Bytes below kRunFlag are single ids; a flag byte takes the next byte as its count, and
        // ++k skips that count.
        for (std::size_t k = 0; k + 1 < stored.size(); ++k)
            if (stored[k] >= kRunFlag) {
                EXPECT_NE(stored[k], kEndOfRow);
                EXPECT_NE(stored[k + 1], 1) << "a count of 1 reads as 257 in one of the game's decoders";
                // A count of 2 never appears, because two single ids are no longer than a run of
                // two.
                EXPECT_TRUE(stored[k + 1] == 0 || stored[k + 1] >= 3);
                ++k;
            }
    }
    std::vector<std::uint8_t> singles(256, 0x7F); // a run of 0x7F would begin with the end byte
    singles.push_back(0xFF);
    EXPECT_EQ(encodeRow(std::vector<std::uint8_t>(256, 0x7F)), singles);
    // A run of 256 stores its count as 0.
    EXPECT_EQ(encodeRow(std::vector<std::uint8_t>(256, 0x7E)), (std::vector<std::uint8_t>{0xFE, 0x00, 0xFF}));
    // A pair of 4s stays as two single bytes, because a count of 2 is never written.
    EXPECT_EQ(encodeRow(std::vector<std::uint8_t>{4, 4, 9}), (std::vector<std::uint8_t>{4, 4, 9, 0xFF}));
    // 0x80 is beyond the ids a row can hold, so encoding must throw rather than write a flag byte.
    EXPECT_THROW((void)encodeRow(std::vector<std::uint8_t>{0x80}), std::invalid_argument);
}

// A world of one stored row that every pointer uses, but row 5's pointer leaves the bank and row 6's row
// stops after 10 tiles.
std::vector<std::uint8_t> worldImage(unsigned seed)
{
    // Every byte the test does not plant is random.
    auto bytes = randomBytes(seed);
    std::vector<std::uint8_t> ids(kRowLength);
    // The id changes every 7 tiles: x = 14 gives id 2.
    for (int x = 0; x < kRowLength; ++x)
        ids[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x / 7) % 0x80);
    const auto row = encodeRow(ids);
    putBytes(bytes, kWorldRows, row);
    const std::int64_t shortRow = kWorldRows + static_cast<std::int64_t>(row.size());
    // A run of id 3 with a count of 10 and then the end byte: a row that ends 246 tiles early.
    putBytes(bytes, shortRow, {0x83, 10, 0xFF});
    for (int y = 0; y < kWorldSide; ++y)
        put16(bytes, kWorldRowPointers + 2 * y, cpuAddress(kWorldBank, kWorldRows));
    // $7000 is below the $8000 where a bank's pointers start.
    put16(bytes, kWorldRowPointers + 2 * 5, 0x7000);
    put16(bytes, kWorldRowPointers + 2 * 6, cpuAddress(kWorldBank, shortRow));
    return bytes;
}

// Every expected area equals 8 * ((y + 7) / 32) + (x + 7) / 32, after the coordinates wrap to
// 0-255; (100, 110) gives 8 * 3 + 3 = 27, and (255, 255) gives 8 * 8 + 8 = 72.
TEST(WorldMap, BattleAreasAreShiftedSevenTilesAsTheGameComputesThem)
{
    const struct {
        int x, y, area;
    } cases[] = {{0, 0, 0},      {24, 24, 0}, {25, 24, 1},  {24, 25, 8},    {100, 110, 27},
                 {248, 248, 63}, {249, 0, 8}, {0, 249, 64}, {255, 255, 72}, {256 + 25, -256 + 25, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(worldArea(c.x, c.y), c.area) << c.x << "," << c.y;
}

TEST(WorldMap, DecodesEveryRowAndReportsWhatIsWrongWithoutReadingPastIt)
{
    const RomImage image(worldImage(1), "w.nes");
    const WorldMap world = decodeWorld(image);
    // Rows 5 and 6 are the only incomplete ones, which leaves 254 of 256 complete.
    EXPECT_EQ(world.completeRows(), 254);
    EXPECT_EQ(world.at(14, 0), 2);
    // 270 and 259 wrap to 14 and 3.
    EXPECT_EQ(world.at(270, 256 + 3), world.at(14, 3)) << "the world wraps";
    EXPECT_EQ(world.at(9, 6), 3);
    // The short row holds ids only for x 0-9; from x = 10 on, tiles read as kMissing rather than
    // bytes beyond the row.
    EXPECT_EQ(world.at(10, 6), kMissing);
    EXPECT_EQ(world.at(0, 5), kMissing);
    const std::int64_t shortRow = world.rows[6].offset;
    EXPECT_EQ(shortRow, kWorldRows + world.rows[0].bytes);
    const std::vector<std::string> problems{"row 5: pointer $7000 lies outside bank 01",
                                            "row 6 at 0x0425B: decodes to 10 ids (256 expected)"};
    EXPECT_EQ(world.problems, problems);
    // Stored bytes count the shared full row once plus the 3 bytes of the short row, no matter how
    // many pointers reach them.
    EXPECT_EQ(world.storedBytes(), world.rows[0].bytes + 3);

    const RomImage tooSmall(std::vector<std::uint8_t>(0x8000), "s.nes");
    // An image of 0x8000 bytes is too small for the world data, and decoding reports exactly one
    // problem rather than reading past the end.
    EXPECT_EQ(decodeWorld(tooSmall).problems.size(), 1u);
}

// The colour a plain reading of the formats gives a pixel: the 8x8 pattern at `pattern`, the colour bytes of
// its palette, the NES palette.
RgbColor plainPixel(const RomImage &image, std::int64_t pattern, int px, int py,
                    const std::array<std::uint8_t, 4> &colorBytes, const NesPalette &palette)
{
    // A 2-bit pixel: bit 7 - px of plane 0 (byte py) is the low bit, and the same bit of plane 1
    // (byte 8 + py) is the high bit.
    const int low = image.game(pattern + py) >> (7 - px) & 1;
    const int high = image.game(pattern + 8 + py) >> (7 - px) & 1;
    return palette.rgb(colorBytes[static_cast<std::size_t>(low | high << 1)]);
}

NesPalette distinctPalette()
{
    // Each colour is built from its index, so nearby indexes get different colours and a wrongly
    // chosen colour byte shows in the comparison.
    NesPalette palette;
    for (int c = 0; c < NesPalette::kColorCount; ++c)
        palette.setColor(c, {static_cast<std::uint8_t>(4 * c), static_cast<std::uint8_t>(255 - 3 * c),
                             static_cast<std::uint8_t>(c * 37)});
    return palette;
}

TEST(MapPicture, TheWorldIsDrawnAsThePlainReadingOfItsTablesSays)
{
    const RomImage image(worldImage(2), "w.nes");
    const NesPalette palette = distinctPalette();
    const WorldMap world = decodeWorld(image);
    const RgbPicture picture = renderWorld(image, world, palette);
    // 256 tiles of 16 pixels make 4096.
    ASSERT_EQ(picture.width, 4096);
    std::mt19937 random(5);
    for (int k = 0; k < 2000; ++k) {
        const int x = static_cast<int>(random() % 4096);
        const int y = static_cast<int>(random() % 4096);
        const std::uint8_t tile = world.at(x / 16, y / 16);
        if (tile == kMissing) {
            EXPECT_TRUE(picture.pixel(x, y) == kMissingDark || picture.pixel(x, y) == kMissingLight);
            continue;
        }
        // The quarter of the 16x16 tile in reading order: x = 45, y = 28 gives 1 * 2 + 1 = 3,
        // bottom-right.
        const int q = (y % 16) / 8 * 2 + (x % 16) / 8;
        // Each quarter has its own 0x80-entry table of pattern numbers, and each pattern takes 16
        // bytes.
        const std::int64_t pattern = kWorldPatterns + 16 * image.game(kWorldQuarters + 0x80 * q + tile);
        const int p = image.game(kWorldAttributes + tile) & 3;
        // Colour 0 is shared at 0x390; colours 1-3 come from palette p's four bytes.
        const std::array<std::uint8_t, 4> colors{image.game(0x390), image.game(0x390 + 4 * p + 1),
                                                 image.game(0x390 + 4 * p + 2), image.game(0x390 + 4 * p + 3)};
        ASSERT_EQ(picture.pixel(x, y), plainPixel(image, pattern, x % 8, y % 8, colors, palette)) << x << "," << y;
    }
}

// Map 7: tilemap 0x85 (bank 05, pointer 5) with blocks 0x00-0x7F repeated, a tileset and fill of its own.
std::vector<std::uint8_t> townImage(unsigned seed, std::uint8_t tileset = 0x47)
{
    auto bytes = randomBytes(seed);
    // The comment above the function gives this id's meaning: bank 05, pointer 5.
    bytes[kTilemapIds + 7] = 0x85;
    bytes[kTilesets + 7] = tileset; // interior, small set 3, large set 2
    bytes[kStartX + 7] = 0x60 | 5;  // fill 3, x 5
    std::vector<std::uint8_t> blocks(kRowLength);
    for (int b = 0; b < kRowLength; ++b)
        blocks[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b % 0x80);
    const std::int64_t data = 0x14200;
    // The 256 blocks go through ids 0x00-0x7F twice.
    putBytes(bytes, data, encodeRow(blocks));
    // Sets pointer 5 of the table at 0x14010 to point at the encoded blocks.
    put16(bytes, 0x14010 + 2 * 5, cpuAddress(5, data));
    // No placeholder tiles but those a test places: every quarter table entry below 0x39 or above 0x3F.
    for (std::int64_t at = kBlockQuarters[0]; at < kBlockQuarters[2] + 0x100; ++at)
        if (bytes[static_cast<std::size_t>(at)] >= 0x39 && bytes[static_cast<std::size_t>(at)] <= 0x3F)
            bytes[static_cast<std::size_t>(at)] = 0x10;
    // Clears the top bit of the three bytes that later tests read as sub-palettes (masked with
    // 0x7F), which keeps the "sub-palette ... drawn as" problem from appearing.
    for (int i = 1; i <= 3; ++i)
        bytes[kMapProperties + 16 * 7 + i] &= 0x7F;
    return bytes;
}

TEST(TownMap, BlocksBecomeTilesAndTheMapIsDrawnFromItsOwnPatternTable)
{
    const RomImage image(townImage(3), "t.nes");
    const TownMap map = decodeTownMap(image, 7);
    EXPECT_TRUE(map.tilemapComplete);
    EXPECT_TRUE(map.problems.empty()) << map.problems.front();
    EXPECT_EQ(map.bank, 5);
    EXPECT_TRUE(map.interior);
    EXPECT_EQ(map.smallSet, 3);
    EXPECT_EQ(map.largeSet, 2);
    EXPECT_EQ(map.fill, 3);
    EXPECT_EQ(map.startX, 5);
    // Block 0x41 (common) at (1, 4): its top-right quarter is tile (3, 8).
    EXPECT_EQ(map.blocks[16 * 4 + 1], 0x41);
    // Blocks 0x40 and above come from the common quarter table, whose quarters are 0x40 entries
    // apart: quarter 1, entry 0x41 - 0x40.
    EXPECT_EQ(map.tileAt(3, 8), image.game(kBlockQuarters[2] + 0x40 + 1));
    // Tile (2, 0) is the top-left quarter of block (1, 0), which is block 1.
    EXPECT_EQ(map.tileAt(2, 0), image.game(kBlockQuarters[1] + 0x01)) << "block 1 of the interior set";

    const NesPalette palette = distinctPalette();
    const RgbPicture picture = renderTownMap(image, map, palette);
    // 32 tiles of 16 pixels make 512.
    ASSERT_EQ(picture.width, 512);
    std::mt19937 random(9);
    for (int k = 0; k < 2000; ++k) {
        const int x = static_cast<int>(random() % 512);
        const int y = static_cast<int>(random() % 512);
        const std::uint16_t tile = map.tileAt(x / 16, y / 16);
        const int own = tile & 0x7F;
        const int q = (y % 16) / 8 * 2 + (x % 16) / 8;
        // Tiles below 0x40 read their pattern numbers from the table at 0x0510, the others from
        // 0x0610 (minus 0x40), 0x40 entries per quarter.
        const std::uint8_t pattern = image.game(own < 0x40 ? 0x0510 + 0x40 * q + own : 0x0610 + 0x40 * q + own - 0x40);
        std::int64_t patternAt = 0;
        // Each range's stride is its pattern count times 16 bytes (2, 12 and 60 patterns), so the
        // factors 3, 3 and 2 pick a copy of that range; for example, pattern 0x30 reads 0x0C490 +
        // 576 + 160.
        if (pattern < 0x02)
            patternAt = 0x0DED0 + 32 * 3 + 16 * pattern;
        else if (pattern < 0x26)
            patternAt = 0x0C250 + 16 * (pattern - 0x02);
        else if (pattern < 0x32)
            patternAt = 0x0C490 + 192 * 3 + 16 * (pattern - 0x26);
        else if (pattern < 0x6E)
            patternAt = 0x0CC10 + 960 * 2 + 16 * (pattern - 0x32);
        else
            patternAt = 0x24A10 + 16 * (pattern - 0x6E);
        // The palette takes the low two bits of the tile's attribute byte, from 0x0A50 or from
        // 0x0A90 for tiles 0x40 and up.
        int p = image.game(own < 0x40 ? 0x0A50 + own : 0x0A90 + own - 0x40) & 3;
        // These two tiles take their palette from the byte at 0x03D2 + 3 instead of the attribute
        // table.
        if (tile == 0x38 || tile == 0x16)
            p = image.game(0x03D2 + 3) & 3;
        std::array<std::uint8_t, 4> colors{image.game(0x390), 0x00, 0x02, 0x30};
        // Palette 3 keeps the fixed colours above; for palettes 0-2, colour v is read from the
        // 0x80-byte table v - 1 at 0x0E10, indexed by the map's sub-palette byte 1 + p with its
        // top bit cleared.
        if (p < 3)
            for (int v = 1; v < 4; ++v)
                colors[static_cast<std::size_t>(v)] =
                    image.game(0x0E10 + 0x80 * (v - 1) + (image.game(kMapProperties + 16 * 7 + 1 + p) & 0x7F));
        ASSERT_EQ(picture.pixel(x, y), plainPixel(image, patternAt, x % 8, y % 8, colors, palette)) << x << "," << y;
    }
}

TEST(TownMap, PlaceholdersTakeTriggerBytesInReadingOrderAndTheirKindsBase)
{
    auto bytes = townImage(4);
    // Block 2 of the interior set holds placeholders: a chest top-left, a door top-right, another chest
    // bottom-left. It stands at (2, 0) and (3, 0) and (0, 1): nine placeholders in all.
    bytes[kBlockQuarters[1] + 0x00 + 2] = 0x39;
    // The door is the top-right quarter of interior block 2, and the second chest is its
    // bottom-left quarter.
    bytes[kBlockQuarters[1] + 0x40 + 2] = 0x3A;
    bytes[kBlockQuarters[1] + 0x80 + 2] = 0x39;
    std::vector<std::uint8_t> blocks(kRowLength, 0x00);
    // Block 2 stands at (2, 0), (3, 0) and (0, 1), which places 3 placeholders in each block.
    blocks[2] = blocks[3] = blocks[16] = 2;
    putBytes(bytes, 0x14200, encodeRow(blocks));
    // The map's eight trigger bytes, 0xA0-0xA7, are handed out in the order the placeholders are
    // read.
    for (int k = 0; k < 8; ++k)
        bytes[kMapProperties + 16 * 7 + 7 + k] = static_cast<std::uint8_t>(0xA0 + k);
    const TownMap map = decodeTownMap(RomImage(bytes, "t.nes"), 7);
    ASSERT_EQ(map.placeholders.size(), 9u);
    // Reading order: row 0 holds the top halves of blocks (2,0) and (3,0), row 1 their bottom halves.
    const struct {
        int x, y;
        Placeholder::Kind kind;
        int trigger;
        std::uint8_t tile;
    } expected[] = {
        {4, 0, Placeholder::Kind::Chest, 0xA0, 0x40}, {5, 0, Placeholder::Kind::Door, 0xA1, 0x50},
        {6, 0, Placeholder::Kind::Chest, 0xA2, 0x41}, {7, 0, Placeholder::Kind::Door, 0xA3, 0x51},
        {4, 1, Placeholder::Kind::Chest, 0xA4, 0x42}, {6, 1, Placeholder::Kind::Chest, 0xA5, 0x43},
        {0, 2, Placeholder::Kind::Chest, 0xA6, 0x44}, {1, 2, Placeholder::Kind::Door, 0xA7, 0x52},
    };
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const Placeholder &p = map.placeholders[k];
        EXPECT_EQ(p.x, expected[k].x) << k;
        EXPECT_EQ(p.y, expected[k].y) << k;
        EXPECT_EQ(p.kind, expected[k].kind) << k;
        EXPECT_EQ(p.trigger, expected[k].trigger) << k;
        EXPECT_EQ(p.tile, expected[k].tile) << k;
        EXPECT_EQ(map.tileAt(p.x, p.y), p.tile) << k;
    }
    // The ninth placeholder, at (0, 3), is the bottom-left chest of block (0, 1), and no trigger
    // byte is left for it.
    EXPECT_FALSE(map.placeholders[8].resolved) << "the ninth has no trigger byte";
    EXPECT_EQ(map.tileAt(0, 3), 0x39) << "it stays as stored";
    ASSERT_EQ(map.problems.size(), 1u);
    EXPECT_EQ(map.problems[0], "9 placeholders (chests, doors, entrances); the game has trigger bytes for 8");
}

TEST(TownMap, ProblemsAreListedAndTheMissingPartIsMarked)
{
    // 0xFF gives set numbers beyond the allowed range, and the first problem names them.
    auto bytes = townImage(5, 0xFF); // small set 15, large set 7
    // A run of id 1 with a count of 210 and then the end byte, so blocks 210-255 are missing.
    putBytes(bytes, 0x14200, {0x81, 210, 0xFF});
    // Sets the top bit of sub-palette byte 2; drawing masks it off and reports the change.
    bytes[kMapProperties + 16 * 7 + 2] = 0x85;
    bytes[kTilemapIds + 8] = 0x85;      // map 8 shares map 7's tilemap
    bytes[kTilemapIds + 9] = 0x80 + 60; // bank 05, pointer 60: a dummy
    put16(bytes, 0x14010 + 2 * 60, cpuAddress(5, 0x14200));
    // Ids below 0x80 fall in bank 04, whose table holds only 96 pointers.
    bytes[kTilemapIds + 10] = 100; // bank 04, pointer 100 of 96
    const RomImage image(bytes, "t.nes");
    const TownMap map = decodeTownMap(image, 7);
    EXPECT_FALSE(map.tilemapComplete);
    EXPECT_EQ(map.blocks[209], 1);
    EXPECT_EQ(map.blocks[210], kMissing);
    // Tile (31, 31) lies in block 255, past the 210 decoded blocks.
    EXPECT_EQ(map.tileAt(31, 31), kMissingTile);
    const std::vector<std::string> problems{
        "tileset 0xFF: small set 15, large set 7 (at most 9 and 4)",
        "background palette 1: sub-palette 0x85 drawn as 0x05",
        "tilemap 0x85: decodes to 210 blocks (256 expected); the rest is marked",
    };
    EXPECT_EQ(map.problems, problems);
    const RgbPicture picture = renderTownMap(image, map, distinctPalette());
    EXPECT_EQ(picture.pixel(511, 511), kMissingDark);
    EXPECT_EQ(mapsSharingTilemap(image, 7), (std::vector<int>{7, 8}));

    // Other maps may report more than one problem, so only whether a given problem is listed gets
    // checked.
    const auto lists = [](const TownMap &other, const std::string &problem) {
        return std::ranges::find(other.problems, problem) != other.problems.end();
    };
    EXPECT_TRUE(
        lists(decodeTownMap(image, 9), "tilemap 0xBC: its pointer is one of the placeholders the game never uses"));
    EXPECT_TRUE(lists(decodeTownMap(image, 10), "tilemap 0x64: pointer 100 is past the bank's 96 pointers"));
}

// The sample lays its texts out as the game does: every pointer a CPU address $8000-$BFFF of the text's
// bank, no text on a byte of map data or of another kind, and the map data clear of every kind's table.
TEST(MapRegions, TheSamplesTextsAndTablesLeaveTheMapDataFree)
{
    for (const SampleKind kind : {SampleKind::Standard, SampleKind::Combo}) {
        const RomImage image(test::sampleBytes(kind), "s.nes");
        const ImageMap imageMap(image, test::codedKinds());
        // Checks a half-open overlap with each map data region; the region offsets are shifted by
        // romBase to line up with image offsets.
        const auto onMapData = [&](std::int64_t start, std::int64_t end) -> std::string {
            for (const MapDataRegion &region : mapDataRegions())
                if (start < region.end() + image.romBase() && region.start + image.romBase() < end)
                    return std::string(region.name);
            return {};
        };
        for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group)
            for (int entry = 0; entry < textEntryCount(group); ++entry) {
                const TextEntryLocation location = locateTextEntry(image, group, entry);
                if (!location.textLocation)
                    continue;
                const std::int64_t start = *location.textLocation;
                // The stored length runs from the text's start, so the check covers every byte of
                // the text.
                const std::int64_t end = start + storedTextLength(image, group, location);
                const std::string where =
                    std::string(kTextGroups[static_cast<std::size_t>(group)].name) + " " + std::to_string(entry);
                if (location.pointerLocation) {
                    EXPECT_GE(location.pointerValue, 0x8000) << where;
                    EXPECT_LT(location.pointerValue, 0xC000) << where;
                }
                // An empty name means the text lies on no map data.
                EXPECT_EQ(onMapData(start, end), "") << where;
                if (group == kCharactersGroup)
                    continue; // the names are part of the character records
                for (const MapRegion &region : imageMap.regions()) {
                    if (region.type == MapRegion::Type::Table && region.kind != kTextKey) {
                        // Texts must also stay clear of every table region of another kind.
                        EXPECT_FALSE(start < region.end && region.start < end) << where << " on " << region.name;
                    }
                }
            }
        for (const MapRegion &region : imageMap.regions()) {
            // The world map and tilemap tables cover the map data themselves, so they are skipped
            // in the check below.
            const bool mapKind = region.kind == kWorldMapKey || region.kind == kTilemapsKey;
            if (region.type == MapRegion::Type::Table && region.kind != kTextKey && !mapKind) {
                EXPECT_EQ(onMapData(region.start, region.end), "") << region.name;
            }
        }
    }
}

// The shipped map tables read the bytes the decoder reads: an edit in the Table Editor is what the Map Viewer
// draws.
TEST(MapTables, TheShippedDefinitionsNameTheBytesTheMapsAreDecodedFrom)
{
    const tables::LoadedTables loaded =
        tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    const RomImage image(test::sampleBytes(), "s.nes");
    // Exports with a catalog built from those definitions, so the fields compared below are the
    // shipped ones and not coded kinds.
    const auto document = exportAllRecords(image, test::shippedDteTable(), RecordCatalog(loaded.set));
    for (int id = 0; id <= 13; ++id) {
        const TownMap map = decodeTownMap(image, id);
        const auto &layout = document["map_layouts"][static_cast<std::size_t>(id)];
        EXPECT_EQ(layout["tilemap"], map.tilemapId) << id;
        EXPECT_EQ(layout["tileset"], map.interior ? "Interior" : "Exterior") << id;
        EXPECT_EQ(layout["small_set"], map.smallSet) << id;
        EXPECT_EQ(layout["large_set"], map.largeSet) << id;
        EXPECT_EQ(layout["start_x"], map.startX) << id;
        EXPECT_EQ(layout["start_y"], map.startY) << id;
        EXPECT_EQ(layout["fill"], map.fill) << id;
        const auto &properties = document["map_properties"][static_cast<std::size_t>(id)];
        EXPECT_EQ(properties["npc_set"], map.npcSet()) << id;
        EXPECT_EQ(properties["gil_chests"], map.gilChests() ? 1 : 0) << id;
        // Trigger bytes are compared only up to kMaxPlaceholders, as a map may hold more
        // placeholders than it has triggers.
        for (std::size_t k = 0; k < map.placeholders.size() && k < kMaxPlaceholders; ++k)
            EXPECT_EQ(properties["triggers"][k], map.placeholders[k].trigger) << id;
        // Only sets below 0x40 are checked against the npc_sets records.
        if (map.npcSet() < 0x40)
            for (const Npc &npc : map.npcs) {
                bool listed = false;
                for (int slot = 0; slot < kNpcsPerSet; ++slot) {
                    const auto &record =
                        document["npc_sets"][static_cast<std::size_t>(kNpcsPerSet * map.npcSet() + slot)];
                    // Each NPC must appear in one of the set's kNpcsPerSet slots with the same id
                    // and position, in any slot.
                    listed |= record["npc"] == npc.id && record["x"] == npc.x && record["y"] == npc.y;
                }
                EXPECT_TRUE(listed) << id << " NPC " << npc.id;
            }
    }

    // The tile tables, on an image whose bank 00 is noise: the values the decoder draws from.
    auto noisy = test::sampleBytes();
    std::uint32_t state = 7;
    // Overwrites the first 0x1000 bytes after offset 0x10 with a fixed pseudo-random sequence, so
    // a definition that reads the wrong offset gets a different value than the decoder does.
    for (std::size_t i = 0x10; i < 0x1010; ++i)
        noisy[i] = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    const RomImage bank00(noisy, "n.nes");
    const auto tables = exportAllRecords(bank00, test::shippedDteTable(), RecordCatalog(loaded.set));
    const char *const quarters[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
    for (int t = 0; t < kWorldTileCount; ++t) {
        const auto &tile = tables["world_tiles"][static_cast<std::size_t>(t)];
        const WorldTileProperties properties = worldTileProperties(bank00, t);
        EXPECT_EQ(tile["blocked"], properties.blocked) << t;
        EXPECT_EQ(tile["entrance"], properties.entrance ? 1 : 0) << t;
        EXPECT_EQ(tile["entrance_index"], properties.entranceIndex) << t;
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(tile[quarters[q]], bank00.game(kWorldQuarters + 0x80 * q + t)) << t;
    }
    for (const bool interior : {false, true})
        for (int t = 0; t < 0x80; ++t) {
            // Tiles 0x40 and up share the common tables; the rest use the interior or exterior
            // set, row t & 0x3F in either case.
            const std::string set = t >= 0x40 ? "common" : interior ? "interior" : "exterior";
            const auto row = static_cast<std::size_t>(t & 0x3F);
            const auto &tile = tables[set + "_tiles"][row];
            const auto &block = tables[set + "_blocks"][row];
            for (int q = 0; q < 4; ++q) {
                EXPECT_EQ(tile[quarters[q]], tileQuarter(bank00, interior, static_cast<std::uint8_t>(t), q)) << t;
                EXPECT_EQ(block[quarters[q]], blockQuarter(bank00, interior, static_cast<std::uint8_t>(t), q)) << t;
            }
            // The two fill tiles are skipped here; their palettes are checked per fill through
            // fill_attributes below.
            if (t != kFillTile && t != kFillAttributeTile) {
                // Only the low two bits are compared, the part tilePalette returns.
                EXPECT_EQ(tile["palette"].get<int>() & 3,
                          tilePalette(bank00, interior, static_cast<std::uint8_t>(t), 0));
            }
        }
    for (int fill = 0; fill < 8; ++fill)
        EXPECT_EQ(tables["fill_attributes"][static_cast<std::size_t>(fill)].get<int>() & 3,
                  tilePalette(bank00, false, kFillTile, fill));
    const TownMap map = decodeTownMap(bank00, 1);
    const MapPalettes colours = townPalettes(bank00, map);
    for (int i = 0; i < 3; ++i) {
        // The map's first three sub-palette numbers choose rows of map_sub_palettes, whose colours
        // 1 and 3 must match the decoded palettes.
        const auto &sub = tables["map_sub_palettes"][static_cast<std::size_t>(map.subPalette(i))];
        EXPECT_EQ(sub["colour_1"], colours[static_cast<std::size_t>(i)][1]);
        EXPECT_EQ(sub["colour_3"], colours[static_cast<std::size_t>(i)][3]);
    }
    EXPECT_EQ(tables["world_palettes"][5], worldPalettes(bank00)[1][1]);
}

TEST(MapChests, XrefListsEveryChestOfAMapThatGivesTheItem)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const auto refs = CrossReferences::build(image, test::shippedDteTable(), test::codedKinds());
    int listed = 0;
    for (int id = 0; id < kMapCount; ++id) {
        const TownMap map = decodeTownMap(image, id);
        int chest = 0;
        for (const Placeholder &p : map.placeholders) {
            if (p.kind != Placeholder::Kind::Chest)
                continue;
            // The item comes from the table at 0x0C10, indexed by the chest's trigger byte.
            const int item = image.game(0x0C10 + p.trigger);
            // The label counts chests alone, with doors and other placeholders skipped, and gives
            // the chest's tile position.
            const Place place = Place::record("map", id, {},
                                              "chest " + std::to_string(chest++) + " at " + std::to_string(p.x) + ","
                                                  + std::to_string(p.y));
            const auto &uses = refs.usesOfItem(item);
            // Item 0 gives no use, and neither does a map whose chests hold gil.
            const bool givesItem = !map.gilChests() && item >= 1 && item <= 191; // 192 and up: gil
            // A chest must be listed exactly once, and only if it gives an item.
            EXPECT_EQ(std::ranges::count(uses, place), givesItem ? 1 : 0) << describePlace(place);
            listed += givesItem;
        }
    }
    EXPECT_GE(listed, 3) << "the sample's maps hold item chests";
    // An image of 0x100 bytes holds no maps, so no chests are listed.
    EXPECT_TRUE(mapChestUses(RomImage(std::vector<std::uint8_t>(0x100), "tiny.nes")).empty());
}

TEST(MarkerPicture, MarkersAndTheirLabelsInTheImagesFont)
{
    auto bytes = test::sampleBytes();
    // Font tile of byte 0x8A ("A" in the shipped table): the top row set, the rest clear.
    std::fill(bytes.begin() + 0x24A10 + 16 * (0x8A - 0x6E), bytes.begin() + 0x24A10 + 16 * (0x8A - 0x6E + 1), 0);
    // Sets plane 0 of the glyph's top row, which is the lit row checked below.
    bytes[0x24A10 + 16 * (0x8A - 0x6E)] = 0xFF;
    const RomImage image(std::move(bytes), "s.nes");
    const auto plain = TextTable::loadFromFile(std::string(TALVEK_DATA_DIR) + "/StandardTable.tbl");
    ASSERT_TRUE(plain);
    // Every pixel is 0x20 grey, so any change drawing makes is visible.
    RgbPicture picture{256, 256, std::vector<std::uint8_t>(3 * 256 * 256, 0x20)};
    const RgbPicture before = picture;
    drawMarkers(picture,
                {{MapMarker::Layer::Chests, 2, 3, "A"}, {MapMarker::Layer::BattleAreas, 8, 8, {}, -1, 0, 0, 4, 4}},
                image, *plain);
    const RgbColor chest = markerColor(MapMarker::Layer::Chests);
    // The chest's square covers tile (2, 3), pixels 32-47 by 48-63, with its outline just inside
    // that edge.
    EXPECT_EQ(picture.pixel(2 * 16 + 1, 3 * 16 + 1), chest) << "the square's outline";
    EXPECT_NE(picture.pixel(2 * 16 + 8, 3 * 16 + 8), before.pixel(0, 0)) << "tinted inside";
    // The label starts to the right of the square, at x = 48, and its glyph's top row is drawn at
    // y = 52.
    EXPECT_EQ(picture.pixel(3 * 16, 3 * 16 + 4), (RgbColor{255, 255, 255})) << "the label's lit top row";
    EXPECT_EQ(picture.pixel(3 * 16, 3 * 16 + 5), (RgbColor{0, 0, 0})) << "on black";
    EXPECT_EQ(picture.pixel(8 * 16 + 1, 8 * 16 + 30), markerColor(MapMarker::Layer::BattleAreas));
    // Only the battle area's outline is drawn, so its inner pixels keep the grey.
    EXPECT_EQ(picture.pixel(8 * 16 + 30, 8 * 16 + 30), before.pixel(0, 0)) << "an area is an outline";
    // A pixel far from both markers stays untouched.
    EXPECT_EQ(picture.pixel(200, 20), before.pixel(0, 0));
}

} // namespace
} // namespace talvek::maps
