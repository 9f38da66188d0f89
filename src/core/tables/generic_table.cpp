/*
 * Reads, writes, formats and parses the fields of table definitions in a ROM image, and converts
 * whole tables to and from JSON. A field's raw number is built little-endian from its bytes and
 * then narrowed by bit range or sign in readValue; storeValue reverses this under the field's mask
 * so that neighbouring bits keep their values. Labels for list, flags and reference fields come
 * from labelsOf, which turns a list into fixed labels, item or monster names, or another table's
 * row names; LabelCache keeps them for one export or import. exportTable and importTable walk
 * every record, and usesOf lists where fields refer to items or monsters.
 */
#include "core/tables/generic_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include "core/records/monster_record.h"
#include "core/rom/read_trace.h"
#include "core/text/text_codec.h"

namespace talvek::tables {

using json_support::Json;

namespace {

// The byte at at+size-1 is shifted in first, so bytes are little-endian: 0x34 then 0x12 read as
// 0x1234.
std::int64_t readNumber(const RomImage &image, const FieldDefinition &field, int record, int element)
{
    const std::int64_t at = field.offsetOf(record, element);
    std::int64_t number = 0;
    for (int b = field.size() - 1; b >= 0; --b)
        number = (number << 8) | image.game(at + b);
    return number;
}

// The labels of a field's list or flags, built once per export.
class LabelCache {
public:
    // Only references are held, so the cache must not outlive the set, table, image or names
    // passed in.
    LabelCache(const TableSet &set, const TableDefinition &table, const RomImage &image, const TextTable &names)
        : set_(set), table_(table), image_(image), names_(names)
    {
    }
    // Each list name is worked out once; the returned reference stays valid through later
    // insertions because std::map does not move its nodes.
    const Labels &of(const std::string &list)
    {
        auto found = cache_.find(list);
        if (found == cache_.end())
            found = cache_.emplace(list, labelsOf(set_, table_, list, image_, names_)).first;
        return found->second;
    }

private:
    const TableSet &set_;
    const TableDefinition &table_;
    const RomImage &image_;
    const TextTable &names_;
    std::map<std::string, Labels> cache_;
};

Json elementJson(const FieldDefinition &field, std::int64_t value, LabelCache &labels)
{
    // Flags become an array with one entry per set bit, low bit first, and an unlabelled bit is
    // written as its number: value 5 with bit 0 labelled Fire gives ["Fire", 2].
    if (!field.flags.empty()) {
        const Labels &bitLabels = labels.of(field.flags);
        Json set = Json::array();
        for (int bit = 0; bit < field.width(); ++bit)
            if (value >> bit & 1) {
                const auto label = bitLabels.find(bit);
                set.push_back(label == bitLabels.end() ? Json(bit) : Json(label->second));
            }
        return set;
    }
    if (!field.list.empty()) {
        // The list's none value is exported as null before any label lookup.
        if (field.none && value == *field.none)
            return nullptr;
        const Labels &valueLabels = labels.of(field.list);
        const auto label = valueLabels.find(value);
        return label == valueLabels.end() ? Json(value) : Json(label->second);
    }
    // A plain number is exported in shown terms, offset by field.shown; clampShown takes the
    // offset off again on import.
    return value + field.shown;
}

std::int64_t elementFromJson(const FieldDefinition &field, const Json &value, LabelCache &labels,
                             const std::string &path)
{
    if (!field.flags.empty()) {
        const Labels &bitLabels = labels.of(field.flags);
        std::int64_t bits = 0;
        for (const Json &item : json_support::asArray(value, path)) {
            std::optional<std::int64_t> bit;
            // An integer item names a bit directly; a string must match a label whose bit fits
            // within the field's width.
            if (item.is_number_integer() && item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() < field.width())
                bit = item.get<std::int64_t>();
            for (const auto &[b, label] : bitLabels)
                if (item.is_string() && label == item.get<std::string>() && b < field.width())
                    bit = b;
            if (!bit)
                throw ImportError(path + ": " + json_support::printed(item) + " is no label of the list \""
                                  + field.flags + "\" and no bit number from 0 to "
                                  + std::to_string(field.width() - 1));
            // A bit listed twice only sets the same bit again, so [1, 1] stores the same as [1].
            bits |= std::int64_t{1} << *bit;
        }
        return bits;
    }
    if (!field.list.empty()) {
        if (value.is_null()) {
            if (!field.none)
                throw ImportError(path + ": the list \"" + field.list + "\" has no \"none\" entry for null");
            return *field.none;
        }
        if (value.is_string()) {
            // Only a label whose value fits the field's stored range is accepted; a label outside
            // that range is treated as unknown.
            for (const auto &[v, label] : labels.of(field.list))
                if (label == value.get<std::string>() && v >= field.lowest() && v <= field.highest())
                    return v;
            throw ImportError(path + ": \"" + value.get<std::string>() + "\" is no label of the list \"" + field.list
                              + "\"");
        }
        // A bare number for a list field is taken as the stored value and checked against the
        // field's full range, not against min and max.
        const auto number = json_support::asInteger(value, path);
        if (number < field.lowest() || number > field.highest())
            throw ImportError(path + ": a stored value must be " + std::to_string(field.lowest()) + " to "
                              + std::to_string(field.highest()));
        return number;
    }
    // Plain numbers out of range are clamped, not rejected.
    return clampShown(field, json_support::asInteger(value, path));
}

Json fieldJson(const RomImage &image, const FieldDefinition &field, int record, LabelCache &labels)
{
    // A field with one element exports as a scalar, and a repeated field exports as an array in
    // element order.
    if (field.repeat == 1)
        return elementJson(field, readValue(image, field, record, 0), labels);
    Json elements = Json::array();
    for (int e = 0; e < field.repeat; ++e)
        elements.push_back(elementJson(field, readValue(image, field, record, e), labels));
    return elements;
}

void storeField(RomImage &image, const FieldDefinition &field, int record, const Json &value, const Json &current,
                LabelCache &labels, const std::string &path)
{
    if (field.readonly)
        throw ImportError(path + ": is read-only");
    if (field.repeat == 1) {
        storeValue(image, field, record, 0, elementFromJson(field, value, labels, path));
        return;
    }
    json_support::asArray(value, path, static_cast<std::size_t>(field.repeat));
    // Only elements that differ from current are stored, so unchanged elements are neither
    // rewritten nor clamped again.
    for (int e = 0; e < field.repeat; ++e)
        if (json_support::differs(value[static_cast<std::size_t>(e)], current, static_cast<std::size_t>(e)))
            storeValue(
                image, field, record, e,
                elementFromJson(field, value[static_cast<std::size_t>(e)], labels, path + "." + std::to_string(e)));
}

} // namespace

std::int64_t readValue(const RomImage &image, const FieldDefinition &field, int record, int element)
{
    const std::int64_t number = readNumber(image, field, record, element);
    // A signed field is read as one byte, so 0xFF reads as -1; otherwise a bit field with lowBit 4
    // and bitCount 3 turns 0xF0 into 7.
    if (field.isSigned())
        return static_cast<std::int8_t>(number);
    return field.bitCount ? (number >> field.lowBit) & ((std::int64_t{1} << field.bitCount) - 1) : number;
}

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A whole number as typed: decimal digits, 0x and hexadecimal digits, or for a hexadecimal field bare
// hexadecimal digits; a minus sign for signed fields. Nothing for any other text.
std::optional<std::int64_t> wholeNumber(const FieldDefinition &field, std::string_view text)
{
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    // A hex field reads bare digits as hexadecimal, so "10" is 16 there; a 0x prefix forces base
    // 16 on any field.
    int base = field.hex ? 16 : 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

bool isChoice(const FieldDefinition &field)
{
    return !field.list.empty() || !field.ref.empty();
}

std::string numberText(const FieldDefinition &field, std::int64_t value)
{
    // Negative values stay decimal even in a hex field; hex output is padded to two digits per
    // byte, so 10 in a two-byte field shows as 0x000A.
    if (!field.hex || value < 0)
        return std::to_string(value);
    char digits[24];
    std::snprintf(digits, sizeof digits, "0x%0*llX", field.size() * 2, static_cast<unsigned long long>(value));
    return digits;
}

std::string choiceText(const FieldDefinition &field, std::int64_t value, const Labels &choices)
{
    if (field.none && value == *field.none)
        return std::string(kNoneLabel);
    const auto label = choices.find(value);
    // A labelled value is shown as "3: Potion", a decimal form that readTypedCell accepts back.
    return label == choices.end() ? numberText(field, value) : numberText(field, value) + ": " + label->second;
}

std::string cellText(const FieldDefinition &field, std::int64_t value, const Labels &choices)
{
    return isChoice(field) ? choiceText(field, value, choices) : numberText(field, value + field.shown);
}

TypedCell readTypedCell(const FieldDefinition &field, const Labels &choices, std::string_view typed)
{
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.front())))
        typed.remove_prefix(1);
    while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.back())))
        typed.remove_suffix(1);
    // The accepted range is the stored range narrowed by the optional min and max, and the message
    // gives it in shown terms: stored 0 to 99 with shown 1 reads "a number from 1 to 100".
    const std::int64_t low = std::max(field.lowest(), field.min.value_or(field.lowest()));
    const std::int64_t high = std::min(field.highest(), field.max.value_or(field.highest()));
    const bool choice = !field.list.empty() || !field.ref.empty();
    const std::string range =
        "a number from " + std::to_string(low + field.shown) + " to " + std::to_string(high + field.shown);
    if (choice) {
        if (field.none && typed == kNoneLabel)
            return {*field.none, {}};
        const std::string lower = lowerCase(typed);
        std::vector<std::int64_t> starting;
        for (const auto &[value, label] : choices) {
            const std::string labelLower = lowerCase(label);
            // An exact label, or the decimal "value: label" form, matches at once, without regard
            // to case.
            if (labelLower == lower || lower == std::to_string(value) + ": " + labelLower)
                return {value, {}};
            if (!lower.empty() && labelLower.starts_with(lower))
                starting.push_back(value);
        }
        // A unique prefix picks its entry: "po" chooses Potion when no other label starts that
        // way.
        if (starting.size() == 1)
            return {starting.front(), {}};
        // Several prefix matches are ambiguous unless the text is also a number; in that case the
        // number below is used.
        if (starting.size() > 1 && !wholeNumber(field, typed))
            return {std::nullopt, "\"" + std::string(typed) + "\" begins " + std::to_string(starting.size())
                                      + " names; type more of the one you mean"};
    }
    const auto number = wholeNumber(field, typed);
    if (!number)
        return {std::nullopt, "\"" + std::string(typed) + "\" "
                                  + (choice ? "names no entry; type a name of the list or " : "is not a number; type ")
                                  + range};
    // A typed number is in shown terms; taking away field.shown gives the stored value that is
    // range-checked.
    const std::int64_t stored = *number - field.shown;
    if (stored < low || stored > high)
        return {std::nullopt, std::to_string(*number) + " is out of range; type " + range};
    return {stored, {}};
}

