/*
 * Tests for writing map data back into a ROM image: the run-length world block, map export and
 * import as records and as Tiled layers, the grid editor's strokes, undo and saves, and the table
 * fields shown beside a map. Each test builds a fresh RomImage from fixture or sample bytes, then
 * edits, writes or imports into a copy. It then compares bytes against the originals to prove that
 * only the intended bytes changed. Refused writes are checked to leave every byte as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include <zlib.h>

#include "core/image/image_diff.h"
#include "core/image/record_catalog.h"
#include "core/image/record_json.h"
#include "core/maps/grid_edit.h"
#include "core/maps/map_fields.h"
#include "core/maps/map_kinds.h"
#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/maps/run_length_block.h"
#include "core/maps/tiled_map.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/platform/utf8_path.h"
#include "core/tables/generic_table.h"
#include "core/tables/table_set.h"
#include "test_support.h"

namespace talvek::maps {
namespace {

using json_support::Json;

// A world whose rows 0-2 are stored apart (row 2 is short: 10 ids) and whose other rows share one copy.
struct WorldFixture {
    // 0xEE fills every byte the fixture does not store, so any stray write past the rows shows up
    // as a changed byte.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x40010, 0xEE);
    // Offset of the single all-zero row that rows 3 to 255 point to.
    std::int64_t shared = 0;

    WorldFixture()
    {
        // Rows are packed one after another from kWorldRows; `at` is the next free offset, and
        // store returns the offset a row was copied to.
        std::int64_t at = kWorldRows;
        const auto store = [&](const std::vector<std::uint8_t> &row) {
            std::ranges::copy(row, bytes.begin() + at);
            const std::int64_t stored = at;
            at += static_cast<std::int64_t>(row.size());
            return stored;
        };
        // Writes row y's pointer as a 16-bit little-endian bank address, which is the target's
        // offset within the world bank plus 0x8000. For example, a row stored 0x123 bytes into the
        // bank gets pointer 0x8123, written as 0x23 then 0x81.
        const auto point = [&](int y, std::int64_t target) {
            const auto address = static_cast<int>(target - bankStart(kWorldBank)) + 0x8000;
            bytes[static_cast<std::size_t>(kWorldRowPointers + 2 * y)] = static_cast<std::uint8_t>(address);
            bytes[static_cast<std::size_t>(kWorldRowPointers + 2 * y + 1)] = static_cast<std::uint8_t>(address >> 8);
        };
        // Row 0 goes through the encoder; rows 1 and 2 are hand-written byte strings. Row 2
        // decodes to only 10 ids, which lets the repacking test check that such a row is left in
        // place.
        point(0, store(encodeRow(std::vector<std::uint8_t>(256, 1))));
        point(1, store({0x82, 100, 0x03, 0x84, 155, 0xFF}));
        point(2, store({0x85, 10, 0xFF}));
        // Stored once and pointed to by all 253 remaining rows.
        shared = store(encodeRow(std::vector<std::uint8_t>(256, 0)));
        for (int y = 3; y < 256; ++y)
            point(y, shared);
    }
};

// A 256-id row whose even positions hold a and odd positions hold b, so no two neighbours repeat.
std::vector<std::uint8_t> alternating(int a, int b)
{
    std::vector<std::uint8_t> ids(256);
    for (std::size_t k = 0; k < ids.size(); ++k)
        ids[k] = static_cast<std::uint8_t>(k % 2 ? b : a);
    return ids;
}

TEST(RunLengthBlock, AChangeThatFitsIsWrittenInPlaceAndNothingElseMoves)
{
    WorldFixture fixture;
    RomImage image(fixture.bytes, "w.nes");
    const std::vector<std::uint8_t> row1(256, 9);
    // writeBlock returns an empty result on success. Row 0 is passed with the ids it already has,
    // so it must produce no write at all.
    ASSERT_FALSE(writeBlock(image, worldBlock(), {{1, row1}, {0, std::vector<std::uint8_t>(256, 1)}}));
    std::vector<std::int64_t> changed;
    for (std::int64_t i = 0; i < image.size(); ++i)
        if (image.at(i) != fixture.bytes[static_cast<std::size_t>(i)])
            changed.push_back(i);
    // Row 1 keeps its old offset because its new encoding is no longer than the six bytes it
    // replaces.
    const std::int64_t row1At = readString(image, worldBlock(), 1).offset;
    EXPECT_EQ(changed, (std::vector<std::int64_t>{row1At, row1At + 1, row1At + 2}))
        << "row 0 is unchanged; row 1 is 0x89 0x00 0xFF over its old bytes, the rest of them left as they were";
    EXPECT_EQ(decodeWorld(image).rows[1].ids, row1);
}

TEST(RunLengthBlock, AChangeThatDoesNotFitPacksTheBlockAnew)
{
    WorldFixture fixture;
    RomImage image(fixture.bytes, "w.nes");
    // Saved before the write so the short row's offset and length can be compared after the block
    // is repacked.
    const StoredString shortRow = readString(image, worldBlock(), 2);
    // Row 3 leaves the shared copy and grows; rows 1 and 4 become equal to row 0.
    ASSERT_FALSE(writeBlock(
        image, worldBlock(),
        {{3, alternating(5, 6)}, {1, std::vector<std::uint8_t>(256, 1)}, {4, std::vector<std::uint8_t>(256, 1)}}));
    const WorldMap world = decodeWorld(image);
    EXPECT_EQ(world.rows[3].ids, alternating(5, 6));
    EXPECT_EQ(world.rows[5].ids, std::vector<std::uint8_t>(256, 0));
    // After repacking, the first stored row sits at the start of the block, and rows 1 and 4, now
    // equal to row 0, point at that same copy.
    EXPECT_EQ(world.rows[0].offset, kWorldRows);
    EXPECT_EQ(world.rows[1].offset, kWorldRows) << "identical rows are stored once";
    EXPECT_EQ(world.rows[4].offset, kWorldRows);
    EXPECT_EQ(world.rows[2].offset, shortRow.offset) << "a row that does not decode to 256 ids keeps its place";
    EXPECT_EQ(world.rows[2].bytes, shortRow.bytes);
    // Rows 5 onward still share one copy, though not necessarily at the shared offset the fixture
    // used.
    EXPECT_TRUE(std::ranges::all_of(world.rows.begin() + 5, world.rows.end(),
                                    [&](const WorldMap::Row &row) { return row.offset == world.rows[5].offset; }));
    // Every byte from the end of the row block to the end of the image must be untouched by the
    // repack.
    for (std::int64_t i = kWorldRowsEnd; i < image.size(); ++i)
        ASSERT_EQ(image.at(i), fixture.bytes[static_cast<std::size_t>(i)]) << "past the block, at 0x" << std::hex << i;
    for (const WorldMap::Row &row : world.rows)
        ASSERT_LE(row.offset + row.bytes, kWorldRowsEnd);
}

TEST(RunLengthBlock, WhatCannotFitIsRefusedWithTheBytesOverAndWritesNothing)
{
    WorldFixture fixture;
    RomImage image(fixture.bytes, "w.nes");
    // Rows of alternating ids take 257 bytes. Beside rows 0 and 1, the short row and the shared row (15 bytes),
    // 57 of them fit the 14,910 bytes (14,649); 58 are 11 bytes over.
    std::map<int, std::vector<std::uint8_t>> rows;
    // 57 rows with distinct ids each, so no two of them can share storage.
    for (int y = 3; y < 3 + 57; ++y)
        rows[y] = alternating(y, y + 1);
    // The first write goes to a copy so that `image` still holds the fixture bytes for the refused
    // write.
    RomImage fits = image;
    EXPECT_FALSE(writeBlock(fits, worldBlock(), rows));
    // A 58th distinct row pushes the total 11 bytes past the block; the refusal must report that
    // count and leave the image untouched.
    rows[60] = alternating(60, 62);
    const auto refusal = writeBlock(image, worldBlock(), rows);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, "The world map needs 11 bytes more than its block holds (14,910 bytes).");
    EXPECT_EQ(image.bytes(), fixture.bytes);

    // Both of these are refused: a row must hold exactly 256 ids, and each id must be below 0x80.
    rows = {{3, std::vector<std::uint8_t>(255, 1)}};
    EXPECT_TRUE(writeBlock(image, worldBlock(), rows)) << "a row of 255 ids";
    rows = {{3, std::vector<std::uint8_t>(256, 0x80)}};
    EXPECT_TRUE(writeBlock(image, worldBlock(), rows)) << "an id of 0x80";
    EXPECT_EQ(image.bytes(), fixture.bytes);
}

// Exports every record kind, then keeps only the world map and the tilemaps. The tests below edit,
// import and diff just those two kinds.
Json mapKinds(const RomImage &image)
{
    Json document = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    Json maps = Json::object();
    maps[kWorldMapKey] = document.at(kWorldMapKey);
    maps[kTilemapsKey] = document.at(kTilemapsKey);
    return maps;
}

TEST(MapKinds, TheGridsExportAsRowsAndImportThroughTheEncoder)
{
    const std::vector<std::uint8_t> sample = test::sampleBytes();
    RomImage image(sample, "s.nes");
    Json document = mapKinds(image);
    ASSERT_EQ(document[kWorldMapKey].size(), 256u);
    // World rows are indexed row first, so element [40][17] is decodeWorld(...).at(17, 40): x 17,
    // y 40.
    EXPECT_EQ(document[kWorldMapKey][40][17], decodeWorld(image).at(17, 40));
    EXPECT_TRUE(document[kTilemapsKey][0x60].is_null()) << "bank 04 has 96 pointers";
    const TownMap town = decodeTownMap(image, 10);
    // A tilemap exports as rows of 16 blocks; block (9, 3) is element 16 * 3 + 9 of the decoded
    // block array.
    EXPECT_EQ(document[kTilemapsKey][town.tilemapId][3][9], town.blocks[16 * 3 + 9]);

    importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());
    EXPECT_EQ(image.bytes(), sample) << "an unchanged import writes nothing";

    const int oldTile = document[kWorldMapKey][40][17];
    const int oldBlock = document[kTilemapsKey][town.tilemapId][3][9];
    // Incrementing modulo the id range (0x80 for world tiles, 0x40 for blocks) changes the value
    // while keeping it valid for import.
    document[kWorldMapKey][40][17] = (oldTile + 1) % 0x80;
    document[kTilemapsKey][town.tilemapId][3][9] = (oldBlock + 1) % 0x40;
    importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());
    EXPECT_EQ(decodeWorld(image).at(17, 40), (oldTile + 1) % 0x80);
    // Map 11 is decoded here because it shares map 10's tilemap, so the one change must show
    // through both maps.
    EXPECT_EQ(decodeTownMap(image, 11).blocks[16 * 3 + 9], (oldBlock + 1) % 0x40) << "maps 10 and 11 share it";

    const RomImage before(sample, "s.nes");
    std::vector<std::string> lines;
    for (const ImageChange &change :
         diffImages(before, test::shippedDteTable(), image, test::shippedDteTable(), test::codedKinds()))
        lines.push_back(describeChange(change));
    // The diff lists each changed cell, followed by a line for the stored rows or tilemaps that
    // moved when their block was repacked.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "world_map 40 17: " + std::to_string(oldTile) + " -> " + std::to_string((oldTile + 1) % 0x80),
                         "world_map: 163 rows moved",
                         "tilemaps " + std::to_string(town.tilemapId) + " 3 9: " + std::to_string(oldBlock) + " -> "
                             + std::to_string((oldBlock + 1) % 0x40),
                         "tilemaps: 1 tilemap moved"}))
        << "the sample's rows and tilemaps have no spare bytes: each change packs its block anew";
    const NameTables names{test::shippedDteTable(), test::shippedDteTable()};
    // The summary names the first change and counts the remaining three.
    EXPECT_EQ(summarizeDiff(before.bytes(), image.bytes(), names, test::codedKinds()), lines.front() + " (+3 more)")
        << "a restore point's summary in history";
}

TEST(MapKinds, AnImportTheGameCouldNotReadIsRefused)
{
    const RomImage sample(test::sampleBytes(), "s.nes");
    const Json original = mapKinds(sample);
    const TownMap town = decodeTownMap(sample, 1);
    // A block of the map's own set with a chest placeholder among its quarters.
    int chestBlock = -1;
    // Searches the first 0x80 blocks of the map's own set (interior or exterior) for one with a
    // placeholder quarter. The outer loop stops once a block is found.
    for (int block = 0; block < 0x80 && chestBlock < 0; ++block)
        for (int q = 0; q < 4; ++q)
            if (blockQuarter(sample, town.interior, static_cast<std::uint8_t>(block), q) == kFirstPlaceholder)
                chestBlock = block;
    ASSERT_GE(chestBlock, 0);

    struct Case {
        const char *what;
        std::function<void(Json &)> change;
        const char *refusal;
    };
    // Each case edits one field of a fresh copy of the exported maps. The import must throw
    // ImportError, and its message must contain the listed text.
    const Case cases[] = {
        {"an id of 0x80", [](Json &d) { d[kWorldMapKey][3][4] = 0x80; }, "world_map[3][4]: a map id is 0 to 127"},
        {"a short row", [](Json &d) { d[kWorldMapKey][3].erase(0); }, "world_map[3]"},
        {"a tilemap with no pointer", [](Json &d) { d[kTilemapsKey][0x70] = d[kTilemapsKey][0]; }, "no pointer"},
        {"nine placeholders",
         [&](Json &d) {
             // Nine chest blocks on the diagonal exceed the eight trigger bytes the game has for a
             // map.
             for (int k = 0; k < 9; ++k)
                 d[kTilemapsKey][town.tilemapId][k][k] = chestBlock;
         },
         "the game has trigger bytes for 8"},
    };
    for (const Case &c : cases) {
        Json document = original;
        c.change(document);
        // A fresh image per case, so a partial write from one case cannot affect the next.
        RomImage image = sample;
        try {
            importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());
            ADD_FAILURE() << c.what << " was imported";
        } catch (const ImportError &error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// Standard base64 with '=' padding, used to build Tiled layer data. Each group of up to three
// bytes becomes a 24-bit number that yields four 6-bit digits. Digit d is written only while k + d
// <= size. For example, a single trailing byte gives two digits and "==", and two trailing bytes
// give three digits and "=".
std::string base64(const std::vector<std::uint8_t> &bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        const std::uint32_t n =
            bytes[k] << 16 | (k + 1 < bytes.size() ? bytes[k + 1] << 8 : 0) | (k + 2 < bytes.size() ? bytes[k + 2] : 0);
        for (std::size_t d = 0; d < 4; ++d)
            text += k + d <= bytes.size() ? kDigits[n >> (18 - 6 * d) & 63] : '=';
    }
    return text;
}

// Deflates at level 6 in one call. A windowBits of 15 gives a zlib-wrapped stream and 15 + 16 a
// gzip-wrapped one, which covers the two compressions Tiled can write.
std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t> &bytes, int windowBits)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus a margin is enough room for Z_FINISH to complete in a single deflate call;
    // the buffer is then cut to total_out.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32);
    stream.next_in = const_cast<Bytef *>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST(TiledMap, ReadsEveryLayerEncodingTiledWritesAndRefusesWhatTheGameCannotHold)
{
    const RomImage sample(test::sampleBytes(), "s.nes");
    // Map 1 is a 16 x 16 grid of blocks, so its exported layer holds 256 gids.
    const TiledExport exported = exportTiled(sample, 1, NesPalette(), "m.tileset.png");
    EXPECT_EQ(exported.tileset.width, 512);
    EXPECT_EQ(exported.tileset.height, 256);
    const TiledLayer plain = readTiledLayer(exported.json);
    ASSERT_EQ(plain.gids.size(), 256u);
    EXPECT_EQ(plain.tileWidth, 32);

    // The same gids in two more layouts: four little-endian bytes per gid for the base64 forms,
    // and comma-separated text for the csv form.
    std::vector<std::uint8_t> little;
    std::string csv;
    for (const std::uint32_t gid : plain.gids) {
        for (int b = 0; b < 4; ++b)
            little.push_back(static_cast<std::uint8_t>(gid >> (8 * b)));
        csv += std::to_string(gid) + ",\n";
    }
    // Rewrites the first layer's data and, when given, its encoding and compression fields in a
    // copy of the exported JSON, then serialises it again.
    const auto withData = [&](const Json &data, const char *encoding, const char *compression) {
        Json document = Json::parse(exported.json);
        document["layers"][0]["data"] = data;
        if (encoding)
            document["layers"][0]["encoding"] = encoding;
        if (compression)
            document["layers"][0]["compression"] = compression;
        return document.dump();
    };
    // The csv, raw base64, zlib and gzip forms must all read back to the same gids as the plain
    // export.
    for (const std::string &text : {withData(csv, "csv", nullptr), withData(base64(little), "base64", nullptr),
                                    withData(base64(compressed(little, 15)), "base64", "zlib"),
                                    withData(base64(compressed(little, 15 + 16)), "base64", "gzip")})
        EXPECT_EQ(readTiledLayer(text).gids, plain.gids) << text.substr(0, 80);

    RomImage image = sample;
    // Importing the layer as exported writes nothing and returns an empty description.
    EXPECT_EQ(importTiled(image, 1, plain, false), "") << "unchanged: nothing to write";
    EXPECT_EQ(image.bytes(), sample.bytes());

    // Exports a map (std::nullopt selects the world), applies one change, and imports it into a
    // copy. It returns the TiledError message, first checking that the failed import left the
    // copy's bytes unchanged, or "imported" if nothing was thrown.
    const auto refusal = [&](MapChoice map, std::function<void(TiledLayer &)> change) -> std::string {
        TiledLayer layer = readTiledLayer(exportTiled(sample, map, NesPalette(), "t.png").json);
        change(layer);
        RomImage copy = sample;
        try {
            (void)importTiled(copy, map, layer, false);
        } catch (const TiledError &error) {
            EXPECT_EQ(copy.bytes(), sample.bytes());
            return error.what();
        }
        return "imported";
    };
    // The high bit of a Tiled gid is a flip flag, which the game's map format cannot store.
    EXPECT_EQ(refusal(std::nullopt, [](TiledLayer &l) { l.gids[3] = 0x80000002; }),
              "the tile at 3,0 is flipped or rotated");
    // The world layer is 256 cells wide, so index 256 * 2 + 5 is cell x 5, y 2. A gid of 0 is
    // Tiled's empty cell.
    EXPECT_EQ(refusal(std::nullopt, [](TiledLayer &l) { l.gids[256 * 2 + 5] = 0; }), "the cell at 5,2 is empty");
    // Gids are map ids plus one, so the 128 ids 0 to 127 span gids 1 to 128.
    EXPECT_EQ(refusal(std::nullopt, [](TiledLayer &l) { l.gids[7] = 129; }),
              "the tile at 7,0 is gid 129; 1 to 128 expected");
    EXPECT_EQ(refusal(std::nullopt, [](TiledLayer &l) { l.tileWidth = 32; }),
              "the layer is 256 x 256 tiles of 32 x 16; this map is 256 x 256 tiles of 16 x 16");
    // Map 10 shares its tilemap with map 11. With the shared flag false, any change to that
    // tilemap is refused.
    EXPECT_EQ(refusal(10, [](TiledLayer &l) { l.gids[0] = l.gids[0] % 60 + 1; }),
              "tilemap 0x06 is also used by map 11: give --shared to change it for all of them");
    EXPECT_TRUE(readTiledLayer(Json::parse(exported.json).dump()).width == 16);
    EXPECT_THROW((void)readTiledLayer("{\"infinite\": true}"), TiledError);
    EXPECT_THROW((void)readTiledLayer("not json"), TiledError);
    // Three raw bytes are not a valid zlib stream, so decompression fails.
    EXPECT_THROW((void)readTiledLayer(withData(base64({1, 2, 3}), "base64", "zlib")), TiledError);
}

TEST(GridEdit, StrokesUndoAndSaveThroughTheWriter)
{
    const RomImage sample(test::sampleBytes(), "s.nes");
    GridEdit world = GridEdit::world(sample);
    const std::uint8_t ocean = world.at(0, 0);
    // A flood fill from the corner changes every connected ocean cell, and each returned change
    // records its old and new id.
    const auto filled = world.fill(0, 0, 0x22);
    EXPECT_GT(filled.size(), 1000u) << "the sea around the continent";
    EXPECT_TRUE(std::ranges::all_of(filled, [&](const CellChange &c) { return c.before == ocean && c.after == 0x22; }));
    // Corners (5, 9) and (3, 7) span x 3 to 5 and y 7 to 9: a 3 x 3 square of 9 cells.
    EXPECT_EQ(world.rectangle(5, 9, 3, 7, 0x23).size(), 9u) << "corners in any order";
    EXPECT_TRUE(world.pencil(300, 2, 1).empty()) << "off the map";
    // A fast drag: no gaps between its cells, whichever way it goes.
    for (const auto &[x0, y0, x1, y1] : {std::array{20, 30, 25, 28}, std::array{3, 9, 2, 1}, std::array{9, 4, 1, 7}}) {
        GridEdit blank = GridEdit::world(sample);
        const auto line = blank.line(x0, y0, x1, y1, 0x7E);
        ASSERT_EQ(line.size(), static_cast<std::size_t>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1));
        EXPECT_EQ(line.front().x, x0);
        EXPECT_EQ(line.back().y, y1);
        for (std::size_t k = 1; k < line.size(); ++k) {
            EXPECT_LE(std::abs(line[k].x - line[k - 1].x), 1);
            EXPECT_LE(std::abs(line[k].y - line[k - 1].y), 1);
        }
    }
    // Applying a pencil stroke's changes with true undoes them. Cell (4, 8) lies inside the 0x23
    // rectangle, so it returns to 0x23.
    world.apply(world.pencil(4, 8, 0x22), true);
    EXPECT_EQ(world.at(4, 8), 0x23) << "undone";
    world = GridEdit::world(sample);
    ASSERT_FALSE(world.changed());
    (void)world.pencil(17, 40, 0x31);
    RomImage image = sample;
    // A successful save returns no message, writes the edit into the image and clears the changed
    // flag; reloading the image gives the same cells.
    EXPECT_EQ(world.save(image), std::nullopt);
    EXPECT_EQ(decodeWorld(image).at(17, 40), 0x31);
    EXPECT_FALSE(world.changed());
    EXPECT_EQ(GridEdit::world(image).cells(), world.cells());

    // A town: nine chest blocks are refused before anything is written.
    GridEdit town = GridEdit::tilemapOf(sample, 1);
    EXPECT_EQ(town.side(), 16);
    EXPECT_EQ(town.mapsSharing(sample), std::vector<int>{1});
    EXPECT_EQ(GridEdit::tilemapOf(sample, 10).mapsSharing(sample), (std::vector<int>{10, 11}));
    // Finds a block of map 1's own set that carries a chest placeholder, to paint with below.
    int chestBlock = -1;
    for (int block = 0; block < 0x80 && chestBlock < 0; ++block)
        for (int q = 0; q < 4; ++q)
            if (blockQuarter(sample, decodeTownMap(sample, 1).interior, static_cast<std::uint8_t>(block), q)
                == kFirstPlaceholder)
                chestBlock = block;
    // A chest painted before the map's placeholders takes trigger byte 7; theirs move along with them.
    const TownMap stored = decodeTownMap(sample, 1);
    ASSERT_FALSE(stored.placeholders.empty());
    ASSERT_GT(stored.placeholders.front().y, 1) << "the first row of blocks is free of placeholders";
    (void)town.pencil(0, 0, static_cast<std::uint8_t>(chestBlock));
    const auto painted = town.placeholders(sample, 1);
    ASSERT_EQ(painted.size(), stored.placeholders.size() + 1);
    EXPECT_TRUE(painted.front().added);
    EXPECT_EQ(painted.front().trigger, 0);
    town.setTrigger(1, painted.front().x, painted.front().y, 0x21);
    RomImage renumbered = sample;
    ASSERT_EQ(town.save(renumbered), std::nullopt);
    const TownMap after = decodeTownMap(renumbered, 1);
    ASSERT_EQ(after.placeholders.size(), stored.placeholders.size() + 1);
    EXPECT_EQ(after.placeholders.front().trigger, 0x21);
    // After the save, each stored placeholder sits one index later and keeps its own trigger byte.
    for (std::size_t k = 0; k < stored.placeholders.size(); ++k)
        EXPECT_EQ(after.placeholders[k + 1].trigger, stored.placeholders[k].trigger) << k;

    town = GridEdit::tilemapOf(sample, 1);
    // Nine chests along the bottom row: one more than the game's eight trigger bytes.
    for (int k = 0; k < 9; ++k)
        (void)town.pencil(k, 15, static_cast<std::uint8_t>(chestBlock));
    ASSERT_TRUE(town.placeholderProblem(sample));
    RomImage untouched = sample;
    // The save is refused with a message and the image is not written.
    EXPECT_NE(town.save(untouched)->find("trigger bytes for 8"), std::string::npos);
    EXPECT_EQ(untouched.bytes(), sample.bytes());
}

TEST(GridEdit, CopiedRectanglesPasteClippedToTheGrid)
{
    const RomImage sample(test::sampleBytes(), "s.nes");
    GridEdit world = GridEdit::world(sample);
    // Corners (12, 9) and (10, 7) give a 3 x 3 clip of ids in row-major order. ids[5] is row 1,
    // column 2, which is cell (12, 8).
    const GridClip clip = world.copy(12, 9, 10, 7); // corners in any order
    ASSERT_EQ(clip.width, 3);
    ASSERT_EQ(clip.height, 3);
    EXPECT_EQ(clip.ids[5], world.at(12, 8));
    // Columns 250 to 255 remain after clipping to the 256-wide grid, so the clip is 6 wide.
    EXPECT_EQ(world.copy(250, 250, 300, 300).width, 6) << "clipped to the grid";

    // Pasting at x 254 leaves room for only two of the three columns; the third is dropped rather
    // than wrapped.
    const auto pasted = world.paste(254, 100, clip);
    for (const CellChange &change : pasted)
        EXPECT_LE(change.x, 255);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(world.at(254 + column, 100 + row), clip.ids[static_cast<std::size_t>(3 * row + column)]);
    // Undoing the paste's changes in one apply returns the grid to its loaded state.
    world.apply(pasted, true);
    EXPECT_FALSE(world.changed()) << "a paste is one stroke to undo";
}

TEST(TiledMap, AnImportedPlaceholderTakesItsOwnTriggerByteAsInTheEditor)
{
    // A chest painted in Tiled before the map's others: they keep their bytes, the new one gets 0.
    const RomImage sample(test::sampleBytes(), "s.nes");
    const TownMap stored = decodeTownMap(sample, 1);
    ASSERT_FALSE(stored.placeholders.empty());
    std::uint8_t chestBlock = 0;
    // Scans downward, so the last block assigned, and therefore the one kept, is the
    // lowest-numbered block with a placeholder quarter.
    for (int block = 0x7F; block >= 0; --block)
        for (int q = 0; q < 4; ++q)
            if (blockQuarter(sample, stored.interior, static_cast<std::uint8_t>(block), q) == kFirstPlaceholder)
                chestBlock = static_cast<std::uint8_t>(block);
    TiledLayer layer = readTiledLayer(exportTiled(sample, 1, NesPalette(), "t.png").json);
    // Tiled gids are block ids plus one.
    layer.gids[0] = chestBlock + 1u;
    RomImage image = sample;
    // The import returns the name of the tilemap it wrote.
    EXPECT_EQ(importTiled(image, 1, layer, false), "tilemap 0x01");
    const TownMap after = decodeTownMap(image, 1);
    ASSERT_EQ(after.placeholders.size(), stored.placeholders.size() + 1);
    EXPECT_EQ(after.placeholders.front().trigger, 0);
    for (std::size_t k = 0; k < stored.placeholders.size(); ++k)
        EXPECT_EQ(after.placeholders[k + 1].trigger, stored.placeholders[k].trigger) << k;
}

TEST(MapFields, MusicNpcsChestsAndExitsAreSetBesideTheMapAndSavedAsTheTableEditorStoresThem)
{
    // Loads the table definitions from the data directory. Any load error fails the test and
    // prints the first one.
    const tables::LoadedTables loaded =
        tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    const tables::TableSet &set = *loaded.set;
    const RomImage sample(test::sampleBytes(), "s.nes");
    GridEdit town = GridEdit::tilemapOf(sample, 1);
    const TownMap map = decodeTownMap(sample, 1);
    const auto fields = mapFields(sample, set, 1, town);
    // Looks up a field by its label, or gives null when mapFields did not list it.
    const auto named = [&](const std::string &label) {
        const auto found = std::ranges::find(fields, label, &MapField::label);
        return found == fields.end() ? nullptr : &*found;
    };
    ASSERT_NE(named("Music"), nullptr);
    EXPECT_EQ(tables::readValue(sample, *named("Music")->field, 1), map.song());
    ASSERT_NE(named("NPC slot " + std::to_string(map.npcs.front().slot)), nullptr);
    // The exit id that map 1's field label should use is read from byte 6 of map 1's property
    // record.
    const std::int64_t exit = sample.game(kMapProperties + kMapPropertySize * 1 + 6);
    ASSERT_NE(named("Exit " + std::to_string(exit) + " to world x"), nullptr);
    const Placeholder chest = *std::ranges::find(map.placeholders, Placeholder::Kind::Chest, &Placeholder::kind);
    char chestLabel[32];
    // The chest's field label carries its trigger byte in two-digit hex.
    std::snprintf(chestLabel, sizeof chestLabel, "Chest 0x%02X contents", chest.trigger);
    const MapField *contents = named(chestLabel);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->record, chest.trigger);

    // Setting the stored value is no change; another value is saved with the map, and nothing else moves.
    town.setFieldValue(sample, *contents->field, contents->record,
                       tables::readValue(sample, *contents->field, contents->record));
    EXPECT_FALSE(town.changed());
    // v % 20 + 1 always differs from v, so this is a real change to the chest's contents.
    const std::int64_t item = tables::readValue(sample, *contents->field, contents->record) % 20 + 1;
    town.setFieldValue(sample, *contents->field, contents->record, item);
    town.setFieldValue(sample, *named("Music")->field, 1, 3);
    EXPECT_TRUE(town.changed());
    RomImage saved = sample;
    ASSERT_EQ(town.save(saved), std::nullopt);
    // Collects every differing byte as a game offset (file index minus romBase). Exactly two bytes
    // must change: one indexed by the chest's trigger, and one for map 1's music.
    std::vector<std::int64_t> differing;
    for (std::int64_t i = 0; i < sample.size(); ++i)
        if (saved.bytes()[static_cast<std::size_t>(i)] != sample.bytes()[static_cast<std::size_t>(i)])
            differing.push_back(i - sample.romBase());
    EXPECT_EQ(differing, (std::vector<std::int64_t>{0x0C10 + chest.trigger, 0x2010 + 16 + 15}));
    EXPECT_EQ(tables::readValue(saved, *named("Music")->field, 1), 3);
    EXPECT_FALSE(town.changed());

    // The world lists the entrances its tiles lead through.
    const auto world = mapFields(sample, set, std::nullopt, GridEdit::world(sample));
    ASSERT_FALSE(world.empty());
    EXPECT_EQ(world.front().table->key, "entrances");
    EXPECT_TRUE(world.front().label.starts_with("Entrance "));

    // Definitions without these tables list nothing and break nothing.
    EXPECT_TRUE(mapFields(sample, tables::TableSet(), 1, town).empty());
}

TEST(GridEdit, ACopyOfASharedTilemapMovesOneMapToAFreePointer)
{
    const RomImage sample(test::sampleBytes(), "s.nes");
    GridEdit shared = GridEdit::tilemapOf(sample, 10);
    // copyTarget offers a tilemap id that no map uses; the loop checks this against every map's
    // id.
    const auto target = shared.copyTarget(sample);
    ASSERT_TRUE(target);
    for (int map = 0; map < kMapCount; ++map)
        ASSERT_NE(sample.game(kTilemapIds + map), *target) << "map " << map << " uses the copy's id";
    // After makeCopy, an edit to map 10 is saved under the new id.
    shared.makeCopy(*target);
    (void)shared.pencil(2, 2, static_cast<std::uint8_t>((shared.at(2, 2) + 1) % 0x40));
    RomImage image = sample;
    ASSERT_EQ(shared.save(image), std::nullopt);
    const TownMap copy = decodeTownMap(image, 10);
    const TownMap before = decodeTownMap(sample, 10);
    EXPECT_EQ(copy.tilemapId, *target);
    EXPECT_EQ(std::vector<std::uint8_t>(copy.blocks.begin(), copy.blocks.end()), shared.cells());
    // Map 11 keeps the shared tilemap, so its blocks must be unchanged.
    EXPECT_EQ(decodeTownMap(image, 11).blocks, decodeTownMap(sample, 11).blocks);
    ASSERT_EQ(copy.placeholders.size(), before.placeholders.size());
    for (std::size_t k = 0; k < copy.placeholders.size(); ++k)
        EXPECT_EQ(copy.placeholders[k].trigger, before.placeholders[k].trigger);

    // Every pointer in use: no copy is offered.
    RomImage full = sample;
    // Assigns every id in banks 0 and 1, written as bank << 7 | index (for example, bank 1 index 3
    // is 0x83), to maps 12 onward. 0x06 is skipped because maps 10 and 11 already use it. With
    // every pointer taken, no copy can be offered.
    int map = 12;
    for (const int bank : {0, 1})
        for (int index = 0; index < tilemapBlock(bank).pointerCount; ++index)
            if (const int id = bank << 7 | index; id != 0x06)
                full.setGame(kTilemapIds + map++, static_cast<std::uint8_t>(id));
    EXPECT_EQ(GridEdit::tilemapOf(full, 10).copyTarget(full), std::nullopt);
}

TEST(MapFields, TheTilesetPaneNamesAWorldTileOrABlockWithItsTilesInWords)
{
    const tables::LoadedTables loaded =
        tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    ASSERT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    const RomImage sample(test::sampleBytes(), "s.nes");

    // Fields for world tile 0x05: properties first, then four quarters, each a field of record 5,
    // then the attribute.
    const TilesetFields world = tilesetFields(sample, *loaded.set, std::nullopt, 5, GridEdit::world(sample));
    EXPECT_TRUE(world.scope.starts_with("World tile 0x05: ")) << world.scope;
    ASSERT_EQ(world.fields.size(), 9u) << "properties, four quarters, attribute";
    EXPECT_EQ(world.fields[4].field->name, "top_left");
    EXPECT_EQ(world.fields[4].record, 5);

    // A town block: its four tiles, then each distinct tile's quarters, attribute and properties.
    GridEdit town = GridEdit::tilemapOf(sample, 1);
    const TownMap map = decodeTownMap(sample, 1);
    int chestBlock = -1;
    // Only the first quarter is checked here, over the 0x40 block ids a town map uses.
    for (int block = 0; block < 0x40 && chestBlock < 0; ++block)
        if (blockQuarter(sample, map.interior, static_cast<std::uint8_t>(block), 0) == kFirstPlaceholder)
            chestBlock = block;
    ASSERT_GE(chestBlock, 0);
    const TilesetFields block = tilesetFields(sample, *loaded.set, 1, chestBlock, town);
    // A block belongs to a whole block set, so its scope must warn that editing it changes every
    // map of that set.
    EXPECT_NE(block.scope.find("changes every map of that set"), std::string::npos) << block.scope;
    EXPECT_EQ(block.fields.front().table->key, map.interior ? "interior_blocks" : "exterior_blocks");
    EXPECT_TRUE(std::ranges::any_of(
        block.fields, [](const MapField &f) { return f.label == "Tile 0x39 kind (walkable; a chest placeholder)"; }));

    // Pairs of a tile kind byte and its second byte, with the words describeTownTile must give for
    // them.
    const std::pair<std::array<int, 2>, const char *> words[] = {
        {{0x00, 0}, "walkable"},
        {{0xC0, 3}, "exit to the world (exit 3)"},
        {{0x80, 7}, "entrance to map 7"},
        {{0x31, 0}, "locked door, blocked"},
        {{0x48, 0}, "exit to the previous map, trigger"},
    };
    for (const auto &[bytes, text] : words)
        EXPECT_EQ(describeTownTile(bytes[0], bytes[1]), text);
}

} // namespace
} // namespace talvek::maps
