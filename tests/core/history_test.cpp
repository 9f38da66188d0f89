/*
 * Tests the per-ROM save history and field blame. `RestorePoint` holds the difference between two
 * images and encodes it to bytes. `saveRecorded` writes a ROM and records a point in a ".history"
 * folder beside it. Undo, redo and revert move through those points. Most checks reopen a fresh
 * `HistoryStore` from the folder, so they test what persists on disk and not in-memory state. The
 * `TwoSaves` fixture gives a ROM with two recorded saves. Damaged history files, files changed
 * outside the program and failed writes are checked to see which outcome and warnings they
 * produce.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/history/field_blame.h"
#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/rom/size_class.h"
#include "test_support.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;

// Takes the vector by value, so each call returns a changed copy and the caller's bytes stay as
// they were.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

// `expected`, when given, is the content the caller believes the file holds, and a mismatch on
// disk gives `ChangedOnDisk`. `record` set to false turns history off for this save. The summary
// callback always returns the same text.
SaveReport save(const std::string &path, const std::vector<std::uint8_t> &bytes,
                const std::vector<std::uint8_t> *expected = nullptr, bool record = true)
{
    return saveRecorded({path, bytes, expected, record, [](auto, auto) { return std::string("a change"); }});
}

// Opens a new store on every call, so the count reflects the folder as it is now. A failed load
// marks the test failed but still returns the count.
std::size_t pointCount(const std::string &path)
{
    HistoryStore store(path);
    std::string error;
    EXPECT_TRUE(store.load(&error)) << error;
    return store.points().size();
}

// A ROM saved twice with restore points: the original, then one byte changed, then another.
struct TwoSaves {
    // The constructor body runs after every member below is initialised, and members initialise in
    // declaration order. That order is needed: `dir` before `path` (which writes into it),
    // `original` before `path`, and `first` before `second`.
    TwoSaves()
    {
        EXPECT_EQ(save(path, first).outcome, SaveOutcome::Saved);
        EXPECT_EQ(save(path, second).outcome, SaveOutcome::Saved);
    }
    test::TempDir dir;
    std::vector<std::uint8_t> original = test::sampleBytes();
    std::string path = dir.write("game.nes", original);
    // 0x30010 + 6 is where the diff test finds armour 1's defense, so both saves change bytes
    // inside a record. The second save changes the next byte on top of the first.
    std::vector<std::uint8_t> first = withByte(original, 0x30016, 99);
    std::vector<std::uint8_t> second = withByte(first, 0x30017, 42);
};

TEST(RestorePoint, UndoesAndRedoesAnyChangeAndSurvivesItsFileForm)
{
    const auto sample = test::sampleBytes();
    auto scattered = sample;
    // The changes cover the first bytes, the middle and 0x4000F, which is the last byte of the
    // 0x40010-byte sample, so the encoding is checked at both edges.
    for (std::size_t at : {0u, 1u, 9u, 20u, 0x30010u, 0x3FFFFu, 0x4000Fu})
        scattered[at] ^= 0x5A;
    auto longer = sample;
    longer.resize(sample.size() + 100, 0xEE);
    longer[5] = 1;
    auto shorter = sample;
    shorter.resize(1000);
    // The four cases are an unchanged image, scattered changes, an image grown by 100 bytes with
    // one early byte changed, and an image cut to 1000 bytes. Undo and redo must restore the
    // length as well as the bytes, so a point records size changes.
    for (const auto &after : {sample, scattered, longer, shorter}) {
        const auto point = RestorePoint::between(sample, after, 1234, "summary");
        EXPECT_EQ(point.undo(after), sample);
        EXPECT_EQ(point.redo(sample), after);
        // The decoded point must still undo the change, and must keep the time, the summary and
        // the hash of the image after the save.
        const auto decoded = RestorePoint::decode(point.encode());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->undo(after), sample);
        EXPECT_EQ(decoded->summary, "summary");
        EXPECT_EQ(decoded->time, 1234);
        EXPECT_EQ(decoded->afterHash, imageHash(after));
    }
    // A small save stores a few bytes, not the image.
    EXPECT_LT(RestorePoint::between(sample, scattered, 0, "x").encode().size(), 300u);
}

TEST(RestorePoint, RefusesDamagedFiles)
{
    const auto sample = test::sampleBytes();
    const auto file = RestorePoint::between(sample, withByte(sample, 100, 7), 0, "one byte").encode();
    // Every shorter prefix, the empty one included, must be refused. Every single-bit flip at
    // every position must also be refused, so decoding has to detect a change anywhere in the
    // encoded form.
    for (std::size_t length = 0; length < file.size(); ++length)
        EXPECT_FALSE(RestorePoint::decode(std::span(file).first(length))) << "cut to " << length;
    for (std::size_t at = 0; at < file.size(); ++at) {
        auto flipped = file;
        flipped[at] ^= 0x01;
        EXPECT_FALSE(RestorePoint::decode(flipped)) << "byte " << at << " changed";
    }
    // 64 bytes of 0xFF, which are not an encoding at all, must also be refused.
    EXPECT_FALSE(RestorePoint::decode(std::vector<std::uint8_t>(64, 0xFF)));
}

TEST(RecordedSave, SaveThenRevertGivesTheOriginalAndARevertCanBeReverted)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;
    EXPECT_EQ(pointCount(path), 2u);

    // Points are numbered from 1. Reverting to before point 1 undoes points 2 and 1, which gives
    // back the original. The revert itself becomes point 3, so reverting to before point 3 puts
    // back `second`.
    ASSERT_EQ(revertToBefore(path, 1, false, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(pointCount(path), 3u) << "the revert records a point of its own";
    ASSERT_EQ(revertToBefore(path, 3, false, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), second);

    // A save of what the file holds records nothing; a missing file is created without a point.
    ASSERT_EQ(save(path, second).outcome, SaveOutcome::Saved);
    EXPECT_EQ(pointCount(path), 4u);
    const auto fresh = dir.file("fresh.nes");
    ASSERT_EQ(save(fresh, original).outcome, SaveOutcome::Saved);
    // A file that did not exist has no earlier content to record, so no history folder is made.
    EXPECT_FALSE(fs::exists(HistoryStore::folderFor(fresh)));
}

TEST(RecordedSave, UndoAndRedoMoveWithoutNewPointsAndANewSaveDropsTheRedo)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;

    // `written` holds the bytes the undo put on disk. Undoing point 2 leaves `first`, and undoing
    // point 1 leaves `original`.
    auto undone = undoLastSave(path);
    ASSERT_EQ(undone.outcome, SaveOutcome::Saved) << undone.error;
    EXPECT_EQ(undone.written, first);
    ASSERT_EQ(undoLastSave(path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), original);
    // With both points undone, a third undo is refused with this exact message.
    EXPECT_EQ(undoLastSave(path).error, "there is no save to undo");

    // The position survives a restart: a new store reads it from the folder.
    HistoryStore store(path);
    std::string error;
    ASSERT_TRUE(store.load(&error));
    EXPECT_EQ(store.points().size(), 2u);
    // `head()` counts the points that are applied. It is 0 here while both points are still kept,
    // ready to redo.
    EXPECT_EQ(store.head(), 0u);

    // Redo applies point 1 again. The next real save then drops undone point 2 and records itself
    // as point 2, so the count stays 2 and nothing is left to redo.
    ASSERT_EQ(redoSave(path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), first);
    const auto third = withByte(first, 0x30018, 5);
    ASSERT_EQ(save(path, third).outcome, SaveOutcome::Saved);
    EXPECT_EQ(pointCount(path), 2u) << "the undone second save is dropped";
    EXPECT_EQ(redoSave(path).error, "there is no undone save to redo");
    ASSERT_EQ(undoLastSave(path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), first);
}

TEST(RecordedSave, ChangedOnDiskIsRefusedAndNothingIsWritten)
{
    test::TempDir dir;
    const auto original = test::sampleBytes();
    const auto path = dir.write("game.nes", original);
    const auto outside = withByte(original, 50, 1);
    dir.write("game.nes", outside); // another program's save
    // The caller expects `original`, but disk holds another program's bytes, so the save must
    // neither write nor create a history folder. Passing the bytes that are on disk as `expected`
    // lets the same save go through.
    EXPECT_EQ(save(path, withByte(original, 60, 2), &original).outcome, SaveOutcome::ChangedOnDisk);
    EXPECT_EQ(test::readFile(path), outside);
    EXPECT_FALSE(fs::exists(HistoryStore::folderFor(path)));
    EXPECT_EQ(save(path, withByte(original, 60, 2), &outside).outcome, SaveOutcome::Saved);
}

TEST(RecordedSave, RevertRefusesAFileChangedOutsideUnlessForced)
{
    test::TempDir dir;
    const auto original = test::sampleBytes();
    const auto path = dir.write("game.nes", original);
    const auto saved = withByte(original, 0x30016, 99);
    ASSERT_EQ(save(path, saved).outcome, SaveOutcome::Saved);
    const auto outside = withByte(saved, 50, 1);
    dir.write("game.nes", outside);

    // The file no longer matches the last point's image, so the revert fails and sets
    // `changedOutside`. An undo is refused in the same way, and the file is left untouched both
    // times.
    const auto refused = revertToBefore(path, 1, false, {});
    EXPECT_EQ(refused.outcome, SaveOutcome::Failed);
    EXPECT_NE(refused.error.find("changed outside Talvek"), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.changedOutside);
    EXPECT_EQ(test::readFile(path), outside);
    EXPECT_EQ(undoLastSave(path).outcome, SaveOutcome::Failed);
    EXPECT_EQ(test::readFile(path), outside);

    // Forced, the save's own bytes go back and the outside change stays.
    ASSERT_EQ(revertToBefore(path, 1, true, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), withByte(original, 50, 1));

    // A ROM of another size is refused too.
    dir.write("game.nes", std::vector<std::uint8_t>(1000, 0));
    EXPECT_EQ(revertToBefore(path, 1, false, {}).outcome, SaveOutcome::Failed);
    EXPECT_EQ(test::readFile(path).size(), 1000u);
    EXPECT_NE(revertToBefore(path, 9, false, {}).error.find("no restore point 9"), std::string::npos);
    EXPECT_NE(revertToBefore(path, 0, false, {}).error.find("no restore point 0"), std::string::npos);
}

TEST(RecordedSave, ADamagedMissingOrUnwritableHistoryNeverStopsASave)
{
    test::TempDir dir;
    const auto original = test::sampleBytes();
    const auto next = withByte(original, 0x30016, 99);

    // Garbage in the folder: skipped with a warning, the new point recorded beside it.
    const auto damaged = dir.write("damaged.nes", original);
    // Makes the history folder by hand and puts an unreadable point and a garbled head file in it,
    // so the save has to cope with both.
    fs::create_directories(HistoryStore::folderFor(damaged));
    dir.writeText("damaged.nes.history/00000001.point", "not a restore point");
    dir.writeText("damaged.nes.history/head", "garbage");
    auto report = save(damaged, next);
    EXPECT_EQ(report.outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(damaged), next);
    HistoryStore store(damaged);
    std::string error;
    ASSERT_TRUE(store.load(&error));
    EXPECT_EQ(store.points().size(), 1u);
    // After the save the folder loads with one good point and one warning, for the damaged file
    // only; the new save rewrote the head.
    EXPECT_EQ(store.warnings().size(), 1u) << "the damaged point; the garbled head went with the new save";

    // A file where the folder should be: one warning, the ROM saved.
    const auto blocked = dir.write("blocked.nes", original);
    // A plain file takes the folder's name, so no history can be kept. The save must still write
    // the ROM, report exactly one warning, and have no save left to undo.
    dir.writeText("blocked.nes.history", "a file");
    report = save(blocked, next);
    EXPECT_EQ(report.outcome, SaveOutcome::Saved);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("is not a folder"), std::string::npos) << report.warnings[0];
    EXPECT_EQ(test::readFile(blocked), next);
    EXPECT_EQ(undoLastSave(blocked).outcome, SaveOutcome::Failed);

    // Turned off: no folder at all.
    const auto off = dir.write("off.nes", original);
    EXPECT_EQ(save(off, next, nullptr, false).outcome, SaveOutcome::Saved);
    EXPECT_FALSE(fs::exists(HistoryStore::folderFor(off)));
}

TEST(RecordedSave, AFailedWriteLeavesNoPointBehind)
{
    test::TempDir dir;
    const auto original = test::sampleBytes();
    const auto path = dir.write("game.nes", original);
    // The ROM cannot be replaced, so the save fails. No point may be left over from a write that
    // failed.
    fs::permissions(path, fs::perms::owner_read); // a read-only ROM is never replaced
    EXPECT_EQ(save(path, withByte(original, 0x30016, 99)).outcome, SaveOutcome::Failed);
    EXPECT_EQ(pointCount(path), 0u);
}

// A junk name in the history folder (a number past what Talvek writes) neither wraps the numbering round nor
// is replaced: the next point still gets the next small number, in a file of its own.
TEST(RecordedSave, AJunkPointNameNeverWrapsTheNumbering)
{
    test::TempDir dir;
    const auto original = test::sampleBytes();
    const auto path = dir.write("game.nes", original);
    fs::create_directories(HistoryStore::folderFor(path));
    // This name is the largest 64-bit unsigned value, and one more wraps such a counter to 0. That
    // is why the test checks that "00000000.point" never appears and that the next points are 1
    // and 2.
    dir.writeText("game.nes.history/18446744073709551615.point", "junk");
    ASSERT_EQ(save(path, withByte(original, 0x30016, 99)).outcome, SaveOutcome::Saved);
    ASSERT_EQ(save(path, withByte(original, 0x30016, 98)).outcome, SaveOutcome::Saved);
    EXPECT_TRUE(fs::exists(dir.file("game.nes.history/00000001.point")));
    EXPECT_TRUE(fs::exists(dir.file("game.nes.history/00000002.point")));
    EXPECT_FALSE(fs::exists(dir.file("game.nes.history/00000000.point")));
    // The junk file is left as it was, still holding its four bytes, and is not counted as a
    // point.
    EXPECT_EQ(test::readFile(dir.file("game.nes.history/18446744073709551615.point")).size(), 4u);
    EXPECT_EQ(pointCount(path), 2u);
    // The revert passes points 2 and 1 and gives back the original, with the junk name playing no
    // part.
    ASSERT_EQ(revertToBefore(path, 1, false, {}).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), original);
}

// A save that fails after an undo keeps the undone saves: they can still be redone.
TEST(RecordedSave, AFailedSaveAfterAnUndoKeepsTheUndonePoints)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;
    ASSERT_EQ(undoLastSave(path).outcome, SaveOutcome::Saved);
    // After one undo the file is made read-only, so the next save fails with this exact message.
    // That failed save must not drop undone point 2. Once write access is restored, redo puts back
    // `second`.
    fs::permissions(path, fs::perms::owner_read);
    const SaveReport failed = save(path, withByte(first, 0x30018, 5));
    EXPECT_EQ(failed.outcome, SaveOutcome::Failed);
    EXPECT_EQ(failed.error, "the file is read-only");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(pointCount(path), 2u);
    ASSERT_EQ(redoSave(path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), second);
}

// A point as large as a save can make (every byte of the largest image changed) is read back, not just written.
TEST(RecordedSave, APointOfAWholeLargeImageReadsBack)
{
    test::TempDir dir;
    // The image is filled with 0x11 and saved as all 0x22, so the point holds every byte of the
    // largest image size. It must load and undo, not only be written.
    const std::vector<std::uint8_t> before(static_cast<std::size_t>(kGbaImageSize), 0x11);
    const auto path = dir.write("gba.gba", before);
    ASSERT_EQ(save(path, std::vector<std::uint8_t>(before.size(), 0x22)).outcome, SaveOutcome::Saved);
    EXPECT_EQ(pointCount(path), 1u);
    ASSERT_EQ(undoLastSave(path).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), before);
}

// A damaged point in the middle of the history is named when a revert passes it, not blamed on a change made
// outside Talvek.
TEST(RecordedSave, ARevertPastADamagedPointNamesIt)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;
    // A third save makes point 3, and point 2's file is then overwritten with garbage.
    ASSERT_EQ(save(path, withByte(second, 0x30018, 5)).outcome, SaveOutcome::Saved);
    dir.writeText("game.nes.history/00000002.point", "damaged");
    // Reverting to before point 1 has to pass points 3, 2 and 1. It stops at damaged point 2,
    // names it and its file, and does not blame an outside change.
    const SaveReport refused = revertToBefore(path, 1, false, {});
    EXPECT_EQ(refused.outcome, SaveOutcome::Failed);
    EXPECT_EQ(refused.error, "save 2 is damaged and was skipped (00000002.point), so the ROM cannot be taken past it");
    EXPECT_FALSE(refused.changedOutside);
    // Reverting to before point 2 passes only point 3, so it still works and gives `second`.
    ASSERT_EQ(revertToBefore(path, 2, false, {}).outcome, SaveOutcome::Saved) << "the saves after it still revert";
    EXPECT_EQ(test::readFile(path), second);
}

TEST(RecordedSave, ARevertWithoutHistoryRecordsNoPoint)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;
    // The fifth argument set to false records no point for the revert itself, so the count stays
    // 2.
    ASSERT_EQ(revertToBefore(path, 1, false, {}, false).outcome, SaveOutcome::Saved);
    EXPECT_EQ(test::readFile(path), original);
    EXPECT_EQ(pointCount(path), 2u);
}

TEST(FieldBlame, DifferingBitsCountMissingBytesWhole)
{
    FieldBits bits;
    // Traced: byte 0 matches, and byte 1 has 2 XOR 6 = 0x04. Byte 2 is missing from the second
    // image, so all its bits, 0xFF, count as differing. The result maps each offset to its mask of
    // differing bits.
    addDifferingBits(bits, std::vector<std::uint8_t>{1, 2, 3}, std::vector<std::uint8_t>{1, 6});
    EXPECT_EQ(bits, (FieldBits{{1, 0x04}, {2, 0xFF}}));
}

// The newest applied save that changed a field's bits, down to one flag of a byte; undone saves do not count.
TEST(FieldBlame, FindsTheLastSaveThatChangedTheBits)
{
    const TwoSaves saves;
    const auto &[dir, original, path, first, second] = saves;
    const std::uint8_t flip = 0x01;
    // A third save flips only the lowest bit of byte 0x30017 from `second`'s 42. `secondSaveBits`
    // is what the second save changed in that byte, with that bit taken out.
    ASSERT_EQ(save(path, withByte(second, 0x30017, 42 ^ flip)).outcome, SaveOutcome::Saved);
    const auto secondSaveBits = static_cast<std::uint8_t>((original[0x30017] ^ 42) & ~flip);
    ASSERT_NE(secondSaveBits, 0);
    const auto blame = [&path](const FieldBits &bits) {
        HistoryStore store(path);
        std::string error;
        EXPECT_TRUE(store.load(&error)) << error;
        return lastSaveChangingBits(store, bits);
    };
    // Results are zero-based positions in `points()`: byte 0x30016 was changed only by the first
    // save, which is at position 0. The byte's lowest bit goes to the third save (position 2), and
    // its other changed bits to the second save (position 1).
    EXPECT_EQ(blame({{0x30016, 0xFF}}), 0u);
    EXPECT_EQ(blame({{0x30017, 0xFF}}), 2u);
    EXPECT_EQ(blame({{0x30017, flip}}), 2u);
    EXPECT_EQ(blame({{0x30017, secondSaveBits}}), 1u) << "the last save changed another flag of the byte";
    // Neither byte was changed by any save, so there is no one to blame.
    EXPECT_EQ(blame({{0x30018, 0xFF}, {0x10, 0xFF}}), std::nullopt);

    HistoryStore store(path);
    std::string error;
    // `setHead(2)` undoes the third save, and `blame` sees that because it loads a new store. The
    // flipped bit then goes to the second save only if that save also changed the bit; otherwise
    // no save is blamed.
    ASSERT_TRUE(store.load(&error) && store.setHead(2, &error)) << error;
    EXPECT_EQ(blame({{0x30017, flip}}), (original[0x30017] ^ 42) & flip ? std::optional<std::size_t>(1) : std::nullopt)
        << "an undone save is left out";
}

} // namespace
} // namespace talvek
