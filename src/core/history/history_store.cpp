/*
 * Keeps a ROM's restore points as numbered files in a folder beside it, plus a head file that
 * names the sequence of the last applied point. load rebuilds points_, head_, warnings_ and
 * damaged_ from the folder. record writes a new file past the newest number, and the caller then
 * calls commitNewest once the ROM save succeeds or forgetNewest if it fails. setHead moves the
 * head after an undo or redo. The head file exists only while points are undone, and holds a
 * sequence number rather than a count, so skipped damaged files do not shift it.
 */
#include "core/history/history_store.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"
#include "core/rom/rom_file.h"

namespace talvek {
namespace fs = std::filesystem;

namespace {

constexpr char kPointSuffix[] = ".point";
constexpr char kHeadName[] = "head";

// Accepts only a whole string of decimal digits: empty text, a sign, trailing characters or a
// value past uint64 give nothing.
std::optional<std::uint64_t> numberIn(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// History files are written to a temporary file and renamed, so no reader ever sees half of one, but not
// synced: that would double the cost of every save. A point lost to a power cut reads as damaged and is
// skipped; the ROM's own write is synced.
FileSaveResult writeFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    SaveSteps steps;
    steps.sync = [](int) { return true; };
    return saveRomFile(path, bytes, steps);
}

std::string fileName(const std::string &path)
{
    return utf8Of(pathFromUtf8(path).filename());
}

} // namespace

HistoryStore::HistoryStore(const std::string &romPath) : folder_(folderFor(romPath)) {}

std::string HistoryStore::folderFor(const std::string &romPath)
{
    return romPath + ".history";
}

std::string HistoryStore::pointFile(std::uint64_t sequence) const
{
    char name[32];
    // Zero-padded to 8 digits, so sequence 42 becomes 00000042.point; larger numbers just grow
    // wider, which is why load sorts by the parsed number rather than by name.
    std::snprintf(name, sizeof name, "%08llu%s", static_cast<unsigned long long>(sequence), kPointSuffix);
    return utf8Of(pathFromUtf8(folder_) / name);
}

std::string HistoryStore::headFile() const
{
    return utf8Of(pathFromUtf8(folder_) / kHeadName);
}

bool HistoryStore::load(std::string *error, bool contents)
{
    // Every field is reset first, so a repeated or failed load leaves no stale points or head.
    points_.clear();
    warnings_.clear();
    damaged_.clear();
    head_ = 0;
    std::error_code failure;
    const auto status = fs::status(pathFromUtf8(folder_), failure);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (status.type() != fs::file_type::directory) {
        *error = folder_ + " is not a folder";
        return false;
    }
    fs::directory_iterator entries(pathFromUtf8(folder_), failure);
    if (failure) {
        *error = "cannot read " + folder_ + " (" + failure.message() + ")";
        return false;
    }
    for (const auto &entry : entries) {
        const std::string name = utf8Of(entry.path().filename());
        if (!name.ends_with(kPointSuffix))
            continue;
        // sizeof counts the terminating zero, hence - 1; "00000007.point" gives 7.
        const auto sequence = numberIn(std::string_view(name).substr(0, name.size() - (sizeof kPointSuffix - 1)));
        if (!sequence || *sequence == 0 || *sequence > kMaxSequence)
            continue; // not a name Talvek writes
        // Such points hold empty RestorePoints and no file is read, so damaged_ stays empty.
        if (!contents) {
            points_.push_back({*sequence, {}});
            continue;
        }
        const auto file = platform::readWholeFile(utf8Of(entry.path()), kMaxPointFileSize);
        const auto point = file ? RestorePoint::decode(*file) : std::nullopt;
        if (!point) {
            warnings_.push_back("restore point " + utf8Of(entry.path()) + " is damaged and was skipped");
            damaged_.push_back(*sequence);
            continue;
        }
        points_.push_back({*sequence, *point});
    }
    // Directory order is unspecified; the head count and damagedPointBetween rely on points
    // ordered by sequence.
    std::sort(points_.begin(), points_.end(),
              [](const StoredPoint &a, const StoredPoint &b) { return a.sequence < b.sequence; });
    std::sort(damaged_.begin(), damaged_.end());

    // Without a readable head file, every point counts as applied.
    head_ = points_.size();
    if (const auto headBytes = readRomFile(headFile())) {
        const std::string text(headBytes->bytes().begin(), headBytes->bytes().end());
        // Trailing newlines from setHead's "N\n" are trimmed; text of only newlines gives npos +
        // 1, which wraps to 0, and the empty string that results is rejected.
        const auto last = numberIn(text.substr(0, text.find_last_not_of("\n") + 1));
        if (!last)
            warnings_.push_back(headFile() + " is damaged; every restore point is taken as applied");
        else
            head_ = static_cast<std::size_t>(std::count_if(points_.begin(), points_.end(),
                                                           [&](const StoredPoint &p) { return p.sequence <= *last; }));
    }
    return true;
}

bool HistoryStore::record(const RestorePoint &point, std::string *error)
{
    const auto encoded = point.encode();
    // >> 20 gives whole MiB, rounded down.
    if (static_cast<std::int64_t>(encoded.size()) > kMaxPointFileSize) {
        *error = "the save changes " + std::to_string(encoded.size() >> 20) + " MiB, more than a restore point holds ("
                 + std::to_string(kMaxPointFileSize >> 20) + " MiB)";
        return false;
    }
    std::error_code failure;
    fs::create_directories(pathFromUtf8(folder_), failure);
    if (failure || !fs::is_directory(pathFromUtf8(folder_), failure)) {
        *error = "cannot make the folder " + folder_;
        return false;
    }
    // One past the newest loaded point, or 1 for an empty history.
    std::uint64_t sequence = points_.empty() ? 1 : points_.back().sequence + 1;
    // A file of the next number that load did not see (written meanwhile, or not readable) is never
    // replaced: the next free number is taken instead.
    for (int attempt = 0;; ++attempt, ++sequence) {
        if (sequence > kMaxSequence) {
            *error = "the restore points of " + folder_ + " are numbered up to the end";
            return false;
        }
        const FileSaveResult written = createNewFile(pointFile(sequence), encoded);
        if (written)
            break;
        // A failed write with no file of that name is a real error; an existing file moves on to
        // the next number, for at most 101 attempts.
        if (!fs::exists(pathFromUtf8(pointFile(sequence)), failure) || attempt == 100) {
            *error = "cannot write " + pointFile(sequence) + " (" + written.reason + ")";
            return false;
        }
    }
    // Only the list grows; head_ is untouched, so the new point sits past any undone ones until
    // commitNewest.
    points_.push_back({sequence, point});
    return true;
}

void HistoryStore::commitNewest()
{
    if (points_.empty())
        return;
    std::error_code failure;
    // The undone points can no longer be redone once a new save follows them.
    const StoredPoint newest = points_.back();
    // Deletes the files from head_ up to the newest, excluding the newest: with six points (index
    // 5 the new one) and head 3, indexes 3 and 4 go.
    for (std::size_t k = head_; k + 1 < points_.size(); ++k)
        fs::remove(pathFromUtf8(pointFile(points_[k].sequence)), failure);
    // The min with size - 1 drops only the newest when nothing was undone (head 5 of 6 resizes to
    // 5), and it is pushed back next.
    points_.resize(std::min(head_, points_.size() - 1));
    // Every point is applied again, so the head file goes; remove errors are ignored throughout.
    fs::remove(pathFromUtf8(headFile()), failure);
    points_.push_back(newest);
    while (points_.size() > kMaxPoints) {
        fs::remove(pathFromUtf8(pointFile(points_.front().sequence)), failure);
        points_.erase(points_.begin());
    }
    head_ = points_.size();
}

void HistoryStore::forgetNewest()
{
    if (points_.empty())
        return;
    std::error_code failure;
    fs::remove(pathFromUtf8(pointFile(points_.back().sequence)), failure);
    points_.pop_back();
    // Clamped so the head never exceeds the number of points left.
    head_ = std::min(head_, points_.size());
}

bool HistoryStore::setHead(std::size_t head, std::string *error)
{
    // A head past the end means all points are applied.
    head = std::min(head, points_.size());
    std::error_code failure;
    if (head == points_.size()) {
        // No head file is what load reads as every point applied.
        fs::remove(pathFromUtf8(headFile()), failure);
    } else {
        // Names the last applied point's sequence, or 0 when none is applied: head 2 over points
        // 3, 5 and 9 writes "5\n".
        const std::string text = std::to_string(head == 0 ? 0 : points_[head - 1].sequence) + "\n";
        const FileSaveResult written =
            writeFile(headFile(), std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
        if (!written) {
            *error = "cannot write " + headFile() + " (" + written.reason + ")";
            return false;
        }
    }
    // Changes only after the file write succeeds, so a failure leaves the store as it was.
    head_ = head;
    return true;
}

std::string damagedPointBetween(const HistoryStore &store, std::size_t from, std::size_t to)
{
    const auto &points = store.points();
    const std::size_t low = std::min(from, to);
    const std::size_t high = std::min(std::max(from, to), points.size());
    // Positions become sequence bounds: with points 3, 5 and 9 and damaged 7, a move from position
    // 1 to 3 gives bounds 3 and 9, and 7 lies strictly between them.
    const std::uint64_t after = low == 0 ? 0 : points[low - 1].sequence;
    const std::uint64_t before = high == 0 ? 0 : points[high - 1].sequence;
    for (const std::uint64_t sequence : store.damaged())
        if (sequence > after && sequence < before)
            return "save " + std::to_string(sequence) + " is damaged and was skipped ("
                   + fileName(store.pointFile(sequence)) + "), so the ROM cannot be taken past it";
    return {};
}

std::optional<std::vector<std::uint8_t>> imageAtPosition(const std::vector<StoredPoint> &points, std::size_t head,
                                                         std::vector<std::uint8_t> current, std::size_t target,
                                                         bool force, std::string *error)
{
    // Positions run from 0 to points.size(); the message counts from 1.
    if (head > points.size() || target > points.size()) {
        *error = "no restore point " + std::to_string(target + 1);
        return std::nullopt;
    }
    // A step matches only when both size and hash equal those the point recorded for that side.
    auto matches = [&](std::int64_t size, std::uint64_t hash) {
        return static_cast<std::int64_t>(current.size()) == size && imageHash(current) == hash;
    };
    // Undo walks down, checking each point's after side; at most one of the two loops runs.
    for (std::size_t at = head; at > target; --at) {
        const RestorePoint &point = points[at - 1].point;
        if (!force && !matches(point.afterSize, point.afterHash)) {
            *error = "the ROM is not as restore point " + std::to_string(at) + " left it (changed outside Talvek?)";
            return std::nullopt;
        }
        // force skips only the check: the point's before size and bytes are written over whatever
        // the content holds.
        current = point.undo(std::move(current));
    }
    // Redo walks up, checking each before side: head 2 with target 4 redoes points[2] and then
    // points[3].
    for (std::size_t at = head; at < target; ++at) {
        const RestorePoint &point = points[at].point;
        if (!force && !matches(point.beforeSize, point.beforeHash)) {
            *error = "the ROM is not as it was before restore point " + std::to_string(at + 1)
                     + " (changed outside Talvek?)";
            return std::nullopt;
        }
        current = point.redo(std::move(current));
    }
    return current;
}

} // namespace talvek
