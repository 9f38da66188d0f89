/*
 * Checks how TextTable::parse turns table text into a map from one byte to its text, and how it
 * reports the lines it refuses. Each test feeds a string, or a file through loadFromFile, and
 * reads entries back with operator[]; a byte without an entry reads as the empty string. Refused
 * lines are collected in LineIssues by their one-based line number, split into notEntries and
 * notUtf8, and tableLineIssuesMessage turns those lists into the message a user sees. The last
 * test reads the tables shipped in the data directory.
 */
#include <gtest/gtest.h>

#include "core/text/text_table.h"
#include "test_support.h"

namespace talvek {
namespace {

TEST(TextTable, ParsesKeysAsTheGameDoes)
{
    TextTable::LineIssues issues;
    const auto table = TextTable::parse("41=A\r\n4142=X\nzz=Q\nFF\n", &issues);
    EXPECT_EQ(table[0x41], "A") << "CR LF ends the line";
    EXPECT_EQ(table[0x00], "") << "a key without hex digits is no entry";
    EXPECT_EQ(table[0x42], "");
    EXPECT_EQ(table[0xFF], "") << "a line without = is no entry";
    EXPECT_EQ(issues.notEntries, (std::vector<int>{2, 3, 4}));
}

// The conventions of other tools' tables: each line that is not XX=text is reported with its number, never
// read as the text of byte 0x00; comments and empty lines are skipped quietly.
TEST(TextTable, OtherToolsConventionsAreReportedNotMisread)
{
    TextTable::LineIssues issues;
    const auto table =
        TextTable::parse("# comment\n; comment\n\n   \n/FF=<END>\n$41=<A>\n*01=<br>\nFF00=two\n*FE\n8A=A\n", &issues);
    EXPECT_EQ(table[0x00], "");
    EXPECT_EQ(table[0x8A], "A");
    EXPECT_EQ(table[0xFF], "");
    EXPECT_EQ(table[0x41], "");
    EXPECT_EQ(issues.notEntries, (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_TRUE(issues.notUtf8.empty());
    EXPECT_EQ(tableLineIssuesMessage("my.tbl", issues),
              "my.tbl: line 5 and 4 more are not entries of the form XX=text (one byte in hexadecimal, then its "
              "text) and were left out.");
}

TEST(TextTable, ValuesKeepEverythingAfterTheFirstEquals)
{
    // A value runs from the first equals sign to the end of its line and keeps its trailing
    // blanks. "20=a=b " therefore stores "a=b ", and "FF= " stores a single blank.
    const auto table = TextTable::parse("20=a=b \nFF= \n 7f=x\n01=\\n\n");
    EXPECT_EQ(table[0x20], "a=b ");
    EXPECT_EQ(table[0xFF], " ");
    EXPECT_EQ(table[0x7F], "x") << "leading blanks before the key are skipped";
    EXPECT_EQ(table[0x01], "\\n") << "the line break is the two characters backslash, n";
}

TEST(TextTable, LaterLinesWinAndOutOfRangeKeysAreReported)
{
    TextTable::LineIssues issues;
    const auto table =
        TextTable::parse("10=first\n10=second\n100=big\n-1=negative\nFFFFFFFFFFFFFFFFFFFFFF=huge\n", &issues);
    EXPECT_EQ(table[0x10], "second");
    EXPECT_EQ(table[0x00], "");
    EXPECT_EQ(table[0xFF], "");
    EXPECT_EQ(issues.notEntries, (std::vector<int>{3, 4, 5}));
}

TEST(TextTable, CrLfAndCrAndLfEachEndALine)
{
    for (const char *ending : {"\r", "\n", "\r\n"}) {
        TextTable::LineIssues issues;
        const std::string e = ending;
        // The doubled ending makes an empty third line, and the last line has no ending at all.
        // issues must stay empty for all three endings, so neither case may raise a report.
        const auto table = TextTable::parse("41=A" + e + "42=B" + e + e + "43=C", &issues);
        EXPECT_EQ(table[0x41], "A") << "ending " << e.size();
        EXPECT_EQ(table[0x42], "B");
        EXPECT_EQ(table[0x43], "C");
        EXPECT_TRUE(issues.empty());
    }
}

TEST(TextTable, GarbageIsHarmless)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 131) % 256);
    garbage += std::string("\0\0=\0", 4);
    const auto table = TextTable::parse(garbage);
    // No entry can hold more bytes than the whole input, so this bound holds however parse splits
    // the garbage into lines.
    EXPECT_LE(table.longestEntry(), garbage.size());
}

TEST(TextTable, LoadFromFile)
{
    test::TempDir dir;
    EXPECT_FALSE(TextTable::loadFromFile(dir.file("missing.tbl")));
    // loadFromFile gives an empty optional both for a path that does not exist and for a
    // directory.
    EXPECT_FALSE(TextTable::loadFromFile(dir.path().string())) << "a directory is no table";
    const auto table = TextTable::loadFromFile(dir.writeText("t.tbl", "8A=A\n"));
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[0x8A], "A");
}

