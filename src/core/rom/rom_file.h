#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/rom/rom_image.h"

namespace talvek {

inline constexpr char kOpenFailedMessage[] = "Failed to open a ROM.";
inline constexpr char kSaveFailedMessage[] = "Unable to save to ROM.";

// Reads a whole ROM file. Fails (nullopt) when the file cannot be opened, is not a regular file,
// is larger than any ROM this program knows, or cannot be read completely.
[[nodiscard]] std::optional<RomImage> readRomFile(const std::string &path);

// The steps of a save that can fail on a real system, replaceable so tests can make them fail: making the
// temporary file (mkstemp's contract), writing the bytes to an open file, syncing it (fsync), renaming
// the temporary file over the ROM, and syncing the folder so that the rename itself is on disk.
struct SaveSteps {
    std::function<int(char *pathTemplate)> makeTemporary;
    std::function<bool(int fd, std::int64_t size)> reserve; // room for a larger file written in place
    std::function<bool(int fd, std::span<const std::uint8_t> bytes)> write;
    std::function<bool(int fd)> sync;
    std::function<bool(const std::string &from, const std::string &to)> rename;
    std::function<bool(const std::string &folder)> syncFolder;
};

// Replaces the file at path with bytes, atomically: a temporary file beside it is written, flushed and
// renamed over it, keeping the file's permissions, and the folder is synced, so that a power cut after the
// save cannot bring the old file back. A folder that refuses to be synced (some network file systems do)
// does not fail the save: the file already holds the new bytes. A read-only ROM is refused and left untouched.
// Fails on any failure, with the reason in the system's words; the file is then exactly as it was. Where no
// temporary file can be made beside a writable ROM (a folder the user may not write in), the ROM is written
// in place instead, as QSaveFile falls back to: not atomic, but the save is not lost. Room for a larger file is
// reserved before its first byte is overwritten, and a smaller one is cut only after all its bytes are
// written, so a full disk refuses the save and leaves the old file whole.
struct FileSaveResult {
    bool saved = false;
    std::string reason; // why not: "No space left on device", "the file is read-only", ...
    explicit operator bool() const { return saved; }
};
[[nodiscard]] FileSaveResult saveRomFile(const std::string &path, std::span<const std::uint8_t> bytes,
                                         const SaveSteps &steps = {});

// Writes a file that must not exist yet: it appears whole (written beside it and renamed) or not at all, and
// an existing file of that name is never replaced (the reason then says so). Not synced: for small files
// whose loss in a power cut is tolerable.
[[nodiscard]] FileSaveResult createNewFile(const std::string &path, std::span<const std::uint8_t> bytes);

} // namespace talvek
