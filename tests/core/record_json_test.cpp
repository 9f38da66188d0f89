/*
 * Tests the JSON export and import of every record kind. An export followed by an import must
 * leave the bytes unchanged, even for scrambled images and text tables written in other formats.
 * Named values are shown as labels, and bytes with no label are shown as numbers. An import clamps
 * values, writes only the fields a document names and applies the party row rule. Malformed
 * documents throw ImportError.
 */
#include <set>

#include <gtest/gtest.h>

#include <random>

#include "core/image/record_json.h"
#include "core/records/armor_record.h"
#include "core/records/character_record.h"
#include "test_support.h"

namespace talvek {
namespace {

using json_support::Json;

// An image whose record areas hold arbitrary bytes, values out of every range included.
RomImage scrambledImage(unsigned seed)
{
    auto bytes = test::sampleBytes();
    // A fixed seed makes each scrambled image the same on every run.
    std::mt19937 random(seed);
    auto scramble = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
    };
    scramble(0xB0C, 0xB0F);
    scramble(0xF90, 0xF90 + 9 * 0x80);
    scramble(0x30010, 0x307D3); // armour, weapons, AI list, spells
    scramble(0x1710, 0x1890);   // battle palettes
    scramble(0x2CD8E, 0x2CDCE); // weapon palette numbers
    scramble(0x307D3, 0x30F53); // monsters, their tables and scripts
    scramble(0x17790, 0x17A10); // spoils
    scramble(0x38010, 0x38210); // sell and buy prices
    scramble(0x3861D, 0x386FD); // shops
    scramble(0x2C630, 0x2CDCE); // formations, extra bytes, monster and quantity sets
    return RomImage(std::move(bytes), "s.nes");
}

TEST(RecordJson, ExportThenImportChangesNothing)
{
    // Four seeds give four different scrambles. The document goes through dump and parse, so the
    // test also covers the text form.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        RomImage image = scrambledImage(seed);
        const auto before = image.bytes();
        const Json document = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
        importAllRecords(image, Json::parse(document.dump()), test::shippedDteTable(), test::codedKinds());
        EXPECT_EQ(image.bytes(), before) << "seed " << seed;
    }
    // The unscrambled sample is also round-tripped, this time without serialising the document.
    RomImage sample(test::sampleBytes(), "s.nes");
    importAllRecords(sample, exportAllRecords(sample, test::shippedDteTable(), test::codedKinds()),
                     test::shippedDteTable(), test::codedKinds());
    EXPECT_EQ(sample.bytes(), test::sampleBytes());
}

// Tables written in other tools' conventions (comments, other line endings, lines of other formats) load
// the same entries, and an untouched save through them writes the very bytes that were there.
TEST(RecordJson, TablesInOtherConventionsKeepAnUntouchedSaveByteIdentical)
{
    const auto shipped = test::readFile(std::string(TALVEK_DATA_DIR) + "/StandardDTETable.tbl");
    const std::string text(shipped.begin(), shipped.end());
    // Replaces each '\n' with the given ending, leaving all other characters as they are.
    const auto withEndings = [&](const std::string &ending) {
        std::string changed;
        for (const char c : text)
            changed += c == '\n' ? ending : std::string(1, c);
        return changed;
    };
    // The variants are CRLF and bare CR endings, '#' and ';' comment lines, a blank line, lines in
    // '/', '$', '*' and two-byte forms, and a UTF-8 byte order mark. Each variant must parse to
    // the same single-byte entries as the shipped table.
    const std::string variants[] = {
        withEndings("\r\n"),
        withEndings("\r"),
        "# a comment\n" + text,
        "; a comment\n\n" + text,
        "/FF=<END>\n" + text,
        text + "$41=<A>\n*01=<br>\n",
        text + "FF00=two bytes\n*FE\n",
        "\xEF\xBB\xBF" + text,
    };
    for (const std::string &variant : variants) {
        const TextTable table = TextTable::parse(variant);
        for (int b = 0; b < TextTable::kEntryCount; ++b)
            ASSERT_EQ(table[static_cast<std::uint8_t>(b)], test::shippedDteTable()[static_cast<std::uint8_t>(b)])
                << variant.substr(0, 12) << " byte " << b;
        // A randomised sample checks that the parsed table still round-trips the bytes unchanged.
        RomImage image(test::randomisedSample(SampleKind::Standard, 5), "s.nes");
        const auto before = image.bytes();
        importAllRecords(image, exportAllRecords(image, table, test::codedKinds()), table, test::codedKinds());
        EXPECT_EQ(image.bytes(), before) << variant.substr(0, 12);
    }
}

