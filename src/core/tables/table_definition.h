#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talvek::tables {

// Tables described as data: files of the format "talvek-tables/1" (JSON) name tables of fixed records or
// parallel columns in the image, their fields and the lists that label them. Offsets are game offsets (a
// plain 262,160-byte image, iNES header included); RomBase is added when an image is read.
inline constexpr std::string_view kFormat = "talvek-tables/1";
inline constexpr std::int64_t kLayoutEnd = 0x40010;
// What one file may declare: far more than the game has tables, few enough that every file loads at once.
inline constexpr std::size_t kMaxTablesPerFile = 1000;
inline constexpr std::size_t kMaxFieldsPerTable = 256;

// A definition that cannot be used; the message names the file and the place in it.
class DefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldType { U8, S8, U16, U24 };

// Labels for the values of a field: written in the file (value -> label), or one of the image's own id
// spaces ("items": the item names, "monsters": the monster names), read from the image.
struct ListDefinition {
    std::string name;
    std::map<std::int64_t, std::string> labels;
    std::string idSpace;
};

// The id spaces a list or a reference may name besides other tables.
inline constexpr std::string_view kItems = "items";
inline constexpr std::string_view kMonsters = "monsters";

struct FieldDefinition {
    std::string name;  // the export's name (snake_case)
    std::string label; // shown in the editor
    std::string help;
    FieldType type = FieldType::U8;
    std::int64_t base = 0;            // game offset of record 0's field
    std::int64_t step = 0;            // bytes from one record's field to the next
    int repeat = 1;                   // elements of a fixed array, each size() bytes after the other
    int lowBit = 0;                   // the value is bits lowBit to lowBit + bitCount - 1 of the stored number
    int bitCount = 0;                 // 0: the whole number
    std::string list;                 // labels of the values
    std::optional<std::int64_t> none; // the value shown as "--none--" and exported as null
    std::string flags;                // a bit set: bit n is labelled by the list's label for n
    std::string ref;                  // the values index another table (its key) or an id space
    std::int64_t shown = 0;           // added to the value for display and export (levels shown as byte + 1)
    std::optional<std::int64_t> min;  // typed values are clamped silently to these
    std::optional<std::int64_t> max;
    bool hex = false;
    bool readonly = false;
    std::optional<std::int64_t> pointerBank; // a pointer into the bank at this game offset (target = bank + value)
    bool text = false;                       // the pointer's target is encoded text

    [[nodiscard]] int size() const; // bytes of one element
    [[nodiscard]] int width() const { return bitCount ? bitCount : 8 * size(); }
    [[nodiscard]] bool isSigned() const { return type == FieldType::S8 && bitCount == 0; }
    [[nodiscard]] std::int64_t lowest() const { return isSigned() ? -128 : 0; }
    [[nodiscard]] std::int64_t highest() const { return isSigned() ? 127 : (std::int64_t{1} << width()) - 1; }
    [[nodiscard]] std::int64_t mask() const { return ((std::int64_t{1} << width()) - 1) << lowBit; }
    [[nodiscard]] std::int64_t offsetOf(int record, int element) const
    {
        return base + step * record + size() * element;
    }
    // The name of the decoded text's read-only companion in the export.
    [[nodiscard]] std::string textName() const { return name + "_text"; }
};

struct TableDefinition {
    std::string key;   // the export's top-level key
    std::string title; // shown in the editor
    std::string help;
    std::string file; // the file it came from
    int count = 0;
    std::string rowNames; // "Chest %d": %d is the index; or the name of a list
    bool rowNamesFromList = false;
    bool values = false; // each element of the export is the one field's value, not an object
    std::string aliasOf; // a table or record kind whose bytes it may share
    std::vector<FieldDefinition> fields;

    // One-byte fields without arrays: shown as a grid of rows and columns.
    [[nodiscard]] bool isGrid() const;
    // Every byte it reads, as game offsets (sorted, each once).
    [[nodiscard]] std::vector<std::int64_t> bytes() const;
    [[nodiscard]] const FieldDefinition *field(std::string_view name) const;
    // The row's name without its image: "Chest 7" (a list's labels need the set).
    [[nodiscard]] std::string patternRowName(int index) const;
};

struct DefinitionFile {
    std::string path;
    std::map<std::string, ListDefinition> lists;
    std::vector<TableDefinition> tables;
};

// Reads one file's text. Throws DefinitionError naming the file and the place ("tables[2] (treasures).
// fields[0]: ...") for anything it cannot use: not JSON, another format, an unknown type or key, a field past
// the layout's end, a list that does not exist, fields of one table sharing bits.
[[nodiscard]] DefinitionFile parseDefinitionFile(std::string_view text, const std::string &path);

} // namespace talvek::tables
