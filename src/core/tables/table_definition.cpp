/*
 * Turns the text of one "talvek-tables/1" JSON file into a DefinitionFile of named lists and table
 * definitions, refusing anything it cannot use with a DefinitionError. parseDefinitionFile checks
 * the document's keys and format, parses every list first, then hands each table to parseTable,
 * which builds each field through parseField. Fields find lists through a ParseContext that refers
 * to the file's lists, so lists must be complete before any table is read. Each helper passes on a
 * place string such as "tables[2] (treasures).fields[0].bits", so every refusal names where it
 * arose. The member functions of FieldDefinition and TableDefinition at the end compute sizes,
 * offsets and names from parsed definitions.
 */
#include "core/tables/table_definition.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <tuple>

#include "core/records/json_document.h"

namespace talvek::tables {

namespace {

using Json = nlohmann::ordered_json;

// Every refusal ends here as "where: what". Because it is [[noreturn]], helpers such as number and
// fieldType may end on it without a return statement.
[[noreturn]] void refuse(const std::string &where, const std::string &what)
{
    throw DefinitionError(where + ": " + what);
}

// The keys an object may hold; any other is refused, so a misspelt key is not silently ignored.
void onlyKeys(const Json &object, const std::string &where, std::initializer_list<std::string_view> allowed)
{
    // A non-object is refused before its keys are walked, so callers may use contains and at on
    // the object afterwards.
    if (!object.is_object())
        refuse(where, "expected an object");
    for (const auto &[key, value] : object.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            refuse(where, "unknown key \"" + key + "\"");
}

// An integer, or a string holding one in decimal or with 0x in hexadecimal ("0x2C010").
std::int64_t number(const Json &value, const std::string &where)
{
    // JSON integers are taken as they are; range checks belong to numberIn.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_string()) {
        std::string_view text = value.get_ref<const std::string &>();
        int base = 10;
        // std::from_chars does not accept the "0x" prefix, so it is stripped and the base changed:
        // "0x2C010" parses "2C010" in base 16, giving 180240.
        if (text.starts_with("0x") || text.starts_with("0X")) {
            text.remove_prefix(2);
            base = 16;
        }
        std::int64_t result = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result, base);
        // The whole text must be consumed, so "12ab", "0x" alone or an empty string fall through
        // to the refusal.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty())
            return result;
    }
    // Reached for floats, booleans, null, objects and arrays, and for strings that are not wholly
    // a number.
    refuse(where, "expected a number (decimal, or hexadecimal with 0x)");
}

// "7" or "0-6": one bit or a range, in decimal digits and nothing else; {-1, -1} for any other text.
std::pair<int, int> bitRange(std::string_view text)
{
    // Returns -1 unless the text is all decimal digits that fit in an int; a value too large for
    // an int makes from_chars report out of range, which also gives -1.
    const auto bit = [](std::string_view digits) {
        int value = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        const bool whole = !digits.empty() && error == std::errc() && end == digits.data() + digits.size()
                           && digits.find_first_not_of("0123456789") == std::string_view::npos;
        return whole ? value : -1;
    };
    // Only the first dash splits the text: "0-6" gives {0, 6}, "7" gives {7, 7}, and "1-2-3" gives
    // {-1, -1} because "2-3" is not all digits.
    const auto dash = text.find('-');
    if (dash == std::string_view::npos)
        return {bit(text), bit(text)};
    const int low = bit(text.substr(0, dash));
    const int high = bit(text.substr(dash + 1));
    return low < 0 || high < 0 ? std::pair{-1, -1} : std::pair{low, high};
}

// Both bounds are inclusive, and the refusal message names the value and the bounds.
std::int64_t numberIn(const Json &value, const std::string &where, std::int64_t low, std::int64_t high)
{
    const auto n = number(value, where);
    if (n < low || n > high)
        refuse(where, std::to_string(n) + " is not between " + std::to_string(low) + " and " + std::to_string(high));
    return n;
}

std::string text(const Json &value, const std::string &where)
{
    if (!value.is_string())
        refuse(where, "expected a string");
    return value.get<std::string>();
}

// Only JSON true and false are accepted; 0, 1 and "true" are refused.
bool flag(const Json &value, const std::string &where)
{
    if (!value.is_boolean())
        refuse(where, "expected true or false");
    return value.get<bool>();
}

// Export names: lower snake case, starting with a letter.
std::string exportName(const Json &value, const std::string &where)
{
    // "hp_max" is accepted; "HP", "_x", "1st" and "" are refused.
    const std::string name = text(value, where);
    const bool valid =
        !name.empty() && name[0] >= 'a' && name[0] <= 'z' && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
    if (!valid)
        refuse(where, "\"" + name + "\" is not a lower snake_case name");
    return name;
}

// An object's own export name (its "name" or "key") and the place it names: "tables[2] (treasures)".
std::pair<std::string, std::string> namedObject(const Json &value, const std::string &where, const char *key,
                                                const char *what)
{
    // The object and its name key are checked before onlyKeys runs, so later refusals already
    // carry the name: where "tables[2]" and name "treasures" give the place "tables[2]
    // (treasures)".
    if (!value.is_object() || !value.contains(key))
        refuse(where, std::string(what) + " is an object with a \"" + key + "\"");
    std::string name = exportName(value.at(key), where + "." + key);
    std::string place = where + " (" + name + ")";
    return {std::move(name), std::move(place)};
}

// Called only when "type" is present; parseField uses U8 when it is absent.
FieldType fieldType(const Json &value, const std::string &where)
{
    const std::string name = text(value, where);
    if (name == "u8")
        return FieldType::U8;
    if (name == "s8")
        return FieldType::S8;
    if (name == "u16")
        return FieldType::U16;
    if (name == "u24")
        return FieldType::U24;
    refuse(where, "unknown type \"" + name + "\" (u8, s8, u16 or u24)");
}

// A list takes its labels either from the file or from an id space; id-space lists carry no labels
// here, and it returns early once the id space is checked.
ListDefinition parseList(const std::string &name, const Json &value, const std::string &where)
{
    onlyKeys(value, where, {"labels", "first", "id_space", "help"});
    ListDefinition list{name, {}, {}};
    if (value.contains("id_space")) {
        list.idSpace = text(value.at("id_space"), where + ".id_space");
        if (list.idSpace != kItems && list.idSpace != kMonsters)
            refuse(where + ".id_space", "unknown id space \"" + list.idSpace + "\" (items or monsters)");
        if (value.contains("labels"))
            refuse(where, "a list has labels or an id space, not both");
        return list;
    }
    if (!value.contains("labels"))
        refuse(where, "a list needs \"labels\" or \"id_space\"");
    const Json &labels = value.at("labels");
    // Labels must be unique across the list, so each label stands for a single value.
    std::set<std::string> seen;
    const auto add = [&](std::int64_t at, const Json &label, const std::string &place) {
        std::string l = text(label, place);
        if (l.empty())
            refuse(place, "a label may not be empty");
        if (!seen.insert(l).second)
            refuse(place, "the label \"" + l + "\" is there twice");
        list.labels[at] = std::move(l);
    };
    if (labels.is_array()) {
        // In array form the labels take consecutive values from "first", which defaults to 0:
        // first 1 with ["Potion", "Elixir"] gives 1: Potion and 2: Elixir.
        const std::int64_t first =
            value.contains("first") ? numberIn(value.at("first"), where + ".first", 0, 0xFFFFFF) : 0;
        for (std::size_t i = 0; i < labels.size(); ++i)
            add(first + static_cast<std::int64_t>(i), labels[i], where + ".labels[" + std::to_string(i) + "]");
    } else if (labels.is_object()) {
        if (value.contains("first"))
            refuse(where + ".first", "\"first\" is for a list of labels, not for labels by value");
        for (const auto &[key, label] : labels.items())
            add(numberIn(Json(key), where + ".labels." + key, 0, 0xFFFFFF), label, where + ".labels." + key);
    } else {
        refuse(where + ".labels", "expected an array of labels or an object of value: label");
    }
    return list;
}

// Holds only a reference to the file's lists, so it must not outlive them. knows also accepts the
// two id space names, which are not entries of the map.
struct ParseContext {
    const std::map<std::string, ListDefinition> &lists;
    [[nodiscard]] bool knows(const std::string &list) const
    {
        return lists.contains(list) || list == kItems || list == kMonsters;
    }
};

// column selects the addressing: a column gives its own offset and stride, while a record field
// gives "at" inside a record of the table's offset and stride. For columns, tableOffset and stride
// are passed as 0 and not used.
FieldDefinition parseField(const Json &value, const std::string &where, bool column, std::int64_t tableOffset,
                           std::int64_t stride, const ParseContext &context)
{
    FieldDefinition field;
    std::string at;
    std::tie(field.name, at) = namedObject(value, where, "name", "a field");
    onlyKeys(value, at, {"name", "label", "help", "at",    "offset", "stride", "type", "repeat",   "bits",    "list",
                         "none", "flags", "ref",  "shown", "min",    "max",    "hex",  "readonly", "pointer", "text"});
    // Export objects already carry "index" and "name" keys, so a field with either name would
    // collide with them.
    if (field.name == "index" || field.name == "name")
        refuse(at, "\"index\" and \"name\" are the export's own keys");
    field.label = value.contains("label") ? text(value.at("label"), at + ".label") : field.name;
    if (value.contains("help"))
        field.help = text(value.at("help"), at + ".help");
    field.type = value.contains("type") ? fieldType(value.at("type"), at + ".type") : FieldType::U8;
    if (value.contains("repeat"))
        field.repeat = static_cast<int>(numberIn(value.at("repeat"), at + ".repeat", 1, 256));
    if (column) {
        if (!value.contains("offset") || value.contains("at"))
            refuse(at, "a column needs an \"offset\" (and no \"at\")");
        field.base = numberIn(value.at("offset"), at + ".offset", 0, kLayoutEnd - 1);
        // Without a stride a column's elements are packed one record after another: a u16 with
        // repeat 3 gets step 6.
        field.step = value.contains("stride") ? numberIn(value.at("stride"), at + ".stride", 1, 0x10000)
                                              : field.size() * field.repeat;
    } else {
        if (!value.contains("at") || value.contains("offset") || value.contains("stride"))
            refuse(at, "a field of a record needs \"at\", its place in the record (and no \"offset\")");
        // Example: table offset 0x100, stride 8 and at 6 give base 0x106; a u16 ends at 6 + 2 = 8,
        // which fits, while a u24 would end at 9 and is refused below.
        field.base = tableOffset + numberIn(value.at("at"), at + ".at", 0, stride - 1);
        field.step = stride;
        // field.base - tableOffset is the "at" value, so this checks that the whole field, all
        // repeated elements included, ends within the record.
        if (field.base - tableOffset + field.size() * field.repeat > stride)
            refuse(at, "the field runs past the end of its record (stride " + std::to_string(stride) + ")");
    }
    if (value.contains("bits")) {
        const std::string bits = text(value.at("bits"), at + ".bits");
        const auto [low, high] = bitRange(bits);
        // The range must be ordered and inside the field's bits: "6-0" is refused, and so is "8"
        // on a u8, whose bits run from 0 to 7.
        if (low < 0 || high < low || high >= 8 * field.size())
            refuse(at + ".bits", "\"" + bits + "\" is not a bit or a range of bits (\"7\", \"0-6\") inside the field");
        field.lowBit = low;
        // "0-6" on a u8 gives lowBit 0 and bitCount 7, so width is 7, highest is 127 and mask is
        // 0x7F.
        field.bitCount = high - low + 1;
    }
    // A name is accepted only when it is among the lists already parsed from this file or is one
    // of the id spaces.
    const auto listName = [&](const char *key) {
        const std::string name = text(value.at(key), at + "." + key);
        if (!context.knows(name))
            refuse(at + "." + key, "no list \"" + name + "\"");
        return name;
    };
    if (value.contains("list"))
        field.list = listName("list");
    if (value.contains("flags"))
        field.flags = listName("flags");
    if (!field.list.empty() && !field.flags.empty())
        refuse(at, "a field has a list or flags, not both");
    // lowest and highest depend on type and bits, so "bits" must be parsed before "none", "min"
    // and "max"; all three are limited to values the field can hold.
    if (value.contains("none")) {
        if (field.list.empty())
            refuse(at + ".none", "\"none\" belongs to a field with a list");
        field.none = numberIn(value.at("none"), at + ".none", field.lowest(), field.highest());
    }
    // The reference is stored as written; nothing here checks that a table or id space of that
    // name exists.
    if (value.contains("ref"))
        field.ref = text(value.at("ref"), at + ".ref");
    if (value.contains("shown")) {
        if (!field.list.empty() || !field.flags.empty())
            refuse(at + ".shown", "\"shown\" is for numbers, not for lists or flags");
        // shown may be negative, so a displayed value can sit below the stored one.
        field.shown = numberIn(value.at("shown"), at + ".shown", -0xFFFFFF, 0xFFFFFF);
    }
    if (value.contains("min"))
        field.min = numberIn(value.at("min"), at + ".min", field.lowest(), field.highest());
    if (value.contains("max"))
        field.max = numberIn(value.at("max"), at + ".max", field.lowest(), field.highest());
    if (field.min && field.max && *field.min > *field.max)
        refuse(at, "\"min\" is above \"max\"");
    if (value.contains("hex"))
        field.hex = flag(value.at("hex"), at + ".hex");
    if (value.contains("readonly"))
        field.readonly = flag(value.at("readonly"), at + ".readonly");
    // A pointer must be a whole u16; its "bank" is a game offset inside the layout, to which the
    // stored value is added.
    if (value.contains("pointer")) {
        onlyKeys(value.at("pointer"), at + ".pointer", {"bank"});
        if (field.type != FieldType::U16 || field.bitCount)
            refuse(at + ".pointer", "a pointer is a whole u16 field");
        if (!value.at("pointer").contains("bank"))
            refuse(at + ".pointer", "a pointer needs the \"bank\" it points into (a game offset)");
        field.pointerBank = numberIn(value.at("pointer").at("bank"), at + ".pointer.bank", 0, kLayoutEnd - 1);
    }
    if (value.contains("text")) {
        field.text = flag(value.at("text"), at + ".text");
        // text depends on pointerBank, which is parsed just above, so text can only be accepted on
        // a pointer field.
        if (field.text && !field.pointerBank)
            refuse(at + ".text", "\"text\" is for a pointer field");
    }
    return field;
}

// Builds one table: its header keys first, then its fields, then the checks that need all fields
// together (the values shape, the read limit and the shared-bit check).
TableDefinition parseTable(const Json &value, const std::string &where, const ParseContext &context)
{
    TableDefinition table;
    std::string at;
    std::tie(table.key, at) = namedObject(value, where, "key", "a table");
    onlyKeys(
        value, at,
        {"key", "title", "help", "offset", "count", "stride", "row_names", "shape", "alias_of", "fields", "columns"});
    if (!value.contains("title"))
        refuse(at, "a table needs a \"title\"");
    table.title = text(value.at("title"), at + ".title");
    if (value.contains("help"))
        table.help = text(value.at("help"), at + ".help");
    if (!value.contains("count"))
        refuse(at, "a table needs a \"count\"");
    table.count = static_cast<int>(numberIn(value.at("count"), at + ".count", 1, 0x10000));
    if (value.contains("alias_of"))
        table.aliasOf = text(value.at("alias_of"), at + ".alias_of");
    // The default pattern is the key plus " %d": key "treasures" and index 7 give "treasures 7"
    // through patternRowName.
    table.rowNames = table.key + " %d";
    if (value.contains("row_names")) {
        const Json &names = value.at("row_names");
        // The object form names a list that must be declared in this file's lists; the bare names
        // items and monsters are not accepted here, because they are not entries of that map.
        if (names.is_object()) {
            onlyKeys(names, at + ".row_names", {"list"});
            table.rowNames = text(names.at("list"), at + ".row_names.list");
            if (!context.lists.contains(table.rowNames))
                refuse(at + ".row_names.list", "no list \"" + table.rowNames + "\" of labels");
            table.rowNamesFromList = true;
        } else {
            table.rowNames = text(names, at + ".row_names");
        }
    }
    if (value.contains("shape")) {
        const std::string shape = text(value.at("shape"), at + ".shape");
        if (shape != "records" && shape != "values")
            refuse(at + ".shape", "unknown shape \"" + shape + "\" (records or values)");
        table.values = shape == "values";
    }

    const bool columns = value.contains("columns");
    // Exactly one of "fields" and "columns" is required: having both or neither is refused.
    if (columns == value.contains("fields"))
        refuse(at, "a table has \"fields\" (records at an offset) or \"columns\" (parallel arrays)");
    // For columns, offset and stride stay 0, and parseField reads each column's own offset and
    // stride instead.
    std::int64_t offset = 0, stride = 0;
    if (columns) {
        if (value.contains("offset") || value.contains("stride"))
            refuse(at, "a table of columns gives each column its own \"offset\"");
    } else {
        if (!value.contains("offset") || !value.contains("stride"))
            refuse(at, "a table of records needs an \"offset\" and a \"stride\"");
        offset = numberIn(value.at("offset"), at + ".offset", 0, kLayoutEnd - 1);
        stride = numberIn(value.at("stride"), at + ".stride", 1, 0x10000);
    }
    const char *listKey = columns ? "columns" : "fields";
    const Json &fields = value.at(listKey);
    if (!fields.is_array() || fields.empty())
        refuse(at + "." + listKey, "expected an array of one or more fields");
    // The cap is checked before any field is parsed.
    if (fields.size() > kMaxFieldsPerTable)
        refuse(at + "." + listKey, std::to_string(fields.size()) + " fields; a table may have at most "
                                       + std::to_string(kMaxFieldsPerTable));
    std::set<std::string> names;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string place = at + "." + listKey + "[" + std::to_string(i) + "]";
        FieldDefinition field = parseField(fields[i], place, columns, offset, stride, context);
        // A text field reserves its companion name as well: after a text field "msg", a field
        // named "msg_text" is refused, and so is a text field whose companion name is already
        // taken.
        if (!names.insert(field.name).second || names.contains(field.textName()))
            refuse(place, "the name \"" + field.name + "\" is used twice");
        if (field.text)
            names.insert(field.textName());
        // The last byte the field reaches: the last element of the last record. Example: base
        // 0x3FFF0, step 16, count 2, u8 gives 0x40000, which is below kLayoutEnd and passes.
        const std::int64_t last = field.offsetOf(table.count - 1, field.repeat - 1) + field.size() - 1;
        if (last >= kLayoutEnd)
            refuse(place + " (" + field.name + ")",
                   "record " + std::to_string(table.count - 1) + " runs past the end of the image's layout (0x40010)");
        table.fields.push_back(std::move(field));
    }
    if (table.values && table.fields.size() != 1)
        refuse(at + ".shape", "a table of values has exactly one field");

