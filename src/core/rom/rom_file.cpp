#include "rom_file.h"

#include <cerrno>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/utf8_path.h"

namespace talvek {
namespace {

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
    if (newSize > oldSize) {
        const bool reserved = steps.reserve ? steps.reserve(file.get(), newSize) : platform::reserveSize(file.get(), newSize);
        if (!reserved) {
            const std::string reason = platform::lastErrorText();
            (void)platform::truncateTo(file.get(), oldSize);
            return failed("no room for the larger file in place, and no temporary file can be made beside it ("
                          + reason + ")");
        }
    }
    if (!written(file.get(), bytes, steps))
        return failedNow();
    if ((newSize < oldSize && !platform::truncateTo(file.get(), newSize)) || !synced(file.get(), steps))
        return failedNow();
    if (!file.closeNow())
        return failedNow();
    return {true, {}};
}

// A temporary file beside target (".NAME.talvek-XXXXXX") holding bytes, synced when asked; -1 on failure.
int writtenTemporary(const std::filesystem::path &target, std::string &temporary, std::span<const std::uint8_t> bytes,
                     const SaveSteps &steps, int mode, bool sync, std::string &reason)
{
    temporary = utf8Of(target.parent_path() / pathFromUtf8("." + utf8Of(target.filename()) + ".talvek-XXXXXX"));
    FileDescriptor file(steps.makeTemporary ? steps.makeTemporary(temporary.data()) : platform::makeTemporary(temporary.data()));
    if (file.get() < 0) {
        reason = platform::lastErrorText();
        return -1;
    }
    const bool done = written(file.get(), bytes, steps) && platform::setMode(file.get(), mode)
        && (!sync || synced(file.get(), steps));
    if (!done)
        reason = platform::lastErrorText();
    if (!file.closeNow() && done)
        reason = platform::lastErrorText();
    if (!reason.empty()) {
        platform::removeFile(temporary);
        return 0;
    }
    return 1;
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

    std::string temporary, reason;
    const int made = writtenTemporary(targetPath, temporary, bytes, steps, status->mode, true, reason);
    if (made < 0) {
        if (!status->exists)
            return failed(reason);
        return writeInPlace(target, status->size, bytes, steps);
    }
    if (made == 0)
        return failed(reason);
    const bool renamed = steps.rename ? steps.rename(temporary, target) : platform::replaceFile(temporary, target);
    if (!renamed) {
        reason = platform::lastErrorText();
        platform::removeFile(temporary);
        return failed(reason);
    }
    const std::string folder = utf8Of(targetPath.parent_path());
    (void)(steps.syncFolder ? steps.syncFolder(folder) : platform::syncFolder(folder));
    return {true, {}};
}

FileSaveResult createNewFile(const std::string &path, std::span<const std::uint8_t> bytes)
{
    const std::filesystem::path target = pathFromUtf8(path);
    std::string temporary, reason;
    const int made = writtenTemporary(target, temporary, bytes, {}, 0644, false, reason);
    if (made <= 0)
        return failed(reason);
    if (!platform::publishFile(temporary, path)) {
        reason = errno == EEXIST ? "a file of that name exists" : platform::lastErrorText();
        platform::removeFile(temporary);
        return failed(reason);
    }
    return {true, {}};
}

} // namespace talvek
