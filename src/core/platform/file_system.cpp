/*
 * Gives the core one set of file, path, argument and time calls over POSIX and Windows, on plain C
 * runtime descriptors. UTF-8 paths are widened through pathFromUtf8 on Windows. The write helpers
 * are separate steps that a caller combines, such as creating a temporary file, reserving its
 * size, writing, syncing, setting its mode, closing, then renaming it with replaceFile or
 * publishFile and syncing the folder. Failures come back as false, -1 or an empty optional, and
 * lastErrorText reads errno afterwards.
 */
#include "core/platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/platform/utf8_path.h"

#ifdef _WIN32
#include <windows.h> // first: the other Windows headers need its definitions

#include <io.h>
#include <random>
#include <share.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace talvek::platform {

namespace {

#ifdef _WIN32
// Goes through pathFromUtf8 so that the narrow string is not read in the ANSI code page.
std::wstring wide(const std::string &utf8)
{
    return pathFromUtf8(utf8).wstring();
}
#endif

// On Windows, a nonzero mode only means that a created file gets read and write permission. Both
// branches keep the descriptor out of child processes (_O_NOINHERIT, O_CLOEXEC), and Windows opens
// in binary mode with no sharing denied.
int openFile(const std::string &path, int flags, int mode = 0)
{
#ifdef _WIN32
    int fd = -1;
    _wsopen_s(&fd, wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
              mode == 0 ? 0 : _S_IREAD | _S_IWRITE);
    return fd;
#else
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
#endif
}

} // namespace

// The size comes from fstat on the already open descriptor, so the type and size checks apply to
// the very file that is read.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string &path, std::int64_t maxSize)
{
#ifdef _WIN32
    const int fd = openFile(path, O_RDONLY);
#else
    // Opening a FIFO for reading waits for a writer; without blocking it opens at once and is refused below.
    const int fd = openFile(path, O_RDONLY | O_NONBLOCK);
#endif
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> result;
#ifdef _WIN32
    struct _stat64 info {};
    const bool regular = ::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
#endif
    // A file over maxSize is never read. With maxSize 4 MiB, a 5 MiB file gives nothing.
    if (regular && info.st_size <= maxSize) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
        std::size_t filled = 0;
        bool complete = true;
        while (filled < bytes.size()) {
#ifdef _WIN32
            // _read takes an unsigned count and returns an int, so each call asks for at most 1
            // GiB.
            const int got = ::_read(fd, bytes.data() + filled,
                                    static_cast<unsigned>(std::min<std::size_t>(bytes.size() - filled, 1 << 30)));
#else
            const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
#endif
            // A read cut short by a signal is retried rather than treated as the end.
            if (got < 0 && errno == EINTR)
                continue;
            // Zero bytes before the fstat size is reached means the file shrank after the size
            // check, so the whole result is dropped.
            if (got <= 0) {
                complete = false; // a short read: never hand out a partly filled file
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        if (complete)
            result = std::move(bytes);
    }
    // Closed on every path once it has been opened, whether the read succeeded or not.
    closeFile(fd);
    return result;
}

// A missing file is an answer of its own: exists stays false and a status is returned. Only other
// errors give nothing.
std::optional<FileStatus> fileStatus(const std::string &path)
{
    FileStatus status;
#ifdef _WIN32
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return status;
        return std::nullopt;
    }
    status.exists = true;
    // On Windows, "regular" means neither a directory nor a device. The mode keeps its 0644
    // default there.
    status.regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    status.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The size stays 0 if the second query fails.
    if (::GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        status.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
#else
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::optional<FileStatus>(status) : std::nullopt;
    status.exists = true;
    status.regular = S_ISREG(info.st_mode);
    // Both a write bit and access(W_OK) are required, so a file with write bits that this user
    // still cannot write counts as read-only.
    status.writable = (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    // The mask 07777 keeps the setuid, setgid and sticky bits as well, so a replacement can
    // restore them.
    status.mode = static_cast<int>(info.st_mode & 07777);
    status.size = static_cast<std::int64_t>(info.st_size);
#endif
    return status;
}

// On Windows, the six trailing X's are filled from 36 letters and digits, up to 100 times. _O_EXCL
// makes a taken name fail with EEXIST and move on to the next try. Any other error, or a template
// without XXXXXX, returns -1.
int makeTemporary(char *pathTemplate)
{
#ifdef _WIN32
    std::string path(pathTemplate);
    if (path.size() < 6 || path.compare(path.size() - 6, 6, "XXXXXX") != 0)
        return -1;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = path.size() - 6; i < path.size(); ++i)
            path[i] = letters[random() % (sizeof letters - 1)];
        // The mode 1 only has to be nonzero, so that openFile gives the new file read and write
        // permission.
        const int fd = openFile(path, _O_RDWR | _O_CREAT | _O_EXCL, 1);
        if (fd >= 0) {
            // Writes the chosen name back into the caller's buffer. It is the same length, so the
            // terminator stays in place.
            path.copy(pathTemplate, path.size());
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
#else
    return ::mkstemp(pathTemplate);
#endif
}

// No create or truncate flags, so a missing file fails and the existing bytes stay until they are
// overwritten or truncated.
int openForWriting(const std::string &path)
{
    return openFile(path, O_WRONLY);
}

// Loops over partial writes, moving the span past what was written. A signal retries, and a
// zero-byte write counts as failure so the loop cannot spin.
bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
#ifdef _WIN32
        const int written =
            ::_write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 30)));
