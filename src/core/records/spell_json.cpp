/*
 * Converts the spell records, the AI list and the battle palettes between the ROM image and JSON,
 * and registers one KindCodec for each of the three keys. Export reads each record's bytes at its
 * offset, marks the read with ReadTrace, and writes a label where a table has a row for the byte
 * and the number otherwise. Import gives json_support::importRecords a map of field setters for
 * each record. The setters write single bytes through setGame, clamping numbers and resolving
 * labels, and throw ImportError on a label they cannot match.
 */
#include "core/records/spell_json.h"

#include "core/graphics/battle_palettes.h"
#include "core/records/ai_list.h"
#include "core/records/element_bits.h"
#include "core/records/record_fields.h"
#include "core/records/spell_record.h"
#include "core/rom/read_trace.h"

namespace talvek::spell {

using json_support::asInteger;
using json_support::Json;

namespace {

// The status byte as the type shows it: labels of the shown boxes, bit numbers of the hidden ones.
Json statusJson(std::uint8_t type, std::uint8_t status)
{
    // A type byte past the 34 rows of kTypeLabels is passed on as none, so the boxes are judged
    // without a type.
    const std::optional<int> shownType = type < kTypeLabels.size() ? std::optional<int>(type) : std::nullopt;
    Json items = Json::array();
    for (int box = 0; box < kStatusBoxCount; ++box) {
        // Box b carries bit b + 1, so bit 0 never appears in the list; for example a status byte
        // of 0x06 lists boxes 0 and 1.
        if (!(status & (0x02 << box)))
            continue;
        // A hidden box goes out as its number b + 1. statusOfJson accepts that number back
        // whatever the type, so the byte survives a round trip even when no label names the bit.
        if (statusBoxShown(shownType, box))
            items.push_back(std::string(statusBoxLabel(shownType, box)));
        else
            items.push_back(box + 1);
    }
    return items;
}

// Inverse of statusJson. Each item sets the bit of every box it matches, either by number 1 to 7
// or by the label of a box the type shows. Listing an item twice sets the same bit again, and bit
// 0 of the result is always clear.
std::uint8_t statusOfJson(std::uint8_t type, const Json &value, const std::string &path)
{
    const std::optional<int> shownType = type < kTypeLabels.size() ? std::optional<int>(type) : std::nullopt;
    std::uint8_t status = 0;
    for (const auto &item : json_support::asArray(value, path)) {
        bool known = false;
        for (int box = 0; box < kStatusBoxCount; ++box) {
            // Matching by number ignores whether the box is shown, so the hidden-box numbers from
            // export are accepted back.
            const bool byNumber = item.is_number_integer() && item.get<std::int64_t>() == box + 1;
            const bool byLabel = item.is_string() && statusBoxShown(shownType, box)
                                 && statusBoxLabel(shownType, box) == item.get<std::string>();
            if (byNumber || byLabel) {
                status |= static_cast<std::uint8_t>(0x02 << box);
                known = true;
            }
        }
        // An item that matches no box aborts the import of this field rather than being skipped.
        if (!known)
            throw ImportError(path + ": unknown status ailment " + item.dump());
    }
    return status;
}

std::string spellName(const std::vector<std::string> &names, int s)
{
    return names[static_cast<std::size_t>(s)];
}

} // namespace

Json exportJson(const RomImage &image, const TextTable &table)
{
    // The names are built once and indexed by record number for every row.
    const auto names = ai_list::spellNames(image, table);
    Json records = Json::array();
    for (int s = 0; s < kRecordCount; ++s) {
        ReadTrace::mark(kKey, s);
        const std::int64_t at = recordOffset(s);
        // The type is read once because the status labels depend on it.
        const std::uint8_t type = image.game(at + Type);
        records.push_back({
            {"index", s},
            {"name", spellName(names, s)},
            {"type", json_support::labelOrByte(type, kTypeLabels)},
            {"accuracy_modifier", image.game(at + AccuracyModifier)},
            {"power", image.game(at + Power)},
            {"element", labelsOfBits(image.game(at + Elements), kElementLabels)},
            {"status_ailment", statusJson(type, image.game(at + Status))},
            {"palette", image.game(at + Palette)},
            {"animation", image.game(at + Animation)},
        });
    }
    return records;
}

bool importJson(RomImage &image, const Json &records, const Json &currentRecords)
{
    return json_support::importRecords(
        records, currentRecords, std::string(kKey), [&](int s, const Json &, const Json &element) {
            const std::int64_t at = recordOffset(s);
            // Builds a setter that writes an integer through storeClampedByte with its default
            // bounds.
            auto byteField = [&image](std::int64_t offset) {
                return [&image, offset](const Json &value, const std::string &path) {
                    storeClampedByte(image, offset, asInteger(value, path));
                };
            };
            return std::map<std::string, json_support::FieldSetter>{
                {"type",
                 [&image, at](const Json &value, const std::string &path) {
                     image.setGame(at + Type, json_support::byteOfLabel(value, kTypeLabels, path));
                 }},
                {"accuracy_modifier", byteField(at + AccuracyModifier)},
                {"power", byteField(at + Power)},
                {"element",
                 [&image, at](const Json &value, const std::string &path) {
                     // An empty result means a label was not found in kElementLabels.
                     const auto bits = bitsOfLabels(json_support::asStrings(value, path), kElementLabels);
                     if (!bits)
                         throw ImportError(path + ": unknown element label");
                     image.setGame(at + Elements, *bits);
                 }},
                // Labels name the boxes of the record's type, the one in this document if it has one.
                {"status_ailment",
                 [&image, &element, at](const Json &value, const std::string &path) {
                     // The type comes from this element when it has one, so the status labels
                     // follow the type being imported whatever order the setters run in; otherwise
                     // the byte already in the image is used.
                     const std::uint8_t type = element.contains("type")
                                                   ? json_support::byteOfLabel(element.at("type"), kTypeLabels, path)
                                                   : image.game(at + Type);
                     image.setGame(at + Status, statusOfJson(type, value, path));
                 }},
                {"palette", byteField(at + Palette)},
                {"animation", byteField(at + Animation)},
            };
        });
}

Json exportAiJson(const RomImage &image, const TextTable &table)
{
    const auto names = ai_list::spellNames(image, table);
    Json records = Json::array();
    for (int j = 0; j < ai_list::kRecordCount; ++j) {
        ReadTrace::mark(kAiListKey, j);
        const std::int64_t at = ai_list::recordOffset(j);
        // 0xFF and 0 both export as null, 1 to names.size() as the name at spell - 1 (spell 3
        // gives names[2]), and anything larger as the raw number.
        const std::uint8_t spell = image.game(at + ai_list::Spell);
        Json spellValue = spell == 0xFF || spell == 0 ? Json(nullptr)
                          : spell <= names.size()     ? Json(names[spell - 1u])
                                                      : Json(spell);
        records.push_back({
            {"index", j},
            {"spell", spellValue},
            {"level", image.game(at + ai_list::Level)},
            {"accuracy", image.game(at + ai_list::Accuracy)},
            {"targeting", json_support::labelOrByte(image.game(at + ai_list::Targeting), ai_list::kTargetingLabels, 1)},
            {"consumption_rate", image.game(at + ai_list::ConsumptionRate)},
        });
    }
    return records;
}

bool importAiJson(RomImage &image, const Json &records, const Json &currentRecords, const TextTable &table)
{
    // Spell names are read from the image before any record is written, so every label resolves
    // against the names as they stood.
    const auto names = ai_list::spellNames(image, table);
    return json_support::importRecords(
        records, currentRecords, std::string(kAiListKey), [&](int j, const Json &, const Json &) {
            const std::int64_t at = ai_list::recordOffset(j);
            auto clamped = [&image](std::int64_t offset, std::int64_t low, std::int64_t high) {
                return [&image, offset, low, high](const Json &value, const std::string &path) {
                    storeClampedByte(image, offset, asInteger(value, path), low, high);
                };
            };
            return std::map<std::string, json_support::FieldSetter>{
                {"spell",
                 [&image, &names, at](const Json &value, const std::string &path) {
                     // Null always writes 0xFF, so an exported 0 comes back as 0xFF. A label's
                     // index gets + 1 to undo the spell - 1 of export, while a number is written
                     // as byteOfLabel returns it, without the offset.
                     image.setGame(at + ai_list::Spell,
                                   value.is_null()
                                       ? std::uint8_t{0xFF}
                                       : static_cast<std::uint8_t>(json_support::byteOfLabel(value, names, path)
                                                                   + (value.is_string() ? 1 : 0)));
                 }},
                {"level", clamped(at + ai_list::Level, 1, 16)},
                {"accuracy", clamped(at + ai_list::Accuracy, 0, 100)},
                {"targeting",
                 [&image, at](const Json &value, const std::string &path) {
                     image.setGame(at + ai_list::Targeting,
                                   json_support::byteOfLabel(value, ai_list::kTargetingLabels, path, 1));
                 }},
                {"consumption_rate", clamped(at + ai_list::ConsumptionRate, 0, 100)},
            };
        });
}

Json exportBattlePalettes(const RomImage &image)
{
    Json palettes = Json::array();
    for (int p = 0; p < kBattlePaletteCount; ++p) {
        ReadTrace::mark(kBattlePalettesKey, p);
        const auto colors = readBattlePalette(image, p);
        // Each palette exports as its three colours, in the order readBattlePalette returns them.
        palettes.push_back({colors[0], colors[1], colors[2]});
    }
    return palettes;
}

bool importBattlePalettes(RomImage &image, const Json &palettes, const Json &current)
{
    // The document must be an array with one entry per palette, each checked to hold exactly three
    // colours.
    json_support::asArray(palettes, std::string(kBattlePalettesKey), kBattlePaletteCount);
    bool changed = false;
    for (int p = 0; p < kBattlePaletteCount; ++p) {
        const std::string path = "battle_palettes[" + std::to_string(p) + "]";
        const Json &colors = json_support::asArray(palettes[static_cast<std::size_t>(p)], path, 3);
        for (int c = 0; c < 3; ++c) {
            // Colours equal to the current export are skipped, so only the edited ones are written
            // and counted as a change.
            if (!json_support::differs(colors[static_cast<std::size_t>(c)], current[static_cast<std::size_t>(p)],
                                       static_cast<std::size_t>(c)))
                continue;
            // Colour c of the document is stored as colour c + 1 of battlePaletteOffset, which
            // counts colours from 1.
            storeClampedByte(image, battlePaletteOffset(p, c + 1),
                             asInteger(colors[static_cast<std::size_t>(c)], path));
            changed = true;
        }
    }
    // True as soon as one colour was written.
    return changed;
}

namespace {
// The image byte ranges each codec covers; the spell table spans 7 * 70 = 490 bytes.
constexpr KindRegion kRegions[] = {{"spell records", kTableOffset, kRecordSize *kRecordCount}};
constexpr KindRegion kAiListRegions[] = {
    {"AI list", ai_list::kTableOffset, ai_list::kRecordSize *ai_list::kRecordCount}};
constexpr KindRegion kBattlePaletteRegions[] = {{"battle palettes", kBattlePaletteArrays[0], 3 * kBattlePaletteCount}};
} // namespace

// The import lambdas discard the bool result. The spell codec also supplies ai_list::spellNames as
// its naming function.
constinit const KindCodec kCodec{kKey, kRegions, &exportJson,
                                 [](RomImage &image, const Json &value, const Json &current, const TextTable &) {
                                     importJson(image, value, current);
                                 },
                                 &ai_list::spellNames};
constinit const KindCodec kAiListCodec{kAiListKey, kAiListRegions, &exportAiJson,
                                       [](RomImage &image, const Json &value, const Json &current,
                                          const TextTable &table) { importAiJson(image, value, current, table); }};
constinit const KindCodec kBattlePalettesCodec{
    kBattlePalettesKey, kBattlePaletteRegions,
    [](const RomImage &image, const TextTable &) { return exportBattlePalettes(image); },
    [](RomImage &image, const Json &value, const Json &current, const TextTable &) {
        importBattlePalettes(image, value, current);
    }};

} // namespace talvek::spell
