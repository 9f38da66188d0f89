#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/rom/rom_image.h"

namespace talvek::maps {

// A block of run-length strings reached through a table of 16-bit pointers of one bank: the world's 256 rows,
// or the tilemaps of bank 04 or 05. Game offsets; dataEnd is exclusive.
struct RunLengthBlock {
    std::string name; // "The world map", "Tilemap bank 04"
    int bank = 0;
    std::int64_t pointers = 0;
    int pointerCount = 0; // the pointers a writer may move; those past them are left alone
    int tableSize = 0;    // all the pointers of the table, the untouched ones included
    std::int64_t dataStart = 0;
    std::int64_t dataEnd = 0;
    [[nodiscard]] std::int64_t capacity() const { return dataEnd - dataStart; }
};

[[nodiscard]] RunLengthBlock worldBlock();
[[nodiscard]] RunLengthBlock tilemapBlock(int bankIndex); // 0: bank 04, 1: bank 05

// One string as stored: where its pointer leads and what it decodes to.
struct StoredString {
    std::int64_t offset = -1; // game offset; -1 when the pointer leads outside the block
    std::int64_t bytes = 0;   // stored bytes, the end byte included
    std::vector<std::uint8_t> ids;
    bool complete = false; // 256 ids closed by the end byte
};

// The string pointer `index` reaches, as far as it lies in the block: the block's own bytes, nothing past them.
[[nodiscard]] StoredString readString(const RomImage &image, const RunLengthBlock &block, int index);
// Every string of the block (the pointers a writer leaves alone included), in pointer order.
[[nodiscard]] std::vector<StoredString> readBlock(const RomImage &image, const RunLengthBlock &block);

// Why a write was refused; nothing was written.
struct BlockRefusal {
    std::string message;
};

// Writes new ids for some strings (pointer index -> 256 ids below 0x80). Unchanged strings keep their bytes
// and their places. A changed one is encoded and written over its old bytes when it fits and no other pointer
// reaches them; otherwise the block is packed anew in pointer order from its start: identical strings stored
// once, unchanged ones with their own bytes, strings that do not decode to 256 ids and strings outside the
// block kept where they are, and the pointers rewritten. When the strings cannot fit, the refusal names the
// bytes over and the image is untouched.
[[nodiscard]] std::optional<BlockRefusal> writeBlock(RomImage &image, const RunLengthBlock &block,
                                                     const std::map<int, std::vector<std::uint8_t>> &changed);

} // namespace talvek::maps
