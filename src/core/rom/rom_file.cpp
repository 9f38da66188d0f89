/*
 * Reads ROM files and saves them so that a failed save leaves the old file as it was. saveRomFile
 * resolves links and checks the target. It then writes a synced temporary file beside it with the
 * same mode, renames it over the target and syncs the folder. Only when no temporary can be made
 * does it write in place. createNewFile uses the same temporary but publishes it without replacing
 * anything. Each SaveSteps entry, when set, replaces its platform call.
 */
#include "core/rom/rom_file.h"

#include <cerrno>
#include <filesystem>

#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"

namespace talvek {
namespace {

// Owns a descriptor and closes it on scope exit. closeNow lets the caller check the close result
// and sets fd to -1, so the destructor does not close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { closeNow(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    [[nodiscard]] int get() const { return fd_; }
    bool closeNow()
    {
        const int fd = fd_;
        fd_ = -1;
        // A descriptor that was never opened or is already closed counts as closed successfully.
        return fd < 0 || platform::closeFile(fd);
    }

private:
    int fd_;
};

bool synced(int fd, const SaveSteps &steps)
{
    return steps.sync ? steps.sync(fd) : platform::syncFile(fd);
}

bool written(int fd, std::span<const std::uint8_t> bytes, const SaveSteps &steps)
{
    return steps.write ? steps.write(fd, bytes) : platform::writeAll(fd, bytes);
}

FileSaveResult failed(std::string reason)
{
    return {false, std::move(reason)};
}

FileSaveResult failedNow()
{
    return failed(platform::lastErrorText());
}

// Overwrites an existing file's bytes. A larger file reserves its room first; a smaller one is cut to its
// length only after every new byte is written.
FileSaveResult writeInPlace(const std::string &path, std::int64_t oldSize, std::span<const std::uint8_t> bytes,
                            const SaveSteps &steps)
{
    FileDescriptor file(platform::openForWriting(path));
    if (file.get() < 0)
        return failedNow();
    const auto newSize = static_cast<std::int64_t>(bytes.size());
    // Reserving before the first write makes a full disk fail the save before any old byte is
    // overwritten. On failure the file is cut back to its old size.
    if (newSize > oldSize) {
        const bool reserved =
            steps.reserve ? steps.reserve(file.get(), newSize) : platform::reserveSize(file.get(), newSize);
        if (!reserved) {
            const std::string reason = platform::lastErrorText();
            (void)platform::truncateTo(file.get(), oldSize);
            return failed("no room for the larger file in place, and no temporary file can be made beside it (" + reason
                          + ")");
        }
    }
    if (!written(file.get(), bytes, steps))
        return failedNow();
    // A shorter file is cut only after every new byte is written, then synced, so the old tail
    // survives a failed write.
    if ((newSize < oldSize && !platform::truncateTo(file.get(), newSize)) || !synced(file.get(), steps))
        return failedNow();
    if (!file.closeNow())
        return failedNow();
    return {true, {}};
}

// A temporary file beside the target (".NAME.talvek-XXXXXX") holding the bytes, synced when asked. Where it
// could not be made at all, the caller may write in place; where writing it failed, it is removed.
struct Temporary {
    enum class State { NotMade, Failed, Written } state;
    std::string path;
    std::string reason;
};

Temporary writeTemporary(const std::filesystem::path &target, std::span<const std::uint8_t> bytes,
                         const SaveSteps &steps, int mode, bool sync)
{
    // For /roms/ff2.nes the template is /roms/.ff2.nes.talvek-XXXXXX. makeTemporary fills in the
    // X's through data(), so temporary.path then names the real file.
    Temporary temporary{Temporary::State::Written,
                        utf8Of(target.parent_path() / pathFromUtf8("." + utf8Of(target.filename()) + ".talvek-XXXXXX")),
                        {}};
    FileDescriptor file(steps.makeTemporary ? steps.makeTemporary(temporary.path.data())
                                            : platform::makeTemporary(temporary.path.data()));
    if (file.get() < 0)
        return {Temporary::State::NotMade, {}, platform::lastErrorText()};
    const bool done = written(file.get(), bytes, steps) && platform::setMode(file.get(), mode)
                      && (!sync || synced(file.get(), steps));
    // The error text is taken before closing, because close can replace it.
    const std::string reason = done ? std::string() : platform::lastErrorText();
    const bool closed = file.closeNow(); // closed before it is removed: Windows removes no open file
    if (!done || !closed) {
        temporary.state = Temporary::State::Failed;
        // When writing succeeded but close failed, the reason is the close error.
        temporary.reason = done ? platform::lastErrorText() : reason;
        platform::removeFile(temporary.path);
    }
    return temporary;
}

} // namespace

std::optional<RomImage> readRomFile(const std::string &path)
{
    auto bytes = platform::readWholeFile(path, kMaxRomFileSize);
    if (!bytes)
        return std::nullopt;
    return RomImage(std::move(*bytes), path);
}

FileSaveResult saveRomFile(const std::string &path, std::span<const std::uint8_t> bytes, const SaveSteps &steps)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Write through symbolic links to the file they name, so the link itself stays a link.
    fs::path targetPath = fs::weakly_canonical(pathFromUtf8(path), error);
    if (error)
        targetPath = pathFromUtf8(path);
    const std::string target = utf8Of(targetPath);

    const auto status = platform::fileStatus(target);
    if (!status)
        return failedNow();
    // A ROM marked read-only (no write bit at all, or not writable by us) is never replaced.
    if (status->exists && !status->regular)
        return failed("it is not a regular file");
    if (status->exists && !status->writable)
        return failed("the file is read-only");

    const Temporary temporary = writeTemporary(targetPath, bytes, steps, status->mode, true);
    // A temporary that cannot be made leads to an in-place write only for an existing file; a
    // missing one has nothing to overwrite.
    if (temporary.state == Temporary::State::NotMade)
        return status->exists ? writeInPlace(target, status->size, bytes, steps) : failed(temporary.reason);
    if (temporary.state == Temporary::State::Failed)
        return failed(temporary.reason);
    const bool renamed =
        steps.rename ? steps.rename(temporary.path, target) : platform::replaceFile(temporary.path, target);
    // On a failed rename the temporary is removed and the target is untouched.
    if (!renamed) {
        const std::string reason = platform::lastErrorText();
        platform::removeFile(temporary.path);
        return failed(reason);
    }
    const std::string folder = utf8Of(targetPath.parent_path());
    (void)(steps.syncFolder ? steps.syncFolder(folder) : platform::syncFolder(folder));
    return {true, {}};
}

FileSaveResult createNewFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    // Created with mode 0644 and not synced.
    const Temporary temporary = writeTemporary(pathFromUtf8(path), bytes, {}, 0644, false);
    if (temporary.state != Temporary::State::Written)
        return failed(temporary.reason);
    if (!platform::publishFile(temporary.path, path)) {
        // errno is read right after publishFile to tell a name clash apart from other failures.
        const std::string reason = errno == EEXIST ? "a file of that name exists" : platform::lastErrorText();
        platform::removeFile(temporary.path);
        return failed(reason);
    }
    return {true, {}};
}

} // namespace talvek
