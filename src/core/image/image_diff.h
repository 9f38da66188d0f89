#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/image/record_catalog.h"
#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek {

// One difference between two images, in the editors' terms.
struct ImageChange {
    enum class Type { Field, Text, Bytes, Moved, TextsMoved };
    Type type = Type::Bytes;
    std::string kind;          // Field: the export's key ("armor", "gil_amounts", "gil")
    int index = -1;            // Field: the element; -1 for a key holding one value. Moved, TextsMoved: how many moved
    std::string name;          // Field: the record's name where the export lists one
    std::string path;          // Field: the value inside the element ("skills.knife.level"); empty for all of it
    json_support::Json before; // Field and Text: the value as the export (or the text editor) shows it
    json_support::Json after;
    int group = 0;          // Text: the text group's number
    int entry = 0;          // Text: the entry in it. TextsMoved: how many of the bank's texts changed
    std::int64_t start = 0; // Bytes: file offsets, end inclusive. TextsMoved: the bank
    std::int64_t end = 0;
};

// What differs between two images, every differing byte accounted for once: the export's fields whose own
// bytes differ (kinds in the export's order), then the text entries whose bytes and decoded text differ,
// then the bytes neither shows, as ranges (a longer image's extra bytes included). A field that shows
// another record's name is not listed when only that name changed: the name's text entry is. Names and
// texts are decoded with each image's own DTE table. Nothing is listed for identical images.
[[nodiscard]] std::vector<ImageChange> diffImages(const RomImage &before, const TextTable &beforeNames,
                                                  const RomImage &after, const TextTable &afterNames,
                                                  const RecordCatalog &catalog);

// The DTE tables of both sets: an image's names are decoded with its own set's table.
struct NameTables {
    const TextTable &standard;
    const TextTable &prototype;
    [[nodiscard]] const TextTable &of(const RomImage &image) const
    {
        return image.isPrototype() ? prototype : standard;
    }
};

// Whether two field paths as diff names them ("skills.knife.level") name the same value or one holds the other.
[[nodiscard]] bool fieldPathsRelated(const std::string &p, const std::string &q);
// Whether a list holds objects or lists: diff opens such a list; a list of plain values is one value.
[[nodiscard]] bool holdsStructure(const json_support::Json &list);
// The value at a diff path inside an element (keys and list positions joined by '.'); nullptr where there is none.
[[nodiscard]] json_support::Json *valueAtPath(json_support::Json &element, const std::string &path);

// A restore point's summary of a save: the first change's line, then "(+K more)".
[[nodiscard]] std::string summarizeDiff(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                                        const NameTables &names, const RecordCatalog &catalog);

// One line: `armor 1 "Leather Helm": defense 4 -> 12`, `gil_amounts 7: 640 -> 360`,
// `text 11 3: "old" -> "new"`, `world_map 40 17: 3 -> 5`, `world_map: 12 rows moved` (stored anew, the same ids),
// `text bank 0x20010: 212 texts moved, none changed` (a bank laid out anew), `bytes 0x1F-0x22 (4 bytes)`.
[[nodiscard]] std::string describeChange(const ImageChange &change);
// The same as a JSON object: {"kind", "index", "name", "field", "old", "new"}, {"kind": "text", "group",
// "entry", "old", "new"}, {"kind", "moved"}, {"kind": "text", "bank", "moved", "changed"} or {"kind": "bytes",
// "start", "end", "count"}.
[[nodiscard]] json_support::Json changeToJson(const ImageChange &change);

} // namespace talvek
