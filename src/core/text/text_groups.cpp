/*
 * Resolves where each text-editor entry lies in the ROM image, and reads, measures, encodes and
 * writes it back. A group index selects a row of kTextGroups, and the row's kind chooses the path.
 * Character names are fixed six-byte fields at a stride, the prologue sits at one of two fixed
 * offsets and the epilogue has no location. Every other kind goes through a two-byte pointer into
 * its bank. The location from locateTextEntry is what readTextEntry, storedTextLength,
 * textEntryBits and storeTextEntry all take, so an edit is written back where it was read.
 */
#include "core/text/text_groups.h"

#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/text_codec.h"
#include "core/text/text_table.h"

namespace talvek {
namespace {

const TextGroup &groupAt(int group)
{
    return kTextGroups[static_cast<std::size_t>(group)];
}

// Each search resumes just past the inserted text, so a replacement is never rescanned.
void replaceAll(std::string &text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

TextEntryLocation locateTextEntry(const RomImage &image, int group, int entry)
{
    const TextGroup &g = groupAt(group);
    TextEntryLocation location;
    switch (g.kind) {
    case TextGroupKind::Characters:
        // Worked number: character entry 2 lies at 0xF92 + 0x80 * 2 = 0x1092 past romBase, with no
        // pointer.
        location.textLocation = kCharacterNames + 0x80 * entry + image.romBase();
        return location;
    case TextGroupKind::Prologue:
        location.textLocation = (image.isPrototype() ? kPrototypePrologue : kStandardPrologue) + image.romBase();
        return location;
    // The epilogue gets neither a pointer nor a text location, which readTextEntry and
    // storeTextEntry treat as nothing to read or write.
    case TextGroupKind::Epilogue: return location;
    case TextGroupKind::Names:
    case TextGroupKind::Miscellaneous:
    case TextGroupKind::Dialogue: break;
    }
    // For example, Items entry 3 has its pointer at 0x28212 + 2 * 3 = 0x28218. The pointer is read
    // at its game offset and resolved against the group's bank to find the text.
    const std::int64_t pointerOffset = (g.kind == TextGroupKind::Miscellaneous && entry == 9)
                                           ? kMiscellaneousEntry9Pointer
                                           : g.pointerTable + 2 * static_cast<std::int64_t>(entry);
    location.pointerLocation = pointerOffset + image.romBase();
    location.pointerValue = readTextPointer(image, pointerOffset, 0);
    location.textLocation = textPointerTarget(image, g.bankBase, location.pointerValue);
    return location;
}

int textEntryCount(int group)
{
    const TextGroup &g = groupAt(group);
    // The prologue's row has zero entries yet holds one text, so it counts as one; the epilogue
    // stays at zero.
    return g.kind == TextGroupKind::Prologue ? 1 : g.entries;
}

std::vector<std::string> textEntryLabels(const RomImage &image, int group, const TextTable &dte)
{
    const TextGroup &g = groupAt(group);
    std::vector<std::string> labels;
    // This loops over the row's entries, so the prologue and epilogue give an empty list. Dialogue
    // is labelled by number without decoding, and names are decoded so the list shows them.
    for (int n = 0; n < g.entries; ++n) {
        if (g.kind == TextGroupKind::Dialogue) {
            labels.push_back("Dialogue " + std::to_string(n));
            continue;
        }
        const auto location = locateTextEntry(image, group, n);
        labels.push_back(g.kind == TextGroupKind::Characters
                             ? decodeFixed(image.bytes(), *location.textLocation, 6, dte)
                             : decodeString(image.bytes(), *location.textLocation, dte));
    }
    return labels;
}

TextEntryContent readTextEntry(const RomImage &image, int group, const TextEntryLocation &location,
                               const TextTable &dte, const KeywordList &keywords)
{
    if (!location.textLocation)
        return {};
    // The stored length includes the terminator, so a text of exactly kMaxEditableBytes plus its
    // terminator is still complete. Longer texts are decoded cut at kMaxEditableBytes.
    const bool complete = storedTextLength(image, group, location) <= kMaxEditableBytes + 1; // text and terminator
    switch (groupAt(group).kind) {
    case TextGroupKind::Dialogue: {
        auto decoded = decodeDialogue(image.bytes(), *location.textLocation, dte, keywords, kMaxEditableBytes);
        return {std::move(decoded.text), decoded.fingerParameter, complete};
    }
    case TextGroupKind::Characters: return {decodeFixed(image.bytes(), *location.textLocation, 6, dte), {}, true};
    default: return {decodeString(image.bytes(), *location.textLocation, dte, kMaxEditableBytes), {}, complete};
    }
}

FieldBits textEntryBits(const RomImage &image, const TextEntryLocation &location, std::int64_t storedLength)
{
    FieldBits bits;
    // Every bit of each byte the entry occupies is marked: both pointer bytes when there is a
    // pointer, and storedLength bytes from the text start.
    const auto keep = [&](std::int64_t gameOffset, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            bits[image.romBase() + gameOffset + i] = 0xFF;
    };
    if (location.pointerLocation)
        keep(*location.pointerLocation, 2);
    if (location.textLocation)
        keep(*location.textLocation, storedLength);
    return bits;
}

std::int64_t storedTextLength(const RomImage &image, int group, const TextEntryLocation &location, std::int64_t limit)
{
    if (!location.textLocation)
        return 0;
    // Character names have no terminator; their field is always six bytes, which is also why
    // readTextEntry always calls them complete.
    if (groupAt(group).kind == TextGroupKind::Characters)
        return 6;
    const bool dialogue = groupAt(group).kind == TextGroupKind::Dialogue;
    std::int64_t at = *location.textLocation;
    // Testing limit against the image size first keeps at + limit from overflowing with the
    // default INT64_MAX. Either way, the scan never passes the image end.
    const std::int64_t stop = limit > image.size() ? image.size() : std::min(image.size(), at + limit);
    while (at >= 0 && at < stop) {
        const std::uint8_t byte = image.at(at);
        if (byte == kEndOfString)
            return at + 1 - *location.textLocation;
        // In dialogue the byte after a control code is a parameter, even when it is 0x00.
        at += (dialogue && (byte == kFingerCode || byte == kKeywordCode)) ? 2 : 1;
    }
    // Without a terminator the length runs to stop. The min covers a parameter skip that stepped
    // one past stop, as with a control code on the last allowed byte.
    return std::max<std::int64_t>(0, std::min(at, stop) - *location.textLocation);
}

// Both lookup indexes are built once here: the one with keywords for dialogue, and the one without
// for every other group.
TextEntryEncoder::TextEntryEncoder(const TextTable &table, const KeywordList &keywords)
    : table_(table), withKeywords_(table, &keywords), withoutKeywords_(table, nullptr)
{
}

std::vector<std::uint8_t> TextEntryEncoder::encode(int group, std::string_view text, std::uint8_t fingerParameter,
                                                   std::string *dropped) const
{
    const TextGroupKind kind = groupAt(group).kind;
    const bool characters = kind == TextGroupKind::Characters;
    const bool dialogue = kind == TextGroupKind::Dialogue;
    // Only dialogue gets keywords and the finger parameter, and every group except character names
    // is terminated.
    auto bytes =
        encodeText(text, dialogue ? withKeywords_ : withoutKeywords_,
                   dialogue ? std::optional<std::uint8_t>(fingerParameter) : std::nullopt, !characters, dropped);
    if (characters) {
        // The six-byte field is always written whole: short names are padded with the table's space.
        std::uint8_t space = 0xFF;
        // Scanning down from 0xFF means the highest code the table maps to a single space wins.
        // 0xFF stays the pad when no code does, and code 0x00 is never chosen.
        for (int byte = 0xFF; byte >= 0x01; --byte)
            if (table_[static_cast<std::uint8_t>(byte)] == " ") {
                space = static_cast<std::uint8_t>(byte);
                break;
            }
        // A longer name is cut to six bytes and a shorter one is padded, e.g. a four-byte name
        // gains two space bytes.
        bytes.resize(6, space);
    }
    return bytes;
}

std::vector<std::uint8_t> encodeTextEntry(int group, std::string_view text, const TextTable &table,
                                          const KeywordList &keywords, std::uint8_t fingerParameter,
                                          std::string *dropped)
{
    // A fresh encoder is built, so each call rebuilds both indexes.
    return TextEntryEncoder(table, keywords).encode(group, text, fingerParameter, dropped);
}

bool storeTextEntry(RomImage &image, const TextEntryLocation &location, const std::vector<std::uint8_t> &bytes,
                    std::uint16_t pointerValue)
{
    if (!location.textLocation)
        return false;
    // Both ranges are checked before any byte is written, so a failing call leaves the image
    // unchanged. With empty bytes, only the pointer is written.
    if (!bytes.empty()
        && (*location.textLocation < 0
            || *location.textLocation + static_cast<std::int64_t>(bytes.size()) > image.size()))
        return false;
    if (location.pointerLocation) {
        if (*location.pointerLocation < 0 || *location.pointerLocation + 2 > image.size())
            return false;
        // Little-endian: a pointer value of 0x9ABC is stored as 0xBC, then 0x9A.
        image.bytes()[static_cast<std::size_t>(*location.pointerLocation)] =
            static_cast<std::uint8_t>(pointerValue & 0xFF);
        image.bytes()[static_cast<std::size_t>(*location.pointerLocation + 1)] =
            static_cast<std::uint8_t>(pointerValue >> 8);
    }
    if (!bytes.empty())
        std::copy(bytes.begin(), bytes.end(), image.bytes().begin() + *location.textLocation);
    return true;
}

std::string toTableLineBreaks(std::string_view editText)
{
    std::string text(editText);
    // CR LF goes first so the pair becomes one backslash-n rather than leaving a stray CR. A lone
    // CR is left as it is.
    replaceAll(text, "\r\n", "\\n");
    replaceAll(text, "\n", "\\n");
    return text;
}

std::string toEditLineBreaks(std::string_view tableText)
{
    std::string text(tableText);
    // Every backslash-n becomes a single LF, so text that arrived with CR LF comes back with LF.
    replaceAll(text, "\\n", "\n");
    return text;
}

} // namespace talvek