TEST(RecordJson, ExportShowsLabelsNamesAndValuesAsShown)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const Json document = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    const Json &armor38 = document["armor"][38];
    // Elemental defence is exported as a list of 8 entries, not as a single byte.
    EXPECT_EQ(armor38["elemental_defense"].size(), 8u);
    EXPECT_EQ(document["armor"][40]["stat_boost"], "Magic power");
    EXPECT_EQ(document["armor"][39]["stat_boost"], 9) << "a byte without an entry is exported as itself";
    EXPECT_TRUE(document["armor"][0]["stat_boost"].is_null());
    EXPECT_EQ(document["armor"][0]["name"], "Unequipped");

    const Json &mira = document["characters"][1];
    // The name keeps its trailing spaces as stored.
    EXPECT_EQ(mira["name"], "Mira  ");
    EXPECT_EQ(mira["left_handed"], true);
    EXPECT_EQ(mira["equipment"]["left_hand"], "Dragon Bow");
    EXPECT_TRUE(mira["equipment"]["right_hand"].is_null());
    EXPECT_EQ(document["characters"][3]["name"], "Minh");
    EXPECT_EQ(document["characters"][0]["spells"][1]["spell"], "Dispel");
    EXPECT_EQ(document["characters"][0]["skills"]["fist"]["level"], 1) << "levels are exported as shown";
    EXPECT_EQ(document["characters"][5]["equipment"]["head"], 0x9A);
    EXPECT_EQ(document["gil"], 123456);
}

TEST(RecordJson, ImportWritesOnlyWhatChangedThroughTheClamps)
{
    RomImage image(test::sampleBytes(), "s.nes");
    Json document = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    // Armour records are 6 bytes from 0x30010. Armour 3 defence is byte 0 at offset 18, where 300
    // is clamped to 255. Its stat boost is byte 4.
    document["armor"][3]["defense"] = 300;
    document["armor"][3]["stat_boost"] = "Soul";
    document["characters"][2]["hp"][0] = 70000;
    document["characters"][2]["skills"]["bow"]["level"] = 0;
    document["characters"][2]["equipment"]["head"] = "Dragon Helm";
    // Gil 12345678 is clamped to 9999999, which is 0x98967F, written little-endian as 7F 96 98 at
    // 0xB0C.
    document["gil"] = 12345678;
    importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());

    auto expected = test::sampleBytes();
    expected[0x30010 + 18] = 255;
    expected[0x30010 + 18 + 4] = 4;
    // Character records are 0x80 bytes from 0xF90. HP 70000 clamps to 0xFFFF at bytes 8 and 9, and
    // the bow level is byte 0x4E.
    const std::size_t at = 0xF90 + 2 * 0x80;
    expected[at + 8] = 0xFF;
    expected[at + 9] = 0xFF;
    expected[at + 0x4E] = 0;
    expected[at + 0x19] = 0x79;
    expected[0xB0C] = 0x7F;
    expected[0xB0D] = 0x96;
    expected[0xB0E] = 0x98;
    // The sample has characters 0 to 2 and 5 in the back row: the party row rule moves 0 to the front.
    expected[0xF90 + 0x75] = 1;
    EXPECT_EQ(image.bytes(), expected);
}

