/*
 * Tests for the text space model and for script import. textSpaces gathers each bank's stored
 * texts, pointers and free ranges. layOutTextBank plans a new packing that writeTextBankLayout
 * then writes, and importScript turns ScriptTranslation rows into bytes, writing nothing when any
 * row is refused. The helpers build an untranslated script, follow pointers to raw bytes, decode
 * names byte by byte, and check that no byte outside the text spaces and known pointers changed,
 * so results are checked apart from the program's own decoder.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/image/image_diff.h"
#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/number_format.h"
#include "core/text/script_export.h"
#include "core/text/script_import.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"
#include "core/text/text_space.h"
#include "test_support.h"

namespace talvek {
namespace {

const TextTable &table()
{
    return test::shippedDteTable();
}

// Every text of the image as the translator's script has it, with the translation the same as the original.
std::vector<ScriptTranslation> untranslated(const RomImage &image)
{
    std::vector<ScriptTranslation> translations;
    // Each row carries group, entry, the original, a translation equal to it, and 0 in the last
    // field.
    for (const ScriptEntry &entry : scriptEntries(image, table(), KeywordList::build(image, table())))
        translations.push_back({entry.group, entry.entry, entry.text, entry.text, 0});
    return translations;
}

// The bytes a pointer reaches, up to and with its terminator, read plainly.
std::vector<std::uint8_t> reachedBytes(const RomImage &image, const KnownTextPointer &pointer)
{
    // A pointer is a little-endian 16-bit value: bytes 0x00, 0x82 give 0x8200. It is read relative
    // to romBase + bankBase.
    const std::int64_t value = image.at(pointer.location) | (image.at(pointer.location + 1) << 8);
    std::vector<std::uint8_t> bytes;
    // The terminator is kept in the result, and the loop also stops at the end of the image.
    for (std::int64_t at = image.romBase() + pointer.bankBase + value; at < image.size(); ++at) {
        bytes.push_back(image.at(at));
        if (image.at(at) == kEndOfString)
            break;
    }
    return bytes;
}

// A name decoded byte by byte with the table, as a check apart from the decoder the program uses.
std::string plainName(const RomImage &image, std::int64_t pointerLocation)
{
    const std::int64_t value = image.at(pointerLocation) | (image.at(pointerLocation + 1) << 8);
    std::string text;
    // Name pointers are relative to kNameBankBase, and table() maps each byte code to its string.
    for (std::int64_t at = image.romBase() + kNameBankBase + value; image.at(at) != kEndOfString; ++at)
        text += table()[image.at(at)];
    return text;
}

// Every byte outside the text spaces and the known pointers is as it was.
void expectOnlyTextSpaceChanged(const RomImage &before, const RomImage &after)
{
    // Bytes inside each space's ranges, and both bytes of each known pointer, are marked as
    // allowed to change.
    std::vector<bool> mayChange(static_cast<std::size_t>(before.size()), false);
    for (const TextBankSpace &space : textSpaces(before))
        for (const auto &[begin, end] : space.ranges)
            for (auto at = begin; at < end; ++at)
                mayChange[static_cast<std::size_t>(at)] = true;
    for (const KnownTextPointer &pointer : knownTextPointers(before))
        mayChange[static_cast<std::size_t>(pointer.location)] =
            mayChange[static_cast<std::size_t>(pointer.location + 1)] = true;
    for (std::int64_t at = 0; at < before.size(); ++at)
        if (!mayChange[static_cast<std::size_t>(at)]) {
            // ASSERT stops at the first differing byte, so one bad byte does not flood the output.
            ASSERT_EQ(before.at(at), after.at(at)) << "a byte outside the text space changed at " << at;
        }
}

TEST(TextSpace, SampleBanksFollowThePointersAndKeepEnteredTextsInPlace)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    const auto spaces = textSpaces(image);
    std::vector<std::int64_t> banks;
    for (const TextBankSpace &space : spaces)
        banks.push_back(space.bankBase);
    EXPECT_EQ(banks, (std::vector<std::int64_t>{0xC010, 0x10010, 0x20010, 0x2C010}));

    const TextBankSpace &names = spaces[2];
    // 0x28010 + 768 × 2 = 0x28610, so the name texts start right after the two-byte pointer table.
    EXPECT_EQ(names.ranges.front().first, 0x28610) << "the name texts begin after the 768-entry table";
    EXPECT_LT(names.used, names.size) << "the dialogue's repeated texts count once";
    int fixed = 0;
    for (const StoredText &text : names.texts)
        if (!text.movable) {
            ++fixed;
            EXPECT_EQ(text.pointers.size(), 2u) << "entry 753 enters the text of entry 752 in the middle";
        }
    EXPECT_EQ(fixed, 1);
    // 0x0200 is the filler value that no pointer in the space may hold.
    for (const KnownTextPointer &pointer : names.pointers)
        EXPECT_NE(image.at(pointer.location) | (image.at(pointer.location + 1) << 8), 0x0200)
            << "a filler points at nothing";
    EXPECT_EQ(describeTextSpaces(image)[2], "bank 0x20010: used " + groupedNumber(names.used) + " of "
                                                + groupedNumber(names.size) + " bytes, "
                                                + groupedNumber(names.size - names.used) + " free, in 2 ranges");
}

TEST(TextSpace, ABankLaidOutAnewIsOneDiffLine)
{
    const RomImage before(test::sampleBytes(), "s.nes");
    RomImage image = before;
    const TextBankSpace dialogue1 = textSpaces(image)[1];
    // An empty replacement map lays out the bank's existing texts again, packed anew.
    const TextBankLayout layout = layOutTextBank(image, dialogue1, {});
    ASSERT_TRUE(layout.fits());
    EXPECT_EQ(layout.usedAfter, dialogue1.used) << "the repeated texts are stored once";
    EXPECT_GT(layout.moved, 0);
    writeTextBankLayout(image, layout);
    ASSERT_NE(image.bytes(), before.bytes());
    // The diff reports the repacked bank as one text-bank change, with index holding the number of
    // moved texts, rather than as many byte changes.
    const auto changes = diffImages(before, table(), image, table(), test::codedKinds());
    ASSERT_EQ(changes.size(), 1u) << describeChange(changes.back());
    EXPECT_EQ(describeChange(changes[0]),
              "text bank 0x10010: " + std::to_string(changes[0].index) + " texts moved, none changed");
    EXPECT_EQ(changeToJson(changes[0]).at("bank"), 0x10010);
}

TEST(TextSpace, TextsThatFitWhereTheyAreAlwaysFit)
{
    // Two ranges: "ab" and "cd" (3 bytes each with their terminators), then a byte of other data, then "xyz".
    // Longest first, "xyz" would take the first range and leave no place for one of the short texts.
    RomImage image(std::vector<std::uint8_t>(0x10000, 0xEE), "t.nes");
    TextBankSpace space;
    const std::int64_t base = image.romBase();
    // Layout: "ab" and its terminator at 0x9000–0x9002, "cd" at 0x9003–0x9005, the 0xEE byte at
    // 0x9006, and "xyz" at 0x9007–0x900A.
    const std::vector<std::pair<std::int64_t, std::string>> texts{{0x9000, "ab"}, {0x9003, "cd"}, {0x9007, "xyz"}};
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto &[at, text] = texts[t];
        std::copy(text.begin(), text.end(), image.bytes().begin() + at);
        image.bytes()[static_cast<std::size_t>(at) + text.size()] = kEndOfString;
        // The pointers sit at 0x100, 0x102 and 0x104, each storing the text's offset from romBase,
        // low byte first.
        const std::int64_t pointer = 0x100 + 2 * static_cast<std::int64_t>(t);
        image.bytes()[static_cast<std::size_t>(pointer)] = static_cast<std::uint8_t>((at - base) & 0xFF);
        image.bytes()[static_cast<std::size_t>(pointer) + 1] = static_cast<std::uint8_t>((at - base) >> 8);
        space.pointers.push_back({pointer, 0, -1, -1, false});
        // Each stored text spans its bytes plus the terminator, lists the one pointer t that
        // reaches it, and may move.
        space.texts.push_back({at, at + static_cast<std::int64_t>(text.size()) + 1, {t}, true});
    }
    const RomImage before = image;
    const TextBankLayout layout = layOutTextBank(image, space, {});
    ASSERT_TRUE(layout.fits()) << layout.over;
    writeTextBankLayout(image, layout);
    EXPECT_EQ(image.bytes(), before.bytes());
    EXPECT_EQ(layout.moved, 0);

    // "abc" plus its terminator needs 4 bytes where "ab" had 3, so the texts need 4 + 3 + 4 = 11
    // bytes against the ranges' 10.
    const TextBankLayout longer = layOutTextBank(image, space, {{0x100, {'a', 'b', 'c', 0}}});
    EXPECT_EQ(longer.over, 1) << "one byte more than the ranges hold";
}

TEST(ScriptImport, UntranslatedScriptsChangeNoByte)
{
    // Seed 0 keeps the sample as built, and the other seeds rewire its pointers.
    for (unsigned seed : {0u, 1u, 2u, 3u}) {
        auto bytes = test::sampleBytes();
        if (seed > 0) {
            // Dialogue pointers made to share texts and to enter other texts in the middle.
            std::mt19937 random(seed);
            for (int n = 0; n < 40; ++n) {
                // Both ends are among the 256 dialogue 1 pointers at 0x18010. Even n makes one
                // pointer share another's text; odd n points it 1 to 3 bytes into that text.
                const std::int64_t from = 0x18010 + 2 * (random() % 256), to = 0x18010 + 2 * (random() % 256);
                const int inside = n % 2 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
                const int value = bytes[to] + (bytes[to + 1] << 8) + inside;
                bytes[from] = static_cast<std::uint8_t>(value & 0xFF);
                bytes[from + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
        RomImage image(bytes, "s.nes");
        // The last argument is false, so rows whose original no longer matches the image are
        // skipped rather than forced.
        const ScriptImportReport report = importScript(image, table(), untranslated(image), false);
        EXPECT_TRUE(report.refusals.empty()) << seed;
        EXPECT_TRUE(report.banks.empty()) << "no bank is laid out anew";
        EXPECT_FALSE(report.changed());
        EXPECT_EQ(image.bytes(), bytes) << "seed " << seed;

        // Then every dialogue 1 text that may move is made longer: all other pointers keep their bytes.
        std::set<std::int64_t> fixedPointers;
        for (const TextBankSpace &space : textSpaces(image))
            for (const StoredText &text : space.texts)
                for (std::size_t p : text.pointers)
                    if (!text.movable)
                        fixedPointers.insert(space.pointers[p].location);
        auto translations = untranslated(image);
        for (ScriptTranslation &translation : translations)
            if (translation.group == 11 && !fixedPointers.contains(0x18010 + 2 * translation.entry))
                translation.translation = translation.original + "!";
        const RomImage before = image;
        const auto longer = importScript(image, table(), translations, false);
        ASSERT_TRUE(longer.refusals.empty()) << longer.refusals.front();
        // Pointers outside group 11, and the fixed ones, must still reach byte-identical texts
        // even if the texts moved.
        for (const KnownTextPointer &pointer : knownTextPointers(before))
            if (pointer.group != 11 || fixedPointers.contains(pointer.location)) {
                EXPECT_EQ(reachedBytes(image, pointer), reachedBytes(before, pointer)) << pointer.name(0);
            }
        expectOnlyTextSpaceChanged(before, image);
    }
}

TEST(ScriptImport, LongerItemNamesFitByPackingAndEveryOtherTextStays)
{
    const RomImage before(test::sampleBytes(), "s.nes");
    RomImage image = before;
    auto translations = untranslated(image);
    for (ScriptTranslation &translation : translations)
        if (translation.group == 0)
            translation.translation = translation.original + "-ex";
    const ScriptImportReport report = importScript(image, table(), translations, false);
    ASSERT_TRUE(report.refusals.empty()) << report.refusals.front();
    ASSERT_EQ(report.banks.size(), 1u);
    EXPECT_EQ(report.banks[0].substr(0, 14), "bank 0x20010: ");
    EXPECT_NE(report.banks[0].find("(+"), std::string::npos) << report.banks[0];
    // 46 rows differ from their originals, one for each group 0 entry.
    EXPECT_EQ(report.translated, 46);

    // Group 0 entry e has its pointer at 0x28212 + 2e, which is pointer 257 + e of the table at
    // 0x28010.
    for (int entry = 0; entry < 46; ++entry)
        EXPECT_EQ(plainName(image, 0x28212 + 2 * entry), plainName(before, 0x28212 + 2 * entry) + "-ex");
    // Every other pointer reaches the same bytes as before, wherever they now lie.
    for (const KnownTextPointer &pointer : knownTextPointers(before))
        if (pointer.group != 0) {
            EXPECT_EQ(reachedBytes(image, pointer), reachedBytes(before, pointer)) << pointer.name(0);
        }
    // Pointer 576 shared a text with a translated item, and it still decodes to the untranslated
    // name.
    EXPECT_EQ(plainName(image, 0x28010 + 2 * 576), "Potion") << "a pointer sharing a translated text keeps the old";
    // 0x285F2 is the low byte of pointer 753 ((0x285F2 − 0x28010) / 2 = 753), the one that enters
    // another text in the middle, and it keeps its value.
    EXPECT_EQ(image.at(0x285F2), before.at(0x285F2)) << "a text entered in the middle stays";
    expectOnlyTextSpaceChanged(before, image);
    const auto changes = diffImages(before, table(), image, table(), test::codedKinds());
    EXPECT_EQ(describeChange(changes.back()).substr(0, 19), "text bank 0x20010: ");
    EXPECT_EQ(changes.back().entry, 46) << "the item names changed";
    // A whole-bank repack must appear as text changes, never as raw byte changes.
    for (const ImageChange &change : changes)
        EXPECT_NE(change.type, ImageChange::Type::Bytes) << describeChange(change);

    // Deterministic: the same import on the same image gives the same bytes.
    RomImage again = before;
    (void)importScript(again, table(), translations, false);
    EXPECT_EQ(again.bytes(), image.bytes());
}

TEST(ScriptImport, RefusesWhatCannotBeWrittenAndWritesNothing)
{
    const RomImage before(test::sampleBytes(), "s.nes");
    // Each ((group, entry), text) sets that row's translation, or appends a row with an empty
    // original when the script has no such entry. The lambda checks that nothing was written and
    // returns the refusals.
    auto translate = [&](std::vector<std::pair<std::pair<int, int>, std::string>> changes) {
        RomImage image = before;
        auto translations = untranslated(image);
        for (const auto &change : changes) {
            bool found = false;
            for (ScriptTranslation &translation : translations)
                if (translation.group == change.first.first && translation.entry == change.first.second) {
                    translation.translation = change.second;
                    found = true;
                }
            if (!found)
                translations.push_back({change.first.first, change.first.second, "", change.second, 0});
        }
        const auto report = importScript(image, table(), translations, false);
        EXPECT_EQ(image.bytes(), before.bytes()) << "nothing is written";
        return report.refusals;
    };
    // 256 dialogue texts of over 900 bytes each cannot fit bank 0x10010, giving one refusal for
    // the whole bank.
    const std::string longText(900, 'A');
    std::vector<std::pair<std::pair<int, int>, std::string>> everyDialogue;
    for (int entry = 0; entry < 256; ++entry)
        everyDialogue.push_back({{11, entry}, longText + std::to_string(entry)});
    const auto over = translate(everyDialogue);
    ASSERT_EQ(over.size(), 1u);
    EXPECT_TRUE(over[0].starts_with("bank 0x10010: ") && over[0].ends_with(" bytes over")) << over[0];

    // No table entry encodes 'É', so the text is refused by character.
    EXPECT_EQ(translate({{{0, 3}, "Élixir"}}), std::vector<std::string>{"text 0 3: character 'É' has no table entry"});
    EXPECT_EQ(translate({{{kCharactersGroup, 1}, "Maximilian"}}), // some letter pairs take one byte
              std::vector<std::string>{"text 9 1: 8 bytes, a character name has 6"});
    const auto prologue = translate({{{kPrologueGroup, 0}, std::string(2000, 'B')}});
    ASSERT_EQ(prologue.size(), 1u);
    // 2000 'B' bytes plus the terminator make 2,001, written with grouped digits.
    EXPECT_TRUE(prologue[0].starts_with("text 14 0: 2,001 bytes, the prologue keeps its ")) << prologue[0];
    // Group 3 has no entry 99, and the appended row is refused by name.
    EXPECT_EQ(translate({{{3, 99}, "Nope"}}), std::vector<std::string>{"text 3 99: no such entry"});
}

TEST(ScriptImport, EnteredTextsAreRefusedNamingBoth)
{
    auto bytes = test::sampleBytes();
    // Dialogue 1 entry 5 enters the text of entry 4 two bytes in.
    const int value = bytes[0x18010 + 8] + (bytes[0x18010 + 9] << 8) + 2;
    bytes[0x18010 + 10] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[0x18010 + 11] = static_cast<std::uint8_t>(value >> 8);
    RomImage image(bytes, "s.nes");
    auto translations = untranslated(image);
    for (ScriptTranslation &translation : translations)
        if (translation.group == 11 && translation.entry == 4)
            translation.translation = "Bonjour";
    const auto report = importScript(image, table(), translations, false);
    ASSERT_EQ(report.refusals.size(), 1u);
    // Entry 4 cannot move because another pointer points into it, so the refusal names entry 4 and
    // also entry 5.
    EXPECT_EQ(report.refusals[0].substr(0, 22), "text 11 4: cannot be m");
    EXPECT_NE(report.refusals[0].find("text 11 5"), std::string::npos) << report.refusals[0];
    EXPECT_EQ(image.bytes(), bytes);
}

TEST(ScriptImport, ChangedOriginalsKeywordsAndTheFingerParameter)
{
    const RomImage before(test::sampleBytes(), "s.nes");
    RomImage image = before;
    auto translations = untranslated(image);
    // The finger code's table string marks where a finger choice begins in a dialogue text.
    const std::string finger = table()[kFingerCode];
    ScriptTranslation *stale = nullptr, *withFinger = nullptr, *keyword = nullptr, *sayKeyword = nullptr;
    for (ScriptTranslation &translation : translations) {
        if (translation.group == 0 && translation.entry == 1)
            stale = &translation;
        if (translation.group == 11 && !withFinger && translation.original.find(finger) != std::string::npos)
            withFinger = &translation;
        if (translation.group == 6 && translation.entry == 0)
            keyword = &translation; // name 241, "Wild Rose"
        if (translation.group == 11 && translation.entry == 10)
            sayKeyword = &translation;
    }
    ASSERT_TRUE(stale && withFinger && keyword && sayKeyword);
    // The original no longer matches the image, which is how a text changed since export shows up.
    stale->original = "Hi-Ether";
    stale->translation = "Super-Trank";
    // "{05}" after the first finger sets the finger parameter to 5. Reading back gives
    // fingerParameter 5 and the text without "{05}".
    withFinger->translation = finger + "{05}Oui\n" + finger + "Non";
    // Renaming keyword 241 lets the dialogue below spell "Briar" and have it stored as the keyword
    // code followed by 241.
    keyword->translation = "Briar";
    sayKeyword->translation = "The Briar is here.";

    ScriptImportReport report = importScript(image, table(), translations, false);
    ASSERT_TRUE(report.refusals.empty()) << report.refusals.front();
    EXPECT_EQ(report.skipped, std::vector<std::string>{"text 0 1 changed in the image since export"});
    // The stale row is skipped, so entry 1 keeps its name in the image.
    EXPECT_EQ(plainName(image, 0x28212 + 2), "Hi-Potion");
    const KeywordList keywords = KeywordList::build(image, table());
    EXPECT_EQ(keywords[241], "Briar");
    auto content = [&](int group, int entry) {
        return readTextEntry(image, group, locateTextEntry(image, group, entry), table(), keywords);
    };
    const auto said = content(11, 10);
    EXPECT_EQ(said.text, "The Briar is here.");
    const auto sayLocation = *locateTextEntry(image, 11, 10).textLocation;
    bool namesKeyword = false;
    // The scan looks for kKeywordCode followed by 241 anywhere in the dialogue's bytes, up to the
    // terminator.
    for (auto at = sayLocation; image.at(at) != kEndOfString; ++at)
        namesKeyword = namesKeyword || (image.at(at) == kKeywordCode && image.at(at + 1) == 241);
    EXPECT_TRUE(namesKeyword) << "the translated name is written as its keyword";
    const auto fingered = content(11, withFinger->entry);
    EXPECT_EQ(fingered.fingerParameter, 5);
    EXPECT_EQ(toEditLineBreaks(fingered.text), finger + "Oui\n" + finger + "Non");

    RomImage forced = before;
    // With force set to true, the stale row is written, so nothing is skipped and entry 1 takes
    // the new name.
    report = importScript(forced, table(), translations, true);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(plainName(forced, 0x28212 + 2), "Super-Trank");
}

} // namespace
} // namespace talvek
