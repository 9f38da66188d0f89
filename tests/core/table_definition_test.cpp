/*
 * Checks the JSON table definitions. The tests cover how files are parsed and refused, how a
 * TableSet guards Talvek's own record kinds and earlier tables, and loading from the data folder,
 * the user folder and beside a ROM. They also cover how a defined table exports, imports, diffs
 * and feeds the cross-reference index. Definitions are parsed with parseDefinitionFile and added
 * to a TableSet, which is used directly with exportTable and importTable or wrapped in a
 * RecordCatalog. That catalog lets exportAllRecords, importAllRecords, diffImages, CrossReferences
 * and ImageMap see its tables. Further tests cover readTypedCell and cellText for a single cell,
 * and bitsOf for the bytes and masks a field occupies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "core/image/image_diff.h"
#include "core/image/image_map.h"
#include "core/image/record_catalog.h"
#include "core/image/record_json.h"
#include "core/platform/utf8_path.h"
#include "core/rom/rom_file.h"
#include "core/search/cross_references.h"
#include "core/tables/generic_table.h"
#include "test_support.h"

namespace talvek {
namespace {

using json_support::Json;
using namespace tables;

// Parses TEXT as though read from PATH and adds it to a fresh set, checked against the
// hand-written kinds; a DefinitionError from either step reaches the caller.
std::shared_ptr<const TableSet> setOf(const std::string &text, const std::string &path = "test.json")
{
    auto set = std::make_shared<TableSet>();
    set->add(parseDefinitionFile(text, path), reservedForHandWrittenKinds());
    return set;
}

std::shared_ptr<const TableSet> shippedSet()
{
    // Loads only the shipped data folder, with no user folder and no ROM path.
    const LoadedTables loaded =
        loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // errors holds at least one message.
    EXPECT_TRUE(loaded.errors.empty()) << loaded.errors.front();
    EXPECT_FALSE(loaded.set->empty());
    return loaded.set;
}

// Every kind of field, on bytes laid by hand in an otherwise empty image.
constexpr const char *kFieldKinds = R"({
  "format": "talvek-tables/1",
  "lists": {"colours": {"labels": ["Red", "Green", "Blue"], "first": 1},
            "ailments": {"labels": {"0": "Poison", "2": "Stone"}},
            "rows": {"labels": ["First", "Second"]}},
  "tables": [
    {"key": "things", "title": "Things", "offset": "0x100", "count": 2, "stride": 12, "row_names": {"list": "rows"},
     "fields": [
       {"name": "small", "at": 0, "type": "s8"},
       {"name": "word", "at": 1, "type": "u16", "min": 10, "max": 1000},
       {"name": "big", "at": 3, "type": "u24"},
       {"name": "level", "at": 6, "bits": "0-3", "shown": 1},
       {"name": "colour", "at": 6, "bits": "4-7", "list": "colours", "none": 0},
       {"name": "status", "at": 7, "flags": "ailments"},
       {"name": "raw", "at": 8, "repeat": 2, "hex": true},
       {"name": "message", "at": 10, "type": "u16", "pointer": {"bank": "0x200"}, "text": true}]},
    {"key": "pairs", "title": "Pairs", "count": 3, "row_names": "Pair %d",
     "columns": [{"name": "a", "offset": "0x200", "readonly": true}, {"name": "b", "offset": "0x210", "type": "u16"}]},
    {"key": "amounts", "title": "Amounts", "offset": "0x220", "count": 2, "stride": 2, "shape": "values",
     "fields": [{"name": "value", "at": 0, "type": "u16"}]}
  ]})";

RomImage fieldKindsImage()
{
    // The image is zeros up to kLayoutEnd, so every byte not set here reads as 0, such as the
    // later rows of "pairs" and entry 1 of "amounts".
    std::vector<std::uint8_t> bytes(kLayoutEnd, 0);
    // Record 0 at 0x100, traced through the "things" fields. 0xFE as s8 is -2, and bytes 1-2
    // little-endian give 5. Bytes 3-5 give 0x123456 = 1193046. Byte 6 is 0x12: level is 2, shown
    // as 3, and colour is 1, which with "first": 1 is "Red". 0x85 sets flags 0, 2 and 7, the first
    // two named. Raw is 171, 205, and the message value 0x0100 plus bank 0x200 points at 0x300.
    const std::vector<std::uint8_t> first{0xFE, 0x05, 0x00, 0x56, 0x34, 0x12, 0x12, 0x85, 0xAB, 0xCD, 0x00, 0x01};
    std::copy(first.begin(), first.end(), bytes.begin() + 0x100);
    bytes[0x100 + 12 + 6] = 0x95; // level 5, colour 9: no label
    bytes[0x300] = 0x91;          // "Hi", the pointer's target (bank 0x200 + 0x100)
    bytes[0x301] = 0xAC;
    // Bytes for the "pairs" columns (a at 0x200, and b as u16 at 0x210, 0x1234 = 4660) and for the
    // first "amounts" value.
    bytes[0x200] = 7;
    bytes[0x210] = 0x34;
    bytes[0x211] = 0x12;
    bytes[0x220] = 9;
    return RomImage(std::move(bytes), "x.nes");
}

TEST(TableDefinitions, EveryFieldKindExportsAsShownAndImportsThroughItsClamps)
{
    const auto set = setOf(kFieldKinds);
    RomImage image = fieldKindsImage();
    const auto &names = test::shippedDteTable();
    const Json things = exportTable(image, *set, *set->table("things"), names);
    EXPECT_EQ(things[0],
              Json::parse(R"({"index": 0, "name": "First", "small": -2, "word": 5, "big": 1193046, "level": 3,
        "colour": "Red", "status": ["Poison", "Stone", 7], "raw": [171, 205], "message": 256, "message_text": "Hi"})"));
    EXPECT_EQ(things[1]["level"], 6);
    EXPECT_EQ(things[1]["colour"], 9) << "a value no label names is exported as itself";
    // Record 1's status byte is zero, so no flag is set and the list is empty.
    EXPECT_TRUE(exportTable(image, *set, *set->table("things"), names)[1]["status"].empty());
    // Each "pairs" column reads from its own offset; rows 1 and 2 read zeros.
    EXPECT_EQ(exportTable(image, *set, *set->table("pairs"), names),
              Json::parse(
                  R"([{"index": 0, "a": 7, "b": 4660}, {"index": 1, "a": 0, "b": 0}, {"index": 2, "a": 0, "b": 0}])"));
    // The "values" shape exports a bare array of its one field instead of objects.
    EXPECT_EQ(exportTable(image, *set, *set->table("amounts"), names), Json::parse("[9, 0]"));

    // The edited document is imported with THINGS given as the current export.
    Json edited = things;
    edited[0]["small"] = -200; // clamped to what a signed byte holds
    edited[0]["word"] = 5000;  // clamped to max
    edited[0]["level"] = 20;   // shown 20 is 19, clamped to four bits; the colour bits stay
    edited[1]["colour"] = "Blue";
    edited[0]["status"] = {"Stone"};
    edited[0]["raw"] = {1, 205};
    importTable(image, *set, *set->table("things"), edited, things, names);
    const auto at = [&](std::int64_t offset) { return image.bytes()[static_cast<std::size_t>(offset)]; };
    // -200 clamps to -128, which is 0x80. 5000 clamps to max 1000. Level 20 is stored as 19 and
    // clamped to 15, which beside colour 1 gives 0x1F. Record 1's "Blue" is 3 with "first": 1,
    // which over its level 5 gives 0x35. "Stone" alone is flag 2, 0x04. Raw takes 1 and keeps 205.
    EXPECT_EQ(at(0x100), 0x80);
    EXPECT_EQ(at(0x101) | at(0x102) << 8, 1000);
    EXPECT_EQ(at(0x106), 0x1F);
    EXPECT_EQ(at(0x100 + 12 + 6), 0x35);
    EXPECT_EQ(at(0x107), 0x04);
    EXPECT_EQ(at(0x108), 1);
    EXPECT_EQ(at(0x109), 0xCD);

    // Typed below min, a number is clamped up; the export shows a stored value below min as it is.
    Json low = exportTable(image, *set, *set->table("things"), names);
    low[1]["word"] = 3;
    importTable(image, *set, *set->table("things"), low, exportTable(image, *set, *set->table("things"), names), names);
    // The typed 3 is stored as the min, 10.
    EXPECT_EQ(at(0x100 + 12 + 1), 10);

    // Imports DOCUMENT against the current export and returns the ImportError text, or "not
    // refused". An accepted import writes to the image, so later cases see its bytes.
    const auto refused = [&](const char *key, const char *document) {
        const Json current = exportTable(image, *set, *set->table(key), names);
        try {
            importTable(image, *set, *set->table(key), Json::parse(document), current, names);
        } catch (const ImportError &error) {
            return std::string(error.what());
        }
        return std::string("not refused");
    };
    // The refusals cover a readonly column, the message_text that a text field adds, a label the
    // list lacks, a stored value past the four colour bits (0 to 15), an unknown flag label, an
    // unknown field, and a values array of the wrong length. Each error path names the table, the
    // row index and the field.
    EXPECT_EQ(refused("pairs", R"([{"index": 0, "a": 8}])"), "pairs[0].a: is read-only");
    EXPECT_NE(refused("things", R"([{"index": 0, "message_text": "Ho"}])").find("things[0].message_text: is read-only"),
              std::string::npos);
    EXPECT_EQ(refused("things", R"([{"index": 0, "colour": "Pink"}])"),
              "things[0].colour: \"Pink\" is no label of the list \"colours\"");
    EXPECT_EQ(refused("things", R"([{"index": 0, "colour": 16}])"), "things[0].colour: a stored value must be 0 to 15");
    EXPECT_NE(refused("things", R"([{"index": 0, "status": ["Sleep"]}])").find("no label of the list \"ailments\""),
              std::string::npos);
    EXPECT_EQ(refused("things", R"([{"index": 0, "speed": 1}])"), "things[0]: unknown field \"speed\"");
    EXPECT_EQ(refused("amounts", "[1]"), "amounts: expected an array of 2");
}

TEST(TableDefinitions, RefusesWhatItCannotUseNamingTheFileAndThePlace)
{
    // Builds a file with one table "t" of four two-byte records at 0x100, with FIELDS and any
    // EXTRA keys spliced in.
    const auto table = [](const std::string &fields, const std::string &extra = "") {
        return R"({"format": "talvek-tables/1", "tables": [{"key": "t", "title": "T", "offset": "0x100", "count": 4,
                   "stride": 2)"
               + extra + R"(, "fields": [)" + fields + "]}]}";
    };
    // The cases cover malformed JSON, a number too big for a double, a duplicate key, nesting past
    // 256 levels and malformed bit ranges. They also cover the wrong format, unknown types and
    // keys, and a missing list. The last ones are two fields sharing bits of one byte, an "at"
    // outside the two-byte stride, bits past 7, a record past the end of the layout, and a pointer
    // on a field that is not u16.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\"format\": ", "bad.json: not a usable JSON document (parse error"},
        {R"({"format": "talvek-tables/1", "description": 1e400, "tables": []})",
         "bad.json: not a usable JSON document (number overflow"},
        {R"({"format": "talvek-tables/1", "tables": [], "tables": []})",
         "bad.json: not a usable JSON document (the top level: the key \"tables\" is given twice)"},
        {R"({"format": "talvek-tables/1", "lists": )" + std::string(50000, '[') + std::string(50000, ']') + "}",
         "bad.json: not a usable JSON document (nested deeper than 256 levels"},
        {table(R"({"name": "f", "at": 0, "bits": "1-2-3"})"),
         "bad.json: tables[0] (t).fields[0] (f).bits: \"1-2-3\" is not a bit"},
        {table(R"({"name": "f", "at": 0, "bits": " 1"})"),
         "bad.json: tables[0] (t).fields[0] (f).bits: \" 1\" is not a bit"},
        {R"({"format": "talvek-tables/9", "tables": []})", "bad.json: \"format\" must be \"talvek-tables/1\""},
        {table(R"({"name": "f", "at": 0, "type": "u32"})"),
         "bad.json: tables[0] (t).fields[0] (f).type: unknown type \"u32\""},
        {table(R"({"name": "f", "at": 0, "lenght": 2})"),
         "bad.json: tables[0] (t).fields[0] (f): unknown key \"lenght\""},
        {table(R"({"name": "f", "at": 0, "list": "nope"})"),
         "bad.json: tables[0] (t).fields[0] (f).list: no list \"nope\""},
        {table(R"({"name": "f", "at": 0}, {"name": "g", "at": 0})"),
         "bad.json: tables[0] (t): the fields \"f\" and \"g\" share bits of byte 0x100"},
        {table(R"({"name": "f", "at": 2})"), "bad.json: tables[0] (t).fields[0] (f).at: 2 is not between 0 and 1"},
        {table(R"({"name": "f", "at": 0, "bits": "6-9"})"),
         "bad.json: tables[0] (t).fields[0] (f).bits: \"6-9\" is not a bit"},
        {R"({"format": "talvek-tables/1", "tables": [{"key": "t", "title": "T", "offset": "0x4000F", "count": 2, "stride": 1,
             "fields": [{"name": "f", "at": 0}]}]})",
         "bad.json: tables[0] (t).fields[0] (f): record 1 runs past the end of the image's layout (0x40010)"},
        {table(R"({"name": "f", "at": 0, "type": "u8", "pointer": {"bank": 0}})"),
         "bad.json: tables[0] (t).fields[0] (f).pointer: a pointer is a whole u16 field"},
    };
    // Only the start of each message is compared, so any detail the parser adds after that prefix
    // may vary.
    for (const auto &c : cases) {
        try {
            (void)parseDefinitionFile(c.text, "bad.json");
            // Reaching this line means the text was accepted, so the case fails with its expected
            // message.
            ADD_FAILURE() << c.message << ": not refused";
        } catch (const DefinitionError &error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << error.what();
        }
    }

    // Against the set: Talvek's own kinds, and the tables of earlier files.
    const auto refusal = [](const TableSet &set, const std::string &text) {
        // Adds to a copy, so the shipped set stays as it was for the next case; a refused add must
        // leave the copy's file list unchanged.
        TableSet copy = set;
        try {
            copy.add(parseDefinitionFile(text, "user.json"), reservedForHandWrittenKinds());
        } catch (const DefinitionError &error) {
            EXPECT_EQ(copy.files().size(), set.files().size()) << "a refused file adds nothing";
            return std::string(error.what());
        }
        return std::string("not refused");
    };
    // Builds a one-table file of two one-byte records at OFFSET, with EXTRA keys such as alias_of.
    const auto one = [](const std::string &key, const std::string &offset, const std::string &extra = "") {
        return R"({"format": "talvek-tables/1", "tables": [{"key": ")" + key + R"(", "title": "T", "offset": ")"
               + offset + R"(", "count": 2, "stride": 1)" + extra + R"(, "fields": [{"name": "f", "at": 0}]}]})";
    };
    const auto shipped = shippedSet();
    // A table over bytes of a hand-written kind is refused unless alias_of names that kind, and
    // the same holds for bytes of a shipped defined table. Reusing a shipped table's key, or a key
    // of Talvek's own kinds, is refused. So is an alias_of that names nothing.
    EXPECT_EQ(refusal(*shipped, one("armory", "0x30011")),
              "user.json: table \"armory\": byte 0x30011 belongs to Talvek's armour records (\"armor\"); say "
              "\"alias_of\": \"armor\" if it is meant to");
    EXPECT_EQ(refusal(*shipped, one("armory", "0x30011", R"(, "alias_of": "armor")")), "not refused");
    EXPECT_NE(
        refusal(*shipped, one("treasures", "0x100")).find("user.json: table \"treasures\": replaces the table of "),
        std::string::npos);
    EXPECT_EQ(refusal(*shipped, one("armor", "0x100")),
              "user.json: table \"armor\": \"armor\" is a record kind of Talvek's own");
    EXPECT_EQ(refusal(*shipped, one("chests", "0x0C11")),
              "user.json: table \"chests\": byte 0xC11 belongs to the table \"treasures\"; say \"alias_of\": "
              "\"treasures\" if it is meant to");
    EXPECT_EQ(refusal(*shipped, one("chests", "0x0C11", R"(, "alias_of": "treasures")")), "not refused");
    EXPECT_EQ(refusal(*shipped, one("chests", "0x100", R"(, "alias_of": "nothing")")),
              "user.json: table \"chests\": alias_of names no table or record kind \"nothing\"");
}

// A stray file in a tables folder never stops the others: whatever it holds, it is left out with its name.
TEST(TableDefinitions, HostileFilesAreLeftOutAndTheOthersLoad)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "user");
    // A number too large for a double.
    dir.writeText("user/huge.json", R"({"format": "talvek-tables/1", "description": 1e400, "tables": []})");
    // 50000 nested arrays, far past the 256-level limit.
    dir.writeText("user/deep.json", R"({"format": "talvek-tables/1", "tables": )" + std::string(50000, '[')
                                        + std::string(50000, ']') + "}");
    std::string many = R"({"format": "talvek-tables/1", "tables": [)";
    // Declares one table more than kMaxTablesPerFile, each one byte after the last, so only the
    // count is wrong; these offsets are JSON numbers, not hex strings.
    for (int t = 0; t <= static_cast<int>(kMaxTablesPerFile); ++t)
        many += std::string(t ? "," : "") + R"({"key": "t)" + std::to_string(t) + R"(", "title": "T", "offset": )"
                + std::to_string(0x100 + t) + R"(, "count": 1, "stride": 1, "fields": [{"name": "f", "at": 0}]})";
    dir.writeText("user/many.json", many + "]}");
    const LoadedTables loaded =
        loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, dir.path() / "user", {}}, reservedForHandWrittenKinds());
    // The three errors come back in file-name order (deep, huge, many), each naming its file, and
    // the shipped tables still load.
    ASSERT_EQ(loaded.errors.size(), 3u);
    EXPECT_NE(loaded.errors[0].find("deep.json: not a usable JSON document (nested deeper than 256 levels"),
              std::string::npos)
        << loaded.errors[0];
    EXPECT_NE(loaded.errors[1].find("huge.json: not a usable JSON document (number overflow"), std::string::npos)
        << loaded.errors[1];
    EXPECT_NE(loaded.errors[2].find("many.json: tables: 1001 tables; a file may declare at most 1000"),
              std::string::npos)
        << loaded.errors[2];
    EXPECT_NE(loaded.set->table("treasures"), nullptr) << "the shipped tables still load";

    // At the most a file may declare, it loads, and every table is found by its key.
    auto set = std::make_shared<TableSet>();
    // rfind(",{") cuts off the last table, leaving exactly kMaxTablesPerFile, the last with key
    // t999.
    set->add(parseDefinitionFile(many.substr(0, many.rfind(",{")) + "]}", "many.json"), reservedForHandWrittenKinds());
    EXPECT_EQ(set->tables().size(), kMaxTablesPerFile);
    EXPECT_NE(set->table("t999"), nullptr);
}

// The flat tables written in code (gil amounts, buy and sell prices), each described as a definition: the
// same export, and an import through it writes what the hand-written import writes, clamps included.
TEST(TableDefinitions, FlatKindsAsDefinitionsExportAndImportWhatTheHandWrittenKindsDo)
{
    const struct {
        const char *key;
        const char *offset;
        int count;
    } kinds[] = {{"gil_amounts", "0x179F0", 16}, {"buy_prices", "0x38190", 64}, {"sell_prices", "0x38010", 192}};
    // For each kind, a definition aliasing the hand-written key covers the same bytes as two-byte
    // values, so its export under the new key must equal the hand-written one.
    for (const auto &k : kinds) {
        const std::string key = k.key;
        const auto set =
            setOf(R"({"format": "talvek-tables/1", "tables": [{"key": ")" + key
                  + R"(_defined", "title": "Defined", "alias_of": ")" + key + R"(", "offset": ")" + k.offset
                  + R"(", "count": )" + std::to_string(k.count)
                  + R"(, "stride": 2, "shape": "values", "fields": [{"name": "v", "at": 0, "type": "u16"}]}]})");
        const RecordCatalog inUse(set);
        for (const SampleKind kind : {SampleKind::Standard, SampleKind::Combo}) {
            // Seed 5 fixes the randomised bytes, so IMAGE and the fresh sample in the last check
            // start out equal.
            RomImage image(test::randomisedSample(kind, 5), "x.nes");
            const Json document = exportAllRecords(image, test::shippedDteTable(), inUse);
            EXPECT_EQ(document[key + "_defined"], document[key]) << key;

            Json change = document[key];
            change[3] = 70000; // past what 16 bits hold: clamped as the editor does
            change[4] = 1234;
            RomImage byHand = image;
            // The same change goes through the definition on IMAGE and through the hand-written
            // kind on BYHAND, a copy. Equal bytes mean both clamp and write alike, and differing
            // from the fresh sample shows something was written.
            importAllRecords(image, Json{{key + "_defined", change}}, test::shippedDteTable(), inUse);
            importAllRecords(byHand, Json{{key, change}}, test::shippedDteTable(), inUse);
            EXPECT_EQ(image.bytes(), byHand.bytes()) << key;
            EXPECT_NE(image.bytes(), test::randomisedSample(kind, 5)) << key;
        }
    }
}

TEST(TableDefinitions, ShippedTablesRoundTripAndReachDiffAndCrossReferences)
{
    const RecordCatalog inUse(shippedSet());
    for (const SampleKind kind : {SampleKind::Standard, SampleKind::Combo}) {
        for (const unsigned seed : {0u, 1u, 2u}) {
            // randomisedSample fills what import may write: with the definitions, their tables too.
            RomImage image(seed == 0 ? test::sampleBytes(kind) : test::randomisedSample(kind, seed, inUse), "x.nes");
            const auto before = image.bytes();
            const Json document = exportAllRecords(image, test::shippedDteTable(), inUse);
            ASSERT_TRUE(document.contains("treasures"));
            // Dumping and re-parsing sends the document through its text form; importing it back
            // must leave every byte as it was.
            importAllRecords(image, Json::parse(document.dump()), test::shippedDteTable(), inUse);
            EXPECT_EQ(image.bytes(), before) << "seed " << seed;
        }
    }

    const RomImage sample(test::sampleBytes(), "s.nes");
    const Json document = exportAllRecords(sample, test::shippedDteTable(), inUse);
    // A labelled value shows by name, while one no label names, such as 0xC5, shows as its number.
    EXPECT_EQ(document["treasures"][1], Json::parse(R"({"index": 1, "contents": "Potion"})"));
    EXPECT_EQ(document["treasures"][201]["contents"], 0xC5);
    EXPECT_EQ(document["map_music"][3]["song"], 0x21);
    EXPECT_EQ(document["battle_songs"][0],
              Json::parse(R"({"index": 0, "name": "Battle", "song": "Battle", "high_bits": 1})"));
    EXPECT_EQ(document["battle_slot_odds"][63]["slot"], 7);
    EXPECT_EQ(document["encounter_groups"][5]["battles"][7], 0x85);

    std::vector<std::string> places;
    const auto references = CrossReferences::build(sample, test::shippedDteTable(), inUse);
    // Item 1 lies in chests 1 and 2, and the index lists both as defined-table places.
    for (const Place &place : references.usesOfItem(1))
        places.push_back(describePlace(place));
    EXPECT_NE(std::find(places.begin(), places.end(), "treasures 1 contents"), places.end());
    EXPECT_NE(std::find(places.begin(), places.end(), "treasures 2 contents"), places.end());

    auto changed = sample.bytes();
    // Treasures start at 0x0C10 with one byte each, so this changes chest 1.
    changed[0x0C10 + 1] = 2;
    changed[0x2D316] = 0x92; // the song kept, bit 7 set
    std::vector<std::string> lines;
    // The diff must list exactly these two changes. secondItem comes from the changed export, so
    // the expected line does not depend on how item 2's name decodes.
    for (const ImageChange &change :
         diffImages(sample, test::shippedDteTable(), RomImage(changed, "t.nes"), test::shippedDteTable(), inUse))
        lines.push_back(describeChange(change));
    const std::string secondItem =
        exportAllRecords(RomImage(changed, "t.nes"), test::shippedDteTable(), inUse)["treasures"][1]["contents"]
            .get<std::string>();
    EXPECT_EQ(lines, (std::vector<std::string>{"treasures 1: contents \"Potion\" -> \"" + secondItem + "\"",
                                               "battle_songs 0 \"Battle\": high_bits 1 -> 2"}));

    bool mapped = false;
    // The import map must hold the treasures region from 0x0C10 up to 0x0D10, its 0x100 bytes.
    for (const MapRegion &region : ImageMap(sample, inUse).writableByImport())
        mapped = mapped || (region.kind == "treasures" && region.start == 0x0C10 && region.end == 0x0D10);
    EXPECT_TRUE(mapped);
}

// Files are read from the data folders (the first holding a name), the user's folder, then beside the ROM;
// a file that cannot be used is left out with one message and the others stay.
TEST(TableDefinitions, AFileBesideTheRomAddsTablesAndCannotReplaceShippedOnes)
{
    test::TempDir dir;
    const std::string rom = dir.write("game.nes", test::sampleBytes());
    // The file beside the ROM is found by the ROM's name plus ".tables.json".
    dir.writeText("game.nes.tables.json", R"({"format": "talvek-tables/1", "tables": [
        {"key": "npc_graphics", "title": "NPC graphics", "offset": "0x0D10", "count": 256, "stride": 1,
         "fields": [{"name": "graphic", "at": 0, "hex": true}]}]})");
    std::filesystem::create_directories(dir.path() / "user");
    dir.writeText("user/bad.json", R"({"format": "talvek-tables/1", "tables": [
        {"key": "treasures", "title": "Mine", "offset": "0x100", "count": 1, "stride": 1, "fields": [{"name": "f", "at": 0}]}]})");
    // Loads from the data folder, the user folder and beside the ROM. bad.json reuses the shipped
    // "treasures" key, so it is left out with one message and the shipped title stays.
    const LoadedTables loaded =
        loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, dir.path() / "user", rom}, reservedForHandWrittenKinds());
    ASSERT_EQ(loaded.errors.size(), 1u);
    EXPECT_NE(loaded.errors[0].find("bad.json: table \"treasures\": replaces the table of "), std::string::npos);
    EXPECT_NE(loaded.errors[0].find("(the file is left out)"), std::string::npos);
    ASSERT_NE(loaded.set->table("npc_graphics"), nullptr);
    EXPECT_EQ(loaded.set->table("treasures")->title, "Treasure chests");

    const RecordCatalog inUse(loaded.set);
    // readRomFile reads the written ROM back, and the export holds all 256 rows of the table
    // defined beside it.
    const Json document = exportAllRecords(*readRomFile(rom), test::shippedDteTable(), inUse);
    EXPECT_EQ(document["npc_graphics"].size(), 256u);
}

// A typed cell is a name of the list (any case, or the start of just one), a number in range, or refused.
TEST(TableDefinitions, TypedCellsAreNamesOrNumbersInRangeOrRefused)
{
    FieldDefinition byName;
    byName.list = "items";
    byName.none = 0;
    const Labels items{{1, "Potion"}, {2, "Hi-Potion"}, {4, "Elixir"}, {5, "Ether"}};
    FieldDefinition plain;
    plain.max = 115;
    FieldDefinition hexadecimal;
    hexadecimal.hex = true;
    FieldDefinition level;
    level.shown = 1;
    // Names match in any case and with spaces around them, and a prefix that begins one name picks
    // it. "E" begins both Elixir and Ether, so it is refused. "4: elixir", the form cellText
    // writes, reads as 4, and "--none--" reads as the none value. A plain number is taken as
    // stored, and with no max a byte allows 0 to 255. A 0x prefix reads hex, and a hex field reads
    // "FF" without one. With shown 1, typed 1 is stored 0 and the range reads 1 to 256.
    const struct {
        const FieldDefinition *field;
        const char *typed;
        std::optional<std::int64_t> value;
        const char *refusal;
    } cases[] = {
        {&byName, "elixir", 4, ""},
        {&byName, " ELIX ", 4, ""},
        {&byName, "Potion", 1, ""}, // exact wins over "Potion" beginning nothing else
        {&byName, "E", {}, "\"E\" begins 2 names; type more of the one you mean"},
        {&byName, "4: elixir", 4, ""},
        {&byName, "--none--", 0, ""},
        {&byName, "7", 7, ""},
        {&byName, "Elixer", {}, "\"Elixer\" names no entry; type a name of the list or a number from 0 to 255"},
        {&byName, "", {}, "\"\" names no entry; type a name of the list or a number from 0 to 255"},
        {&plain, "115", 115, ""},
        {&plain, "116", {}, "116 is out of range; type a number from 0 to 115"},
        {&plain, "0x1F", 31, ""},
        {&plain, "12a", {}, "\"12a\" is not a number; type a number from 0 to 115"},
        {&hexadecimal, "FF", 255, ""},
        {&level, "1", 0, ""},
        {&level, "0", {}, "0 is out of range; type a number from 1 to 256"},
    };
    for (const auto &c : cases) {
        // Only the byName field gets the item labels; the others get an empty list.
        const TypedCell cell = readTypedCell(*c.field, c.field == &byName ? items : Labels{}, c.typed);
        EXPECT_EQ(cell.value, c.value) << c.typed;
        EXPECT_EQ(cell.refusal, c.refusal) << c.typed;
    }
}

// What a cell shows is what it reads back, for every kind of field.
TEST(TableDefinitions, CellTextReadsBackAsTheSameValue)
{
    FieldDefinition byName;
    byName.list = "items";
    byName.none = 0;
    const Labels items{{1, "Potion"}, {4, "Elixir"}};
    FieldDefinition wideHex;
    wideHex.hex = true;
    wideHex.type = FieldType::U16;
    FieldDefinition level;
    level.shown = 1;
    const struct {
        const FieldDefinition *field;
        std::int64_t value;
        const char *shown;
    } cases[] = {
        {&byName, 4, "4: Elixir"},   {&byName, 0, "--none--"}, {&byName, 9, "9"},
        {&wideHex, 0xA3C, "0x0A3C"}, {&level, 0, "1"},
    };
    // Each value that cellText shows must read back through readTypedCell as the same value. The
    // forms are "4: Elixir" for a labelled value, "--none--" for the none value and a bare number
    // for the unlabelled 9. A u16 hex field shows four hex digits, and stored 0 with shown 1 reads
    // as 1.
    for (const auto &c : cases) {
        const Labels &choices = c.field == &byName ? items : Labels{};
        EXPECT_EQ(cellText(*c.field, c.value, choices), c.shown);
        EXPECT_EQ(readTypedCell(*c.field, choices, c.shown).value, c.value) << c.shown;
    }
}

// The bits a field keeps, for "Which save changed this?": nibbles, one flag, a little-endian word.
TEST(TableDefinitions, FieldBitsAreTheFieldsOwn)
{
    const auto set = setOf(kFieldKinds);
    const TableDefinition &things = *set->table("things");
    const RomImage image = fieldKindsImage();
    // Looks a field up by name in "things", throwing if the definition lacks it.
    const auto field = [&](const std::string &name) -> const FieldDefinition & {
        for (const FieldDefinition &f : things.fields)
            if (f.name == name)
                return f;
        throw std::logic_error(name);
    };
    // Record 1 of "things" starts one stride, 12 bytes, after record 0.
    const std::int64_t second = 0x100 + 12;
    // The arguments after the field pick the record, the repeat and, for status, the flag. Level
    // and colour split byte 6 of record 1 by nibble, and flag 2 of status is mask 0x04 of byte 7.
    // The u16 word owns both its bytes, and repeat 1 of raw is the byte after 0x108.
    EXPECT_EQ(bitsOf(image, field("level"), 1, 0), (FieldBits{{second + 6, 0x0F}}));
    EXPECT_EQ(bitsOf(image, field("colour"), 1, 0), (FieldBits{{second + 6, 0xF0}}));
    EXPECT_EQ(bitsOf(image, field("status"), 0, 0, 2), (FieldBits{{0x107, 0x04}}));
    EXPECT_EQ(bitsOf(image, field("word"), 0, 0), (FieldBits{{0x101, 0xFF}, {0x102, 0xFF}}));
    EXPECT_EQ(bitsOf(image, field("raw"), 0, 1), (FieldBits{{0x109, 0xFF}}));
}

} // namespace
} // namespace talvek