TEST(RecordJson, WeaponSpellAndAiImportsFollowTheEditorsRules)
{
    RomImage image(test::sampleBytes(), "s.nes");
    Json document = Json::parse(R"({
        "weapons": [{"index": 12, "accuracy": 250, "added_effect": "Inflict temporary ailment", "ailments": ["Sleep"],
                     "cast_spell": null, "palette": 42}, {"index": 13, "added_effect": 64}],
        "spells": [{"index": 4, "type": "Inflicts permanent ailment", "status_ailment": ["Blind", "Death"]},
                   {"index": 6, "animation": 300, "status_ailment": [3]}],
        "ai_list": [{"index": 2, "spell": "Cure", "level": 40, "targeting": "Self"}, {"index": 3, "spell": null}],
        "battle_palettes": []
    })");
    // The palettes are copied whole from a full export, so only the one edited entry changes.
    document["battle_palettes"] =
        exportAllRecords(image, test::shippedDteTable(), test::codedKinds())["battle_palettes"];
    document["battle_palettes"][5][0] = 0x21;
    importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());

    auto expected = test::sampleBytes();
    // Weapon records are 9 bytes from 0x30106. Accuracy 250 is clamped to 100, the added effect
    // and its ailment combine into 0x02 | 0x08, and a null cast spell is written as 0xFF. A number
    // given for the added effect, 64, is written unchanged.
    const std::size_t weapon12 = 0x30106 + 9 * 12;
    expected[weapon12 + 1] = 100;
    expected[weapon12 + 7] = 0x02 | 0x08;
    expected[weapon12 + 8] = 0xFF;
    expected[0x2CD8E + 12] = 42;
    expected[0x30106 + 9 * 13 + 7] = 0x40;
    // Spell records are 7 bytes from 0x305E9. An animation of 300 is written as 0xFF, and status
    // ailments are written to byte 4.
    expected[0x305E9 + 7 * 4] = 0x03;
    expected[0x305E9 + 7 * 4 + 4] = 0x82;
    expected[0x305E9 + 7 * 6 + 6] = 0xFF;
    expected[0x305E9 + 7 * 6 + 4] = 0x04 << 1;
    // AI list entries are 5 bytes from 0x30346, so entry 2 starts at 10 and entry 3 at 15. A null
    // spell is written as 0xFF.
    expected[0x30346 + 10] = 4; // Cure is spell record 3, byte 4
    expected[0x30346 + 10 + 1] = 16;
    expected[0x30346 + 10 + 3] = 5;
    expected[0x30346 + 15] = 0xFF;
    expected[0x1710 + 5] = 0x21;
    EXPECT_EQ(image.bytes(), expected);

    RomImage again(test::sampleBytes(), "s.nes");
    // Weapon palettes exist only from position 10 on, so a palette for weapon 3 is refused.
    EXPECT_THROW(importAllRecords(again, Json::parse(R"({"weapons": [{"index": 3, "palette": 1}]})"),
                                  test::shippedDteTable(), test::codedKinds()),
                 ImportError)
        << "positions 0 to 9 own no palette";
    EXPECT_THROW(importAllRecords(again, Json::parse(R"({"ai_list": [{"index": 3, "spell": "Nope"}]})"),
                                  test::shippedDteTable(), test::codedKinds()),
                 ImportError);
}

