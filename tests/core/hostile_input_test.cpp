/*
 * Feeds damaged and hostile input to the ROM reader, release identification, the text-table and
 * palette loaders, the text readers and the record export and import. Each must refuse cleanly or
 * give bounded results. Random data comes from seeded generators, so every run sees the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/image/record_json.h"
#include "core/rom/nes_palette.h"
#include "core/rom/release_identifier.h"
#include "core/rom/rom_file.h"
#include "core/text/keyword_list.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"
#include "test_support.h"

namespace talvek {
namespace {

TEST(HostileInput, FilesTooSmallForTheLayoutOpenButExportRefuses)
{
    test::TempDir dir;
    // Sizes of 0, 1 and one byte short of 0x40010 all still open and are identified as something
    // else. Export throws `ImportError` because the record layout does not fit the image.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(0x40010 - 1)}) {
        const auto image = readRomFile(dir.write("small.nes", std::vector<std::uint8_t>(size, 0x12)));
        ASSERT_TRUE(image) << size;
        EXPECT_EQ(identifyRelease(*image)->text.rfind("Well, whatever you loaded isn't FF2.", 0), 0u) << size;
        EXPECT_THROW((void)exportAllRecords(*image, test::shippedDteTable(), test::codedKinds()), ImportError) << size;
    }
}

#ifndef _WIN32 // a file without read permission: POSIX modes
TEST(HostileInput, UnreadableFile)
{
    // Root bypasses permission bits, so with root the read would succeed and the refusal could not
    // be seen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TempDir dir;
    const auto path = dir.write("locked.nes", test::sampleBytes());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    EXPECT_FALSE(readRomFile(path));
}
#endif

TEST(HostileInput, GarbledTables)
{
    test::TempDir dir;
    std::string garbage(65536, '\0');
    std::mt19937 random(7);
    for (auto &c : garbage)
        c = static_cast<char>(random());
    // `nuls` puts NUL bytes into a key, between lines and into a value. `longLine` holds a 10 MiB
    // value followed by another line.
    const std::string nuls = std::string("4\0=1\n", 5) + std::string(100, '\0') + "8A=\0A\n";
    const std::string longLine = "8A=" + std::string(10 * 1024 * 1024, 'x') + "\n8B=B\n";
    for (const auto &contents : {garbage, nuls, longLine}) {
        const auto table = TextTable::loadFromFile(dir.writeText("t.tbl", contents));
        ASSERT_TRUE(table);
        // Whatever the table holds, encoding "AB" with the last argument true must end with a 0
        // byte.
        const auto bytes = encodeText("AB", *table, nullptr, 0, true);
        EXPECT_EQ(bytes.back(), 0);
    }
    const auto table = TextTable::loadFromFile(dir.writeText("t.tbl", longLine));
    // The 10 MiB value is kept whole, and the line after it is still read.
    EXPECT_EQ((*table)[0x8A].size(), 10u * 1024 * 1024);
    EXPECT_EQ((*table)[0x8B], "B");
}

TEST(HostileInput, ShortPaletteFile)
{
    test::TempDir dir;
    NesPalette palette;
    // Five bytes make one whole RGB entry and two bytes left over. Entry 1 must stay at its
    // default rather than take those two bytes.
    ASSERT_TRUE(palette.loadFromFile(dir.write("p.pal", {1, 2, 3, 4, 5})));
    EXPECT_EQ(palette.rgb(0), (RgbColor{1, 2, 3}));
    EXPECT_EQ(palette.rgb(1), (RgbColor{})) << "a partial entry is not filled";
}

TEST(HostileInput, ImagesWithoutTerminatorsOrWithWildPointers)
{
    std::mt19937 random(11);
    std::vector<std::uint8_t> noise(0x40010);
    for (auto &byte : noise)
        byte = static_cast<std::uint8_t>(random());
    for (const auto &bytes :
         {std::vector<std::uint8_t>(0x40010, 0x8A), std::vector<std::uint8_t>(0x40010, 0xFF), noise}) {
        RomImage image(bytes, "x.nes");
        const auto &dte = test::shippedDteTable();
        const auto keywords = KeywordList::build(image, dte);
        for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group) {
            // A group with no entries is still probed at entry 0, so `max` with 1 keeps the inner
            // loop running at least once.
            const int entries = std::max(kTextGroups[static_cast<std::size_t>(group)].entries, 1);
            for (int n = 0; n < entries; ++n) {
                const auto location = locateTextEntry(image, group, n);
                const auto text = readTextEntry(image, group, location, dte, keywords).text;
                // Decoded text must stay within 30 times `kMaxDecodedBytes`, even when no
                // terminator is ever met.
                EXPECT_LE(text.size(), static_cast<std::size_t>(kMaxDecodedBytes) * 30);
                (void)storedTextLength(image, group, location);
            }
        }
        const auto document = exportAllRecords(image, dte, test::codedKinds());
        importAllRecords(image, document, dte, test::codedKinds());
        // Exporting and importing the same image must leave every byte as it was, including on
        // noise.
        EXPECT_EQ(image.bytes(), bytes) << "export then import changes nothing, whatever the image holds";
    }
}

} // namespace
} // namespace talvek