#else
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
#endif
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool truncateTo(int fd, std::int64_t size)
{
#ifdef _WIN32
    return ::_chsize_s(fd, size) == 0;
#else
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
#endif
}

// On Windows the file is only ever grown, never shrunk, by this call.
bool reserveSize(int fd, std::int64_t size)
{
#ifdef _WIN32
    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0)
        return false;
    return info.st_size >= size || ::_chsize_s(fd, size) == 0;
#else
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    // The file system cannot preallocate.
    if (error == EINVAL || error == EOPNOTSUPP) {
        // A file system that cannot reserve: extend the file with ftruncate at least, which fails when
        // the size is beyond what it can hold; a later full disk is still reported by the write.
        struct stat info {};
        return ::fstat(fd, &info) == 0 && (info.st_size >= size || ::ftruncate(fd, static_cast<off_t>(size)) == 0);
    }
    // posix_fallocate returns its error instead of setting errno, so it is copied there for
    // lastErrorText.
    errno = error;
    return error == 0;
#endif
}

bool syncFile(int fd)
{
#ifdef _WIN32
    return ::_commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool setMode(int fd, int mode)
{
#ifdef _WIN32
    (void)fd;
    (void)mode;
    return true;
#else
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
#endif
}

bool closeFile(int fd)
{
#ifdef _WIN32
    return ::_close(fd) == 0;
#else
    return ::close(fd) == 0;
#endif
}

// Windows error codes are folded into errno so that lastErrorText can describe them: a full disk
// becomes ENOSPC, anything else EACCES.
bool replaceFile(const std::string &from, const std::string &to)
{
#ifdef _WIN32
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = ::GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EACCES;
    return false;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// An empty folder means the current directory. The directory itself is fsynced, so that the rename
// entry inside it is written out.
bool syncFolder(const std::string &folder)
{
#ifdef _WIN32
    (void)folder;
    return true;
#else
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return closeFile(fd) && synced;
#endif
}

// Uses the error_code overload, so it never throws. It returns false both when nothing was removed
// and when removal failed.
bool removeFile(const std::string &path)
{
    std::error_code error;
    return std::filesystem::remove(pathFromUtf8(path), error);
}

// Without MOVEFILE_REPLACE_EXISTING, Windows refuses an existing target, which is mapped to
// EEXIST. On POSIX, renameat2 with RENAME_NOREPLACE is tried where the headers define it.
bool publishFile(const std::string &from, const std::string &to)
{
#ifdef _WIN32
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = ::GetLastError();
    errno = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return false;
#else
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS mean the kernel or file system lacks the flag, so the link fallback is
    // used; any other error, such as EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without an exclusive rename: a hard link is exclusive too.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
#endif
}

// Valid only right after a failed call of this layer, before anything else changes errno.
std::string lastErrorText()
{
    return std::strerror(errno);
}

// On Windows, a result that fills the whole buffer may have been cut short, so the buffer doubles
// and the call is repeated. On POSIX, the path is the target of /proc/self/exe, and it is empty
// where that link cannot be read.
std::filesystem::path executablePath()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return std::filesystem::path(buffer.substr(0, length));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
#endif
}

// On Windows, argv is ignored and the wide command line is split again. Elsewhere, argv is taken
// as it is.
std::vector<std::string> utf8Arguments(int argc, char **argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(utf8Of(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

// Uses the reentrant variants so that no shared static tm is involved. If the conversion fails,
// the zeroed tm is returned.
std::tm localTime(std::time_t time)
{
    std::tm local{};
#ifdef _WIN32
    ::localtime_s(&local, &time);
#else
    ::localtime_r(&time, &local);
#endif
    return local;
}

std::string localTimeText(std::int64_t secondsSince1970)
{
    const std::tm local = localTime(static_cast<std::time_t>(secondsSince1970));
    char text[32];
    // The format is 19 characters for a four-digit year, well within the 32-byte buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace talvek::platform
