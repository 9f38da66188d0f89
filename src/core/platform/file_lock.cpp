#include "file_lock.h"

#include "utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvek::platform {

namespace {

// A file replaced by another process between opening and locking is given up and the new one locked;
// a bound keeps a path that is replaced without end from holding the caller forever.
constexpr int kAttempts = 100;

#ifdef _WIN32
bool sameFile(HANDLE locked, const std::wstring &path)
{
    HANDLE now = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (now == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    const bool same = ::GetFileInformationByHandle(locked, &a) && ::GetFileInformationByHandle(now, &b)
        && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh
        && a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(now);
    return same;
}
#endif

} // namespace

FileLock::FileLock(const std::string &path)
{
#ifdef _WIN32
    const std::wstring wide = pathFromUtf8(path).wstring();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        OVERLAPPED place{};
        place.Offset = 0xFFFFFFFEu;
        place.OffsetHigh = 0x7FFFFFFFu;
        if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place)) {
            ::CloseHandle(file);
            return;
        }
        if (sameFile(file, wide)) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return;
        }
        ::CloseHandle(file); // closing releases the lock
    }
#else
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            return;
        }
        int result;
        while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            ::close(fd);
            return;
        }
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && now.st_dev == locked.st_dev && now.st_ino == locked.st_ino) {
            handle_ = fd;
            return;
        }
        ::close(fd); // closing releases the lock
    }
#endif
}

FileLock::~FileLock()
{
    if (handle_ == kNone)
        return;
#ifdef _WIN32
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
    ::close(static_cast<int>(handle_));
#endif
}

} // namespace talvek::platform
