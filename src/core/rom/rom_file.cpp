#include "rom_file.h"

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

// Overwrites an existing file's bytes and cuts it to their length.
bool writeInPlace(const std::string &path, std::span<const std::uint8_t> bytes, const SaveSteps &steps)
{
    FileDescriptor file(platform::openForWriting(path));
    if (file.get() < 0)
        return false;
    const bool done = written(file.get(), bytes, steps) && platform::truncateTo(file.get(), static_cast<std::int64_t>(bytes.size()))
        && synced(file.get(), steps);
    return file.closeNow() && done;
}

} // namespace

std::optional<RomImage> readRomFile(const std::string &path)
{
    auto bytes = platform::readWholeFile(path, kMaxRomFileSize);
    if (!bytes)
        return std::nullopt;
    return RomImage(std::move(*bytes), path);
}

bool saveRomFile(const std::string &path, std::span<const std::uint8_t> bytes, const SaveSteps &steps)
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
        return false;
    // A ROM marked read-only (no write bit at all, or not writable by us) is never replaced.
    if (status->exists && (!status->regular || !status->writable))
        return false;

    std::string temporary = utf8Of(targetPath.parent_path() / pathFromUtf8("." + utf8Of(targetPath.filename()) + ".talvek-XXXXXX"));
    FileDescriptor file(steps.makeTemporary ? steps.makeTemporary(temporary.data()) : platform::makeTemporary(temporary.data()));
    if (file.get() < 0)
        return status->exists && writeInPlace(target, bytes, steps);

    const bool done = written(file.get(), bytes, steps) && platform::setMode(file.get(), status->mode)
        && synced(file.get(), steps);
    const auto renamed = [&] {
        return steps.rename ? steps.rename(temporary, target) : platform::replaceFile(temporary, target);
    };
    if (!file.closeNow() || !done || !renamed()) {
        platform::removeFile(temporary);
        return false;
    }
    const std::string folder = utf8Of(targetPath.parent_path());
    (void)(steps.syncFolder ? steps.syncFolder(folder) : platform::syncFolder(folder));
    return true;
}

} // namespace talvek
