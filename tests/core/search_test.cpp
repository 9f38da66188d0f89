/*
 * Checks the text search, the record name lists, place labels and the cross-reference index
 * against a sample image and its JSON export. Most tests build a RomImage from test::sampleBytes,
 * sometimes after patching a few bytes. They then build a TextSearch or CrossReferences over it
 * with the shipped DTE table and compare the lines from describeMatch or describePlace with
 * expected strings. The export from exportAllRecords is the second source: valueAt walks a Place
 * into it, so the index and the export can be checked against each other id by id.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/image/record_json.h"
#include "core/records/character_record.h"
#include "core/records/formation_record.h"
#include "core/records/monster_record.h"
#include "core/records/shop_record.h"
#include "core/records/weapon_record.h"
#include "core/search/cross_references.h"
#include "core/search/record_names.h"
#include "core/search/text_search.h"
#include "core/text/text_codec.h"
#include "test_support.h"

namespace talvek {
namespace {

using json_support::Json;

// Runs one search over the whole image for WORDS and returns each hit as describeMatch renders it,
// so tests compare plain strings; the TextSearch is rebuilt on every call.
std::vector<std::string> findLines(const RomImage &image, const std::vector<std::string> &words)
{
    std::vector<std::string> lines;
    const TextSearch search = TextSearch::build(image, test::shippedDteTable());
    for (const auto &match : search.find(words))
        lines.push_back(describeMatch(*match.entry));
    return lines;
}

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(TextSearch, FindsRecordNamesAndTextOfEveryKindOfGroup)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> expected;
    };
    // Each case lists lines that must appear among the hits, not the whole hit list, so extra
    // matches elsewhere do not fail it. The cases show several rules. Letter case is ignored
    // ("CRITICAL" finds "Critical hit!"). A record name keeps its padding in the quoted form
    // ("Mira  "). Line breaks in text come back as a written \n. One entry holding spaces, such as
    // "house 0", still finds the text that contains it.
    const std::vector<Case> cases{
        {{"hi-potion"}, {"text 0 1: Hi-Potion"}},                           // a name group
        {{"CRITICAL"}, {"text 8 0: Critical hit!"}},                        // battle messages
        {{"mira"}, {"characters 1 \"Mira  \"", "text 9 1: Mira  "}},        // a record name, its text
        {{"defend"}, {"text 10 1: Defend"}},                                // miscellaneous
        {{"house 0"}, {"text 11 0: Hello, traveller.\\nThis is house 0."}}, // dialogue
        {{"forgotten"},
         {"text 14 0: The year is long forgotten.\\nAn emperor rose from the west\\nand marched "
          "on the free towns.\\n\\nFour young friends fled\\nwhen their home burned.\\nThis is "
          "their story."}}, // prologue
        {{"altea - weapon"}, {"shops 0 \"Altea - Weapon\""}},
        {{"knife", "bronze"}, {"weapons 1 \"Bronze Knife\"", "text 1 0: Bronze Knife"}}, // every word, any order
    };
    // Each expected line is checked on its own, and the failure message names the first search
    // word so a missing hit points at its case.
    for (const Case &c : cases) {
        const auto lines = findLines(image, c.words);
        for (const std::string &line : c.expected)
            EXPECT_TRUE(contains(lines, line)) << c.words.front() << ": " << line;
    }
    // A word found nowhere, an empty word list, and a list where only one of two words is found
    // all give no hits: every word must match the same entry.
    EXPECT_TRUE(findLines(image, {"zzqq"}).empty());
    EXPECT_TRUE(findLines(image, {}).empty());
    EXPECT_TRUE(findLines(image, {"knife", "zzqq"}).empty());
}

TEST(TextSearch, ScoresAWholeMatchAboveAMatchInsideAWord)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const TextSearch search = TextSearch::build(image, test::shippedDteTable());
    // Both stay 0 if the entry is not found, so the first check below also proves "Hi-Potion" was
    // matched.
    int whole = 0, inside = 0;
    for (const auto &match : search.find({"potion"})) {
        if (match.entry->text == "Potion")
            whole = match.score;
        if (match.entry->text == "Hi-Potion")
            inside = match.score;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(whole, inside);
    // wordsOf splits on runs of spaces and drops the empty pieces that leading and trailing blanks
    // would make.
    EXPECT_EQ(TextSearch::wordsOf("  bronze  knife "), (std::vector<std::string>{"bronze", "knife"}));
}

TEST(RecordNames, AreTheNamesTheExportWrites)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const Json document = exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
    // For every kind recordNames lists, the export holds the same number of records, and each
    // record's "name" is the listed name at the same index.
    for (const NamedKind &named : recordNames(image, test::shippedDteTable())) {
        const Json &records = document.at(named.kind);
        ASSERT_EQ(records.size(), named.names.size()) << named.kind;
        for (std::size_t i = 0; i < named.names.size(); ++i)
            EXPECT_EQ(records[i].at("name"), named.names[i]) << named.kind << " " << i;
    }
}

// The export's value at a place: KIND, INDEX, then the dotted PATH.
const Json &valueAt(const Json &document, const Place &place)
{
    // The walk starts at the record itself, so an empty path returns the whole record. A
    // dot-separated step that starts with a digit indexes an array, and any other step is an
    // object key; "slots.2.item" becomes at("slots").at(2).at("item"). Json::at throws on a
    // missing key or index, so a place the export lacks fails loudly.
    const Json *value = &document.at(place.kind).at(static_cast<std::size_t>(place.index));
    std::size_t start = 0;
    while (start < place.path.size()) {
        // When no dot follows, find returns npos and min clamps end to the path size; the last
        // step then runs to the end, and start passes the size, which ends the loop.
        const std::size_t end = std::min(place.path.find('.', start), place.path.size());
        const std::string step = place.path.substr(start, end - start);
        // The cast to unsigned char keeps isdigit defined for every byte value.
        value = std::isdigit(static_cast<unsigned char>(step[0])) ? &value->at(std::stoul(step)) : &value->at(step);
        start = end + 1;
    }
    return *value;
}

// Renders each place with describePlace for comparison with expected strings.
std::vector<std::string> describe(const std::vector<Place> &places)
{
    std::vector<std::string> lines;
    for (const Place &place : places)
        lines.push_back(describePlace(place));
    return lines;
}

// The windows name places in the editors' words and numbering; the command line keeps its own.
TEST(PlaceLabel, NamesPlacesAsTheEditorsShowThem)
{
    // Returns a copy of PLACE carrying the kind and the indexes of the records that use it, the
    // fields CrossReferences fills.
    const auto withUsers = [](Place place, std::string kind, std::vector<int> users) {
        place.usersKind = std::move(kind);
        place.users = std::move(users);
        return place;
    };
    // The labels show the numbering rules. Shop, slot, drop, attack and enemy numbers count from
    // one (shop 3 slot 2 reads "Shop 4, slot 3"), while a spoils set, AI script or monster set
    // keeps its stored number. Trailing padding is dropped from names, and underscores in paths
    // read as spaces. An empty users list reads "(no monsters)", and a text place keeps the plain
    // "text GROUP INDEX" form.
    const struct {
        Place place;
        const char *label;
    } cases[] = {
        {Place::record("shops", 3, "Altea - Mithril Weapon", "slots.2.item"),
         "Shop 4, slot 3 (Altea - Mithril Weapon)"},
        {Place::record("characters", 0, "Aldo  ", "equipment.right_hand"), "Aldo, right hand"},
        {Place::record("weapons", 4, "Silver Knife", "cast_spell"), "Silver Knife, cast spell"},
        {withUsers(Place::record("spoils_sets", 12, {}, "4"), "monsters", {5, 17}),
         "Spoils set 12, drop 5 (monsters 5, 17)"},
        {withUsers(Place::record("ai_scripts", 9, {}, "3"), "monsters", {}), "AI script 9, attack 4 (no monsters)"},
        {withUsers(Place::record("monster_sets", 12, {}, "2"), "formations", {7, 40}),
         "Monster set 12, enemy 3 (formations 7, 40)"},
        {Place::text(1, 7), "text 1 7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeLabel(c.place, test::codedKinds().definitions()), c.label);
}

TEST(CrossReferences, ListAnItemThatIsSoldDroppedAndEquipped)
{
    auto bytes = test::sampleBytes();
    constexpr int kItem = 0x31; // the Bronze Knife
    // Shop slots are two bytes each, item then price code, so slot 2 of shop 3 starts at offset 2
    // * 2 in the record.
    bytes[shop::recordOffset(3) + 2 * 2] = kItem;
    // Spoils sets are eight bytes apart; this sets entry 4 of set 12.
    bytes[monster::kSpoilsSets + 8 * 12 + 4] = kItem;
    // Afterwards only monsters 5 and 17 point at spoils set 12, because any other monster that
    // used set 12 is moved to set 0. The users list is therefore exactly "monsters 5, 17".
    for (int m = 0; m < monster::kRecordCount; ++m)
        bytes[monster::kSpoilsSetNumbers + m] = m == 5 || m == 17 ? 12
                                                : bytes[monster::kSpoilsSetNumbers + m] == 12
                                                    ? 0
                                                    : bytes[monster::kSpoilsSetNumbers + m];
    // The item also goes into character 1's right-hand equipment byte.
    bytes[character::recordOffset(1) + character::kEquipment + character::RightHand] = kItem;
    const RomImage image(bytes, "s.nes");
    const auto lines =
        describe(CrossReferences::build(image, test::shippedDteTable(), test::codedKinds()).usesOfItem(kItem));
    // Each expected line joins kind, index, quoted record name and the path inside the record,
    // with the users in parentheses where the place has them.
    for (const char *line : {"characters 1 \"Mira  \" equipment.right_hand", "spoils_sets 12 4 (monsters 5, 17)",
                             "shops 3 \"Altea - Mithril Weapon\" slots.2.item"})
        EXPECT_TRUE(contains(lines, line)) << line;
}

TEST(CrossReferences, ListAnAiRecordUsedByAWeaponAndAMonsterAndAMonsterInTwoFormations)
{
    auto bytes = test::sampleBytes();
    bytes[weapon::recordOffset(4) + weapon::CastSpell] = 30; // AI record 30
    // Scripts are eight bytes apart, so this is entry 3 of script 9; the stored value is one above
    // the AI record it names.
    bytes[monster::kScripts + 8 * 9 + 3] = 31;               // attack entry 31: AI record 30
    bytes[monster::recordOffset(40)] = 9;                    // monster 40 runs script 9 too
    bytes[formation::kMonsterSets + 4 * 12 + 2] = 7;         // monster 7 in set 12
    // Formations 7 and 40 both use monster set 12, so set 12 must list both as users.
    for (int f = 0; f < formation::kRecordCount; ++f)
        if (f == 7 || f == 40)
            bytes[formation::recordOffset(f) + formation::MonsterSet] = 12;
    const RomImage image(bytes, "s.nes");
    const auto refs = CrossReferences::build(image, test::shippedDteTable(), test::codedKinds());

    const auto ai = refs.usesOfAiRecord(30);
    EXPECT_TRUE(contains(describe(ai), "weapons 4 \"Silver Knife\" cast_spell"));
    // The AI record is reached through the script, so the script place carries the script index,
    // the entry as its path, and the monsters that run it, including monster 40.
    const auto script = std::find_if(ai.begin(), ai.end(), [](const Place &p) { return p.kind == "ai_scripts"; });
    ASSERT_NE(script, ai.end());
    EXPECT_EQ(script->index, 9);
    EXPECT_EQ(script->path, "3");
    EXPECT_TRUE(std::ranges::find(script->users, 40) != script->users.end());

    const auto sets = refs.usesOfMonster(7);
    const auto set = std::find_if(sets.begin(), sets.end(), [](const Place &p) { return p.index == 12; });
    ASSERT_NE(set, sets.end());
    EXPECT_EQ(set->path, "2");
    EXPECT_TRUE(std::ranges::find(set->users, 7) != set->users.end());
    EXPECT_TRUE(std::ranges::find(set->users, 40) != set->users.end());

    // Ids outside what the index covers, here 0, 192 and -1, give empty lists rather than failing.
    EXPECT_TRUE(refs.usesOfItem(0).empty());
    EXPECT_TRUE(refs.usesOfItem(192).empty());
    EXPECT_TRUE(refs.usesOfMonster(-1).empty());
}

// Every place the index lists shows the id in the export, and the export names no item, AI record or monster
// in these fields that the index misses.
TEST(CrossReferences, AgreeWithTheExportOnEveryId)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const auto &table = test::shippedDteTable();
    const Json document = exportAllRecords(image, table, test::codedKinds());
    const auto refs = CrossReferences::build(image, table, test::codedKinds());
    // The weapon cast-spell labels are read once, to compare with the text the export shows for a
    // cast_spell field.
    const auto castLabels = weapon::castSpellList(image, table).labels;

    std::size_t itemPlaces = 0;
    // Counts every item place outside maps, so the total can be compared with an independent count
    // of the export's item fields below.
    for (int id = CrossReferences::kFirstItem; id <= CrossReferences::kLastItem; ++id)
        for (const Place &place : refs.usesOfItem(id)) {
            if (place.kind == kMapPlaceKind)
                continue; // a map's chest, which the map tests check against the decoded maps
            // A spoils set place points at the drop object, whose item sits under "item"; the
            // other places point at the value itself.
            const Json &value =
                place.kind == "spoils_sets" ? valueAt(document, place).at("item") : valueAt(document, place);
            if (value.is_number()) // a byte the slot's drop-down does not offer
                EXPECT_EQ(value, id) << describePlace(place);
            else
                EXPECT_EQ(value, decodeName(image, id, table)) << describePlace(place);
            ++itemPlaces;
        }
    std::size_t named = 0;
    // A field counts as naming an item when the export shows a name, or a number from 1 to 191.
    auto namesAnItem = [](const Json &value) {
        return value.is_string() || (value.is_number() && value.get<int>() >= 1 && value.get<int>() <= 191);
    };
    for (const Json &shop : document.at("shops"))
        for (const Json &slot : shop.at("slots"))
            named += namesAnItem(slot.at("item"));
    for (const Json &set : document.at("spoils_sets"))
        for (const Json &drop : set)
            named += drop.contains("item") && namesAnItem(drop.at("item"));
    for (const Json &character : document.at("characters"))
        for (const auto &[slot, item] : character.at("equipment").items())
            named += namesAnItem(item);
    // Equal counts, together with each place matching above, mean the index lists no place the
    // export lacks and misses none it shows.
    EXPECT_EQ(itemPlaces, named);

    for (int record = 0; record < ai_list::kRecordCount; ++record)
        for (const Place &place : refs.usesOfAiRecord(record)) {
            const Json &value = valueAt(document, place);
            // A weapon's cast_spell shows the label at record + 1 in castSpellList; the other
            // fields store the record number plus one.
            if (place.kind == "weapons")
                EXPECT_EQ(value, castLabels[static_cast<std::size_t>(record) + 1]) << describePlace(place);
            else
                EXPECT_EQ(value, record + 1) << describePlace(place);
        }
    // Every place the index gives for a monster shows that monster's decoded name in the export.
    for (int m = 0; m < monster::kRecordCount; ++m)
        for (const Place &place : refs.usesOfMonster(m))
            EXPECT_EQ(valueAt(document, place), monster::name(image, m, table)) << describePlace(place);
}

} // namespace
} // namespace talvek
