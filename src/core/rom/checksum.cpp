/*
 * Computes zlib CRC-32 over a byte span, and over a ROM file with its iNES header skipped.
 */
#include "core/rom/checksum.h"

#include <algorithm>

#include <zlib.h>

namespace talvek {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes)
{
    uLong crc = ::crc32(0L, nullptr, 0);
    // zlib takes at most 4 GiB per call.
    while (!bytes.empty()) {
        // Chunks of 1 GiB keep each length within zlib's uInt; an empty span returns the initial
        // CRC.
        const auto chunk = bytes.first(std::min<std::size_t>(bytes.size(), 1u << 30));
        crc = ::crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
        bytes = bytes.subspan(chunk.size());
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t crc32WithoutHeader(std::span<const std::uint8_t> file)
{
    // A file no longer than the header hashes as empty.
    return crc32Of(file.size() > kInesHeaderSize ? file.subspan(kInesHeaderSize) : std::span<const std::uint8_t>());
}

} // namespace talvek