TEST(RecordJson, MonsterImportsWriteRecordsAndSharedTables)
{
    RomImage image(test::sampleBytes(), "s.nes");
    const Json document = Json::parse(R"({
        "monsters": [{"index": 2, "ai_script": null, "hp_index": 31, "hits_index": 9, "accuracy_index": 1}],
        "hp_mp_values": [], "added_effects": [], "spoils_sets": [], "ai_scripts": []
    })");
    // Each shared table is copied whole from a full export before one entry is edited, so only
    // that entry changes.
    Json full = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    Json change = document;
    change["hp_mp_values"] = full["hp_mp_values"];
    change["hp_mp_values"][31] = 70000;
    change["added_effects"] = full["added_effects"];
    change["added_effects"][4] = Json::parse(R"({"added_effect": "Inflict permanent ailment", "ailments": ["Toad"]})");
    change["spoils_sets"] = full["spoils_sets"];
    change["spoils_sets"][1][0] = Json::parse(R"({"gil_amount": 7})");
    change["spoils_sets"][1][1] = Json::parse(R"({"item": "Potion"})");
    change["ai_scripts"] = full["ai_scripts"];
    change["ai_scripts"][0x2A][3] = 5;
    importAllRecords(image, change, test::shippedDteTable(), test::codedKinds());

    auto expected = test::sampleBytes();
    // Monster 2 begins at offset 20. A null script is written as 0xFF. Hits index 9 goes in the
    // high nibble and accuracy index 1 in the low nibble, which gives 0x91.
    expected[0x307D3 + 20] = 0xFF;
    expected[0x307D3 + 21] = 31;
    expected[0x307D3 + 23] = 0x91;
    // HP/MP entry 31 begins at offset 62, and 70000 is written as 0xFFFF.
    expected[0x30CD3 + 62] = 0xFF;
    expected[0x30CD3 + 63] = 0xFF;
    expected[0x30D43 + 4] = 0x01 | 0x20;
    // Spoils sets start at 0x17810 with 8 bytes each, so set 1 is at 0x17818. Gil amount 7 is
    // written as 0xF7.
    expected[0x17818] = 0xF7;
    expected[0x17819] = 1;
    expected[0x30ED3 + 3] = 5;
    EXPECT_EQ(image.bytes(), expected);

    // Each document names an index one past its range: HP index 32, script 58 and race 16.
    for (const char *bad :
         {R"({"monsters": [{"index": 0, "hp_index": 32}]})", R"({"monsters": [{"index": 0, "ai_script": 58}]})",
          R"({"monsters": [{"index": 0, "race_index": 16}]})"}) {
        RomImage again(test::sampleBytes(), "s.nes");
        EXPECT_THROW(importAllRecords(again, Json::parse(bad), test::shippedDteTable(), test::codedKinds()),
                     ImportError)
            << bad;
    }
}

TEST(RecordJson, ShopAndFormationImports)
{
    RomImage image(test::sampleBytes(), "s.nes");
    Json document = Json::parse(R"({
        "shops": [{"index": 0, "slots": [{"item": "Ether", "price_index": 63}, {"item": null, "price_index": 0},
                                         {"item": "Potion", "price_index": 1}, {"item": "Tent", "price_index": 3}]}],
        "formations": [{"index": 2, "palette_2_enemies": [1, 3], "extra": 999, "quantity_set_2": 121}],
        "monster_sets": [], "quantity_sets": []
    })");
    const Json full = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    document["monster_sets"] = full["monster_sets"];
    document["monster_sets"][4][2] = "Goblin";
    document["quantity_sets"] = full["quantity_sets"];
    document["quantity_sets"][5][1] = Json::parse(R"({"min": 2, "max": 30})");
    importAllRecords(image, document, test::shippedDteTable(), test::codedKinds());

    auto expected = test::sampleBytes();
    expected[0x3861D] = 3;
    expected[0x3861D + 1] = 0xFF;
    expected[0x3861D + 2] = 0;
    expected[0x3861D + 3] = 0xC0;
    expected[0x3861D + 4] = 1;
    expected[0x3861D + 5] = 0xC1;
    // Formations are 8 bytes from 0x2C630. The enemy list [1, 3] sets bits 1 and 3 of the high
    // nibble, 0x20 | 0x80 = 0xA0, and the low nibble is kept. extra 999 is written as 0xFF.
    expected[0x2C630 + 16] = 0xA0 | (expected[0x2C630 + 16] & 0x0F);
    expected[0x2CA30 + 2] = 0xFF;
    expected[0x2C630 + 16 + 7] = 121;
    // Monster and quantity sets are 4 bytes each, so set 4 slot 2 is at offset 18 and set 5 slot 1
    // at offset 21. Max 30 becomes 0xF in the high nibble, and min 2 is kept in the low nibble.
    expected[0x2CAB0 + 18] = 0;
    expected[0x2CBB0 + 21] = 0xF2;
    EXPECT_EQ(image.bytes(), expected);
}

