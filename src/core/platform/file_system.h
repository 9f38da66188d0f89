#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The few system calls the core needs, for POSIX and for Windows; paths are UTF-8 on both (wide-character
// calls on Windows). Files are plain C runtime descriptors on both.
namespace talvek::platform {

// A whole regular file of at most maxSize bytes; nothing when it cannot be opened, is not a regular file, is
// larger, or cannot be read completely. A FIFO or a device is refused without waiting for a writer.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string &path, std::int64_t maxSize);

struct FileStatus {
    bool exists = false;
    bool regular = false;
    bool writable = false; // not marked read-only, and writable by this user
    int mode = 0644;       // POSIX permission bits, kept by a replacement
    std::int64_t size = 0;
};
[[nodiscard]] std::optional<FileStatus> fileStatus(const std::string &path); // nothing: it cannot be examined

// mkstemp's contract: the last six characters of pathTemplate (XXXXXX) are replaced, the file is created
// exclusively, and its descriptor returned (-1 on failure).
[[nodiscard]] int makeTemporary(char *pathTemplate);
[[nodiscard]] int openForWriting(const std::string &path); // an existing file, -1 on failure
bool writeAll(int fd, std::span<const std::uint8_t> bytes);
bool truncateTo(int fd, std::int64_t size);
// Makes sure the file can hold size bytes before any of them is written, so that a full disk fails here and
// not halfway through (posix_fallocate; on Windows the file is extended). The content is unchanged up to its
// old size; a failure may leave the file longer, which truncateTo undoes.
bool reserveSize(int fd, std::int64_t size);
bool syncFile(int fd);
bool setMode(int fd, int mode); // POSIX permission bits; nothing to do on Windows
bool closeFile(int fd);
// Replaces `to` with `from` in one step (rename on POSIX, MoveFileExW with write-through on Windows).
bool replaceFile(const std::string &from, const std::string &to);
// Makes a rename in the folder durable where the system needs it (POSIX); Windows has no such call.
bool syncFolder(const std::string &folder);
bool removeFile(const std::string &path);
// Renames `from` to `to` only when `to` does not exist (never over a file): a new file appears whole or not
// at all. False, with errno EEXIST, when `to` is taken.
bool publishFile(const std::string &from, const std::string &to);

// The reason of the last failed call of this layer, in the system's words ("No space left on device").
[[nodiscard]] std::string lastErrorText();

// The running program's own file, or an empty path where that is unknown.
[[nodiscard]] std::filesystem::path executablePath();
// The program's arguments in UTF-8 (on Windows read again from the wide command line, since argv holds them
// in the ANSI code page).
[[nodiscard]] std::vector<std::string> utf8Arguments(int argc, char **argv);
// Local time of a moment, as localtime_r gives it.
[[nodiscard]] std::tm localTime(std::time_t time);
// The same as a restore point's time is shown everywhere: "2026-12-13 10:41:02".
[[nodiscard]] std::string localTimeText(std::int64_t secondsSince1970);

} // namespace talvek::platform
