/*
 * Reads and rewrites blocks of run-length strings reached through a bank's table of 16-bit
 * pointers. worldBlock and tilemapBlock describe a block from the layout constants. readString
 * follows one pointer and decodes inside the block's data only, and readBlock does this for every
 * table entry. writeBlock first reads the whole block, then encodes only the strings that differ.
 * It either overwrites them in place or lays the data out anew in a copy, and touches the image
 * only once every string has a place.
 */
#include "core/maps/run_length_block.h"

#include <algorithm>
#include <span>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/text/number_format.h"

namespace talvek::maps {
namespace {

// Bytes as a string key, so identical encodings are found in `placed` and stored once.
std::string key(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A half-open span [start, end) of game offsets that packing must not write over.
struct Range {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The first place at or after `from` where `size` bytes fit in the block without touching a kept range; -1
// when none does.
std::int64_t firstFit(const RunLengthBlock &block, const std::vector<Range> &kept, std::int64_t from, std::int64_t size)
{
    // When a kept range overlaps the window, the search jumps to that range's end and tries again.
    // With kept [100,120), from 90 and size 20, the window 90–110 overlaps, so the next try is at
    // 120.
    for (std::int64_t at = from; at + size <= block.dataEnd;) {
        const auto blocking =
            std::ranges::find_if(kept, [&](const Range &r) { return at < r.end && r.start < at + size; });
        if (blocking == kept.end())
            return at;
        at = blocking->end;
    }
    return -1;
}

} // namespace

RunLengthBlock worldBlock()
{
    // The world's table has the same number of pointers as entries that may move, kWorldSide.
    return {"The world map", kWorldBank, kWorldRowPointers, kWorldSide, kWorldSide, kWorldRows, kWorldRowsEnd};
}

RunLengthBlock tilemapBlock(int bankIndex)
{
    const TilemapBank &bank = kTilemapBanks[bankIndex];
    // Fields in order: name, bank, pointers, pointerCount (dummyFrom), tableSize (the bank's
    // pointer count). Then dataStart, right after the pointer table at 2 bytes a pointer, and
    // dataEnd, the bank's last data byte plus one.
    return {
        "Tilemap bank 0" + std::to_string(bank.bank), bank.bank,       bank.pointers, bank.dummyFrom, bank.pointerCount,
        bank.pointers + 2 * bank.pointerCount,        bank.dataEnd + 1};
}

StoredString readString(const RomImage &image, const RunLengthBlock &block, int index)
{
    StoredString string;
    const std::int64_t at = block.pointers + 2 * index;
    // Entries are two bytes, low byte first.
    const std::int64_t target = pointerTarget(block.bank, image.game(at) | image.game(at + 1) << 8);
    // The end is clipped to the image so a short image is never read past its bytes.
    const std::int64_t end = std::min(block.dataEnd, image.size() - image.romBase());
    // A target outside the data leaves offset -1, 0 bytes and complete false.
    if (target < block.dataStart || target >= end)
        return string;
    const DecodedRow decoded =
        decodeRow(std::span(image.bytes().data() + image.romBase() + target, static_cast<std::size_t>(end - target)));
    string.offset = target;
    string.bytes = decoded.bytesRead;
    string.ids = decoded.ids;
    string.complete = decoded.complete();
    return string;
}

std::vector<StoredString> readBlock(const RomImage &image, const RunLengthBlock &block)
{
    std::vector<StoredString> strings;
    strings.reserve(static_cast<std::size_t>(block.tableSize));
    for (int index = 0; index < block.tableSize; ++index)
        strings.push_back(readString(image, block, index));
    return strings;
}

std::optional<BlockRefusal> writeBlock(RomImage &image, const RunLengthBlock &block,
                                       const std::map<int, std::vector<std::uint8_t>> &changed)
{
    // Read before anything is written, since pointers may share bytes and the in-place test needs
    // every target.
    const std::vector<StoredString> stored = readBlock(image, block);
    std::map<int, std::vector<std::uint8_t>> encoded;
    // One bad entry refuses the whole write before any byte changes.
    for (const auto &[index, ids] : changed) {
        if (index < 0 || index >= block.pointerCount || ids.size() != kRowLength
            || std::ranges::any_of(ids, [](std::uint8_t id) { return id >= kRunFlag; }))
            return BlockRefusal{block.name + ": entry " + std::to_string(index) + " needs 256 ids from 0 to 127"};
        // A complete stored string with the same ids is not re-encoded.
        if (stored[static_cast<std::size_t>(index)].complete && stored[static_cast<std::size_t>(index)].ids == ids)
            continue; // the same ids keep their bytes
        encoded[index] = encodeRow(ids);
    }
    // Nothing differs: success with the image untouched.
    if (encoded.empty())
        return std::nullopt;

    const auto inBlock = [&](const StoredString &s) {
        return s.offset >= block.dataStart && s.offset + s.bytes <= block.dataEnd;
    };
    // True when another pointer's target lies inside this string's bytes, a shared start included.
    // Overwriting those bytes would change that string too.
    const auto reachedByAnother = [&](int index) {
        const StoredString &own = stored[static_cast<std::size_t>(index)];
        for (int other = 0; other < block.tableSize; ++other) {
            const StoredString &s = stored[static_cast<std::size_t>(other)];
            if (other != index && s.offset >= own.offset && s.offset < own.offset + own.bytes)
                return true;
        }
        return false;
    };
    // In place only when every changed string fits. A 35-byte encoding over 40 stored bytes is
    // written at the same offset; the last 5 old bytes stay as they are.
    const bool fitsInPlace = std::ranges::all_of(encoded, [&](const auto &entry) {
        const StoredString &s = stored[static_cast<std::size_t>(entry.first)];
        return inBlock(s) && static_cast<std::int64_t>(entry.second.size()) <= s.bytes
               && !reachedByAnother(entry.first);
    });
    if (fitsInPlace) {
        for (const auto &[index, bytes] : encoded)
            for (std::size_t k = 0; k < bytes.size(); ++k)
                image.setGame(stored[static_cast<std::size_t>(index)].offset + static_cast<std::int64_t>(k), bytes[k]);
        return std::nullopt;
    }

    // Packed anew: what cannot move keeps its bytes and its place, the rest is laid out in pointer order.
    std::vector<Range> kept;
    std::vector<bool> moves(static_cast<std::size_t>(block.tableSize), false);
    for (int index = 0; index < block.tableSize; ++index) {
        const StoredString &s = stored[static_cast<std::size_t>(index)];
        // Entries past pointerCount, strings that do not decode completely, and strings not wholly
        // in the block stay put. Their bytes, clipped to the block, become kept ranges. A string
        // whose pointer leads outside has offset -1 and keeps no space.
        const bool movable = index < block.pointerCount && (encoded.contains(index) || (s.complete && inBlock(s)));
        moves[static_cast<std::size_t>(index)] = movable;
        if (!movable && s.offset >= 0)
            kept.push_back({std::max(s.offset, block.dataStart), std::min(s.offset + s.bytes, block.dataEnd)});
    }
    // Working copy of the data range: kept bytes are already in place, and gaps no string is
    // packed into keep their old contents.
    std::vector<std::uint8_t> data(image.bytes().begin() + image.romBase() + block.dataStart,
                                   image.bytes().begin() + image.romBase() + block.dataEnd);
    std::map<std::string, std::int64_t> placed;
    std::vector<std::int64_t> targets(static_cast<std::size_t>(block.tableSize), -1);
    std::int64_t cursor = block.dataStart;
    std::int64_t needed = 0;
    std::int64_t unplaced = 0;
    for (int index = 0; index < block.tableSize; ++index) {
        if (!moves[static_cast<std::size_t>(index)])
            continue;
        const StoredString &s = stored[static_cast<std::size_t>(index)];
        std::vector<std::uint8_t> bytes;
        // A movable string that did not change is copied from its own stored bytes.
        if (const auto found = encoded.find(index); found != encoded.end())
            bytes = found->second;
        else
            bytes.assign(image.bytes().begin() + image.romBase() + s.offset,
                         image.bytes().begin() + image.romBase() + s.offset + s.bytes);
        const std::string content = key(bytes);
        // An identical string takes the first copy's target.
        if (const auto same = placed.find(content); same != placed.end()) {
            targets[static_cast<std::size_t>(index)] = same->second;
            continue;
        }
        const auto size = static_cast<std::int64_t>(bytes.size());
        needed += size;
        // After the first string that does not fit, no more are placed, but their sizes still add
        // to `needed`, so the refusal can report the full shortfall.
        const std::int64_t at = unplaced ? -1 : firstFit(block, kept, cursor, size);
        placed.emplace(content, at);
        if (at < 0) {
            unplaced += size;
            continue;
        }
        std::ranges::copy(bytes, data.begin() + (at - block.dataStart));
        targets[static_cast<std::size_t>(index)] = at;
        // The cursor only moves forward, so strings follow pointer order, and space left before a
        // kept range is not returned to.
        cursor = at + size;
    }
    if (unplaced) {
        std::int64_t free = block.capacity();
        for (const Range &r : kept)
            free -= r.end - r.start;
        // When all strings together exceed the free bytes, the difference is reported. Capacity
        // 1000, kept 100 and needed 950 give 950 - 900 = 50. Otherwise the total would fit but the
        // kept ranges break up the space, and the unplaced bytes are reported.
        const std::int64_t over = needed > free ? needed - free : unplaced; // else the kept rows split the space
        return BlockRefusal{block.name + " needs " + groupedNumber(over) + " bytes more than its block holds ("
                            + groupedNumber(block.capacity()) + " bytes)."};
    }
    // The whole data range is written back, then the pointers.
    for (std::int64_t k = 0; k < block.capacity(); ++k)
        image.setGame(block.dataStart + k, data[static_cast<std::size_t>(k)]);
    for (int index = 0; index < block.tableSize; ++index) {
        const std::int64_t target = targets[static_cast<std::size_t>(index)];
        // Kept strings leave their pointers as they are.
        if (target < 0)
            continue;
        // Bank-relative offset plus 0x8000. A target 0x123 past the bank's start gives 0x8123,
        // stored as 23 81.
        const std::int64_t address = target - bankStart(block.bank) + 0x8000;
        image.setGame(block.pointers + 2 * index, static_cast<std::uint8_t>(address & 0xFF));
        image.setGame(block.pointers + 2 * index + 1, static_cast<std::uint8_t>(address >> 8));
    }
    return std::nullopt;
}

} // namespace talvek::maps
