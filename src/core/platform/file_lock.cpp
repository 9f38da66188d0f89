#include "core/platform/file_lock.h"

#include "core/platform/utf8_path.h"

#ifdef _WIN32
#include <cwchar>
#include <cwctype>
#include <filesystem>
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

#ifdef _WIN32
// The mutex's name: the file's full path, in lower case as the file system compares it, hashed (FNV-1a).
std::wstring mutexName(const std::string &path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(pathFromUtf8(path), error);
    if (error)
        full = std::filesystem::absolute(pathFromUtf8(path), error);
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : full.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"Local\\talvek-rom-%016llx", static_cast<unsigned long long>(hash));
    return name;
}
#else
// A file replaced by another process between opening and locking is given up and the new one locked;
// a bound keeps a path that is replaced without end from holding the caller forever.
constexpr int kAttempts = 100;
#endif

} // namespace

FileLock::FileLock(const std::string &path)
{
#ifdef _WIN32
    // Windows cannot rename a file over one that is open, so the lock is a named mutex of the path instead.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName(path).c_str());
    if (!mutex)
        return;
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        handle_ = reinterpret_cast<std::intptr_t>(mutex);
    else
        ::CloseHandle(mutex);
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
    ::ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
    ::close(static_cast<int>(handle_));
#endif
}

} // namespace talvek::platform
