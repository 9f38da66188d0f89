/*
 * Lays encoded strings one after another into one bank's text region of the sample image, each at
 * the next free game offset, and can also store a little-endian 16-bit pointer to each string in a
 * pointer table. Game offsets become vector indexes by adding romBase.
 */
#include "core/sample/sample_text_area.h"

#include <stdexcept>

#include "core/text/text_codec.h"

namespace talvek {

SampleTextArea::SampleTextArea(std::vector<std::uint8_t> &bytes, std::int64_t romBase, std::int64_t bankBase,
                               std::int64_t begin, std::int64_t end, const TextTable &table)
    : bytes_(bytes), romBase_(romBase), bankBase_(bankBase), next_(begin), end_(end), table_(table)
{
}

std::int64_t SampleTextArea::write(std::string_view text)
{
    return writeBytes(encodeText(text, table_, nullptr, 0, true));
}

std::int64_t SampleTextArea::writeBytes(const std::vector<std::uint8_t> &encoded)
{
    // end_ is exclusive and the check comes before any byte is written: with next_ 0x100 and end_
    // 0x104, four bytes fit and five throw, leaving the area unchanged.
    if (next_ + static_cast<std::int64_t>(encoded.size()) > end_)
        throw std::logic_error("sample text area is full");
    const std::int64_t at = next_;
    for (auto byte : encoded)
        writeRaw(next_++, byte);
    return at;
}

void SampleTextArea::writePointed(std::int64_t tableOffset, int index, std::string_view text)
{
    writePointedBytes(tableOffset, index, encodeText(text, table_, nullptr, 0, true));
}

void SampleTextArea::writePointedBytes(std::int64_t tableOffset, int index, const std::vector<std::uint8_t> &encoded)
{
    // The pointer is the string's offset less bankBase_. For example, offset 0x14010 with
    // bankBase_ 0xC000 gives 0x8010, which is stored as 0x10 then 0x80. A zero bankBase_ skips the
    // range check.
    const std::int64_t pointer = writeBytes(encoded) - bankBase_;
    // The game's text pointers are CPU addresses $8000-$BFFF of the text's bank.
    if (bankBase_ != 0 && (pointer < 0x8000 || pointer > 0xBFFF))
        throw std::logic_error("sample text lies outside its bank");
    writeRaw(tableOffset + 2 * index, static_cast<std::uint8_t>(pointer & 0xFF));
    writeRaw(tableOffset + 2 * index + 1, static_cast<std::uint8_t>(pointer >> 8));
}

void SampleTextArea::writeRaw(std::int64_t at, std::uint8_t byte)
{
    bytes_.at(static_cast<std::size_t>(at + romBase_)) = byte;
}

} // namespace talvek