TEST(RecordJson, PartialDocumentsLeaveTheRestAlone)
{
    RomImage image(test::sampleBytes(), "s.nes");
    importAllRecords(image, Json::parse(R"({"armor": [{"index": 5, "magic_defense": 1}]})"), test::shippedDteTable(),
                     test::codedKinds());
    auto expected = test::sampleBytes();
    expected[0x30010 + 30 + 5] = 1;
    EXPECT_EQ(image.bytes(), expected) << "no character changed: no party row rule either";
}

TEST(RecordJson, EachKindOfTheCatalogIsOneKeyOfTheExportInItsOrder)
{
    // The import reads only the kinds a document names, and finds each by its key: keys must be unique.
    const RomImage image(test::sampleBytes(), "s.nes");
    const RecordCatalog &catalog = test::codedKinds();
    std::vector<std::string> keys, exported;
    // Every key must be unique, and the export must list the catalog's keys in the same order.
    for (const RecordKind &kind : catalog.kinds())
        keys.push_back(kind.key);
    const Json document = exportAllRecords(image, test::shippedDteTable(), catalog);
    for (const auto &[key, value] : document.items())
        exported.push_back(key);
    EXPECT_EQ(exported, keys);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
}

TEST(RecordJson, InvalidDocumentsAreRefused)
{
    // The documents are refused for these reasons, in order: the top level is not an object, an
    // unknown kind, an index out of range, a missing index, a misspelt field, a text value where a
    // number is needed, an unknown element, an unknown boost, a raw byte above 255, an HP list of
    // the wrong length, an unknown skill, an item that does not fit the slot, and a field the
    // import does not accept.
    const char *documents[] = {
        R"([1, 2])",
        R"({"shoes": []})",
        R"({"armor": [{"index": 41, "defense": 1}]})",
        R"({"armor": [{"defense": 1}]})",
        R"({"armor": [{"index": 1, "defence": 1}]})",
        R"({"armor": [{"index": 1, "defense": "ten"}]})",
        R"({"armor": [{"index": 1, "elemental_defense": ["Water"]}]})",
        R"({"armor": [{"index": 1, "stat_boost": "Luck"}]})",
        R"({"armor": [{"index": 1, "stat_boost": 256}]})",
        R"({"characters": [{"index": 0, "hp": [1]}]})",
        R"({"characters": [{"index": 0, "skills": {"whip": {"level": 1}}}]})",
        R"({"characters": [{"index": 0, "equipment": {"head": "Potion"}}]})",
        R"({"characters": [{"index": 0, "back_row": 1}]})",
        R"({"gil": "lots"})",
    };
    for (const char *text : documents) {
        RomImage image(test::sampleBytes(), "s.nes");
        EXPECT_THROW(importAllRecords(image, Json::parse(text), test::shippedDteTable(), test::codedKinds()),
                     ImportError)
            << text;
    }
}

TEST(RecordJson, SmallImagesAreRefused)
{
    // An image too small to hold the record areas is refused before any record is read.
    RomImage image(std::vector<std::uint8_t>(1000), "s.nes");
    EXPECT_THROW((void)exportAllRecords(image, test::shippedDteTable(), test::codedKinds()), ImportError);
}

} // namespace
} // namespace talvek
