#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvek {

class KeywordList;
class RomImage;
class TextTable;

// Every text entry of the Text editor's groups, as a translator's script shows it: the group and entry, the
// entry's name, its text in the editor's written form (line breaks as real line breaks, bytes with no table
// text as {XX}, keywords as their text, the finger code as its table text followed by {PP}), where it lies
// and how many bytes it takes.
struct ScriptEntry {
    int group = 0;
    int entry = 0;
    std::string groupName;
    std::string name;
    std::string text;
    std::string location; // "text at 0x20410, pointer at 0x28212"
    std::int64_t bytes = 0;
};
[[nodiscard]] std::vector<ScriptEntry> scriptEntries(const RomImage &image, const TextTable &table,
                                                     const KeywordList &keywords);

// A gettext PO file of the entries (msgctxt "GROUP ENTRY", msgid the text, msgstr empty, a comment with the
// group, the location and the bytes) and the same as CSV (group,entry,name,original,translation).
[[nodiscard]] std::string scriptAsPo(const std::vector<ScriptEntry> &entries, std::string_view project);
[[nodiscard]] std::string scriptAsCsv(const std::vector<ScriptEntry> &entries);

} // namespace talvek
