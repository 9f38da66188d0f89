/*
 * Tests for reading and saving ROM files on disk. readRomFile loads a file into a RomImage and
 * refuses missing paths, directories, FIFOs and files over kMaxRomFileSize. saveRomFile writes a
 * temporary file, syncs it, renames it over the target and then syncs the folder, and falls back
 * to writing in place when no temporary can be made. Each SaveSteps field (makeTemporary, write,
 * sync, rename, syncFolder, reserve) can be swapped for a lambda that fails or records, so each
 * failure path can be shown to leave the old file whole and no stray temporary behind. A
 * FileSaveResult tests as a bool and carries a reason string, and the last test runs these paths,
 * with history, table and palette loading, inside a folder with a non-ASCII name.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_file.h"
#include "test_support.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

TEST(ReadRomFile, ReadsTheWholeFileByteForByte)
{
    test::TempDir dir;
    const auto bytes = test::sampleBytes(SampleKind::Combo);
    // dir.write returns the path it wrote, which feeds straight into readRomFile. A combo-sized
    // image addresses the game from 0x40000, as the romBase check expects.
    const auto image = readRomFile(dir.write("combo.nes", bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytes(), bytes);
    EXPECT_EQ(image->romBase(), 0x40000);
}

TEST(ReadRomFile, RefusesWhatIsNoRom)
{
    test::TempDir dir;
    EXPECT_FALSE(readRomFile(dir.file("missing.nes")));
    // The directory exists but is not a regular file, so it fails the same way a missing path
    // does.
    EXPECT_FALSE(readRomFile(dir.path().string())) << "a directory";
    const auto huge = dir.file("huge.nes");
    // An empty file is grown with resize_file to one byte past the limit, so the size check runs
    // without writing 32 MiB of real data.
    fs::resize_file(dir.write("huge.nes", {}), kMaxRomFileSize + 1);
    EXPECT_FALSE(readRomFile(huge)) << "over 32 MiB";
    // Shrinking the same file to exactly the limit shows the bound is inclusive.
    fs::resize_file(huge, kMaxRomFileSize);
    EXPECT_TRUE(readRomFile(huge)) << "exactly 32 MiB";
}

TEST(ReadRomFile, EmptyAndOneByteFilesOpenAsUnrecognised)
{
    test::TempDir dir;
    // The same name is rewritten on each pass. Both sizes are below any recognised layout, yet the
    // file still opens, with holdsGameLayout false.
    for (std::size_t size : {0u, 1u}) {
        const auto image = readRomFile(dir.write("small.nes", std::vector<std::uint8_t>(size, 7)));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), static_cast<std::int64_t>(size));
        EXPECT_FALSE(image->holdsGameLayout());
    }
}

#ifndef _WIN32 // POSIX permission bits and symbolic links
TEST(SaveRomFile, ReplacesTheFileAndKeepsItsPermissions)
{
    test::TempDir dir;
    const auto path = dir.write("rom.nes", std::vector<std::uint8_t>(100, 1));
    // An unusual mode (0640) is set so the check after the save tells copied permissions apart
    // from whatever a new file would get by default.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto bytes = test::sampleBytes();
    ASSERT_TRUE(saveRomFile(path, bytes));
    EXPECT_EQ(test::readFile(path), bytes);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Exactly one entry means the temporary was renamed onto rom.nes rather than left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}
#endif

#ifndef _WIN32 // POSIX permission bits and symbolic links
TEST(SaveRomFile, WritesThroughASymbolicLink)
{
    test::TempDir dir;
    const auto target = dir.write("real.nes", {1, 2, 3});
    const auto link = dir.file("link.nes");
    // If the save renamed a temporary over the link path, the link would become a regular file and
    // real.nes would keep its old bytes.
    fs::create_symlink(target, link);
    ASSERT_TRUE(saveRomFile(link, std::vector<std::uint8_t>{4, 5}));
    // The link survives and the target holds the new bytes, so the save resolved the link before
    // replacing anything.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::readFile(target), (std::vector<std::uint8_t>{4, 5}));
}
#endif

TEST(SaveRomFile, ReadOnlyRomIsRefusedAndUntouched)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> old(300, 9);
    const auto path = dir.write("ro.nes", old);
    // With the owner's write bit cleared, the save is refused before any byte of the old file
    // changes.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(saveRomFile(path, test::sampleBytes()));
    EXPECT_EQ(test::readFile(path), old);
}

TEST(SaveRomFile, FailedWriteLeavesTheOldFile)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> old(300, 9);
    const auto path = dir.write("rom.nes", old);
    int calls = 0;
    SaveSteps diskFull;
    // The injected write step puts half the bytes into the temporary's descriptor and then reports
    // failure. The counter shows the save stops after one failed write.
    diskFull.write = [&](int fd, std::span<const std::uint8_t> bytes) {
        ++calls;
        // Half the bytes reach the disk, then it is full.
        (void)platform::writeAll(fd, bytes.first(bytes.size() / 2));
        return false;
    };
    EXPECT_FALSE(saveRomFile(path, test::sampleBytes(), diskFull));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(test::readFile(path), old);
    // The half-written temporary is deleted, and the original stays as it was.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "temporary removed";
}

TEST(SaveRomFile, FailedRenameLeavesTheOldFile)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> old(300, 9);
    const auto path = dir.write("rom.nes", old);
    SaveSteps renameFails;
    // The temporary is fully written but never moved into place. The save must fail and delete it.
    renameFails.rename = [](const std::string &, const std::string &) { return false; };
    EXPECT_FALSE(saveRomFile(path, test::sampleBytes(), renameFails));
    EXPECT_EQ(test::readFile(path), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "temporary removed";
}

TEST(SaveRomFile, SyncsTheFileThenRenamesThenSyncsTheFolder)
{
    // The rename is durable only once the folder's entry is on disk; a folder that cannot be synced does
    // not turn a finished save into a failure.
    test::TempDir dir;
    const auto path = dir.write("rom.nes", std::vector<std::uint8_t>(300, 9));
    std::vector<std::string> steps;
    SaveSteps recording;
    // Each recording step wraps the real platform call and logs its name, so the expected vector
    // fixes the order of the three steps.
    recording.sync = [&](int fd) {
        steps.push_back("sync file");
        return platform::syncFile(fd);
    };
    recording.rename = [&](const std::string &from, const std::string &to) {
        steps.push_back("rename");
        return platform::replaceFile(from, to);
    };
    // The folder sync reports failure on purpose. The save must still succeed because the rename
    // has already happened.
    recording.syncFolder = [&](const std::string &folder) {
        steps.push_back("sync " + folder);
        return false;
    };
    EXPECT_TRUE(saveRomFile(path, test::sampleBytes(), recording));
    // The folder handed to syncFolder is the UTF-8 form of the target's parent directory.
    EXPECT_EQ(steps, (std::vector<std::string>{"sync file", "rename", "sync " + utf8Of(dir.path())}));
    EXPECT_EQ(test::readFile(path), test::sampleBytes());
    // Without injected steps, the platform's own folder sync runs on the same file.
    EXPECT_TRUE(saveRomFile(path, std::vector<std::uint8_t>(5, 1))) << "the real folder sync";
}

TEST(SaveRomFile, WritesInPlaceWhereNoTemporaryFileCanBeMade)
{
    test::TempDir dir;
    const auto path = dir.write("rom.nes", std::vector<std::uint8_t>(0x50000, 9)); // longer than what replaces it
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveSteps noTemporary;
    // EACCES from makeTemporary is the case that sends saveRomFile to the in-place path.
    noTemporary.makeTemporary = [](char *) {
        errno = EACCES; // a folder the user may not write in
        return -1;
    };
    ASSERT_TRUE(saveRomFile(path, test::sampleBytes(), noTemporary));
    // The old file was longer, so equal contents show that the in-place write also cut off the old
    // tail.
    EXPECT_EQ(test::readFile(path), test::sampleBytes());
#ifndef _WIN32 // Windows keeps only a read-only mark, no permission bits
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    // One entry only: the in-place path creates no file of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Once the owner's write bit is cleared, the in-place fallback refuses just as the temporary
    // path does.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_FALSE(saveRomFile(path, std::vector<std::uint8_t>{1}, noTemporary)) << "a read-only ROM stays refused";
    // The in-place fallback needs a file that already exists, so a new name with no temporary
    // possible fails.
    EXPECT_FALSE(saveRomFile(dir.file("new.nes"), std::vector<std::uint8_t>{1}, noTemporary))
        << "only an existing ROM is written in place";
}

TEST(SaveRomFile, UnwritableDirectoryOrMissingFolderFails)
{
    test::TempDir dir;
    // The parent folders do not exist, so no temporary can be created there.
    EXPECT_FALSE(saveRomFile(dir.file("no/such/folder/rom.nes"), std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(saveRomFile(dir.path().string(), std::vector<std::uint8_t>{1})) << "a directory";
}

// A failed save says why, in the system's words where the system gave the reason.
TEST(SaveRomFile, AFailureNamesItsReason)
{
    test::TempDir dir;
    const auto readOnly = dir.write("ro.nes", std::vector<std::uint8_t>(300, 9));
    fs::permissions(readOnly, fs::perms::owner_read);
    SaveSteps diskFull;
    // The write step sets errno to ENOSPC, so the expected reason is that errno's system text.
    diskFull.write = [](int, std::span<const std::uint8_t>) {
        errno = ENOSPC;
        return false;
    };
    // All four saves run while the array is built. Then each result is checked for failure and for
    // its exact reason string.
    const struct {
        FileSaveResult result;
        std::string reason;
    } cases[] = {
        {saveRomFile(readOnly, std::vector<std::uint8_t>{1}), "the file is read-only"},
        {saveRomFile(dir.path().string(), std::vector<std::uint8_t>{1}), "it is not a regular file"},
        {saveRomFile(dir.file("no/such/folder/rom.nes"), std::vector<std::uint8_t>{1}), std::strerror(ENOENT)},
        {saveRomFile(dir.write("full.nes", {1, 2}), std::vector<std::uint8_t>{1}, diskFull), std::strerror(ENOSPC)},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.result);
        EXPECT_EQ(c.result.reason, c.reason);
    }
}

// Written in place, a larger file first reserves its room: when the disk has none, the save is refused with
// the reason and the old file stays whole, its size too. A smaller file is cut only after its bytes are in.
TEST(SaveRomFile, InPlaceAFullDiskLeavesTheOldFileWhole)
{
    test::TempDir dir;
    // The old file is 0x40010 bytes and the replacement 0x80010, so the in-place write must grow
    // the file first.
    const std::vector<std::uint8_t> old(0x40010, 7);
    const auto path = dir.write("rom.nes", old);
    SaveSteps noRoom;
    noRoom.makeTemporary = [](char *) {
        errno = EACCES;
        return -1;
    };
    int writes = 0;
    // For the 0x80010-byte save, this grows the file to 0x80010 / 2 + 0x30000 = 0x70008 bytes,
    // past the old 0x40010, and then fails. The check against old therefore also shows the size is
    // put back.
    noRoom.reserve = [](int fd, std::int64_t size) {
        (void)platform::truncateTo(fd, size / 2 + 0x30000); // some room was taken before the disk was full
        errno = ENOSPC;
        return false;
    };
    noRoom.write = [&](int fd, std::span<const std::uint8_t> bytes) {
        ++writes;
        return platform::writeAll(fd, bytes);
    };
    const FileSaveResult grown = saveRomFile(path, std::vector<std::uint8_t>(0x80010, 1), noRoom);
    EXPECT_FALSE(grown);
    EXPECT_NE(grown.reason.find(std::strerror(ENOSPC)), std::string::npos) << grown.reason;
    // No write happens before the reservation succeeds, so no old byte is overwritten.
    EXPECT_EQ(writes, 0) << "no byte is overwritten before the room is there";
    EXPECT_EQ(test::readFile(path), old);

    // Clearing reserve restores the default step, while makeTemporary still forces the in-place
    // path.
    noRoom.reserve = {};
    ASSERT_TRUE(saveRomFile(path, std::vector<std::uint8_t>(0x80010, 1), noRoom)) << "room reserved for real";
    EXPECT_EQ(test::readFile(path), std::vector<std::uint8_t>(0x80010, 1));
    // Shrinking from 0x80010 to 0x100 bytes in place leaves exactly the new bytes, so the tail is
    // cut after the write.
    ASSERT_TRUE(saveRomFile(path, std::vector<std::uint8_t>(0x100, 2), noRoom));
    EXPECT_EQ(test::readFile(path), std::vector<std::uint8_t>(0x100, 2));
}

// A file that must be new never replaces one of the same name.
TEST(CreateNewFile, NeverReplacesAnExistingFile)
{
    test::TempDir dir;
    const auto taken = dir.write("taken", {1, 2, 3});
    // The existing file keeps its three bytes, and the refusal names the clash.
    const FileSaveResult refused = createNewFile(taken, std::vector<std::uint8_t>{9});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.reason, "a file of that name exists");
    EXPECT_EQ(test::readFile(taken), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(createNewFile(dir.file("fresh"), std::vector<std::uint8_t>{9}));
    EXPECT_EQ(test::readFile(dir.file("fresh")), (std::vector<std::uint8_t>{9}));
    // Two entries, "taken" and "fresh", show createNewFile leaves no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no temporary left";
}

#ifndef _WIN32
// A FIFO (or any file that is not a regular one) is refused at once instead of waiting for a writer.
TEST(ReadRomFile, AFifoIsRefusedWithoutWaiting)
{
    test::TempDir dir;
    const auto fifo = dir.file("fifo.nes");
    // Opening a FIFO for reading blocks until a writer appears, so this test would hang if either
    // reader opened it without first checking the file type.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readRomFile(fifo));
    // The lower-level platform reader refuses the FIFO as well.
    EXPECT_FALSE(platform::readWholeFile(fifo, 100));
}
#endif

// A ROM in a folder named with letters outside ASCII opens, saves with a restore point beside it, and so do
// a table and a palette there: paths are UTF-8 throughout, on every system.
TEST(Utf8Paths, ANonAsciiFolderOpensSavesAndKeepsItsHistory)
{
    test::TempDir dir;
    // pathFromUtf8 turns a UTF-8 string into an fs::path, and utf8Of converts back. The find
    // checks that the name survives the round trip.
    const fs::path folder = dir.path() / pathFromUtf8("Ünïcödé"); // UTF-8 in this source file
    fs::create_directories(folder);
    const std::string rom = utf8Of(folder / "ff2.nes");
    ASSERT_NE(rom.find("Ünïcödé"), std::string::npos);
    const auto sample = test::sampleBytes();
    ASSERT_TRUE(saveRomFile(rom, sample));
    const auto image = readRomFile(rom);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytes(), sample);

    auto changed = sample;
    // Flipping every bit of one byte gives a changed image for the recorded save.
    changed[0x30016] ^= 0xFF;
    // The save goes through the history-recording path. One restore point and a ".history" folder
    // beside the ROM are expected afterwards.
    const SaveReport report = saveRecorded({rom, changed, &sample, true, {}});
    EXPECT_EQ(report.outcome, SaveOutcome::Saved);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(readRomFile(rom)->bytes(), changed);
    HistoryStore history(rom);
    std::string error;
    ASSERT_TRUE(history.load(&error)) << error;
    EXPECT_EQ(history.points().size(), 1u);
    EXPECT_TRUE(fs::is_directory(folder / "ff2.nes.history"));

    // The shipped table is read as raw bytes, then copied under a non-ASCII name and loaded from
    // there.
    const auto table = readRomFile(std::string(TALVEK_DATA_DIR) + "/StandardTable.tbl");
    ASSERT_TRUE(table);
    const std::string tablePath = utf8Of(folder / pathFromUtf8("täble.tbl"));
    ASSERT_TRUE(saveRomFile(tablePath, table->bytes()));
    EXPECT_TRUE(TextTable::loadFromFile(tablePath));
    const std::string palettePath = utf8Of(folder / pathFromUtf8("palétte.pal"));
    // 192 bytes hold 64 colours of three bytes each, so colour 0x21's red byte sits at 3 × 0x21 =
    // 99.
    std::vector<std::uint8_t> colours(192, 0);
    colours[3 * 0x21] = 0x12;
    ASSERT_TRUE(saveRomFile(palettePath, colours));
    NesPalette palette;
    ASSERT_TRUE(palette.loadFromFile(palettePath));
    EXPECT_EQ(palette.rgb(0x21).red, 0x12);
}

} // namespace
} // namespace talvek
