#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek {

// The export in parts that each add one or more keys to a document, in the document's order; a part can be
// run again alone (the diff does, on a changed copy of an image).
struct ExportGroup {
    using Write = std::function<void(const RomImage &image, const TextTable &table, json_support::Json &document)>;
    std::vector<std::string_view> keys; // the keys it adds
    Write write;
    std::string identity = std::string(keys.empty() ? std::string_view() : keys.front()); // what it reads: its first key, or a definition's file too
    void operator()(const RomImage &image, const TextTable &table, json_support::Json &document) const
    {
        write(image, table, document);
    }
};
// The record kinds written in code, then one group per table of the definitions in use (tables/).
[[nodiscard]] std::vector<ExportGroup> exportGroups();
[[nodiscard]] const std::vector<ExportGroup> &handWrittenExportGroups();

// One document with a key per record kind and per shared table; names decoded with table.
[[nodiscard]] json_support::Json exportAllRecords(const RomImage &image, const TextTable &table);

// Applies a document: only values that differ from the image are written, through the editors' own clamps
// and rules. Only the kinds the document names are read from the image to compare. Throws ImportError (and may have changed the image) when the document is not valid.
void importAllRecords(RomImage &image, const json_support::Json &document, const TextTable &table);

} // namespace talvek
