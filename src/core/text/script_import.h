#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvek {

class RomImage;
class TextTable;

// One translated text of a translator's script (PO or CSV): which entry, the original as exported, the
// translation (empty: not translated) and the line of the file it came from.
struct ScriptTranslation {
    int group = 0;
    int entry = 0;
    std::string original;
    std::string translation;
    int line = 0;
};

struct ScriptFile {
    std::vector<ScriptTranslation> translations;
    int fuzzy = 0; // PO entries marked fuzzy, left out
};

// Reads a PO file (msgctxt "GROUP ENTRY") or a CSV file (group,entry,name,original,translation); throws
// std::runtime_error naming the line of what it cannot read.
[[nodiscard]] ScriptFile readScriptPo(std::string_view text);
[[nodiscard]] ScriptFile readScriptCsv(std::string_view text);

// What an import did or would do. With refusals nothing was written.
struct ScriptImportReport {
    std::vector<std::string> banks;    // "bank 0x20010: 12,345 of 14,000 bytes (+1,200)", one per bank laid out
    std::vector<std::string> skipped;  // "text 11 40 changed in the image since export"
    std::vector<std::string> refusals; // "bank 0x10010: 1,234 bytes over", "text 11 40: character 'é' ..."
    int translated = 0;                // entries given new text
    [[nodiscard]] bool changed() const { return refusals.empty() && translated > 0; }
};

// Encodes every translation that differs from the entry's text (keywords from the names as translated, the
// finger code's parameter from {PP} or kept), lays out anew each bank with a changed text, writes fixed
// places (character names, the prologue) in place, and writes all of it only when everything fits.
// Entries whose original no longer matches the image are skipped unless force.
[[nodiscard]] ScriptImportReport importScript(RomImage &image, const TextTable &table,
                                              const std::vector<ScriptTranslation> &translations, bool force);

// One line per bank as its texts are stored now: "bank 0x20010: used 12,345 of 14,000 bytes, 0 free, in 3 ranges".
[[nodiscard]] std::vector<std::string> describeTextSpaces(const RomImage &image);

} // namespace talvek
