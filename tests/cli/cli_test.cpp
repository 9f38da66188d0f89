/*
 * Runs the built talvek-cli program as a child process through the shell and checks its exit code
 * and its merged standard output and error for each subcommand: sample, info, export and import,
 * render, tiles, text, script, merge and textconv, patch check, blame, ips, bps, diff, find and
 * xref, history and revert, tables check and the map commands. Each test makes its own
 * test::TempDir, writes its input files there and calls cli() with paths already wrapped by
 * quoted(). The files the program leaves are then compared with test::sampleBytes() or with a copy
 * changed by hand. Refusals must exit non-zero, mostly with a single line, and must leave the ROM
 * and any OUT path as they were. The tests that need git, msgfmt or tmxrasterizer skip themselves,
 * or skip that check, when the tool is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "core/graphics/png_codec.h"
#include "core/maps/map_picture.h"
#include "core/records/armor_record.h"
#include "core/records/weapon_record.h"
#include "core/rom/checksum.h"
#include "test_support.h"

namespace talvek {
namespace {

// The result of one run. status is the child's exit code, or -1 when it did not exit normally (for
// example, it was killed by a signal). out holds standard output and standard error interleaved,
// because the command line redirects 2>&1.
struct CliRun {
    int status;
    std::string out;
};

// Runs talvek-cli with arguments (shell-quoted by the caller), capturing standard output and error; with a
// time limit, a run still going then is ended (exit 124).
CliRun cli(const std::string &arguments, int seconds = 0)
{
    // With a nonzero limit the call is wrapped in the coreutils timeout command: seconds 20 gives
    // the prefix "timeout 20 ", and a run still going after that is ended with exit code 124.
    const std::string limit = seconds ? "timeout " + std::to_string(seconds) + " " : "";
    // Only the program path from TALVEK_CLI is quoted here. The arguments go to the shell as
    // given, so callers quote every path. The trailing 2>&1 is what lets tests count error lines
    // in out.
    const std::string command = limit + "'" + TALVEK_CLI + "' " + arguments + " 2>&1";
    // popen hands the whole line to the shell and gives the read end of its output; the child runs
    // while the loop below drains the pipe.
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk{};
    // Reads until fread returns 0 at end of stream. Each chunk is appended with the count actually
    // read, so a short last read adds only the bytes that came.
    while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
        out.append(chunk.data(), got);
    // pclose waits for the shell to end and returns a wait status, not an exit code; the macros on
    // the next line turn it into one.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Single quotes make the shell take spaces and other special characters in a path literally, which
// matters because TempDir paths are pasted into command strings.
std::string quoted(const std::string &path)
{
    return "'" + path + "'";
}

// The two checksum lines of info for a file, from zlib's CRC-32.
std::string crcLines(const std::vector<std::uint8_t> &file)
{
    // 64 bytes is enough: "crc32: " plus 8 hex digits plus a newline is 16 characters, the second
    // line is 26, so the text takes 42 bytes and the terminator 43.
    char lines[64];
    // %08x pads each checksum to eight lowercase hex digits, the form info prints, so the
    // expectation can be compared as text.
    std::snprintf(lines, sizeof lines, "crc32: %08x\ncrc32_no_header: %08x\n", crc32Of(file), crc32WithoutHeader(file));
    return lines;
}

// For each sample kind, sample must write a file of the expected size, and info on that file must
// start with the expected size, class, base, prototype flag, both CRC lines and release text.
TEST(CliSample, WritesEachKindAndInfoDescribesIt)
{
    test::TempDir dir;
    // One row per kind: the --kind name, the exact file size sample must write, and the start of
    // info's output, with {crc} marking where the two checksum lines go.
    const struct {
        const char *kind;
        std::size_t size;
        const char *info;
    } cases[] = {
        {"standard", 262160,
         "size: 262160\nclass: ff2\nrom_base: 0x0\nprototype: 0\n{crc}release: This looks like Varn's translation, "
         "v1.03.\n\nEverything is supported for this version.\n"},
        {"combo", 524304, "size: 524304\nclass: combo\nrom_base: 0x40000\nprototype: 0\n{crc}"},
        {"prototype", 262160,
         "size: 262160\nclass: ff2\nrom_base: 0x0\nprototype: 1\n{crc}release: This looks like the prototype cart. "
         "Everything is supported for this version.\n"},
        {"gba", 16777216, "size: 16777216\nclass: gba\nrom_base: 0x0\nprototype: 0\n{crc}release: Ahhh,"},
    };
    for (const auto &c : cases) {
        const auto path = dir.file(std::string(c.kind) + ".nes");
        // Each kind is written to its own file, so the standard one is still there for the
        // comparison after the loop.
        const auto written = cli("sample " + quoted(path) + " --kind " + c.kind);
        ASSERT_EQ(written.status, 0) << written.out;
        EXPECT_EQ(test::readFile(path).size(), c.size);
        const auto info = cli("info " + quoted(path));
        EXPECT_EQ(info.status, 0);
        std::string expected = c.info;
        // "{crc}" is five characters. It is replaced by the lines computed from the file just
        // written, so the expectation follows whatever bytes the sample holds.
        expected.replace(expected.find("{crc}"), 5, crcLines(test::readFile(path)));
        // Only a prefix of info's output is compared. The text that follows a shortened release
        // line (as in the gba case) or follows the CRC lines (in the combo case, which gives no
        // release line) is not checked.
        EXPECT_EQ(info.out.substr(0, expected.size()), expected) << c.kind;
    }
    // Ties the CLI's standard sample to the fixture every other test starts from, so a change in
    // either shows up here first.
    EXPECT_EQ(test::readFile(dir.file("standard.nes")), test::sampleBytes()) << "the CLI writes the tested sample";
}

TEST(CliSample, DefaultMessageAndNoMessage)
{
    test::TempDir dir;
    // A 1000-byte file of zeros is of no known class. Because its content is fixed, both CRC lines
    // are fixed too, and the whole output is compared, including the warning text.
    EXPECT_EQ(cli("info " + quoted(dir.write("odd.nes", std::vector<std::uint8_t>(1000)))).out,
              "size: 1000\nclass: unknown\nrom_base: 0x0\nprototype: 0\ncrc32: 060b1780\ncrc32_no_header: 5401234d\n"
              "release: Well, whatever you loaded isn't FF2.\n\nSAVE AT YOUR OWN RISK!\n");
    const auto other = dir.file("other.gba");
    // resize_file extends the empty file with zero bytes to 0x1000000 bytes, the gba sample's
    // size, under a .gba name; info then finds no release to describe.
    std::filesystem::resize_file(dir.write("other.gba", {}), 0x1000000);
    EXPECT_NE(cli("info " + quoted(other)).out.find("release: none\n"), std::string::npos);
}

// Five failing calls: a missing file, a directory given as a ROM, an unknown --kind, an output in
// a folder that does not exist, and --data pointing at a folder with no tables.
TEST(CliErrors, FailuresExitNonZeroWithOneLine)
{
    test::TempDir dir;
    // The array's initializers run every command before any check, so one failure cannot hide
    // another.
    const CliRun cases[] = {
        cli("info " + quoted(dir.file("missing.nes"))),
        cli("info " + quoted(dir.path().string())),
        cli("sample " + quoted(dir.file("x.nes")) + " --kind nonsense"),
        cli("sample " + quoted(dir.file("no/such/dir/x.nes"))),
        cli("--data " + quoted(dir.path().string()) + " sample " + quoted(dir.file("y.nes"))),
    };
    for (const auto &run : cases) {
        EXPECT_NE(run.status, 0) << run.out;
        // Exactly one newline: a failure is one message line, not a usage dump or a stack of
        // errors.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // Neither refused sample may leave a file behind; y.nes shows that a missing table stops the
    // write before anything is opened for output.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.nes")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("y.nes"))) << "no table found: nothing written";
}

TEST(CliExportImport, RoundTripAndOneChange)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    const auto json = dir.file("data.json");
    // Export with -o writes the JSON to a file. Importing it into the same ROM with -o must give
    // the sample's bytes back exactly, which shows that export and import cover the same fields
    // losslessly.
    ASSERT_EQ(cli("export " + quoted(rom) + " -o " + quoted(json)).status, 0);
    const auto copy = dir.file("copy.nes");
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(json) + " -o " + quoted(copy)).status, 0);
    EXPECT_EQ(test::readFile(copy), test::sampleBytes()) << "export then import changes nothing";

    // Without -o, export prints the document; it must match the file byte for byte, so the two
    // paths share one writer.
    const auto printed = cli("export " + quoted(rom));
    EXPECT_EQ(printed.status, 0);
    const auto written = test::readFile(json);
    EXPECT_EQ(printed.out, std::string(written.begin(), written.end()));

    // A document that names just one field of one record; the other records and fields stay as
    // they are. Without -o, import writes over the ROM itself.
    dir.writeText("change.json", R"({"armor": [{"index": 2, "defense": 300}]})");
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("change.json"))).status, 0);
    auto expected = test::sampleBytes();
    // Defense 300 cannot fit a byte and is stored as 255. 0x30010 + 12 is where this test expects
    // armour 2's defense, the same place the concurrency test below reads for index 2.
    expected[0x30010 + 12] = 255;
    EXPECT_EQ(test::readFile(rom), expected) << "saved over the ROM, clamped as the editor does";
}

TEST(CliExportImport, BadDocumentsFailWithoutWriting)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    // Broken JSON, a string where a number belongs, and an unknown top-level key; each must be
    // refused as a whole.
    const char *documents[] = {"{not json", R"({"armor": [{"index": 1, "defense": "x"}]})", R"({"shoes": 1})"};
    for (const char *document : documents) {
        dir.writeText("bad.json", document);
        const auto run = cli("import " + quoted(rom) + " " + quoted(dir.file("bad.json")));
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // Checked once after all three imports: none of them may have touched a byte of the ROM.
    EXPECT_EQ(test::readFile(rom), test::sampleBytes());
    // A 100-byte file is too small to export from, and the command must say so with a non-zero
    // exit.
    EXPECT_NE(cli("export " + quoted(dir.write("small.nes", std::vector<std::uint8_t>(100)))).status, 0);
}

TEST(CliRender, FontAndSpritePictures)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    // Each render target with the picture height it must have; the height shows that the whole
    // font or sprite sheet was drawn.
    const std::pair<const char *, std::uint32_t> cases[] = {{"font", 80}, {"sprite", 128}};
    for (const auto &[what, height] : cases) {
        const auto png = dir.file(std::string(what) + ".png");
        const auto run = cli("render " + std::string(what) + " " + quoted(rom) + " " + quoted(png));
        ASSERT_EQ(run.status, 0) << run.out;
        const auto bytes = test::readFile(png);
        // 33 bytes is the PNG signature (8) plus a complete IHDR chunk (4 length, 4 type, 13 data,
        // 4 CRC), so the reads below stay inside the file.
        ASSERT_GT(bytes.size(), 33u);
        // The signature's first byte is 0x89, and bytes 1 to 3 spell "PNG".
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        // In IHDR the width is at bytes 16 to 19 and the height at 20 to 23, both big-endian, so
        // the four bytes are shifted together most significant first.
        const std::uint32_t pngHeight = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
        EXPECT_EQ(pngHeight, height) << what;
    }
    // "tiles" is not something render draws, and a 10-byte ROM is too small. Neither may create
    // its picture, which the check on x.png covers for the first.
    EXPECT_NE(cli("render tiles " + quoted(rom) + " " + quoted(dir.file("x.png"))).status, 0);
    EXPECT_NE(cli("render font " + quoted(dir.write("small.nes", std::vector<std::uint8_t>(10))) + " "
                  + quoted(dir.file("y.png")))
                  .status,
              0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

TEST(CliTiles, ExportImportRoundTripAnEditAndRefusals)
{
    test::TempDir dir;
    const auto sample = test::sampleBytes(SampleKind::Combo);
    const auto rom = dir.write("rom.nes", sample);
    const auto png = dir.file("run.png");
    // Font tiles of the combo cart's FF2 half, with a battle palette, 10 to a row (a partial last row).
    ASSERT_EQ(cli("tiles export " + quoted(rom) + " 0x64A10 146 " + quoted(png) + " --columns 10 --palette 3").status,
              0);
    const auto exported = test::readFile(png);
    EXPECT_EQ(exported[25], 3) << "palette-indexed";
    EXPECT_EQ(exported[24], 2) << "two bits per pixel";
    // --no-history writes without a restore point. The PNG holds exactly what was exported, so
    // every byte of the ROM must come back unchanged.
    ASSERT_EQ(cli("tiles import " + quoted(rom) + " 0x64A10 " + quoted(png) + " --no-history").status, 0);
    EXPECT_EQ(test::readFile(rom), sample) << "export then import changes no byte";

    // The same picture written elsewhere: the tiles land there, nothing else moves, OUT gets the result.
    const auto out = dir.file("out.nes");
    // The destination 4096 is decimal, unlike the hex offsets. Each two-bit tile is 16 bytes, so
    // 146 tiles copy 2336 bytes to 4096 through 6431, and the rest of the image must stay as in
    // the sample.
    ASSERT_EQ(cli("tiles import " + quoted(rom) + " 4096 " + quoted(png) + " -o " + quoted(out)).status, 0);
    auto expected = sample;
    std::copy(sample.begin() + 0x64A10, sample.begin() + 0x64A10 + 146 * 16, expected.begin() + 4096);
    EXPECT_EQ(test::readFile(out), expected);
    // --count writes fewer tiles.
    ASSERT_EQ(cli("tiles import " + quoted(rom) + " 4096 " + quoted(png) + " --count 3 -o " + quoted(out)).status, 0);
    expected = sample;
    std::copy(sample.begin() + 0x64A10, sample.begin() + 0x64A10 + 3 * 16, expected.begin() + 4096);
    EXPECT_EQ(test::readFile(out), expected);

    // 146 tiles at 10 a row give 15 rows, which is 150 cells, so --count 151 asks for more cells
    // than the picture has. The combo image ends at 0x80010: 2336 bytes from 0x7FFF0, or 2 tiles
    // (32 bytes) from 0x7FFF8, would run past it.
    const std::string refusals[] = {
        "tiles import " + quoted(rom) + " 0x7FFF0 " + quoted(png),                        // runs past the end
        "tiles import " + quoted(rom) + " 0 " + quoted(dir.write("junk.png", {1, 2, 3})), // not a PNG
        "tiles import " + quoted(rom) + " 0 " + quoted(png) + " --count 151",             // more than its cells
        "tiles export " + quoted(rom) + " 0x7FFF8 2 " + quoted(dir.file("x.png")),        // runs past the end
        "tiles export " + quoted(rom) + " 0 2 " + quoted(dir.file("x.png")) + " --columns 257",
        "tiles export " + quoted(rom) + " 0 2 " + quoted(dir.file("x.png")) + " --palette 128",
    };
    for (const auto &arguments : refusals) {
        const auto run = cli(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    // Each refusal must be caught before anything is written, to the ROM or to a picture.
    EXPECT_EQ(test::readFile(rom), sample) << "no refusal wrote a byte";
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

// With no group, text lists the groups with their entry counts. A group name or number lists one
// entry a line, and a group with an entry number prints that entry's text alone.
TEST(CliText, GroupsEntriesAndOneEntry)
{
    test::TempDir dir;
    const auto rom = quoted(dir.write("rom.nes", test::sampleBytes()));
    const auto groups = cli("text " + rom);
    EXPECT_EQ(groups.status, 0);
    // rfind(prefix, 0) == 0 is a starts-with test: the output must begin with these lines, not
    // merely contain them.
    EXPECT_EQ(groups.out.rfind("0: Items (46)\n1: Weapons (63)\n", 0), 0u);
    // Sixteen lines, one per text group.
    EXPECT_EQ(std::count(groups.out.begin(), groups.out.end(), '\n'), 16);

    const auto items = cli("text " + rom + " Items");
    EXPECT_EQ(items.out.rfind("0: Potion\n1: Hi-Potion\n", 0), 0u);
    // One line per entry, and the count matches the "(46)" shown in the group list.
    EXPECT_EQ(std::count(items.out.begin(), items.out.end(), '\n'), 46);
    // Group 11 is given by number. A single entry is printed with real line breaks, while the
    // listing on the next line escapes them as \n so each entry stays on one line.
    EXPECT_EQ(cli("text " + rom + " 11 1").out, "C1*: We need the Mythril.\nWhere is it?\n") << "real line breaks";
    EXPECT_NE(cli("text " + rom + " 'dialogue 1'").out.find("1: C1*: We need the Mythril.\\nWhere is it?\n"),
              std::string::npos)
        << "one entry a line";
    EXPECT_EQ(cli("text " + rom + " prologue").out.rfind("0: The year is long forgotten.\\n", 0), 0u);
    EXPECT_NE(cli("text " + rom + " Nonsense").status, 0);
    // Entries are numbered from 0, so 46 is one past the last of the 46 items.
    EXPECT_NE(cli("text " + rom + " Items 46").status, 0);
}

std::string asText(const std::vector<std::uint8_t> &bytes)
{
    // Builds a string from file bytes so that find and rfind can search the output file.
    return {bytes.begin(), bytes.end()};
}

// script export chooses PO or CSV from the output's extension, and both formats must cover the
// same texts.
TEST(CliScript, ExportsEveryTextAsPoAndCsv)
{
    test::TempDir dir;
    const auto rom = quoted(dir.write("rom.nes", test::sampleBytes()));
    const auto po = cli("script export " + rom + " " + quoted(dir.file("game.po")));
    ASSERT_EQ(po.status, 0) << po.out;
    const std::string poText = asText(test::readFile(dir.file("game.po")));
    // A PO entry carries translator comments (the group and name, then where the text and its
    // pointer lie and its length) and a msgctxt of "group entry" that import uses to find it
    // again.
    EXPECT_NE(poText.find("#. Items: Potion\n#. text at 0x28610, pointer at 0x28212, 5 bytes\nmsgctxt \"0 0\"\n"
                          "msgid \"Potion\"\nmsgstr \"\"\n"),
              std::string::npos);
    // A multi-line text starts with an empty msgid line and continues with one quoted piece per
    // line, each but the last ending in \n.
    EXPECT_NE(poText.find("msgctxt \"11 1\"\nmsgid \"\"\n\"C1*: We need the Mythril.\\n\"\n\"Where is it?\"\n"),
              std::string::npos)
        << "line breaks as gettext writes them";
    // msgfmt --check is run only where gettext is installed; it confirms that the file is valid
    // PO.
    if (std::system("msgfmt --version > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("msgfmt --check -o /dev/null " + quoted(dir.file("game.po")) + " 2>/dev/null").c_str()),
                  0);
    }

    const auto csv = cli("script export " + rom + " " + quoted(dir.file("game.csv")));
    ASSERT_EQ(csv.status, 0) << csv.out;
    // The first word of each run's report, up to the first space, must be the same for both
    // formats, since both export the same set of texts.
    EXPECT_EQ(po.out.substr(0, po.out.find(' ')), csv.out.substr(0, csv.out.find(' '))) << "the same texts";
    const std::string csvText = asText(test::readFile(dir.file("game.csv")));
    // RFC 4180 style: CRLF line ends, and an empty translation column for a text not yet
    // translated.
    EXPECT_EQ(csvText.rfind("group,entry,name,original,translation\r\n0,0,Potion,Potion,\r\n", 0), 0u);
    // A field holding a line break is quoted, and the break is written as a real newline.
    EXPECT_NE(csvText.find("11,1,Dialogue 1,\"C1*: We need the Mythril.\nWhere is it?\",\r\n"), std::string::npos);

    // Any other extension is refused with a message that names both accepted forms.
    const auto refused = cli("script export " + rom + " " + quoted(dir.file("game.txt")));
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.out.find("neither PO (.po) nor CSV (.csv)"), std::string::npos);
}

TEST(CliScript, ImportsTranslationsBankByBankOrRefusesWritingNothing)
{
    test::TempDir dir;
    const auto romPath = dir.write("rom.nes", test::sampleBytes());
    const auto rom = quoted(romPath);
    // Writes the document under the given name and imports it with --no-history, so that later
    // runs do not depend on restore points; extra flags are appended at the end.
    auto import = [&](const std::string &name, const std::string &text, const std::string &flags = "") {
        dir.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
        return cli("script import " + rom + " " + quoted(dir.file(name)) + " --no-history" + flags);
    };
    const std::string header = "group,entry,name,original,translation\r\n";

    // A translation equal to the original, or left empty, is no change; the import reports this
    // and writes nothing.
    const auto same = import("same.csv", header + "0,0,Potion,Potion,Potion\r\n0,1,Hi-Potion,Hi-Potion,\r\n");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "no text changed; nothing was written\n");
    EXPECT_EQ(test::readFile(romPath), test::sampleBytes());

    // One character the table cannot encode makes the whole import fail with exit 1, even the
    // valid row 0,0 before it. The message names the text by group and entry.
    const auto refused = import("bad.csv", header + "0,0,Potion,Potion,Trank\r\n0,2,Ether,Ether,\xC3\x89ther\r\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "text 0 2: character '\xC3\x89' has no table entry\n");
    EXPECT_EQ(test::readFile(romPath), test::sampleBytes()) << "nothing is written";

    // A PO file with its header entry, a fuzzy entry for text 0 3, and an entry for 0 4 whose
    // msgid differs from what the image now holds.
    const std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                           "#, fuzzy\nmsgctxt \"0 3\"\nmsgid \"Elixir\"\nmsgstr \"Elixier\"\n\n"
                           "msgctxt \"0 4\"\nmsgid \"Antidot\"\nmsgstr \"Gegengift\"\n";
    // Without --force the stale entry is reported rather than written and the fuzzy one is
    // skipped, so the ROM stays as it was even though the exit code is 0.
    const auto stale = import("de.po", po);
    EXPECT_EQ(stale.status, 0);
    EXPECT_NE(stale.out.find("1 fuzzy entry skipped\n"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("text 0 4 changed in the image since export\n"), std::string::npos) << stale.out;
    EXPECT_EQ(test::readFile(romPath), test::sampleBytes());

    // --force writes despite the mismatch; the report names the bank the texts went into.
    const auto forced = import("de.po", po, " --force");
    EXPECT_EQ(forced.status, 0) << forced.out;
    EXPECT_NE(forced.out.find("bank 0x20010: "), std::string::npos) << forced.out;
    // The text command reads the new text back from the ROM as entry 4 of group 0.
    EXPECT_NE(cli("text " + rom + " 0").out.find("4: Gegengift\n"), std::string::npos);

    // A CSV file must start with the header. Without it the first row is refused, and the message
    // names the file and the row.
    const auto noHeader = import("plain.csv", "0,0,Potion,Potion,Trank\r\n");
    EXPECT_NE(noHeader.status, 0);
    EXPECT_NE(noHeader.out.find("plain.csv: row 1: the header group,entry,name,original,translation is missing"),
              std::string::npos)
        << noHeader.out;

    // script space reports the used space of each bank, one line per bank.
    const auto space = cli("script space " + rom);
    EXPECT_EQ(space.status, 0);
    EXPECT_EQ(space.out.rfind("bank 0xC010: used ", 0), 0u) << space.out;
    EXPECT_NE(space.out.find("\nbank 0x2C010: used "), std::string::npos) << space.out;
}

// The sample with armour 1's defense (4) set, one byte.
std::vector<std::uint8_t> sampleWithDefense(int defense)
{
    // Only armour 1's defense byte differs from the sample. The cast keeps the low eight bits, and
    // callers pass 12 and 20.
    auto bytes = test::sampleBytes();
    bytes[static_cast<std::size_t>(armor::recordOffset(1) + armor::Defense)] = static_cast<std::uint8_t>(defense);
    return bytes;
}

// merge takes base, ours and theirs as a git merge driver does. It exits 0 on a clean merge, 1 on
// a conflict and 2 when it cannot merge at all, and it writes OUT only when no conflict remains.
TEST(CliMerge, MergesConflictsAndRefusesAsAMergeDriverMust)
{
    test::TempDir dir;
    const auto base = quoted(dir.write("base.nes", test::sampleBytes()));
    const auto ours = quoted(dir.write("ours.nes", sampleWithDefense(12)));
    auto theirsBytes = test::sampleBytes();
    theirsBytes[static_cast<std::size_t>(weapon::recordOffset(2) + weapon::AttackPower)] = 30;
    const auto theirs = quoted(dir.write("theirs.nes", theirsBytes));
    const auto out = dir.file("out.nes");

    // ours changes armour 1 and theirs changes weapon 2, so the merge takes both, prints nothing
    // and exits 0.
    const auto clean = cli("merge " + base + " " + ours + " " + theirs + " -o " + quoted(out));
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "") << "a clean merge prints nothing";
    const auto merged = test::readFile(out);
    ASSERT_EQ(merged.size(), theirsBytes.size());
    EXPECT_EQ(merged[static_cast<std::size_t>(armor::recordOffset(1) + armor::Defense)], 12);
    EXPECT_EQ(merged[static_cast<std::size_t>(weapon::recordOffset(2) + weapon::AttackPower)], 30);

    std::filesystem::remove(out);
    const auto other = quoted(dir.write("other.nes", sampleWithDefense(20)));
    // Both sides change the same field from 4 to different values, so the merge exits 1 with one
    // conflict line and writes no output.
    const auto conflict = cli("merge " + base + " " + ours + " " + other + " -o " + quoted(out));
    EXPECT_EQ(conflict.status, 1);
    EXPECT_EQ(conflict.out, "conflict armor 1 \"Leather Helm\": defense 4 -> 12 | 20\n");
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written while conflicts remain";
    // --prefer theirs settles each conflict for theirs: the same conflict line is still printed,
    // but the merge exits 0 and writes theirs' value.
    const auto preferred = cli("merge " + base + " " + ours + " " + other + " -o " + quoted(out) + " --prefer theirs");
    EXPECT_EQ(preferred.status, 0);
    EXPECT_EQ(preferred.out, conflict.out);
    EXPECT_EQ(test::readFile(out), sampleWithDefense(20));

    const auto combo = quoted(dir.write("combo.nes", test::sampleBytes(SampleKind::Combo)));
    // A combo image is a different size from the base, so no field-by-field merge is possible and
    // the exit code is 2.
    const auto refused = cli("merge " + base + " " + ours + " " + combo + " -o " + quoted(out));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("differ in size"), std::string::npos) << refused.out;

    // textconv prints one line per field for git's diff. The changed defense appears as its own
    // line.
    const auto text = cli("textconv " + ours);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("\narmor 1 \"Leather Helm\": defense 12\n"), std::string::npos);
}

TEST(CliMerge, GitDiffsAndMergesHacksThroughTheDriver)
{
    if (std::system("git --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "git is not installed";
    test::TempDir dir;
    dir.write("base.nes", test::sampleBytes());
    dir.write("ours.nes", sampleWithDefense(12));
    auto theirs = test::sampleBytes();
    theirs[static_cast<std::size_t>(weapon::recordOffset(2) + weapon::AttackPower)] = 30;
    dir.write("theirs.nes", theirs);
    dir.write("other.nes", sampleWithDefense(20));
    const std::string program = TALVEK_CLI;
    // The README's lines: .gitattributes and the two git config entries.
    auto run = [&](const std::string &commands) {
        const std::string script = "cd " + quoted(dir.path().string()) + " && " + commands + "\n";
        dir.write("step.sh", std::vector<std::uint8_t>(script.begin(), script.end()));
        return std::system(
            ("bash " + quoted(dir.file("step.sh")) + " > " + quoted(dir.file("git.log")) + " 2>&1").c_str());
    };
    // Builds a repository whose .gitattributes sends *.nes through the talvek textconv and merge
    // driver. The driver gets base (%O), ours (%A) and theirs (%B) and writes its result over %A.
    // The branches ours and clash hold ours' change; theirs and other start from the base commit,
    // ours~1.
    ASSERT_EQ(run("git init -q repo && cd repo && git config user.email tester@example.org"
                  " && git config user.name Tester && git config commit.gpgsign false"
                  " && echo '*.nes diff=talvek merge=talvek' > .gitattributes"
                  " && git config diff.talvek.textconv \"'"
                  + program
                  + "' textconv\""
                    " && git config merge.talvek.driver \"'"
                  + program
                  + "' merge %O %A %B -o %A\""
                    " && cp ../base.nes game.nes && git add . && git commit -qm base"
                    " && git checkout -qb ours && cp ../ours.nes game.nes && git commit -qam ours && git branch clash"
                    " && git checkout -qb theirs ours~1 && cp ../theirs.nes game.nes && git commit -qam theirs"
                    " && git checkout -qb other ours~1 && cp ../other.nes game.nes && git commit -qam other"),
              0);

    // Because of textconv, git diff shows changed fields as text lines instead of "binary files
    // differ".
    ASSERT_EQ(run("cd repo && git diff ours~1 theirs -- game.nes > ../diff.txt"), 0)
        << asText(test::readFile(dir.file("git.log")));
    const auto diff = test::readFile(dir.file("diff.txt"));
    const std::string diffText(diff.begin(), diff.end());
    EXPECT_NE(
        diffText.find("\n-weapons 2 \"Iron Knife\": attack_power 8\n+weapons 2 \"Iron Knife\": attack_power 30\n"),
        std::string::npos)
        << diffText;

    // A merge touching different fields goes through the driver cleanly, and the file then holds
    // both changes.
    EXPECT_EQ(run("cd repo && git checkout -q ours && git merge -q --no-edit theirs"), 0)
        << asText(test::readFile(dir.file("git.log")));
    const auto merged = test::readFile(dir.file("repo/game.nes"));
    ASSERT_EQ(merged.size(), theirs.size());
    EXPECT_EQ(merged[static_cast<std::size_t>(armor::recordOffset(1) + armor::Defense)], 12);
    EXPECT_EQ(merged[static_cast<std::size_t>(weapon::recordOffset(2) + weapon::AttackPower)], 30);

    // clash and other change the same defense differently, so the driver exits non-zero and git
    // stops the merge.
    EXPECT_NE(run("cd repo && git checkout -q clash && git merge -q --no-edit other"), 0) << "a conflict stops git";
    const auto log = asText(test::readFile(dir.file("git.log")));
    EXPECT_NE(log.find("conflict armor 1 \"Leather Helm\": defense 4 -> 12 | 20"), std::string::npos) << log;
    ASSERT_EQ(run("cd repo && git status --porcelain > ../status.txt"), 0);
    // git marks the file UU (unmerged on both sides). The driver wrote nothing, so %A still holds
    // ours' bytes.
    EXPECT_NE(asText(test::readFile(dir.file("status.txt"))).find("UU game.nes"), std::string::npos);
    EXPECT_EQ(test::readFile(dir.file("repo/game.nes")), sampleWithDefense(12)) << "ours stays for the user";
}

TEST(CliPatchCheck, ChangesCollisionsAndAPatchForAnotherRom)
{
    test::TempDir dir;
    const auto rom = quoted(dir.write("rom.nes", test::sampleBytes()));
    // Each call writes the wanted bytes to modified.nes, over the previous one, and diffs it
    // against the sample. The patch format follows the name's extension.
    auto make = [&](const std::string &name, const std::vector<std::uint8_t> &bytes) {
        const auto modified = quoted(dir.write("modified.nes", bytes));
        const std::string kind = name.ends_with(".bps") ? "bps" : "ips";
        EXPECT_EQ(cli(kind + " create " + rom + " " + modified + " " + quoted(dir.file(name))).status, 0);
        return quoted(dir.file(name));
    };
    auto attack = test::sampleBytes();
    attack[static_cast<std::size_t>(weapon::recordOffset(2) + weapon::AttackPower)] = 30;
    const auto a = make("a.ips", sampleWithDefense(12));
    const auto b = make("b.bps", sampleWithDefense(20));
    const auto c = make("c.ips", attack);
    const auto same = make("same.bps", sampleWithDefense(12));

    // Patches that touch different fields both apply. Each change is listed under its patch's
    // name, and the exit code is 0.
    const auto disjoint = cli("patch check " + rom + " " + a + " " + c);
    EXPECT_EQ(disjoint.status, 0);
    EXPECT_EQ(disjoint.out, "a.ips: armor 1 \"Leather Helm\": defense 4 -> 12\n"
                            "c.ips: weapons 2 \"Iron Knife\": attack_power 8 -> 30\n");

    // a.ips and b.bps set the same defense to 12 and 20, which is a collision and exit 1.
    // same.bps, which agrees with a.ips, is listed among them as well.
    const auto colliding = cli("patch check " + rom + " " + a + " " + b + " " + same);
    EXPECT_EQ(colliding.status, 1);
    EXPECT_NE(colliding.out.find("\ncollision armor 1 \"Leather Helm\" defense: a.ips 12, b.bps 20, same.bps 12\n"),
              std::string::npos)
        << colliding.out;
    // Two patches writing the same value are reported with "(same value)" but still exit 0.
    const auto agreeing = cli("patch check " + rom + " " + a + " " + same);
    EXPECT_EQ(agreeing.status, 0) << "the same value from both is no collision";
    EXPECT_NE(agreeing.out.find("collision armor 1 \"Leather Helm\" defense: a.ips 12, same.bps 12 (same value)\n"),
              std::string::npos)
        << agreeing.out;

    // A BPS patch records its source's CRC32, so checking b.bps against the combo image is refused
    // with exit 2, and the message names the patch and the checksum.
    const auto other = quoted(dir.write("other.nes", test::sampleBytes(SampleKind::Combo)));
    const auto refused = cli("patch check " + other + " " + b);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("b.bps: "), std::string::npos);
    EXPECT_NE(refused.out.find("CRC32"), std::string::npos) << refused.out;
}

TEST(CliBlame, TheSaveThatLastChangedAField)
{
    test::TempDir dir;
    const auto rom = quoted(dir.write("rom.nes", test::sampleBytes()));
    // Each save exports the whole armour list, changes the given defenses and imports it back;
    // each import records a restore point, which blame searches.
    auto save = [&](const std::vector<std::pair<int, int>> &defenses) {
        auto armor = nlohmann::ordered_json::parse(cli("export " + rom).out).at("armor");
        for (const auto &[index, defense] : defenses)
            armor[static_cast<std::size_t>(index)]["defense"] = defense;
        const std::string text = nlohmann::ordered_json{{"armor", armor}}.dump();
        const auto json = quoted(dir.write("armor.json", std::vector<std::uint8_t>(text.begin(), text.end())));
        ASSERT_EQ(cli("import " + rom + " " + json).status, 0);
    };
    // Three saves: the first sets armour 1 to 12 and armour 2 to 9, the second sets armour 2 to
    // 15, and the third puts armour 1 back to 4.
    save({{1, 12}, {2, 9}});
    save({{2, 15}});
    save({{1, 4}}); // armour 1 back to its first value
    auto blame = [&](const std::string &arguments) {
        const auto run = cli("blame " + rom + " " + arguments);
        EXPECT_EQ(run.status, 0) << run.out;
        // Restore points carry the time they were made; the pattern turns each timestamp into TIME
        // so the lines can be compared exactly.
        return std::regex_replace(run.out, std::regex(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "), " TIME ");
    };
    // blame names the last save that changed the field (save 3, 12 -> 4), even though the value
    // now equals the one before save 1.
    EXPECT_EQ(blame("armor 1 defense"), "3 TIME defense 12 -> 4\n") << "changed, then changed back";
    EXPECT_EQ(blame("armor 2 defense"), "2 TIME defense 9 -> 15\n") << "the later of two saves";
    // A field no save changed gets this line instead of a save number.
    EXPECT_EQ(blame("armor 3 defense"), "(not changed since the oldest point)\n");
    const auto wrong = cli("blame " + rom + " armor 1 colour");
    EXPECT_NE(wrong.status, 0);
    // A field name the record does not have is refused, and the message names the record and the
    // field.
    EXPECT_NE(wrong.out.find("armor 1 has no value \"colour\""), std::string::npos) << wrong.out;
}

TEST(CliIps, CreateAndApply)
{
    test::TempDir dir;
    const auto original = dir.write("original.nes", test::sampleBytes());
    auto changed = test::sampleBytes();
    // Two changes far apart, one of them near the end of the image, so the patch holds more than
    // one record.
    changed[0x30010] = 99;
    changed[0x3FFFF] ^= 1;
    const auto modified = dir.write("modified.nes", changed);
    const auto patch = dir.file("change.ips");
    ASSERT_EQ(cli("ips create " + quoted(original) + " " + quoted(modified) + " " + quoted(patch)).status, 0);
    const auto out = dir.file("out.nes");
    ASSERT_EQ(cli("ips apply " + quoted(original) + " " + quoted(patch) + " " + quoted(out)).status, 0);
    EXPECT_EQ(test::readFile(out), changed);

    // A file with the IPS header whose contents apply cannot accept, so nothing may be written to
    // the output.
    dir.write("bad.ips", {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 9, 1});
    const auto bad =
        cli("ips apply " + quoted(original) + " " + quoted(dir.file("bad.ips")) + " " + quoted(dir.file("x.nes")));
    EXPECT_NE(bad.status, 0);
    EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.nes"))) << "nothing written";
}

TEST(CliDiff, PrintsEachChangeAndAnswersWithItsExitCode)
{
    test::TempDir dir;
    const auto a = dir.write("a.nes", test::sampleBytes());
    const auto same = dir.write("same.nes", test::sampleBytes());
    const auto identical = cli("diff " + quoted(a) + " " + quoted(same));
    EXPECT_EQ(identical.status, 0);
    EXPECT_EQ(identical.out, "");
    // Equal images print nothing and exit 0; with --json the result is an empty array.
    EXPECT_EQ(cli("diff " + quoted(a) + " " + quoted(same) + " --json").out, "[]\n");

    // A record field, a shared-table entry, a text entry and a range no record covers.
    dir.writeText("change.json", R"({"armor": [{"index": 1, "defense": 12}]})");
    const auto b = dir.file("b.nes");
    // An armour change made through import, then a text rename, a two-byte value and a flipped
    // byte added by hand, one for each kind of difference diff reports.
    ASSERT_EQ(cli("import " + quoted(a) + " " + quoted(dir.file("change.json")) + " -o " + quoted(b)).status, 0);
    auto bytes = test::readFile(b);
    test::renameText(bytes, 0, "Echo Herb", "Xcho Herb");
    // 360 is written little-endian, low byte (0x68) first and then high byte (0x01), so diff reads
    // the two bytes together as one value.
    bytes[0x179F0 + 14] = 360 & 0xFF; // gil amount 7
    bytes[0x179F0 + 15] = 360 >> 8;
    // Byte 3 belongs to no record, so diff can only show it as a raw byte range.
    bytes[3] ^= 1;
    dir.write("b.nes", bytes);
    const auto different = cli("diff " + quoted(a) + " " + quoted(b));
    // Exit 1 means the images differ, 0 that they are equal, and 2 (below) that a file could not
    // be read. The lines come in record order, with the byte ranges last.
    EXPECT_EQ(different.status, 1);
    EXPECT_EQ(different.out, "armor 1 \"Leather Helm\": defense 4 -> 12\n"
                             "gil_amounts 7: 640 -> 360\n"
                             "text 0 7: \"Echo Herb\" -> \"Xcho Herb\"\n"
                             "bytes 0x3-0x3 (1 byte)\n");
    const auto json = cli("diff " + quoted(a) + " " + quoted(b) + " --json");
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"field\": \"defense\""), std::string::npos) << json.out;

    const auto missing = cli("diff " + quoted(a) + " " + quoted(dir.file("none.nes")));
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 1) << missing.out;
}

TEST(CliFindXref, FindTextAndNamesAndListWhereIdsAreUsed)
{
    test::TempDir dir;
    const auto rom = quoted(dir.write("s.nes", test::sampleBytes()));
    // The search ignores case and matches part of a name. One record name and one text entry hold
    // "Bronze Knife", so both are listed.
    const auto found = cli("find " + rom + " 'BRONZE kn'");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "weapons 1 \"Bronze Knife\"\ntext 1 0: Bronze Knife\n");
    // No match is no error: exit 0 and no output.
    const auto nothing = cli("find " + rom + " zzqq");
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "");

    // Item 0x31 in the sample: equipped by character 0, sold in shop 6 and held by chest 116 (a table of the
    // shipped definitions); hexadecimal and decimal alike.
    const auto item = cli("xref " + rom + " item 0x31");
    EXPECT_EQ(item.status, 0);
    EXPECT_EQ(item.out, "characters 0 \"Aldo  \" equipment.right_hand\nshops 6 \"Gatea - Armor\" slots.2.item\n"
                        "treasures 116 contents\n");
    // 49 is 0x31 in decimal, so both forms must give the same listing.
    EXPECT_EQ(cli("xref " + rom + " item 49").out, item.out);
    EXPECT_NE(cli("xref " + rom + " monster 1").out.find("monster_sets 18 3 (formations 18, 82)\n"), std::string::npos);

    // Ids out of range, a non-numeric id and an unknown kind. Each must fail with a message, and
    // none may print a listing.
    for (const char *bad : {"item 0", "item 192", "ai 135", "monster x", "spell 1"}) {
        const auto run = cli("xref " + rom + " " + bad);
        EXPECT_NE(run.status, 0) << bad;
        EXPECT_FALSE(run.out.empty()) << bad;
        EXPECT_EQ(run.out.find("characters"), std::string::npos) << bad;
    }
}

TEST(CliHistory, ImportRecordsRevertRestoresAndHistoryListsThem)
{
    test::TempDir dir;
    const auto rom = dir.write("game.nes", test::sampleBytes());
    EXPECT_EQ(cli("history " + quoted(rom)).out, "") << "no saves yet";
    dir.writeText("one.json", R"({"armor": [{"index": 1, "defense": 12}]})");
    dir.writeText("two.json", R"({"armor": [{"index": 1, "defense": 20}, {"index": 2, "defense": 1}]})");
    // Each plain import records a restore point: the first (point 1) changes one field, and the
    // second (point 2) changes two, shown as "(+1 more)".
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("one.json"))).status, 0);
    const auto afterOne = test::readFile(rom);
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("two.json"))).status, 0);
    // --no-history writes one.json's values again without a point, so the file no longer matches
    // what the history last recorded.
    ASSERT_EQ(cli("import --no-history " + quoted(rom) + " " + quoted(dir.file("one.json"))).status, 0);

    const auto listed = cli("history " + quoted(rom));
    ASSERT_EQ(listed.status, 0);
    // A history line is a point number, two spaces, a timestamp, two spaces and the summary of its
    // changes.
    const std::regex line(R"(\d  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d  .*\n)");
    std::vector<std::string> lines;
    for (std::sregex_iterator it(listed.out.begin(), listed.out.end(), line), end; it != end; ++it)
        lines.push_back(it->str());
    ASSERT_EQ(lines.size(), 2u) << listed.out;
    EXPECT_TRUE(lines[0].starts_with("1  ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("  armor 1 \"Leather Helm\": defense 4 -> 12\n")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("  armor 1 \"Leather Helm\": defense 12 -> 20 (+1 more)\n")) << lines[1];

    // The import without a point changed the file outside the history: revert refuses unless forced.
    const auto refused = cli("revert " + quoted(rom) + " 2");
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.out.find("--force"), std::string::npos) << refused.out;
    // revert N gives the image as it was before save N, so reverting point 2 brings back the bytes
    // written by the first import.
    ASSERT_EQ(cli("revert " + quoted(rom) + " 2 --force").status, 0);
    EXPECT_EQ(test::readFile(rom), afterOne);
    // Going back past the outside change needs force as well; the points' bytes then give the original.
    EXPECT_NE(cli("revert " + quoted(rom) + " 1").status, 0);
    EXPECT_EQ(test::readFile(rom), afterOne);
    ASSERT_EQ(cli("revert " + quoted(rom) + " 1 --force").status, 0);
    EXPECT_EQ(test::readFile(rom), test::sampleBytes());

    // 9 is past the last point, 0 is no point, and x is no number; each is refused with one line
    // and without writing.
    for (const char *number : {"9", "0", "x"}) {
        const auto bad = cli("revert " + quoted(rom) + " " + number);
        EXPECT_NE(bad.status, 0) << number;
        EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 1) << bad.out;
    }
    EXPECT_EQ(test::readFile(rom), test::sampleBytes());

    // A history folder that is a file: history fails with one line, a save warns and goes on.
    const auto other = dir.write("other.nes", test::sampleBytes());
    // A plain file sits where the history folder should be. history fails, but an import warns
    // that no point was recorded and saves anyway.
    dir.writeText("other.nes.history", "a file");
    const auto history = cli("history " + quoted(other));
    EXPECT_NE(history.status, 0);
    EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 1) << history.out;
    const auto saved = cli("import " + quoted(other) + " " + quoted(dir.file("one.json")));
    EXPECT_EQ(saved.status, 0);
    EXPECT_NE(saved.out.find("warning: No restore point was recorded"), std::string::npos) << saved.out;
    EXPECT_EQ(test::readFile(other), afterOne);
}

// Hostile import documents are refused with one line before they cost memory or stack, and nothing is written.
TEST(CliHostileFiles, ImportDocumentsTooLargeDeepOrAmbiguousAreRefused)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    // 17 << 20 is 17 MiB of padding, just over the 16 MiB limit, so the size check must refuse the
    // file before it is parsed.
    std::string large = R"({"armor": [], "padding": ")" + std::string(static_cast<std::size_t>(17 << 20), 'x') + "\"}";
    // Each document with the message its refusal must contain: too large, 50000 levels of nesting
    // against a limit of 256, a number beyond double's range, and a key given twice.
    const struct {
        std::string document;
        std::string message;
    } cases[] = {
        {large, "an import document may have at most 16 MiB"},
        {R"({"armor": )" + std::string(50000, '[') + std::string(50000, ']') + "}", "nested deeper than 256 levels"},
        {R"({"armor": [{"index": 1, "defense": 1e400}]})", "number overflow"},
        {R"({"armor": [{"index": 1, "defense": 12}], "armor": []})", "the key \"armor\" is given twice"},
    };
    for (const auto &c : cases) {
        dir.writeText("bad.json", c.document);
        const auto run = cli("import " + quoted(rom) + " " + quoted(dir.file("bad.json")));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out.substr(0, 300);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out.substr(0, 300);
    }
    EXPECT_EQ(test::readFile(rom), test::sampleBytes());
    // Every refusal comes before any save, so no history folder is created next to the ROM.
    EXPECT_FALSE(std::filesystem::exists(rom + ".history"));
}

// A FIFO where a ROM, a restore point or the history's head should be is refused at once, never waited on.
TEST(CliHostileFiles, AFifoIsNeverWaitedOn)
{
    test::TempDir dir;
    // A FIFO opened for reading would block until a writer comes. The 20-second limit turns a hang
    // into exit 124, which the check for 1 then catches.
    ASSERT_EQ(::mkfifo(dir.file("fifo.nes").c_str(), 0600), 0);
    const auto info = cli("info " + quoted(dir.file("fifo.nes")), 20);
    EXPECT_EQ(info.status, 1) << info.out;

    const auto rom = dir.write("game.nes", test::sampleBytes());
    dir.writeText("one.json", R"({"armor": [{"index": 1, "defense": 12}]})");
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("one.json"))).status, 0);
    // After the first import, FIFOs are placed at the history's head and at a point file's name.
    ASSERT_EQ(::mkfifo(dir.file("game.nes.history/head").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("game.nes.history/00000007.point").c_str(), 0600), 0);
    const auto history = cli("history " + quoted(rom), 20);
    EXPECT_EQ(history.status, 0) << history.out;
    // The point at the FIFO is reported as damaged and skipped, while the real point 1 is still
    // listed.
    EXPECT_NE(history.out.find("00000007.point is damaged and was skipped"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("1  "), std::string::npos) << history.out;
}

TEST(CliHostileFiles, RevertWithoutHistoryRecordsNoPoint)
{
    test::TempDir dir;
    const auto rom = dir.write("game.nes", test::sampleBytes());
    dir.writeText("one.json", R"({"armor": [{"index": 1, "defense": 12}]})");
    ASSERT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("one.json"))).status, 0);
    // --no-history on revert writes the old bytes without recording a point, so the history keeps
    // only the import's one line.
    ASSERT_EQ(cli("revert --no-history " + quoted(rom) + " 1").status, 0);
    EXPECT_EQ(test::readFile(rom), test::sampleBytes());
    const auto listed = cli("history " + quoted(rom));
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
}

// An image written to OUT never silently replaces a file that is not a ROM image; --force says it may.
TEST(CliHostileFiles, AnOutThatIsNoRomIsReplacedOnlyWithForce)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    dir.writeText("same.json", "{}");
    // 40000 bytes is no ROM image size, so each command that writes OUT must refuse to replace it
    // without --force.
    const std::vector<std::uint8_t> video(40000, 0x42);
    const std::string commands[] = {
        "import " + quoted(rom) + " " + quoted(dir.file("same.json")) + " -o ",
        "sample ",
        "tiles import " + quoted(rom) + " 0x24A10 " + quoted(dir.file("font.png")) + " -o ",
    };
    // The PNG the tiles import command reads, with four font tiles from the standard sample.
    ASSERT_EQ(cli("tiles export " + quoted(rom) + " 0x24A10 4 " + quoted(dir.file("font.png"))).status, 0);
    for (const std::string &command : commands) {
        // The video file is written again each round, since --force replaced it in the round
        // before.
        const auto out = dir.write("video.mp4", video);
        const auto refused = cli(command + quoted(out));
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_NE(refused.out.find("video.mp4 exists and is not a ROM image (40000 bytes); give --force to replace it"),
                  std::string::npos)
            << refused.out;
        EXPECT_EQ(test::readFile(out), video);
        ASSERT_EQ(cli(command + quoted(out) + " --force").status, 0) << command;
        // After --force the file is a standard-size image, so the next plain run may replace it
        // without asking.
        EXPECT_EQ(test::readFile(out).size(), 262160u);
        EXPECT_EQ(cli(command + quoted(out)).status, 0) << "a ROM image is replaced as before";
    }
    const auto patch = dir.file("p.ips");
    // A patch from the ROM to itself changes nothing, yet applying it must still refuse to write
    // over the non-ROM file.
    ASSERT_EQ(cli("ips create " + quoted(rom) + " " + quoted(rom) + " " + quoted(patch)).status, 0);
    const auto out = dir.write("video.mp4", video);
    EXPECT_EQ(cli("ips apply " + quoted(rom) + " " + quoted(patch) + " " + quoted(out)).status, 1);
    EXPECT_EQ(test::readFile(out), video);
}

TEST(CliHostileFiles, AFailedSaveNamesTheSystemsReason)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    // Read-only for its owner, so the save fails, and the message must give the system's reason
    // after the path.
    std::filesystem::permissions(rom, std::filesystem::perms::owner_read);
    dir.writeText("one.json", R"({"armor": [{"index": 1, "defense": 12}]})");
    const auto run = cli("import " + quoted(rom) + " " + quoted(dir.file("one.json")));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "talvek-cli: Unable to save to ROM: " + rom + " (the file is read-only)\n");
}

// Imports run at the same time on one ROM wait for each other: every change lands, each with its point.
TEST(CliHostileFiles, ConcurrentImportsLoseNoChange)
{
    test::TempDir dir;
    const auto rom = dir.write("rom.nes", test::sampleBytes());
    for (int round = 0; round < 5; ++round) {
        // New values in every round, so a value left over from an earlier round cannot pass as a
        // result.
        const int a = 10 + round, b = 40 + round;
        dir.writeText("a.json", R"({"armor": [{"index": 1, "defense": )" + std::to_string(a) + "}]}");
        dir.writeText("b.json", R"({"armor": [{"index": 2, "defense": )" + std::to_string(b) + "}]}");
        const std::string import = std::string("'") + TALVEK_CLI + "' import " + quoted(rom) + " ";
        // Both imports start in the background in one subshell, which waits for both; the pipe is
        // closed only after they end.
        const std::string both =
            "(" + import + quoted(dir.file("a.json")) + " & " + import + quoted(dir.file("b.json")) + " & wait) 2>&1";
        FILE *pipe = ::popen(both.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        ::pclose(pipe);
        const auto bytes = test::readFile(rom);
        // Armour 1's defense is expected at +6 and armour 2's at +12; both must hold this round's
        // values, so neither import overwrote the other's change.
        EXPECT_EQ(bytes[0x30010 + 6], a) << "round " << round;
        EXPECT_EQ(bytes[0x30010 + 12], b) << "round " << round;
    }
    const auto listed = cli("history " + quoted(rom));
    // Five rounds of two imports make ten restore points, one line each.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 10) << listed.out;
}

TEST(CliBps, CreateApplyAndRefuseAnotherRom)
{
    test::TempDir dir;
    const auto original = dir.write("original.nes", test::sampleBytes());
    auto changed = test::sampleBytes();
    changed[0x30010] = 99;
    // Copies 0x800 bytes from 0x10010 to 0x20010. BPS can copy from the source, so the patch stays
    // under 100 bytes, which the next check asserts.
    std::copy_n(changed.begin() + 0x10010, 0x800, changed.begin() + 0x20010); // a moved block
    const auto modified = dir.write("modified.nes", changed);
    const auto patch = dir.file("change.bps");
    ASSERT_EQ(cli("bps create " + quoted(original) + " " + quoted(modified) + " " + quoted(patch)).status, 0);
    EXPECT_LT(test::readFile(patch).size(), 100u);
    const auto out = dir.file("out.nes");
    ASSERT_EQ(cli("bps apply " + quoted(original) + " " + quoted(patch) + " " + quoted(out)).status, 0);
    EXPECT_EQ(test::readFile(out), changed);

    // A BPS patch checks its source's CRC32, so applying it to the modified image is refused and
    // no output is written.
    const auto refused = cli("bps apply " + quoted(modified) + " " + quoted(patch) + " " + quoted(dir.file("x.nes")));
    EXPECT_NE(refused.status, 0);
    // The expected text is 53 characters plus the terminator, which fits in 64.
    char both[64];
    std::snprintf(both, sizeof both, "whose CRC32 is %08x; this ROM's CRC32 is %08x", crc32Of(test::sampleBytes()),
                  crc32Of(changed));
    EXPECT_NE(refused.out.find(both), std::string::npos) << refused.out;
    EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.nes"))) << "nothing written";
}

TEST(CliData, DataOptionPointsAtAnotherTableDirectory)
{
    test::TempDir dir;
    const auto out = dir.file("s.nes");
    // --data must come before the subcommand. Pointing it at the shipped data folder must give the
    // same sample as the default.
    const auto run = cli("--data " + quoted(TALVEK_DATA_DIR) + " sample " + quoted(out));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(test::readFile(out), test::sampleBytes());
}

} // namespace
} // namespace talvek

namespace talvek {
namespace {

TEST(CliTables, CheckDefinitionsAndUseAFileBesideTheRom)
{
    test::TempDir dir;
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1); // no user definitions of this machine
    const auto rom = dir.write("game.nes", test::sampleBytes());
    // With no arguments, tables check lists each shipped definition file with its tables.
    const auto shipped = cli("tables check");
    EXPECT_EQ(shipped.status, 0) << shipped.out;
    EXPECT_NE(shipped.out.find("world.json: 9 tables (treasures, map_encounters, world_encounters, encounter_groups, "
                               "battle_slot_odds, map_music, entrances, map_exits, battle_songs)\n"),
              std::string::npos)
        << shipped.out;

    // A definition of 256 one-byte entries at 0x0D10, each read as a hex field named graphic.
    const std::string npcGraphics = R"({"format": "talvek-tables/1", "tables": [{"key": "npc_graphics",
        "title": "NPC graphics", "offset": "0x0D10", "count": 256, "stride": 1, "fields": [{"name": "graphic", "at": 0, "hex": true}]}]})";
    const auto good = dir.writeText("good.json", npcGraphics);
    // Given a ROM as well, the check also reads each table from that image.
    const auto checked = cli("tables check " + quoted(good) + " " + quoted(rom));
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_NE(checked.out.find("good.json: 1 table (npc_graphics)\n"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("game.nes: every table reads\n"), std::string::npos) << checked.out;

    // Each bad file with the message its check must print: broken JSON, a table overlapping a
    // shipped one, an unknown field type, and an unknown list.
    const struct {
        const char *text;
        const char *message;
    } bad[] = {
        {"[1, 2", "bad.json: not a usable JSON document"},
        {R"({"format": "talvek-tables/1", "tables": [{"key": "chests", "title": "C", "offset": "0x0C20", "count": 4,
             "stride": 1, "fields": [{"name": "f", "at": 0}]}]})",
         "bad.json: table \"chests\": byte 0xC20 belongs to the table \"treasures\""},
        {R"({"format": "talvek-tables/1", "tables": [{"key": "t", "title": "T", "offset": "0x100", "count": 4,
             "stride": 1, "fields": [{"name": "f", "at": 0, "type": "u12"}]}]})",
         "bad.json: tables[0] (t).fields[0] (f).type: unknown type \"u12\" (u8, s8, u16 or u24)"},
        {R"({"format": "talvek-tables/1", "tables": [{"key": "t", "title": "T", "offset": "0x100", "count": 4,
             "stride": 1, "fields": [{"name": "f", "at": 0, "list": "colours"}]}]})",
         "bad.json: tables[0] (t).fields[0] (f).list: no list \"colours\""},
    };
    for (const auto &c : bad) {
        const auto file = dir.writeText("bad.json", c.text);
        const auto run = cli("tables check " + quoted(file));
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // One bad file fails the check (exit 1), but the shipped files are still checked and
        // listed.
        EXPECT_NE(run.out.find("world.json: 9 tables"), std::string::npos) << "the good files are still listed";
    }

    // A file beside the ROM adds its table to export, import and diff; a bad one is left out with a warning.
    dir.writeText("game.nes.tables.json", npcGraphics);
    // A definition file named after the ROM adds its table to export, import and diff for that
    // image.
    const auto exported = cli("export " + quoted(rom) + " -o " + quoted(dir.file("game.json")));
    EXPECT_EQ(exported.status, 0) << exported.out;
    auto document = nlohmann::ordered_json::parse(test::readFile(dir.file("game.json")));
    ASSERT_EQ(document["npc_graphics"].size(), 256u);
    // Entry 7 set to 0x2A lands at 0x0D10 + 7 = 0x0D17.
    document["npc_graphics"][7]["graphic"] = 0x2A;
    dir.writeText("edit.json", document.dump());
    const auto before = dir.write("before.nes", test::sampleBytes());
    EXPECT_EQ(cli("import " + quoted(rom) + " " + quoted(dir.file("edit.json"))).status, 0);
    EXPECT_EQ(test::readFile(rom)[0x0D10 + 7], 0x2A);
    // diff takes its definitions from the file beside its first image. before.nes has none, so the
    // change shows as a byte range; with the images swapped it shows as a field, 0x2A being 42.
    EXPECT_EQ(cli("diff " + quoted(before) + " " + quoted(rom)).out, "bytes 0xD17-0xD17 (1 byte)\n")
        << "diff reads the definitions beside its first image";
    EXPECT_EQ(cli("diff " + quoted(rom) + " " + quoted(before)).out, "npc_graphics 7: graphic 42 -> 0\n");

    // A broken definition beside the ROM is left out with a warning; export still succeeds with
    // the shipped tables.
    dir.writeText("game.nes.tables.json", "{");
    const auto warned = cli("export " + quoted(rom));
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(
        warned.out.find("talvek-cli: warning: " + dir.file("game.nes.tables.json") + ": not a usable JSON document"),
        std::string::npos);
    EXPECT_NE(warned.out.find("(the file is left out)"), std::string::npos);
    EXPECT_NE(warned.out.find("\"treasures\""), std::string::npos);
}

// map list names every map and the world's rows; map render draws what the core draws, as a PNG.
TEST(CliMaps, ListAndRenderTheSamplesMaps)
{
    test::TempDir dir;
    const std::string rom = dir.file("s.nes");
    ASSERT_EQ(cli("sample " + quoted(rom)).status, 0);
    const CliRun list = cli("map list " + quoted(rom));
    ASSERT_EQ(list.status, 0) << list.out;
    // 257 lines: one for each of maps 0 to 255 and one for the world's rows.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 257);
    EXPECT_NE(list.out.find("\n9 tilemap 131 tileset 0x93 npcs 0x3F song 0x0C triggers 8\n"), std::string::npos)
        << list.out;
    EXPECT_TRUE(std::regex_search(list.out, std::regex("\nworld rows 256 bytes [0-9]+ of 14910\n$"))) << list.out;

    const std::string png = dir.file("map1.png");
    ASSERT_EQ(cli("map render " + quoted(rom) + " 1 " + quoted(png)).status, 0);
    // The second argument caps the picture's size while it is decoded; 1 << 20 is more than the
    // 512 x 512 map needs.
    const DecodedPng picture = decodePng(test::readFile(png), 1 << 20);
    const RomImage image(test::sampleBytes(), "s.nes");
    NesPalette palette;
    ASSERT_TRUE(palette.loadFromFile(std::string(TALVEK_DATA_DIR) + "/NESPalette.pal"));
    // The same map drawn directly by the core, with the shipped palette; the CLI's PNG must match
    // it.
    const maps::RgbPicture drawn = maps::renderTownMap(image, maps::decodeTownMap(image, 1), palette);
    ASSERT_EQ(picture.width, 512);
    // Every seventh row and fifth column is compared, a spread sample of the picture.
    for (int y = 0; y < 512; y += 7)
        for (int x = 0; x < 512; x += 5)
            ASSERT_EQ(picture.colorAt(x, y), drawn.pixel(x, y)) << x << "," << y;

    const std::string marked = dir.file("marked.png");
    ASSERT_EQ(cli("map render " + quoted(rom) + " 1 " + quoted(marked) + " --overlays").status, 0);
    const DecodedPng withMarkers = decodePng(test::readFile(marked), 1 << 20);
    // The overlays must change more than 200 pixels but less than a quarter of 512 x 512, so the
    // map under them is still visible.
    int differing = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            differing += withMarkers.colorAt(x, y) != drawn.pixel(x, y);
    EXPECT_GT(differing, 200) << "markers and labels over the same picture";
    EXPECT_LT(differing, 512 * 512 / 4);

    // 256 and -1 are outside 0 to 255, and x is not a number; each gets the same message.
    for (const char *bad : {"256", "x", "-1"}) {
        const CliRun refused = cli("map render " + quoted(rom) + " " + bad + " " + quoted(png));
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.out.find("map must be world or a number from 0 to 255"), std::string::npos) << refused.out;
    }
    const std::string gba = dir.file("g.gba");
    ASSERT_EQ(cli("sample " + quoted(gba) + " --kind gba").status, 0);
    // A gba image has no maps for map list to read.
    EXPECT_NE(cli("map list " + quoted(gba)).out.find("does not hold the Final Fantasy II maps"), std::string::npos);
}

TEST(CliMaps, ExportImportDiffAndXrefKnowTheMaps)
{
    test::TempDir dir;
    const std::string rom = dir.file("s.nes");
    ASSERT_EQ(cli("sample " + quoted(rom)).status, 0);
    ASSERT_EQ(cli("export " + quoted(rom) + " -o " + quoted(dir.file("maps.json"))).status, 0);
    auto document = nlohmann::ordered_json::parse(test::readFile(dir.file("maps.json")));
    nlohmann::ordered_json maps;
    maps["world_map"] = document.at("world_map");
    maps["tilemaps"] = document.at("tilemaps");
    // One world cell and one tilemap cell are changed; all other values come back from the export
    // unchanged.
    maps["world_map"][40][17] = 100;
    maps["tilemaps"][3][2][1] = 60;
    {
        std::ofstream out(dir.file("changed.json"));
        out << maps.dump();
    }
    const std::string changed = dir.file("changed.nes");
    const CliRun imported =
        cli("import " + quoted(rom) + " " + quoted(dir.file("changed.json")) + " -o " + quoted(changed));
    ASSERT_EQ(imported.status, 0) << imported.out;
    const CliRun diff = cli("diff " + quoted(rom) + " " + quoted(changed));
    EXPECT_NE(diff.out.find("world_map 40 17: " + document["world_map"][40][17].dump() + " -> 100\n"),
              std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("tilemaps 3 2 1: " + document["tilemaps"][3][2][1].dump() + " -> 60\n"), std::string::npos)
        << diff.out;
    // Importing re-packs the world's rows, which moves bytes, yet diff must report only the two
    // cells and no byte ranges.
    EXPECT_EQ(diff.out.find("bytes"), std::string::npos) << "rows moved by the re-pack are not byte ranges";

    const CliRun xref = cli("xref " + quoted(rom) + " item 1");
    // xref also finds an item in a map's chest and gives its position.
    EXPECT_NE(xref.out.find("\nmap 1 chest 0 at 24,22\n"), std::string::npos) << xref.out;
}

void writeText(const std::string &path, const std::string &text)
{
    // Binary mode writes the text as it is, with no line end translation.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TEST(CliMaps, TiledMapsGoOutAndComeBackThroughTheSameWriter)
{
    test::TempDir dir;
    const std::string rom = dir.file("s.nes");
    ASSERT_EQ(cli("sample " + quoted(rom)).status, 0);
    const std::vector<std::uint8_t> original = test::readFile(rom);
    const std::string tmj = dir.file("world.tmj");
    ASSERT_EQ(cli("map export " + quoted(rom) + " world " + quoted(tmj)).status, 0);
    auto document = nlohmann::ordered_json::parse(test::readFile(tmj));
    // The tileset image is named after the .tmj file and written beside it.
    EXPECT_EQ(document["tilesets"][0]["image"], "world.tileset.png");
    EXPECT_EQ(decodePng(test::readFile(dir.file("world.tileset.png")), 1 << 20).width, 256);

    // Importing an unchanged export writes nothing and records no restore point.
    const CliRun unchanged = cli("map import " + quoted(rom) + " world " + quoted(tmj));
    EXPECT_EQ(unchanged.status, 0) << unchanged.out;
    EXPECT_EQ(test::readFile(rom), original);
    EXPECT_EQ(cli("history " + quoted(rom)).out, "") << "nothing changed, nothing saved";

    // Layer data is row-major and 256 tiles wide, so row 40, column 17 is index 10257. The layer
    // holds Tiled's gids, one more than the tile id.
    const int old = document["layers"][0]["data"][256 * 40 + 17].get<int>();
    // The new gid old % 128 + 1 always names a tile from 0 to 127 that differs from the old one:
    // old 5 (tile 4) becomes tile 5, and old 128 (tile 127) becomes tile 0.
    document["layers"][0]["data"][256 * 40 + 17] = old % 128 + 1;
    writeText(tmj, document.dump());
    ASSERT_EQ(cli("map import " + quoted(rom) + " world " + quoted(tmj)).status, 0);
    const std::string before = dir.file("before.nes");
    writeText(before, std::string(original.begin(), original.end()));
    // diff shows the change as tile ids, the gids minus one.
    EXPECT_NE(cli("diff " + quoted(before) + " " + quoted(rom))
                  .out.find("world_map 40 17: " + std::to_string(old - 1) + " -> " + std::to_string(old % 128)),
              std::string::npos);
    EXPECT_NE(cli("history " + quoted(rom)).out.find("world_map 40 17"), std::string::npos);

    // Map 10's tilemap is map 11's as well.
    const std::string town = dir.file("town.tmj");
    ASSERT_EQ(cli("map export " + quoted(rom) + " 10 " + quoted(town)).status, 0);
    auto map = nlohmann::ordered_json::parse(test::readFile(town));
    // The new gid stays from 1 to 60 and differs from the old gid.
    map["layers"][0]["data"][0] = map["layers"][0]["data"][0].get<int>() % 60 + 1;
    writeText(town, map.dump());
    // Map 10 shares its tilemap with map 11, so without --shared the import exits 1 and names the
    // other map.
    const CliRun declined = cli("map import " + quoted(rom) + " 10 " + quoted(town));
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.out.find("tilemap 0x06 is also used by map 11: give --shared"), std::string::npos)
        << declined.out;
    const std::string shared = dir.file("shared.nes");
    ASSERT_EQ(cli("map import " + quoted(rom) + " 10 " + quoted(town) + " -o " + quoted(shared) + " --shared").status,
              0);
    // With --shared the change is written into tilemap 6, which diff reports.
    EXPECT_NE(cli("diff " + quoted(rom) + " " + quoted(shared)).out.find("tilemaps 6 0 0: "), std::string::npos);
}

// Tiled itself judges the export: its rasterizer draws an exported world exactly as map render does.
TEST(CliMaps, TiledDrawsAnExportedWorldAsMapRenderDoes)
{
    // Tiled's own rasterizer judges the export; without it the test is skipped.
    if (!std::filesystem::exists("/usr/bin/tmxrasterizer"))
        GTEST_SKIP() << "tmxrasterizer (Debian's tiled package) is not installed";
    test::TempDir dir;
    const std::string sample = dir.file("s.nes");
    ASSERT_EQ(cli("sample " + quoted(sample)).status, 0);
    // A random world: runs of random tiles, short enough in bytes to fit the rows' block.
    const std::string random = dir.file("r.nes");
    ASSERT_EQ(cli("export " + quoted(sample) + " -o " + quoted(dir.file("all.json"))).status, 0);
    auto all = nlohmann::ordered_json::parse(test::readFile(dir.file("all.json")));
    // A fixed seed keeps the random world the same on every run.
    std::mt19937 generator(5);
    nlohmann::ordered_json world = nlohmann::ordered_json::array();
    for (int y = 0; y < 256; ++y) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        // Runs of 3 to 32 cells with one random id, cut at the row's end, so that the packed rows
        // fit.
        while (row.size() < 256) {
            const auto id = static_cast<int>(generator() % 128);
            for (int run = 3 + static_cast<int>(generator() % 30); run > 0 && row.size() < 256; --run)
                row.push_back(id);
        }
        world.push_back(row);
    }
    // Only the world map is imported, into a copy; the sample itself stays as it is.
    writeText(dir.file("world.json"), nlohmann::ordered_json{{"world_map", world}}.dump());
    const CliRun imported =
        cli("import " + quoted(sample) + " " + quoted(dir.file("world.json")) + " -o " + quoted(random));
    ASSERT_EQ(imported.status, 0) << imported.out;

    for (const std::string &rom : {sample, random}) {
        const std::string tmj = dir.file("w.tmj");
        ASSERT_EQ(cli("map export " + quoted(rom) + " world " + quoted(tmj)).status, 0);
        ASSERT_EQ(cli("map render " + quoted(rom) + " world " + quoted(dir.file("ours.png"))).status, 0);
        // The offscreen platform needs no display, and --no-smoothing keeps every pixel a tile's
        // own colour, so the two pictures can be compared exactly.
        const std::string rasterize = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing " + quoted(tmj) + " "
                                      + quoted(dir.file("tiled.png")) + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(rasterize.c_str()), 0);
        const DecodedPng ours = decodePng(test::readFile(dir.file("ours.png")), 1 << 25);
        const DecodedPng tiled = decodePng(test::readFile(dir.file("tiled.png")), 1 << 25);
        // 256 tiles of 16 pixels each way give a 4096 x 4096 picture; every pixel must match map
        // render's.
        ASSERT_EQ(tiled.width, 4096);
        ASSERT_EQ(tiled.height, 4096);
        for (int y = 0; y < 4096; ++y)
            for (int x = 0; x < 4096; ++x)
                ASSERT_EQ(tiled.colorAt(x, y), ours.colorAt(x, y)) << rom << " at " << x << "," << y;
    }
}

} // namespace
} // namespace talvek