std::int64_t clampShown(const FieldDefinition &field, std::int64_t shown)
{
    // min and max apply first and the field's own range last, so the final clamp always wins: with
    // shown 0 and highest 255, 300 stores 255.
    std::int64_t value = shown - field.shown;
    if (field.min)
        value = std::max(value, *field.min);
    if (field.max)
        value = std::min(value, *field.max);
    return std::clamp(value, field.lowest(), field.highest());
}

void storeValue(RomImage &image, const FieldDefinition &field, int record, int element, std::int64_t value)
{
    value = std::clamp(value, field.lowest(), field.highest());
    std::int64_t number = readNumber(image, field, record, element);
    // A signed value keeps only its low byte, and any other value is shifted into place; the
    // field's current bytes are read first, so the mask leaves the bits outside the field as they
    // were.
    const std::int64_t bits = field.isSigned() ? (value & 0xFF) : value << field.lowBit;
    number = (number & ~field.mask()) | (bits & field.mask());
    const std::int64_t at = field.offsetOf(record, element);
    for (int b = 0; b < field.size(); ++b)
        image.setGame(at + b, static_cast<std::uint8_t>(number >> (8 * b)));
}

FieldBits bitsOf(const RomImage &image, const FieldDefinition &field, int record, int element, std::optional<int> flag)
{
    // With a flag, only that bit of the field is marked; offsets include romBase, and bytes where
    // the mask is zero are left out.
    const std::int64_t mask = flag ? (std::int64_t{1} << (field.lowBit + *flag)) & field.mask() : field.mask();
    const std::int64_t at = image.romBase() + field.offsetOf(record, element);
    FieldBits bits;
    for (int b = 0; b < field.size(); ++b)
        if (const auto byte = static_cast<std::uint8_t>(mask >> (8 * b)))
            bits[at + b] = byte;
    return bits;
}

