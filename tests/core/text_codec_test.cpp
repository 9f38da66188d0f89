/*
 * Tests the text codec. encodeText turns text into bytes by greedy longest match against a byte
 * table and, when given, a keyword list, and decodeString, decodeFixed and decodeDialogue turn
 * bytes back into text. Most tests build tiny tables with tableOf and compare exact byte vectors.
 * One test checks the encoder against a plain reference on random tables. Another shows that
 * two-digit hex escapes in braces let any byte sequence decode and encode back unchanged. The last
 * tests use the shipped DTE table and the generated sample image.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/text_codec.h"
#include "test_support.h"

namespace talvek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a table holding only the listed pairs, so each test sees exactly the entries it names.
TextTable tableOf(std::initializer_list<std::pair<std::uint8_t, const char *>> entries)
{
    TextTable table;
    for (const auto &[byte, text] : entries)
        table.set(byte, text);
    return table;
}

TEST(EncodeText, LongestMatchWins)
{
    // The two-character entry beats "a" then "b"; the final true argument appends the 0x00
    // terminator, which false leaves off.
    EXPECT_EQ(encodeText("ab", tableOf({{0x8A, "ab"}, {0x41, "a"}, {0x42, "b"}}), nullptr, 0, true),
              (Bytes{0x8A, 0x00}));
    EXPECT_EQ(encodeText("ab", tableOf({{0x41, "a"}, {0x42, "b"}}), nullptr, 0, true), (Bytes{0x41, 0x42, 0x00}));
}

TEST(EncodeText, HighestByteWinsAmongEqualEntries)
{
    // Both bytes spell "x"; the higher byte 0xE0 is chosen, as in the reference, which scans bytes
    // from 0xFF down.
    EXPECT_EQ(encodeText("x", tableOf({{0x30, "x"}, {0xE0, "x"}}), nullptr, 0, true), (Bytes{0xE0, 0x00}));
}

TEST(EncodeText, UnmatchedCharactersAreDropped)
{
    const auto table = tableOf({{0x41, "a"}});
    // Characters that no entry covers are skipped, so only the terminator remains, or nothing when
    // the terminator is off.
    EXPECT_EQ(encodeText("#%&", table, nullptr, 0, true), (Bytes{0x00}));
    EXPECT_EQ(encodeText("#%&", table, nullptr, 0, false), Bytes{});
    EXPECT_EQ(encodeText("a…a", table, nullptr, 0, false), (Bytes{0x41, 0x41})) << "a multi-byte character goes whole";
    EXPECT_EQ(encodeText("abc", TextTable{}, nullptr, 0, true), (Bytes{0x00})) << "an empty table drops everything";
}

TEST(EncodeText, EntryZeroIsNeverUsed)
{
    // 0x00 is the terminator, so it is never emitted as text even when the table gives it a
    // spelling; the reference's byte scan likewise stops at 1.
    EXPECT_EQ(encodeText("q", tableOf({{0x00, "q"}}), nullptr, 0, false), Bytes{});
}

TEST(EncodeText, MaxLengthOnlyShrinks)
{
    // "abc" is longest; after "ab" only "c" remains, so the 2-character limit never comes back.
    const auto table = tableOf({{0x10, "abc"}, {0x11, "a"}, {0x12, "b"}, {0x13, "c"}, {0x14, "ca"}});
    // Trace: "abc" takes 0x10, then the remaining "ca" takes 0x14 as one pair rather than "c" and
    // then "a".
    EXPECT_EQ(encodeText("abcca", table, nullptr, 0, false), (Bytes{0x10, 0x14}));
}

TEST(EncodeText, KeywordsOnlyWhereTheTableHasNoEntry)
{
    KeywordList keywords;
    keywords.set(5, "Rose");
    keywords.set(6, "a");
    const auto table = tableOf({{0x41, "a"}, {0xFF, " "}});
    // "a" has a table entry, so it encodes as 0x41 although keyword 6 is also "a"; at each length
    // the table is tried before keywords. "Rose" has no table entry and becomes 0x18 followed by
    // index 5.
    EXPECT_EQ(encodeText("a Rose", table, &keywords, 0, true), (Bytes{0x41, 0xFF, 0x18, 0x05, 0x00}));
    EXPECT_EQ(encodeText("Rose", table, nullptr, 0, true), (Bytes{0x00})) << "no list, no keyword";
    // The terminator is off here, so the trailing 0x00 is the keyword index, not an end marker.
    EXPECT_EQ(encodeText(KeywordList::kPlaceholder, table, &keywords, 0, false), (Bytes{0x18, 0x00}))
        << "entry 0 comes only from the placeholder itself";
}

TEST(EncodeText, FingerCodeCarriesTheParameter)
{
    const auto table = tableOf({{0x16, "[F]"}, {0x41, "a"}});
    // Each [F], byte 0x16, is followed by the given parameter 0x7C.
    EXPECT_EQ(encodeText("[F]a[F]", table, nullptr, 0x7C, true), (Bytes{0x16, 0x7C, 0x41, 0x16, 0x7C, 0x00}));
}

// The encoding rule written out as plainly as it is specified, to check the indexed encoder against.
Bytes referenceEncode(std::string_view text, const TextTable &table, const KeywordList *keywords, std::uint8_t finger)
{
    Bytes out;
    // maxLength starts at the longest table or keyword entry and is clamped to the remaining text
    // on every pass, so it only ever shrinks.
    std::size_t maxLength = table.longestEntry();
    if (keywords)
        maxLength = std::max(maxLength, keywords->longestEntry());
    while (!text.empty()) {
        maxLength = std::min(maxLength, text.size());
        bool matched = false;
        // Lengths are tried longest first. At each length, table bytes 0xFF down to 1 are checked,
        // then keyword indices 0 to 255. So a longer match always wins, the table wins over
        // keywords at equal length, and the highest byte wins among table entries.
        for (std::size_t length = maxLength; length >= 1 && !matched; --length) {
            const auto candidate = text.substr(0, length);
            for (int byte = 0xFF; byte >= 1 && !matched; --byte)
                if (table[static_cast<std::uint8_t>(byte)] == candidate) {
                    out.push_back(static_cast<std::uint8_t>(byte));
                    // Only the table byte 0x16 takes the finger parameter; keyword matches never
                    // do.
                    if (byte == 0x16)
                        out.push_back(finger);
                    matched = true;
                }
            for (int k = 0; keywords && !matched && k < 256; ++k)
                if ((*keywords)[static_cast<std::uint8_t>(k)] == candidate) {
                    out.push_back(0x18);
                    out.push_back(static_cast<std::uint8_t>(k));
                    matched = true;
                }
            if (matched)
                text.remove_prefix(length);
        }
        // An unmatched start drops one byte. The random texts are plain ASCII, so this is the same
        // as dropping one character.
        if (!matched)
            text.remove_prefix(1);
    }
    // The reference always terminates, so it is compared only with calls made with the terminator
    // on.
    out.push_back(0);
    return out;
}

TEST(EncodeText, IndexedEncoderMatchesTheRuleOnRandomTables)
{
    // The fixed seed makes all 300 rounds reproducible.
    std::mt19937 random(3);
    // Words of 1 to maxLength characters drawn from a, b and c overlap often, which exercises the
    // longest-match and tie rules.
    auto word = [&](std::size_t maxLength) {
        std::string w(1 + random() % maxLength, 'a');
        for (auto &c : w)
            c = static_cast<char>('a' + random() % 3);
        return w;
    };
    for (int round = 0; round < 300; ++round) {
        TextTable table;
        for (int i = 0; i < 12; ++i)
            table.set(static_cast<std::uint8_t>(random() % 256), word(4));
        KeywordList keywords;
        // Keywords reach 6 characters, past the table's 4, so the keyword list can raise the
        // starting length.
        for (int i = 0; i < 6; ++i)
            keywords.set(static_cast<std::uint8_t>(random() % 256), word(6));
        // No entry contains "z", so every text has at least one dropped character between two
        // random runs.
        const std::string text = word(40) + "z" + word(40);
        // Even rounds pass the keyword list and odd rounds pass none.
        const bool withKeywords = round % 2 == 0;
        ASSERT_EQ(encodeText(text, table, withKeywords ? &keywords : nullptr, 9, true),
                  referenceEncode(text, table, withKeywords ? &keywords : nullptr, 9))
            << "round " << round;
    }
}

TEST(RawByteEscapes, EveryByteHasAWrittenFormThatEncodesBack)
{
    const auto table = tableOf({{0x41, "a"}, {0x16, "[F]"}, {0xFF, " "}});
    const Bytes bytes{0x41, 0x14, 0x41, 0xE1, 0x00};
    // Bytes with no entry (0x14, 0xE1) decode as hex in braces. decodeString stops at 0x00, while
    // decodeFixed reads all five bytes and escapes the 0x00 as well.
    EXPECT_EQ(decodeString(bytes, 0, table), "a{14}a{E1}");
    EXPECT_EQ(decodeFixed(bytes, 0, 5, table), "a{14}a{E1}{00}");
    EXPECT_EQ(encodeText("a{14}a{e1}", table, nullptr, 0, true), (Bytes{0x41, 0x14, 0x41, 0xE1, 0x00}))
        << "either case";

    KeywordList keywords; // every keyword empty
    const auto dialogue = decodeDialogue(Bytes{0x18, 0x07, 0x41, 0x00}, 0, tableOf({{0x41, "a"}}), keywords);
    EXPECT_EQ(dialogue.text, "{18}{07}a") << "a keyword with no text keeps both bytes";
    EXPECT_EQ(encodeText(dialogue.text, table, &keywords, 3, true), (Bytes{0x18, 0x07, 0x41, 0x00}));
    // With an empty table, both 0x16 and its parameter come out as escapes, yet the parameter is
    // still reported.
    const auto finger = decodeDialogue(Bytes{0x16, 0x05, 0x00}, 0, TextTable{}, keywords);
    EXPECT_EQ(finger.text, "{16}{05}");
    EXPECT_EQ(finger.fingerParameter, 5);

    // Braces that do not hold exactly two hex digits are not escapes. Their characters go through
    // the table as usual, so only "1" survives as 0x41.
    const std::pair<const char *, Bytes> notEscapes[] = {{"{1}", {0x41}}, {"{1G}", {0x41}}, {"{123}", {0x41}}};
    for (const auto &[text, expected] : notEscapes)
        EXPECT_EQ(encodeText(text, tableOf({{0x41, "1"}}), nullptr, 0, false), expected) << text;

    // Any image decodes and encodes back to its own bytes, whatever the table lacks.
    std::mt19937 random(7);
    TextTable sparse;
    // Entries exist for every third byte from 1, so most random bytes need escapes.
    for (int byte = 1; byte < 256; byte += 3)
        sparse.set(static_cast<std::uint8_t>(byte), "<" + std::to_string(byte) + ">");
    for (int round = 0; round < 200; ++round) {
        Bytes text(1 + random() % 40);
        for (auto &byte : text)
            byte = static_cast<std::uint8_t>(1 + random() % 255);
        text.push_back(0x00);
        // A nullopt finger parameter keeps 0x16 a plain byte. decodeString treats it the same way,
        // so the bytes come back unchanged.
        ASSERT_EQ(encodeText(decodeString(text, 0, sparse), sparse, nullptr, std::nullopt, true), text);
    }
}

TEST(EncodeText, ReportsTheCharactersItDrops)
{
    std::string dropped;
    // ö and € are multi-byte characters and are reported whole, together with the unmatched b.
    EXPECT_EQ(encodeText("aöb€a", tableOf({{0x41, "a"}}), nullptr, 0, true, &dropped), (Bytes{0x41, 0x41, 0x00}));
    EXPECT_EQ(dropped, "öb€");
}

TEST(EncodeText, FingerParameterOnlyWhereGiven)
{
    const auto table = tableOf({{0x41, "a"}, {0x16, "[F]"}});
    EXPECT_EQ(encodeText("a[F]", table, nullptr, 9, true), (Bytes{0x41, 0x16, 0x09, 0x00}));
    EXPECT_EQ(encodeText("a[F]", table, nullptr, std::nullopt, true), (Bytes{0x41, 0x16, 0x00}))
        << "in names 0x16 is an ordinary byte";
}

TEST(FingerParameter, ParsedAsClampedHex)
{
    // Leading spaces are skipped and parsing stops at the first non-hex character. Input that
    // yields no hex value, or is negative, gives 0, and values above 0xFF are clamped to 0xFF.
    const std::pair<const char *, int> cases[] = {{"5", 5},  {"  1f", 0x1F}, {"zz", 0},      {"", 0},
                                                  {"-3", 0}, {"1FF", 0xFF},  {"ab cd", 0xAB}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseFingerParameter(text), value) << text;
}

TEST(DecodeString, StopsAtTheTerminatorOrTheBufferEnd)
{
    const auto table = tableOf({{0x41, "a"}, {0x3C, "in"}, {0x16, "[F]"}});
    const Bytes bytes{0x41, 0x3C, 0x16, 0x00, 0x41, 0x41};
    // Decoding ends at the 0x00, so the two bytes after it are not read.
    EXPECT_EQ(decodeString(bytes, 0, table), "ain[F]") << "0x16 is an ordinary byte here";
    EXPECT_EQ(decodeString(bytes, 4, table), "aa") << "no terminator: ends with the buffer";
    EXPECT_EQ(decodeString(bytes, 6, table), "");
    EXPECT_EQ(decodeString(bytes, 1 << 20, table), "") << "a pointer past the end";
    EXPECT_EQ(decodeString(bytes, -5, table), "");
}

TEST(DecodeFixed, ReadsExactlyCountBytes)
{
    const auto table = tableOf({{0x41, "a"}, {0x00, "_"}, {0xFF, " "}});
    const Bytes bytes{0x41, 0x00, 0x41, 0xFF, 0xFF, 0xFF};
    // decodeFixed does not stop at 0x00; it decodes it through the table like any other byte.
    EXPECT_EQ(decodeFixed(bytes, 0, 6, table), "a_a   ");
    EXPECT_EQ(decodeFixed(bytes, 4, 6, table), "  ") << "clipped at the buffer end";
}

TEST(DecodeDialogue, ControlCodes)
{
    const auto table = tableOf({{0x41, "a"}, {0x16, "[F]"}});
    KeywordList keywords;
    keywords.set(3, "Rose");
    const auto decoded =
        decodeDialogue(Bytes{0x41, 0x16, 0x02, 0x18, 0x03, 0x16, 0x05, 0x00, 0x41}, 0, table, keywords);
    EXPECT_EQ(decoded.text, "a[F]Rose[F]");
    EXPECT_EQ(decoded.fingerParameter, 5) << "the last finger parameter";

    EXPECT_EQ(decodeDialogue(Bytes{0x16, 0x05, 0x00}, 0, table, keywords).fingerParameter, 5);
    // Text with no finger code reports no parameter.
    EXPECT_FALSE(decodeDialogue(Bytes{0x41, 0x00}, 0, table, keywords).fingerParameter);
    EXPECT_EQ(decodeDialogue(Bytes{0x18, 0x00}, 0, table, keywords).text, KeywordList::kPlaceholder);

    const auto cut = decodeDialogue(Bytes{0x41, 0x16}, 0, table, keywords);
    EXPECT_EQ(cut.text, "a") << "a code whose parameter lies past the end stops";
    EXPECT_FALSE(cut.fingerParameter);
    // With no terminator, decoding runs to the end of the buffer.
    EXPECT_EQ(decodeDialogue(Bytes{0x41, 0x41, 0x41}, 0, table, keywords).text, "aaa");
}

TEST(KeywordListBuild, HoldsThePlaceholderAndTheNames)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    // Keywords are read from the sample image; index 0 is always the placeholder rather than a
    // name from the image.
    const auto keywords = KeywordList::build(image, test::shippedDteTable());
    EXPECT_EQ(keywords[0], KeywordList::kPlaceholder);
    EXPECT_EQ(keywords[1], "Potion");
    EXPECT_EQ(keywords[241], "Wild Rose");
    EXPECT_EQ(keywords[255], "Ice Lord");
}

TEST(DecodeName, PointersPastTheEndGiveEmptyNames)
{
    // A zeroed image that ends at 0x28220 fits only a few name pointers. Both calls must give
    // empty names rather than read out of range.
    std::vector<std::uint8_t> bytes(0x28220, 0);
    bytes[0x28212] = 0xFF; // pointer 1 -> 0x20010 + 0xFFFF, past the end
    bytes[0x28213] = 0xFF;
    const RomImage image(std::move(bytes), "cut.nes");
    EXPECT_EQ(decodeName(image, 1, test::shippedDteTable()), "");
    EXPECT_EQ(decodeName(image, 200, test::shippedDteTable()), "") << "the table itself cut off";
}

TEST(Codec, SampleNamesRoundTripThroughTheShippedTable)
{
    const auto &table = test::shippedDteTable();
    // Each string must decode back to itself through the shipped table, including the bracketed
    // name and the punctuation.
    for (const char *text : {"Phoenix Down", "Mythril Sword", "[book]Fire", "The king's letter: 99 gil!"}) {
        const auto bytes = encodeText(text, table, nullptr, 0, true);
        EXPECT_EQ(decodeString(bytes, 0, table), text);
    }
    // Nine characters fit in fewer than nine bytes only if two-character entries are chosen.
    EXPECT_LT(encodeText("the thing", table, nullptr, 0, false).size(), 9u) << "pairs are used";
}

} // namespace
} // namespace talvek
