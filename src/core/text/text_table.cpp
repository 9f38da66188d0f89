/*
 * Reads .tbl tables into a 256-entry TextTable indexed by byte code and words the warnings for
 * lines it leaves out. loadFromFile reads a bounded amount of the file and hands the bytes to
 * parse. parse splits the text into lines and skips blank and comment lines. It checks each
 * remaining line's key, then the whole line's UTF-8, and stores the text after the first '='.
 * Rejected line numbers go into the caller's LineIssues, which tableLineIssuesMessage turns into a
 * message with up to two sentences, one for each kind.
 */
#include "core/text/text_table.h"

#include "core/platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/text/number_parsing.h"

namespace talvek {

bool TextTable::empty() const
{
    // After clear() or on a default table every entry is empty, so this is true; a single
    // non-empty entry makes it false.
    return std::all_of(entries_.begin(), entries_.end(), [](const std::string &entry) { return entry.empty(); });
}

std::size_t TextTable::longestEntry() const
{
    std::size_t longest = 0;
    for (const auto &entry : entries_)
        longest = std::max(longest, entry.size());
    return longest;
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    // Each pass consumes one whole sequence whose length comes from the lead byte; 0x80-0xC1 and
    // 0xF5-0xFF can never lead one and fail at once.
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid rather than read past the end.
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // For "é" (C3 A9) the lead gives 0x03 and this step makes (0x03 << 6) | 0x29 = 0xE9.
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        // The smallest code point each length may encode, indexed by length; E0 80 80 decodes to
        // 0, below 0x800, so it is rejected as overlong.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

namespace {

std::string linesNamed(std::string_view fileName, const std::vector<int> &lines)
{
    std::string message = std::string(fileName) + ": line " + std::to_string(lines.front());
    if (lines.size() > 1)
        message += " and " + std::to_string(lines.size() - 1) + " more";
    return message + (lines.size() > 1 ? " are" : " is");
}

// The byte of an entry line's key: one or two hexadecimal digits, blanks around them allowed; -1 otherwise.
int entryKey(std::string_view key)
{
    const auto first = key.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return -1;
    // The last non-blank character exists because the first does, so " 4f " becomes "4f".
    key = key.substr(first, key.find_last_not_of(" \t") - first + 1);
    // Keys such as "FF00", "$41" or "/FF" fail here and return -1.
    if (key.empty() || key.size() > 2 || key.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return -1;
    return static_cast<int>(parseLeadingHex(key));
}

} // namespace

std::string tableLineIssuesMessage(std::string_view fileName, const TextTable::LineIssues &issues)
{
    std::string message;
    if (!issues.notUtf8.empty())
        message +=
            linesNamed(fileName, issues.notUtf8)
            + " not valid UTF-8 and could not be read.\nTables are read as UTF-8; save the file in that encoding.";
    if (!issues.notEntries.empty())
        message += (message.empty() ? "" : "\n") + linesNamed(fileName, issues.notEntries)
                   + " not entries of the form XX=text (one byte in hexadecimal, then its text) and were left out.";
    return message;
}

TextTable TextTable::parse(std::string_view contents, LineIssues *issues)
{
    TextTable table;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // The byte-order mark is dropped only at the very start, so one elsewhere stays part of its
    // line.
    if (contents.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        contents.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    while (!contents.empty()) {
        ++lineNumber;
        // CR, LF and CR LF each end a line (classic Mac, Unix and Windows files).
        const auto end = contents.find_first_of("\r\n");
        const std::string_view line = contents.substr(0, end);
        if (end == std::string_view::npos) {
            contents = {};
        } else {
            // A CR LF pair is consumed as one end so it does not count as two lines and shift
            // every later line number; a CR that is the last character ends its line alone.
            const bool crLf = contents[end] == '\r' && end + 1 < contents.size() && contents[end + 1] == '\n';
            contents.remove_prefix(end + (crLf ? 2 : 1));
        }

        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#' || line[first] == ';')
            continue; // empty, or a comment
        const auto equals = line.find('=');
        // The key is checked before the encoding, so a line that fails both is listed only under
        // notEntries.
        const int key = equals == std::string_view::npos ? -1 : entryKey(line.substr(0, equals));
        if (key < 0) {
            if (issues)
                issues->notEntries.push_back(lineNumber);
            continue;
        }
        // The whole line is checked, key included, and a bad line is left out entirely rather than
        // stored in part.
        if (!isValidUtf8(line)) {
            if (issues)
                issues->notUtf8.push_back(lineNumber);
            continue;
        }
        // Text runs from the first '=' to the line end untrimmed, so "41==" stores "=" and
        // trailing blanks are kept; a repeated key overwrites the earlier entry.
        table.set(static_cast<std::uint8_t>(key), std::string(line.substr(equals + 1)));
    }
    return table;
}

std::optional<TextTable> TextTable::loadFromFile(const std::string &path, LineIssues *issues)
{
    // Only a regular file of sane size is a table; anything else is reported as unreadable.
    constexpr std::int64_t kMaxTableFileSize = 64 * 1024 * 1024;
    const auto bytes = platform::readWholeFile(path, kMaxTableFileSize);
    // An unreadable file gives nullopt, unlike a readable file with no entries, which gives an
    // empty table.
    if (!bytes)
        return std::nullopt;
    const std::string contents(bytes->begin(), bytes->end());
    return parse(contents, issues);
}

} // namespace talvek