Labels labelsOf(const TableSet &set, const TableDefinition &table, const std::string &list, const RomImage &image,
                const TextTable &names)
{
    const ListDefinition *defined = set.list(table, list);
    // A defined list with no id space stands for its own labels; a list with an id space, or a
    // name with no list definition, is resolved as an id space.
    const std::string idSpace = defined ? defined->idSpace : list;
    if (defined && idSpace.empty())
        return defined->labels;
    Labels labels;
    const LabelReads reading; // other records' names, not this table's values
    if (idSpace == kItems) {
        const auto items = monster::itemList(image, names);
        // Item ids start at 1, so entry 0 of the item list gets no label.
        for (std::size_t id = 1; id < items.size(); ++id)
            labels[static_cast<std::int64_t>(id)] = items[id];
    } else if (idSpace == kMonsters) {
        for (int m = 0; m < monster::kRecordCount; ++m)
            labels[m] = monster::name(image, m, names);
    } else if (const TableDefinition *target = set.table(idSpace)) {
        const Labels rowLabels =
            target->rowNamesFromList ? labelsOf(set, *target, target->rowNames, image, names) : Labels{};
        for (int row = 0; row < target->count; ++row)
            labels[row] = rowLabels.contains(row) ? rowLabels.at(row) : target->patternRowName(row);
    }
    return labels;
}

