#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace talvek::maps {

// The game's run-length format of world rows and town tilemaps: a byte below 0x80 is one id; 0xFF ends the
// row; 0x80 to 0xFE is a run of id (byte & 0x7F) whose length is the next byte (0 meaning 256).
inline constexpr int kRowLength = 256; // ids in every row and tilemap the game stores
inline constexpr std::uint8_t kEndOfRow = 0xFF;
inline constexpr std::uint8_t kRunFlag = 0x80;

// What decoding read: the ids (stopped at 256 when the data runs on), the bytes taken, and whether an end
// byte closed it within the bytes given.
struct DecodedRow {
    std::vector<std::uint8_t> ids;
    std::int64_t bytesRead = 0;
    bool ended = false;   // an 0xFF was read
    bool overran = false; // the ids ran past 256 before the end byte (the rest is not kept)
    [[nodiscard]] bool complete() const { return ended && !overran && ids.size() == kRowLength; }
};

// Decodes from the first byte of data, reading no byte past its end.
[[nodiscard]] DecodedRow decodeRow(std::span<const std::uint8_t> data);

// The shortest encoding the game's decoders all read alike: a run of 3 or more equal ids as one run (a count
// of 0 for 256), anything else as single bytes, then 0xFF. Never a count of 1 (one of the game's decoders
// reads it as 257), never a run of 0x7F (its first byte would be 0xFF, the end). Ids must be below 0x80.
[[nodiscard]] std::vector<std::uint8_t> encodeRow(std::span<const std::uint8_t> ids);

} // namespace talvek::maps
