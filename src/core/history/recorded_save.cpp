/*
 * Carries out every whole-file ROM write that the history records: plain saves, undo, redo and
 * revert. Each one runs under the file's lock, loads the ROM's HistoryStore fresh from disk and
 * writes the ROM through saveRomFile. A save records its point first, writes the ROM, then settles
 * the store with commitNewest or forgetNewest. Undo and redo move the head file first and set it
 * back when the ROM write fails. A revert composes the earlier image with imageAtPosition and
 * saves it as a new recorded save under the lock it already holds.
 */
#include "core/history/recorded_save.h"

#include <algorithm>
#include <ctime>

#include "core/history/history_store.h"
#include "core/platform/file_lock.h"
#include "core/rom/rom_file.h"

namespace talvek {
namespace {

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

SaveReport refused(std::string error, bool changedOutside = false)
{
    SaveReport report;
    report.outcome = SaveOutcome::Failed;
    report.error = std::move(error);
    report.changedOutside = changedOutside;
    return report;
}

// Where a move through the history is refused because a step's image is not what the point recorded: a
// damaged point file on the way is the reason, not a change outside Talvek.
SaveReport refusedMove(const HistoryStore &store, std::size_t from, std::size_t to, std::string error)
{
    // The damaged-file message wins; otherwise the refusal is flagged changedOutside.
    if (std::string damaged = damagedPointBetween(store, from, to); !damaged.empty())
        return refused(std::move(damaged));
    return refused(std::move(error), true);
}

// Undo and redo: the store first, then the ROM; a failed ROM write puts the head back.
SaveReport moveHead(const std::string &path, bool forward)
{
    const platform::FileLock lock(path);
    HistoryStore store(path);
    std::string error;
    if (!store.load(&error))
        return refused(error);
    const std::size_t head = store.head();
    // Undo needs a head above 0, and redo needs an undone point past the head.
    if (forward ? head >= store.points().size() : head == 0)
        return refused(forward ? "there is no undone save to redo" : "there is no save to undo");
    const auto file = readRomFile(path);
    if (!file)
        return refused("cannot read " + path);
    const std::size_t target = forward ? head + 1 : head - 1;
    // Without force, content changed outside Talvek stops the move.
    auto image = imageAtPosition(store.points(), head, file->bytes(), target, false, &error);
    if (!image)
        return refusedMove(store, head, target, error);
    if (!store.setHead(target, &error))
        return refused(error);
    if (const FileSaveResult saved = saveRomFile(path, *image); !saved) {
        (void)store.setHead(head, &error);
        return refused(saveFailedMessage(path, saved.reason));
    }
    SaveReport report;
    report.outcome = SaveOutcome::Saved;
    // The new image is returned so the caller can take it as the file's content.
    report.written = std::move(*image);
    return report;
}

SaveReport saveLocked(const SaveRequest &request)
{
    SaveReport report;
    const auto onDisk = readRomFile(request.path);
    // When content was expected, a missing or unreadable file also fails the check.
    if (request.expectedOnDisk && (!onDisk || onDisk->bytes() != *request.expectedOnDisk)) {
        report.outcome = SaveOutcome::ChangedOnDisk;
        return report;
    }

    std::optional<HistoryStore> store;
    // The four-iterator std::equal also treats differing lengths as a difference, so only real
    // changes to a readable file record a point.
    if (request.recordHistory && onDisk
        && !std::equal(onDisk->bytes().begin(), onDisk->bytes().end(), request.bytes.begin(), request.bytes.end())) {
        store.emplace(request.path);
        std::string error;
        const std::string summary =
            request.summarize ? request.summarize(onDisk->bytes(), request.bytes) : std::string();
        const auto point = RestorePoint::between(onDisk->bytes(), request.bytes, std::time(nullptr), summary);
        // Loading without contents reads only the numbers that record needs; any failure drops the
        // store, so no commit or forget follows.
        if (!store->load(&error, false) || !store->record(point, &error)) {
            report.warnings.push_back("No restore point was recorded: " + error + ".");
            store.reset();
        } else {
            // Load's warnings, such as a damaged head file, pass into the report.
            for (const auto &warning : store->warnings())
                report.warnings.push_back(warning);
        }
    }
    if (const FileSaveResult saved = saveRomFile(request.path, request.bytes); !saved) {
        if (store)
            store->forgetNewest();
        report.outcome = SaveOutcome::Failed;
        report.error = saved.reason;
        return report;
    }
    if (store)
        store->commitNewest();
    report.outcome = SaveOutcome::Saved;
    report.written = bytesOf(request.bytes);
    return report;
}

} // namespace

std::string saveFailedMessage(const std::string &path, const std::string &reason)
{
    return "Unable to save to ROM: " + path + (reason.empty() ? std::string() : " (" + reason + ")");
}

SaveReport saveRecorded(const SaveRequest &request)
{
    // Skips taking the lock when the caller holds it, as revertToBefore does.
    if (request.lockHeld)
        return saveLocked(request);
    const platform::FileLock lock(request.path);
    return saveLocked(request);
}

SaveReport undoLastSave(const std::string &path)
{
    return moveHead(path, false);
}

SaveReport redoSave(const std::string &path)
{
    return moveHead(path, true);
}

SaveReport revertToBefore(const std::string &path, std::size_t number, bool force, const ChangeSummarizer &summarize,
                          bool recordHistory)
{
    const platform::FileLock lock(path);
    HistoryStore store(path);
    std::string error;
    if (!store.load(&error))
        return refused(error);
    // Point number N is points()[N - 1], and the image just before it is position N - 1.
    if (number < 1 || number > store.points().size())
        return refused("no restore point " + std::to_string(number) + " (the history of " + path + " has "
                       + std::to_string(store.points().size()) + ")");
    const auto file = readRomFile(path);
    if (!file)
        return refused("cannot read " + path);
    // With head 5 and number 3, points 5, 4 and 3 are undone to reach position 2.
    auto image = imageAtPosition(store.points(), store.head(), file->bytes(), number - 1, force, &error);
    if (!image)
        return refusedMove(store, store.head(), number - 1, error);
    // The point says what it is; the first change follows for the history's list.
    const std::string what = "revert to before save " + std::to_string(number);
    // The lambda holds references to locals and is used only within the saveRecorded call below.
    const ChangeSummarizer summary = [&](std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        const std::string first = summarize ? summarize(before, after) : std::string();
        return first.empty() ? what : what + ": " + first;
    };
    // No expected content is checked, since the file was read under this same lock; lockHeld is
    // true because the lock is held here.
    SaveRequest request{path, *image, nullptr, recordHistory, summary, true};
    auto report = saveRecorded(request);
    if (report.outcome != SaveOutcome::Saved)
        report.error = saveFailedMessage(path, report.error);
    return report;
}

} // namespace talvek