std::string rowName(const TableSet &set, const TableDefinition &table, int index, const RomImage &image,
                    const TextTable &names)
{
    if (table.rowNamesFromList) {
        const Labels labels = labelsOf(set, table, table.rowNames, image, names);
        const auto label = labels.find(index);
        if (label != labels.end())
            return label->second;
    }
    return table.patternRowName(index);
}

std::int64_t pointerTarget(const RomImage &image, const FieldDefinition &field, std::int64_t value)
{
    // The pointer's bank, the value and the ROM base add up to an offset in image.bytes(), which
    // is where pointedText decodes from.
    return field.pointerBank.value_or(0) + value + image.romBase();
}

std::string pointedText(const RomImage &image, const FieldDefinition &field, std::int64_t value, const TextTable &names)
{
    const LabelReads reading;
    return decodeString(image.bytes(), pointerTarget(image, field, value), names);
}

Json exportTable(const RomImage &image, const TableSet &set, const TableDefinition &table, const TextTable &names)
{
    LabelCache labels(set, table, image, names);
    const Labels rows = table.rowNamesFromList ? labels.of(table.rowNames) : Labels{};
    Json records = Json::array();
    for (int r = 0; r < table.count; ++r) {
        ReadTrace::mark(table.key, r);
        // A values table exports a bare array of its single field, with no index or name.
        if (table.values) {
            records.push_back(fieldJson(image, table.fields.front(), r, labels));
            continue;
        }
        Json record = {{"index", r}};
        if (table.rowNamesFromList)
            record["name"] = rows.contains(r) ? rows.at(r) : table.patternRowName(r);
        for (const FieldDefinition &field : table.fields) {
            record[field.name] = fieldJson(image, field, r, labels);
            if (field.text)
                record[field.textName()] = pointedText(image, field, readValue(image, field, r), names);
        }
        records.push_back(std::move(record));
    }
    return records;
}