    // Fields may share a byte only with bits apart (a number in bits 0-6 and a flag in bit 7), so no table can
    // read more than eight times the image; one that would is refused before its bytes are walked.
    std::int64_t reads = 0;
    for (const FieldDefinition &field : table.fields)
        reads += static_cast<std::int64_t>(table.count) * field.repeat * field.size();
    // Example: count 0x10000, repeat 256 and a u24 would walk 50,331,648 bytes, far above 8 ×
    // 0x40010 = 2,097,280, so the table is refused before the loop below starts.
    if (reads > 8 * kLayoutEnd)
        refuse(at, "reads " + std::to_string(reads) + " bytes, more than the image holds");
    // taken holds, for each byte, the bits that earlier fields have used; owner records the last
    // field to touch each byte, so the message can name it.
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(kLayoutEnd), 0); // bits taken of each byte
    std::vector<int> owner(static_cast<std::size_t>(kLayoutEnd), -1);         // by which field
    for (std::size_t f = 0; f < table.fields.size(); ++f) {
        const FieldDefinition &field = table.fields[f];
        for (int r = 0; r < table.count; ++r)
            for (int e = 0; e < field.repeat; ++e)
                for (int b = 0; b < field.size(); ++b) {
                    const auto offset = static_cast<std::size_t>(field.offsetOf(r, e) + b);
                    // The field's mask is cut into bytes: a u16 with bits "4-11" has mask 0xFF0,
                    // giving 0xF0 for byte 0 and 0x0F for byte 1.
                    const auto byteMask = static_cast<std::uint8_t>((field.mask() >> (8 * b)) & 0xFF);
                    // The same field can collide with itself: a u16 column with stride 1 overlaps
                    // its own next record, and the message then names the field twice.
                    if (taken[offset] & byteMask) {
                        char hex[16];
                        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
                        refuse(at, "the fields \"" + table.fields[static_cast<std::size_t>(owner[offset])].name
                                       + "\" and \"" + field.name + "\" share bits of byte 0x" + hex);
                    }
                    taken[offset] |= byteMask;
                    owner[offset] = static_cast<int>(f);
                }
    }
    return table;
}

} // namespace

