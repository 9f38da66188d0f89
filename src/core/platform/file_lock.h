#pragma once

#include <cstdint>
#include <string>

namespace talvek::platform {

// An advisory lock on a file, so that the read-check-record-write of a save is one step among Talvek
// processes. On POSIX it is flock on the file: a save replaces the file by renaming, so a waiter may wake
// holding the old file, and the lock is then taken again on the file now at the path; it holds nothing when
// the file does not exist or its file system has no locks, and the caller goes on unlocked. Windows cannot
// rename over an open file, so there it is a named mutex of the file's full path.
class FileLock {
public:
    explicit FileLock(const std::string &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    [[nodiscard]] bool held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone; // a descriptor on POSIX, a mutex HANDLE on Windows
};

} // namespace talvek::platform
