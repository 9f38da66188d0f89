/*
 * Converts between the game's text bytes and the editor's written form. The decoders walk the byte
 * buffer by index through the table, writing {XX} for bytes without table text and, in dialogue,
 * resolving the finger and keyword control pairs. The pointer helpers read 16-bit little-endian
 * pointers and turn them into buffer indexes. EncodingIndex arranges table and keyword texts in a
 * trie plus a length-sorted list of very long entries. encodeText consumes a string from the left
 * with that index, taking escapes first, then the longest match, else dropping one character.
 */
#include "core/text/text_codec.h"

#include <algorithm>

#include "core/rom/read_trace.h"
#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/number_parsing.h"
#include "core/text/text_table.h"

namespace talvek {
namespace {

bool inside(std::span<const std::uint8_t> bytes, std::int64_t offset)
{
    // Negative offsets are outside too, so decoders can be handed any computed offset.
    return offset >= 0 && offset < static_cast<std::int64_t>(bytes.size());
}

// Length in bytes of the first UTF-8 character, so an unmatched character is dropped whole.
std::size_t leadingCharacterLength(std::string_view text)
{
    std::size_t length = 1;
    // Counts the lead byte plus the following 10xxxxxx continuation bytes, e.g. 2 for "é"; the
    // result is at least 1, so encodeText always advances.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string rawByteEscape(std::uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // High nibble first: 0x3A gives "{3A}".
    return {'{', kDigits[byte >> 4], kDigits[byte & 0x0F], '}'};
}

std::optional<std::uint8_t> rawByteAt(std::string_view text)
{
    // "{3a}" also gives 0x3A; "{G1}" or a text shorter than four characters gives nothing.
    if (text.size() < kRawByteEscapeLength || text[0] != '{' || text[3] != '}')
        return std::nullopt;
    const int high = hexDigit(text[1]);
    const int low = hexDigit(text[2]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}

std::string_view writtenForm(const TextTable &table, std::uint8_t byte, std::string &escapeBuffer)
{
    if (!table[byte].empty())
        return table[byte];
    // The escape lives in the caller's buffer so the returned view stays valid, but only until the
    // buffer is reused, so callers append it at once.
    escapeBuffer = rawByteEscape(byte);
    return escapeBuffer;
}

std::string decodeString(std::span<const std::uint8_t> bytes, std::int64_t offset, const TextTable &table,
                         std::int64_t maxBytes)
{
    std::string text;
    std::string escape;
    // Stops at whichever comes first: maxBytes read, the buffer's end or a 0x00.
    const std::int64_t end = offset + maxBytes;
    for (; offset < end && inside(bytes, offset) && bytes[static_cast<std::size_t>(offset)] != kEndOfString; ++offset)
        text += writtenForm(table, bytes[static_cast<std::size_t>(offset)], escape);
    return text;
}

std::string decodeFixed(std::span<const std::uint8_t> bytes, std::int64_t offset, int count, const TextTable &table)
{
    std::string text;
    std::string escape;
    // Unlike decodeString, a 0x00 does not stop it; it is written through the table or as {00}.
    for (int i = 0; i < count && inside(bytes, offset + i); ++i)
        text += writtenForm(table, bytes[static_cast<std::size_t>(offset + i)], escape);
    return text;
}

DecodedDialogue decodeDialogue(std::span<const std::uint8_t> bytes, std::int64_t offset, const TextTable &table,
                               const KeywordList &keywords, std::int64_t maxBytes)
{
    DecodedDialogue result;
    std::string escape;
    auto byteAt = [&](std::int64_t at) { return bytes[static_cast<std::size_t>(at)]; };
    const std::int64_t end = offset + maxBytes;
    while (offset < end && inside(bytes, offset)) {
        const std::uint8_t byte = byteAt(offset);
        if (byte == kEndOfString)
            break;
        // A control code whose parameter lies past the end of the buffer ends the text.
        if (byte == kFingerCode || byte == kKeywordCode) {
            if (!inside(bytes, offset + 1))
                break;
            const std::uint8_t parameter = byteAt(offset + 1);
            // The parameter itself is not shown in the text; the script export adds it as {PP}.
            if (byte == kFingerCode && !table[kFingerCode].empty()) {
                result.fingerParameter = parameter;
                result.text += table[kFingerCode];
            } else if (byte == kKeywordCode && !keywords[parameter].empty()) {
                result.text += keywords[parameter];
            } else {
                // Nothing to show for the pair: both bytes keep their written form.
                if (byte == kFingerCode)
                    result.fingerParameter = parameter;
                // Keeping both escapes lets the encoder rebuild the same pair, e.g. 0x18 0x05 with
                // an empty keyword 5 is written "{18}{05}" and encodes back to those two bytes.
                result.text += rawByteEscape(byte) + rawByteEscape(parameter);
            }
            offset += 2;
            continue;
        }
        result.text += writtenForm(table, byte, escape);
        ++offset;
    }
    return result;
}

std::uint16_t readTextPointer(const RomImage &image, std::int64_t tableOffset, int index)
{
    const std::int64_t at = tableOffset + 2 * static_cast<std::int64_t>(index);
    // Little-endian: bytes 0x12 then 0x80 give 0x8012.
    return static_cast<std::uint16_t>(image.game(at) | (image.game(at + 1) << 8));
}

std::int64_t textPointerTarget(const RomImage &image, std::int64_t bankBase, std::uint16_t pointer)
{
    return bankBase + pointer + image.romBase();
}

std::string decodeName(const RomImage &image, int k, const TextTable &table)
{
    const LabelReads label;
    const auto pointer = readTextPointer(image, kNamePointerTable, k);
    return decodeString(image.bytes(), textPointerTarget(image, kNameBankBase, pointer), table);
}

EncodingIndex::EncodingIndex(const TextTable &table, const KeywordList *keywords)
{
    // Entry 0x00 is never used; among equal texts the highest byte wins, so later bytes overwrite.
    for (int byte = 0x01; byte <= 0xFF; ++byte)
        insert(table[static_cast<std::uint8_t>(byte)], false, byte);
    // Keywords are inserted after all table bytes, so a keyword text equal to a table text never
    // displaces the byte.
    if (keywords)
        for (int k = 0; k < KeywordList::kEntryCount; ++k)
            insert((*keywords)[static_cast<std::uint8_t>(k)], true, k);
    // Stable sort keeps insertion order among equal lengths, so longestMatch sees the longest long
    // entries first.
    std::stable_sort(longEntries_.begin(), longEntries_.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
}

void EncodingIndex::insert(std::string_view text, bool keyword, int value)
{
    // Empty texts are never indexed; a zero-length match would leave encodeText looping without
    // consuming input.
    if (text.empty())
        return;
    if (text.size() > kTrieLimit) {
        // Among equal long texts keep the same precedence as the trie: highest byte, then lowest keyword.
        for (auto &[entry, match] : longEntries_)
            if (entry == text) {
                // A later byte replaces an earlier one; a keyword never replaces anything, so the
                // first keyword, the lowest index, stays.
                if (!keyword && !match.keyword)
                    match.value = static_cast<std::uint8_t>(value);
                return;
            }
        longEntries_.push_back({text, Match{text.size(), keyword, static_cast<std::uint8_t>(value)}});
        return;
    }
    int node = 0;
    for (char c : text) {
        // Children are searched linearly by character; each inserted text adds at most one node
        // per character.
        auto &children = nodes_[static_cast<std::size_t>(node)].children;
        const auto found =
            std::find_if(children.begin(), children.end(), [c](const auto &child) { return child.first == c; });
        if (found != children.end()) {
            node = found->second;
        } else {
            const int next = static_cast<int>(nodes_.size());
            // The child link is added before nodes_ grows, since growing can move the vector and
            // leave references into it dangling; children is not used after that.
            nodes_[static_cast<std::size_t>(node)].children.emplace_back(c, next);
            nodes_.emplace_back();
            node = next;
        }
    }
    Node &end = nodes_[static_cast<std::size_t>(node)];
    if (!keyword)
        end.byte = value;
    else if (end.keyword < 0)
        end.keyword = value; // the lowest index wins
}

std::optional<EncodingIndex::Match> EncodingIndex::longestMatch(std::string_view text) const
{
    // Any long entry is longer than every trie entry, so the first long entry that prefixes text,
    // the longest, wins outright.
    for (const auto &[entry, match] : longEntries_)
        if (text.size() >= entry.size() && text.substr(0, entry.size()) == entry) {
            // A table entry of the same length wins over a keyword.
            for (const auto &[other, otherMatch] : longEntries_)
                if (!otherMatch.keyword && other == entry)
                    return otherMatch;
            return match;
        }
    std::optional<Match> best;
    int node = 0;
    // The walk remembers the deepest node that ends a table or keyword text: with entries "t",
    // "th" and "the", "then" matches "the" at length 3; at one node a byte beats a keyword.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto &children = nodes_[static_cast<std::size_t>(node)].children;
        const char c = text[i];
        const auto found =
            std::find_if(children.begin(), children.end(), [c](const auto &child) { return child.first == c; });
        if (found == children.end())
            break;
        node = found->second;
        const Node &here = nodes_[static_cast<std::size_t>(node)];
        if (here.byte >= 0)
            best = Match{i + 1, false, static_cast<std::uint8_t>(here.byte)};
        else if (here.keyword >= 0)
            best = Match{i + 1, true, static_cast<std::uint8_t>(here.keyword)};
    }
    return best;
}

std::vector<std::uint8_t> encodeText(std::string_view text, const EncodingIndex &index,
                                     std::optional<std::uint8_t> fingerParameter, bool terminated, std::string *dropped)
{
    std::vector<std::uint8_t> out;
    while (!text.empty()) {
        // Escapes are tried first, so {XX} always yields byte XX; an escaped {16} gets no finger
        // parameter after it.
        if (const auto raw = rawByteAt(text)) {
            out.push_back(*raw);
            text.remove_prefix(kRawByteEscapeLength);
            continue;
        }
        const auto match = index.longestMatch(text);
        if (!match) {
            // Nothing matches: the character is dropped.
            const std::size_t length = leadingCharacterLength(text);
            if (dropped)
                dropped->append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        if (match->keyword) {
            // A keyword becomes the pair 0x18 k.
            out.push_back(kKeywordCode);
            out.push_back(match->value);
        } else {
            out.push_back(match->value);
            if (match->value == kFingerCode && fingerParameter)
                out.push_back(*fingerParameter);
        }
        text.remove_prefix(match->length);
    }
    if (terminated)
        out.push_back(kEndOfString);
    return out;
}

std::vector<std::uint8_t> encodeText(std::string_view text, const TextTable &table, const KeywordList *keywords,
                                     std::optional<std::uint8_t> fingerParameter, bool terminated, std::string *dropped)
{
    // The index is built anew on each call.
    return encodeText(text, EncodingIndex(table, keywords), fingerParameter, terminated, dropped);
}

std::uint8_t parseFingerParameter(std::string_view text)
{
    return static_cast<std::uint8_t>(clampTo(parseLeadingHex(text), 0, 0xFF));
}

} // namespace talvek