int FieldDefinition::size() const
{
    switch (type) {
    case FieldType::U16: return 2;
    case FieldType::U24: return 3;
    default: return 1;
    }
}

// Tables of values, and tables holding any multi-byte, repeated, flags or pointer field, are not
// shown as a grid.
bool TableDefinition::isGrid() const
{
    return !values && std::all_of(fields.begin(), fields.end(), [](const FieldDefinition &f) {
        return f.size() == 1 && f.repeat == 1 && f.flags.empty() && !f.pointerBank;
    });
}

// Walks the same bytes as the shared-bit check in parseTable; fields that share a byte through
// different bits list that byte once after sorting and unique.
std::vector<std::int64_t> TableDefinition::bytes() const
{
    std::vector<std::int64_t> offsets;
    for (const FieldDefinition &field : fields)
        for (int r = 0; r < count; ++r)
            for (int e = 0; e < field.repeat; ++e)
                for (int b = 0; b < field.size(); ++b)
                    offsets.push_back(field.offsetOf(r, e) + b);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Returns the first field with this name, or nullptr when none has it; parseTable refuses
// duplicate names, so parsed tables have at most one match.
const FieldDefinition *TableDefinition::field(std::string_view name) const
{
    for (const FieldDefinition &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Only the first "%d" is replaced. When rowNamesFromList is set, rowNames holds the list's name,
// and that name is returned for every index.
std::string TableDefinition::patternRowName(int index) const
{
    std::string name = rowNames;
    const auto at = name.find("%d");
    if (at != std::string::npos)
        name.replace(at, 2, std::to_string(index));
    return name;
}

// JSON syntax errors are rethrown as DefinitionError, so callers handle a single exception type
// for any unusable file.
DefinitionFile parseDefinitionFile(std::string_view contents, const std::string &path)
{
    Json document;
    try {
        document = parseJsonDocument(contents);
    } catch (const JsonDocumentError &error) {
        throw DefinitionError(path + ": not a usable JSON document (" + std::string(error.what()) + ")");
    }
    onlyKeys(document, path, {"$schema", "format", "description", "lists", "tables"});
    // The format must be present and equal to kFormat exactly; any other value, or another JSON
    // type, is refused.
    if (!document.contains("format") || document.at("format") != kFormat)
        refuse(path, "\"format\" must be \"" + std::string(kFormat) + "\"");
    DefinitionFile file;
    file.path = path;
    // Lists are parsed before any table so that ParseContext can resolve "list", "flags" and
    // "row_names" references; "lists" itself is optional.
    if (document.contains("lists")) {
        const Json &lists = document.at("lists");
        if (!lists.is_object())
            refuse(path + ": lists", "expected an object of named lists");
        for (const auto &[name, value] : lists.items()) {
            const std::string where = path + ": lists." + name;
            (void)exportName(Json(name), where);
            // A list may not be named items or monsters, because those names resolve to the id
            // spaces.
            if (name == kItems || name == kMonsters)
                refuse(where, "\"" + name + "\" is the name of an id space");
            file.lists[name] = parseList(name, value, where);
        }
    }
    if (!document.contains("tables") || !document.at("tables").is_array())
        refuse(path, "\"tables\" must be an array");
    // The context refers to file.lists, which is not changed while the tables are parsed.
    const ParseContext context{file.lists};
    std::set<std::string> keys;
    const Json &tables = document.at("tables");
    // The table count is checked before any table is parsed.
    if (tables.size() > kMaxTablesPerFile)
        refuse(path + ": tables", std::to_string(tables.size()) + " tables; a file may declare at most "
                                      + std::to_string(kMaxTablesPerFile));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        TableDefinition table = parseTable(tables[i], path + ": tables[" + std::to_string(i) + "]", context);
        // Keys must be unique within this file; the check happens after the table has been fully
        // parsed.
        if (!keys.insert(table.key).second)
            refuse(path + ": tables[" + std::to_string(i) + "]", "the key \"" + table.key + "\" is used twice");
        table.file = path;
        file.tables.push_back(std::move(table));
    }
    return file;
}

} // namespace talvek::tables
