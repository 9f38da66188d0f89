#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek {

// 256 display strings, indexed by the game's byte codes. A byte may stand for several characters
// (a two-letter pair, a placeholder such as "C1*"). Texts are UTF-8; nothing is trimmed.
class TextTable {
public:
    static constexpr int kEntryCount = 256;

    [[nodiscard]] const std::string &operator[](std::uint8_t byte) const { return entries_[byte]; }
    void set(std::uint8_t byte, std::string text) { entries_[byte] = std::move(text); }
    void clear() { entries_ = {}; }

    // True when no entry has a text (the file failed to load, say).
    [[nodiscard]] bool empty() const;

    // Length in bytes of the longest entry.
    [[nodiscard]] std::size_t longestEntry() const;

    // Lines of a file that were left out, numbered from 1.
    struct LineIssues {
        std::vector<int> notUtf8;
        // Neither "XX=text" (one byte in hexadecimal, blanks around it allowed), a comment (# or ;) nor
        // empty: the conventions of other tools, such as "/FF=<END>", "$41=A", "*FE" or "FF00=".
        std::vector<int> notEntries;
        [[nodiscard]] bool empty() const { return notUtf8.empty() && notEntries.empty(); }
    };

    // Parses the .tbl format: lines "XX=text"; CR, LF and CR LF end lines; empty lines and comments are
    // skipped; later lines win. Tables are UTF-8: a byte-order mark at the start is skipped. Any other line
    // is left out and its number given in issues.
    [[nodiscard]] static TextTable parse(std::string_view fileContents, LineIssues *issues = nullptr);

    // Reads and parses a .tbl file; nullopt when it cannot be read.
    [[nodiscard]] static std::optional<TextTable> loadFromFile(const std::string &path, LineIssues *issues = nullptr);

private:
    std::array<std::string, kEntryCount> entries_;
};

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view text);

// The warning for a table with lines left out, naming the file and the first line of each kind.
[[nodiscard]] std::string tableLineIssuesMessage(std::string_view fileName, const TextTable::LineIssues &issues);

// The four tables the program loads at start-up, with the message shown when a file cannot be read.
struct TableFile {
    const char *fileName;
    const char *failureMessage;
};

inline constexpr TableFile kStandardTableFile{"StandardTable.tbl",
                                              "Could not load the standard table.\nSome of the text will not display."};
inline constexpr TableFile kStandardDteTableFile{
    "StandardDTETable.tbl", "Could not load the standard DTE table.\nSome of the text will not display."};
inline constexpr TableFile kPrototypeTableFile{
    "Prototype.tbl", "Could not load the Prototype table.\nSome of the text will not display."};
inline constexpr TableFile kPrototypeDteTableFile{
    "PrototypeDTE.tbl", "Could not load the Prototype DTE table.\nSome of the text will not display."};

} // namespace talvek
