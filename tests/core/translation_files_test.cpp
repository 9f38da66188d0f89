/*
 * Checks the two exchange formats for translations: po::write and po::read for gettext PO files,
 * and csv::writeRow and csv::read for CSV. A po::Message holds a context, the original, its
 * translation, its comments and a boolean. po::read returns a Catalog of the kept messages and a
 * count of the fuzzy ones it left out. Broken input throws po::PoError or csv::CsvError with a
 * message that names the line. One test runs gettext's msgfmt on a written file when that tool is
 * installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/text/csv_file.h"
#include "core/text/po_file.h"

namespace talvek {
namespace {

TEST(PoFile, WrittenMessagesReadBackAsTheyWere)
{
    const std::vector<po::Message> messages{
        {"11 3", "Welcome to Altea.\nThe rebels rest here.", "", {"Dialogue 1", "0x10210, 42 bytes"}, false},
        {"0 1", "Potion", "Trank", {"Items"}, false},
        {"8 2", "A \"quoted\" back\\slash {7F}\tand a tab", "", {}, false},
        {"11 4", "Ends in a break\n", "", {}, false},
    };
    const std::string text = po::write(messages, "game.nes");
    // A text with line breaks is written as an empty msgid string, then one quoted string per
    // line, each line but the last ending in the \n escape.
    EXPECT_NE(text.find("msgid \"\"\n\"Welcome to Altea.\\n\"\n\"The rebels rest here.\"\n"), std::string::npos)
        << "a text with line breaks goes one line to a string:\n"
        << text;
    const po::Catalog read = po::read(text);
    // The header entry that write adds has an empty msgid, and read does not return it as a
    // message.
    ASSERT_EQ(read.messages.size(), messages.size()) << "the header entry is not a message";
    for (std::size_t k = 0; k < messages.size(); ++k) {
        EXPECT_EQ(read.messages[k].context, messages[k].context);
        EXPECT_EQ(read.messages[k].original, messages[k].original);
        EXPECT_EQ(read.messages[k].translation, messages[k].translation);
        EXPECT_EQ(read.messages[k].comments, messages[k].comments);
    }
}

TEST(PoFile, ReadsWhatTranslatorsToolsWriteAndRefusesWhatIsBroken)
{
    // The input starts with a byte order mark and uses CR LF before switching to LF. Only the "#."
    // comment is kept, and \141 is the octal escape for 'a'. The "#~" entries are old messages and
    // must not come back as messages.
    const std::string edited = "\xEF\xBB\xBF# translator's comment\r\n"
                               "msgid \"\"\r\n"
                               "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
                               "\r\n"
                               "#. Items\r\n"
                               "#: somewhere\r\n"
                               "msgctxt \"0 1\"\r\n"
                               "msgid \"Pot\"\r\n"
                               "\"ion\"\r\n"
                               "msgstr \"\"\r\n"
                               "\"Tr\\141nk\\nzwei\"\r\n"
                               "\r\n"
                               "#, fuzzy\r\n"
                               "msgctxt \"0 2\"\n"
                               "msgid \"Ether\"\n"
                               "msgstr \"Äther\"\n"
                               "#~ msgctxt \"0 9\"\n"
                               "#~ msgid \"Old\"\n"
                               "#~ msgstr \"Alt\"\n";
    const po::Catalog catalog = po::read(edited);
    ASSERT_EQ(catalog.messages.size(), 1u);
    EXPECT_EQ(catalog.fuzzy, 1) << "a fuzzy message is left out and counted";
    const po::Message &potion = catalog.messages.front();
    EXPECT_EQ(potion.context, "0 1");
    EXPECT_EQ(potion.original, "Potion");
    EXPECT_EQ(potion.translation, "Trank\nzwei") << "strings joined, octal and \\n escapes read";
    EXPECT_EQ(potion.comments, std::vector<std::string>{"Items"});

    // Each pair holds a broken file and the exact error text it must produce, including the number
    // of the offending line.
    const std::pair<const char *, const char *> broken[] = {
        {"msgid \"open\nmsgstr \"\"\n", "line 1: a string without its quotes"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgtext \"c\"\n", "line 3: \"msgtext\" is not a PO keyword"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", "line 2: plural forms are not used in this file"},
        {"msgstr \"b\"\n", "line 1: a msgstr without its msgid"},
        {"msgid \"a\"\n", "line 1: a message without its msgid or msgstr"},
        {"msgid \"a\\q\"\nmsgstr \"\"\n", "line 1: an unknown escape \\q"},
        {"\"stray\"\n", "line 1: a string that continues no msgid, msgstr or msgctxt"},
    };
    for (const auto &[text, refusal] : broken) {
        try {
            (void)po::read(text);
            ADD_FAILURE() << "read: " << text;
        } catch (const po::PoError &error) {
            EXPECT_EQ(std::string(error.what()), refusal) << text;
        }
    }
}

// gettext's own checker accepts the file (skipped where gettext is not installed).
TEST(PoFile, PassesMsgfmtCheck)
{
    // std::system returns non-zero when msgfmt cannot be run, so the test is skipped rather than
    // failed.
    if (std::system("msgfmt --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "msgfmt (gettext) is not installed";
    const auto path = std::filesystem::temp_directory_path() / "talvek-msgfmt-check.po";
    // The two messages share the original "Potion" and differ only in their context, which msgfmt
    // accepts only when each one has its own msgctxt.
    std::ofstream(path, std::ios::binary)
        << po::write({{"11 3", "Line one\nline two", "Zeile eins\nZeile zwei", {"Dialogue 1"}, false},
                      {"0 1", "Potion", "", {"Items"}, false},
                      {"0 2", "Potion", "", {"Items"}, false}},
                     "game.nes");
    const std::string command = "msgfmt --check -o /dev/null '" + path.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(path);
}

TEST(CsvFile, QuotesOnlyWhatNeedsItAndReadsSpreadsheetsBack)
{
    // Only fields holding a comma, a quote or a line break are quoted, and quotes inside them are
    // doubled. Every row ends in CR LF, so an empty last field leaves a trailing comma.
    const std::pair<csv::Row, std::string> rows[] = {
        {{"11", "3", "plain", ""}, "11,3,plain,\r\n"},
        {{"a,b", "say \"hi\"", "two\nlines"}, "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"},
    };
    std::string file;
    for (const auto &[row, text] : rows) {
        EXPECT_EQ(csv::writeRow(row), text);
        file += text;
    }
    // The byte order mark in front must be skipped, or the first field would begin with it.
    const auto read = csv::read("\xEF\xBB\xBF" + file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], rows[0].first);
    EXPECT_EQ(read[1], rows[1].first);

    // LF rows, a last row without its end, a quoted field with CR LF inside, empty fields.
    const auto loose = csv::read("x,,\"l1\r\nl2\"\n,\ny,z");
    ASSERT_EQ(loose.size(), 3u);
    EXPECT_EQ(loose[0], (csv::Row{"x", "", "l1\r\nl2"}));
    EXPECT_EQ(loose[1], (csv::Row{"", ""}));
    EXPECT_EQ(loose[2], (csv::Row{"y", "z"}));

    // A quote still open at the end of the input throws.
    EXPECT_THROW((void)csv::read("a,\"open\nb,c\n"), csv::CsvError);
    try {
        (void)csv::read("a,b\n\"q\"x,c\n");
        ADD_FAILURE();
    } catch (const csv::CsvError &error) {
        EXPECT_EQ(std::string(error.what()), "line 2: text after a closing quote");
    }
}

} // namespace
} // namespace talvek
