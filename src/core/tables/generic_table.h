#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/history/field_blame.h"
#include "core/records/json_support.h"
#include "core/records/kind_codec.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_set.h"
#include "core/text/text_table.h"

namespace talvek::tables {

// Reading and storing the records of a defined table: the one implementation behind the export, the
// import and the Table Editor.

// The field's value in record `record`, element `element`: its bits, as a signed byte for s8 (no "shown").
[[nodiscard]] std::int64_t readValue(const RomImage &image, const FieldDefinition &field, int record, int element = 0);
// Stores a value the user typed or chose, shown offset removed: clamped silently to min and max and to
// what the field can hold; the other bits of its bytes are kept.
void storeValue(RomImage &image, const FieldDefinition &field, int record, int element, std::int64_t value);
// The bits of the image buffer one element of a field keeps; with flag, only that bit of the value.
[[nodiscard]] FieldBits bitsOf(const RomImage &image, const FieldDefinition &field, int record, int element,
                               std::optional<int> flag = std::nullopt);
// The stored value of a shown number (the shown offset removed, clamps applied).
[[nodiscard]] std::int64_t clampShown(const FieldDefinition &field, std::int64_t shown);

// Labels by value of a list, the image's names for an id space ("items", "monsters").
using Labels = std::map<std::int64_t, std::string>;

// What a grid cell typed by the user stands for, as a stored value: a label of the field's choices in any
// case ("elixir"), the start of exactly one label ("Elix"), "N: label" as the cell shows it, "--none--", or a
// number (decimal, or hexadecimal with 0x; a hexadecimal field reads hexadecimal digits) inside the field's
// range. Anything else has no value and a refusal naming the range ("\"Zz\" names no entry; type a name of
// the list or a number from 0 to 255").
struct TypedCell {
    std::optional<std::int64_t> value;
    std::string refusal;
};
inline constexpr std::string_view kNoneLabel = "--none--";
[[nodiscard]] TypedCell readTypedCell(const FieldDefinition &field, const Labels &choices, std::string_view typed);
// Whether a field's values are chosen from labels (a list or a reference) rather than typed as numbers.
[[nodiscard]] bool isChoice(const FieldDefinition &field);
// A number as the field shows it: "0x0A3C" (as wide as the field) for a hexadecimal one, else decimal.
[[nodiscard]] std::string numberText(const FieldDefinition &field, std::int64_t value);
// A stored value as a drop-down entry shows it: "--none--", "12: Potion", or the number alone.
[[nodiscard]] std::string choiceText(const FieldDefinition &field, std::int64_t value, const Labels &choices);
// A stored value as its grid cell shows it (and readTypedCell reads back): a choice's text, or the number
// with the field's shown offset added.
[[nodiscard]] std::string cellText(const FieldDefinition &field, std::int64_t value, const Labels &choices);
[[nodiscard]] Labels labelsOf(const TableSet &set, const TableDefinition &table, const std::string &list,
                              const RomImage &image, const TextTable &names);
// The row's name: its list label, or the table's pattern ("Map 7").
[[nodiscard]] std::string rowName(const TableSet &set, const TableDefinition &table, int index, const RomImage &image,
                                  const TextTable &names);
// Whether a field of the table names items or monsters; what its records name, in record order, each
// with its row name when the table's rows are named from a list.
[[nodiscard]] bool namesIds(const TableSet &set, const TableDefinition &table);
[[nodiscard]] std::vector<RecordUse> usesOf(const TableSet &set, const TableDefinition &table, const RomImage &image,
                                            const TextTable &names);
// A pointer field's target as a buffer index (RomBase included).
[[nodiscard]] std::int64_t pointerTarget(const RomImage &image, const FieldDefinition &field, std::int64_t value);
// The text a text pointer addresses, decoded with the names table.
[[nodiscard]] std::string pointedText(const RomImage &image, const FieldDefinition &field, std::int64_t value,
                                      const TextTable &names);

// The table as the export shows it: an array of {"index", "name" (for rows named by a list), field: value}
// (or of bare values for a table of values). Numbers as shown, list choices as labels (null for "none"),
// bit sets as arrays of labels, a value no label names as the number itself.
[[nodiscard]] json_support::Json exportTable(const RomImage &image, const TableSet &set, const TableDefinition &table,
                                             const TextTable &names);
// Writes the values of an imported array that differ from current (the table's export before the import),
// through the same clamps as the editor. Throws ImportError naming the place.
void importTable(RomImage &image, const TableSet &set, const TableDefinition &table, const json_support::Json &value,
                 const json_support::Json &current, const TextTable &names);

// The id space ("items", "monsters") a field's values name through its ref or its list; empty for none.
[[nodiscard]] std::string idSpaceOf(const TableSet &set, const TableDefinition &table, const FieldDefinition &field);

} // namespace talvek::tables
