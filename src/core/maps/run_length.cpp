/*
 * Converts between id rows and the game's run-length bytes. decodeRow consumes bytes until an end
 * byte, the end of the span, or a run flag with no count byte after it. It keeps at most
 * kRowLength ids. encodeRow groups equal neighbouring ids greedily and always closes with the end
 * byte.
 */
#include "core/maps/run_length.h"

#include <stdexcept>

namespace talvek::maps {

DecodedRow decodeRow(std::span<const std::uint8_t> data)
{
    DecodedRow row;
    row.ids.reserve(kRowLength);
    // Once the row holds 256 ids, each further id sets overran and is dropped. Decoding keeps
    // reading up to the end byte, so bytesRead still covers the whole stored string.
    const auto add = [&row](std::uint8_t id, int count) {
        for (int k = 0; k < count; ++k) {
            if (row.ids.size() == kRowLength) {
                row.overran = true;
                return;
            }
            row.ids.push_back(id);
        }
    };
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t byte = data[at++];
        if (byte == kEndOfRow) {
            row.ended = true;
            break;
        }
        if (byte < kRunFlag) {
            add(byte, 1);
            continue;
        }
        // The flag byte counts in bytesRead but adds no ids, and ended stays false.
        if (at == data.size())
            break; // a run whose count lies past the data
        const std::uint8_t count = data[at++];
        // Bytes 0x85 0x03 add id 5 three times; 0x85 0x00 adds it 256 times.
        add(byte & 0x7F, count == 0 ? 256 : count);
    }
    row.bytesRead = static_cast<std::int64_t>(at);
    return row;
}

std::vector<std::uint8_t> encodeRow(std::span<const std::uint8_t> ids)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < ids.size();) {
        const std::uint8_t id = ids[at];
        if (id >= kRunFlag)
            throw std::invalid_argument("map ids are below 0x80");
        std::size_t run = 1;
        // A run stops at 256, the most one count byte can say. Ids 5,5,5,5 give 0x85 0x04; ids 5,5
        // give 05 05.
        while (at + run < ids.size() && ids[at + run] == id && run < 256)
            ++run;
        // A run of 0x7F would start with 0xFF, the end byte: that id is only ever written as single bytes.
        if (run >= 3 && id != 0x7F) {
            bytes.push_back(static_cast<std::uint8_t>(id | kRunFlag));
            bytes.push_back(static_cast<std::uint8_t>(run == 256 ? 0 : run));
        } else {
            // A run of one or two, or any run of 0x7F, is written as that many single bytes.
            bytes.insert(bytes.end(), run, id);
        }
        at += run;
    }
    bytes.push_back(kEndOfRow);
    return bytes;
}

} // namespace talvek::maps
