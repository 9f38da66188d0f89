/*
 * Gathers every located entry of every text group into ScriptEntry records and writes them out as
 * a gettext PO catalog or a CSV sheet. scriptEntries decodes each entry with the table and keyword
 * list, turns its line breaks into the edit form, and writes the finger parameter as {PP} after
 * the finger code's text. It also records where the text and its pointer lie and how many bytes
 * the text holds. The two writers only read that list, so it is built first.
 */
#include "core/text/script_export.h"

#include <cstdio>

#include "core/rom/rom_image.h"
#include "core/text/csv_file.h"
#include "core/text/keyword_list.h"
#include "core/text/number_format.h"
#include "core/text/po_file.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"
#include "core/text/text_table.h"

namespace talvek {
std::vector<ScriptEntry> scriptEntries(const RomImage &image, const TextTable &table, const KeywordList &keywords)
{
    std::vector<ScriptEntry> entries;
    for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group) {
        // Groups without entries are skipped before their labels are read.
        const int count = textEntryCount(group);
        if (count == 0)
            continue;
        const std::vector<std::string> names = textEntryLabels(image, group, table);
        for (int entry = 0; entry < count; ++entry) {
            const TextEntryLocation location = locateTextEntry(image, group, entry);
            // Entries with no text location are left out, so entry numbers in the result can have
            // gaps.
            if (!location.textLocation)
                continue;
            const TextEntryContent content = readTextEntry(image, group, location, table, keywords);
            ScriptEntry script;
            script.group = group;
            script.entry = entry;
            script.groupName = kTextGroups[static_cast<std::size_t>(group)].name;
            // The label list may be shorter than the entry count; such entries get an empty name.
            script.name = entry < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(entry)] : "";
            script.text = toEditLineBreaks(content.text);
            // The finger code's parameter follows its text, as {PP}.
            if (content.fingerParameter && !table[kFingerCode].empty())
                if (const auto at = script.text.find(table[kFingerCode]); at != std::string::npos) {
                    char parameter[8];
                    std::snprintf(parameter, sizeof parameter, "{%02X}", *content.fingerParameter);
                    script.text.insert(at + table[kFingerCode].size(), parameter);
                }
            script.location = "text at " + hexNumber(*location.textLocation);
            if (location.pointerLocation)
                script.location += ", pointer at " + hexNumber(*location.pointerLocation);
            script.bytes = storedTextLength(image, group, location, kMaxDecodedBytes);
            entries.push_back(std::move(script));
        }
    }
    return entries;
}

std::string scriptAsPo(const std::vector<ScriptEntry> &entries, std::string_view project)
{
    std::vector<po::Message> messages;
    messages.reserve(entries.size());
    for (const ScriptEntry &entry : entries)
        if (!entry.text.empty()) // gettext reads an empty msgid as the header; an empty text needs no translation
            messages.push_back({std::to_string(entry.group) + " " + std::to_string(entry.entry),
                                entry.text,
                                "",
                                {entry.groupName + (entry.name.empty() ? "" : ": " + entry.name),
                                 entry.location + ", " + std::to_string(entry.bytes) + " bytes"},
                                false});
    return po::write(messages, project);
}

std::string scriptAsCsv(const std::vector<ScriptEntry> &entries)
{
    // Unlike the PO output, rows are written for empty texts too; the translation column starts
    // empty.
    std::string out = csv::writeRow({"group", "entry", "name", "original", "translation"});
    for (const ScriptEntry &entry : entries)
        out += csv::writeRow({std::to_string(entry.group), std::to_string(entry.entry), entry.name, entry.text, ""});
    return out;
}

} // namespace talvek