TEST(TextTable, ByteOrderMarkIsSkipped)
{
    const auto table = TextTable::parse("\xEF\xBB\xBF"
                                        "01=\\n\n8A=A\n");
    EXPECT_EQ(table[0x01], "\\n") << "the first line keeps its key";
    EXPECT_EQ(table[0x00], "");
    EXPECT_EQ(table[0x8A], "A");
}

TEST(TextTable, LinesThatAreNotUtf8AreSkippedAndNamed)
{
    TextTable::LineIssues issues;
    const auto table =
        TextTable::parse("41=A\n\n42=\xE9t\xE9\n43=\xC3\xA9\n44=\xC0\xAF\nno key \xFF\n45=\xED\xA0\x80\n", &issues);
    EXPECT_EQ(table[0x41], "A");
    EXPECT_EQ(table[0x42], "") << "Latin-1 is not read as text";
    EXPECT_EQ(table[0x43], "\xC3\xA9");
    EXPECT_EQ(table[0x44], "") << "an overlong form";
    EXPECT_EQ(table[0x45], "") << "a surrogate";
    EXPECT_EQ(issues.notUtf8, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(issues.notEntries, (std::vector<int>{6})) << "a line without a key is no entry";
    // The brace list fills notUtf8 first and notEntries second, as the UTF-8 wording of the
    // expected message shows.
    EXPECT_EQ(tableLineIssuesMessage("StandardTable.tbl", {{3, 5, 7}, {}}),
              "StandardTable.tbl: line 3 and 2 more are not valid UTF-8 and could not be read.\n"
              "Tables are read as UTF-8; save the file in that encoding.");
    EXPECT_TRUE(TextTable{}.empty());
    EXPECT_FALSE(table.empty());
}

TEST(TextTable, ShippedStandardTablesReadTheGamesLetters)
{
    // The shipped table maps single letters and also two-character pairs, such as 0x3C to "in".
    const auto &dte = test::shippedDteTable();
    EXPECT_EQ(dte[0x8A], "A");
    EXPECT_EQ(dte[0xA4], "a");
    EXPECT_EQ(dte[0x80], "0");
    EXPECT_EQ(dte[0xFF], " ");
    EXPECT_EQ(dte[0x01], "\\n");
    EXPECT_EQ(dte[0x3C], "in");
    EXPECT_EQ(dte[0x6D], "et");
    const auto plain = TextTable::loadFromFile(std::string(TALVEK_DATA_DIR) + "/StandardTable.tbl");
    ASSERT_TRUE(plain);
    // 0x3C is empty in StandardTable.tbl, so the pair entries come only from the table returned by
    // shippedDteTable.
    EXPECT_EQ((*plain)[0x3C], "") << "the plain table holds no pairs";
    EXPECT_EQ((*plain)[0xBD], "z");
}

} // namespace
} // namespace talvek
