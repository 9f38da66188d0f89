#pragma once

#include <cstdint>
#include <string>

namespace talvek::platform {

// An advisory lock on a file, so that the read-check-record-write of a save is one step among Talvek
// processes: flock on POSIX, LockFileEx on Windows (on a byte far past the end, so that readers are never
// blocked). A save replaces the file by renaming, so a waiter may wake holding the old file: the lock is
// then taken again on the file now at the path. Holds nothing when the file does not exist or its file
// system has no locks; the caller goes on unlocked, as before locks existed.
class FileLock {
public:
    explicit FileLock(const std::string &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    [[nodiscard]] bool held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone; // a descriptor on POSIX, a HANDLE on Windows
};

} // namespace talvek::platform