void importTable(RomImage &image, const TableSet &set, const TableDefinition &table, const Json &value,
                 const Json &current, const TextTable &names)
{
    LabelCache labels(set, table, image, names);
    if (table.values) {
        const FieldDefinition &field = table.fields.front();
        json_support::importTable(value, current, table.key, static_cast<std::size_t>(table.count),
                                  [&](int index, const Json &element, const std::string &path) {
                                      storeField(image, field, index, element, current[static_cast<std::size_t>(index)],
                                                 labels, path);
                                  });
        return;
    }
    json_support::importRecords(value, current, table.key, [&](int index, const Json &now, const Json &) {
        std::map<std::string, json_support::FieldSetter> setters;
        for (const FieldDefinition &field : table.fields) {
            // The index is copied into each setter and everything else is referenced, so the
            // setters work only while the image, the table, labels and the current record are
            // alive.
            setters[field.name] = [&, index](const Json &v, const std::string &path) {
                storeField(image, field, index, v, now.at(field.name), labels, path);
            };
            if (field.text)
                setters[field.textName()] = [](const Json &, const std::string &path) {
                    throw ImportError(path
                                      + ": is read-only (the text its pointer addresses; edit it in the Text editor)");
                };
        }
        return setters;
    });
}

std::string idSpaceOf(const TableSet &set, const TableDefinition &table, const FieldDefinition &field)
{
    // Item and monster id spaces are recognized from the ref or list name directly; otherwise a
    // defined list supplies its id space, which may be empty.
    if (field.ref == kItems || field.ref == kMonsters)
        return field.ref;
    if (field.list == kItems || field.list == kMonsters)
        return field.list;
    const ListDefinition *list = field.list.empty() ? nullptr : set.list(table, field.list);
    return list ? list->idSpace : std::string();
}

bool namesIds(const TableSet &set, const TableDefinition &table)
{
    return std::ranges::any_of(table.fields,
                               [&](const FieldDefinition &field) { return !idSpaceOf(set, table, field).empty(); });
}

std::vector<RecordUse> usesOf(const TableSet &set, const TableDefinition &table, const RomImage &image,
                              const TextTable &names)
{
    std::vector<RecordUse> uses;
    for (const FieldDefinition &field : table.fields) {
        const std::string space = idSpaceOf(set, table, field);
        if (space.empty())
            continue;
        for (int r = 0; r < table.count; ++r)
            for (int e = 0; e < field.repeat; ++e) {
                // Every element of every record counts as a use except the none value; the path is
                // the field name, plus .element for repeated fields, or just the element number in
                // a values table.
                const auto id = static_cast<int>(readValue(image, field, r, e));
                if (field.none && id == *field.none)
                    continue;
                std::string path = table.values ? std::string() : field.name;
                if (field.repeat > 1)
                    path += (path.empty() ? "" : ".") + std::to_string(e);
                uses.push_back({.space = space == kItems ? IdSpace::Item : IdSpace::Monster,
                                .id = id,
                                .index = r,
                                .path = std::move(path),
                                .name = table.rowNamesFromList ? rowName(set, table, r, image, names) : std::string()});
            }
    }
    return uses;
}

} // namespace talvek::tables
