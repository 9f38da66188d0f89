/*
 * Converts weapon records to and from JSON and registers the "weapons" codec, with region and
 * cross-reference hooks. Export turns each record's bytes into labels where the editor can write
 * them back unchanged, and into raw numbers otherwise. The added effect, the ailments and the cast
 * spell are handled this way. Import builds setters per record for json_support::importRecords.
 * The added effect and its ailments share one byte, so their setters combine both fields. usesOf
 * reports which AI records weapons cast, so the codec can list references to them.
 */
#include "core/records/weapon_json.h"

#include <utility>

#include "core/records/element_bits.h"
#include "core/records/race_bits.h"
#include "core/records/record_fields.h"
#include "core/records/weapon_record.h"
#include "core/rom/read_trace.h"

namespace talvek::weapon {

using json_support::asInteger;
using json_support::Json;

Json exportJson(const RomImage &image, const TextTable &table)
{
    // The cast-spell labels come from the image once and serve every row.
    const auto castSpells = castSpellList(image, table);
    Json records = Json::array();
    for (int i = 0; i < kRecordCount; ++i) {
        ReadTrace::mark(kKey, i);
        const std::int64_t at = recordOffset(i);
        const std::uint8_t effect = image.game(at + Effect);
        const std::uint8_t cast = image.game(at + CastSpell);
        Json record = {
            {"index", i},
            {"name", rowName(image, i, table)},
            {"type", json_support::labelOrByte(image.game(at + Type), kTypeLabels)},
            {"accuracy", image.game(at + Accuracy)},
            {"attack_power", image.game(at + AttackPower)},
            {"evade", image.game(at + Evade)},
            {"int_soul_penalty", image.game(at + IntSoulPenalty)},
            {"elements", labelsOfBits(image.game(at + Elements), kElementLabels)},
            {"added_damage_to", labelsOfBits(image.game(at + Races), kRaceLabels)},
        };
        // An effect byte the editor would not write back as it is goes out as the number itself.
        if (addedEffectIsCanonical(effect)) {
            // The label comes from the decoded table entry, and the ailments are listed as labels
            // of the same byte.
            record["added_effect"] =
                std::string(kAddedEffectLabels[static_cast<std::size_t>(decodeAddedEffect(effect).entry)]);
            record["ailments"] = ailmentLabelsOf(effect);
        } else {
            record["added_effect"] = effect;
            record["ailments"] = Json::array();
        }
        // 0xFF means no spell. Otherwise byte n uses label n + 1 while that is below
        // kCastSpellEntries (byte 4 gives labels[5]); any other byte exports as the number.
        if (cast == 0xFF)
            record["cast_spell"] = nullptr;
        else if (cast + 1 < kCastSpellEntries)
            record["cast_spell"] = castSpells.labels[cast + 1u];
        else
            record["cast_spell"] = cast;
        // Weapons below kFirstOwnPalette have no palette of their own and export null.
        record["palette"] = i >= kFirstOwnPalette ? Json(paletteOf(image, i)) : Json(nullptr);
        records.push_back(std::move(record));
    }
    return records;
}

bool importJson(RomImage &image, const Json &records, const Json &currentRecords, const TextTable &table)
{
    const auto castSpells = castSpellList(image, table);
    // Setter that clamps an integer to 0..high before storing it.
    auto byteField = [&image](std::int64_t offset, std::int64_t high) {
        return [&image, offset, high](const Json &value, const std::string &path) {
            storeClampedByte(image, offset, asInteger(value, path), 0, high);
        };
    };
    return json_support::importRecords(
        records, currentRecords, std::string(kKey), [&](int i, const Json &current, const Json &element) {
            const std::int64_t at = recordOffset(i);
            // Setter for a bit byte whose eight bits each carry a label; an unknown label throws.
            auto bits = [&image](std::int64_t offset, const std::array<std::string_view, 8> &labels) {
                return [&image, offset, &labels](const Json &value, const std::string &path) {
                    const auto byte = bitsOfLabels(json_support::asStrings(value, path), labels);
                    if (!byte)
                        throw ImportError(path + ": unknown label");
                    image.setGame(offset, *byte);
                };
            };
            // The effect and its ailments make one byte: either key writes it, the other taken from the document
            // where present, else from the image's current export.
            auto effect = [&image, &current, &element, at](const Json &, const std::string &path) {
                const Json &name =
                    element.contains("added_effect") ? element.at("added_effect") : current.at("added_effect");
                const Json &ailments = element.contains("ailments") ? element.at("ailments") : current.at("ailments");
                // A numeric effect is written as a raw byte, and the ailments are ignored.
                if (name.is_number_integer()) {
                    image.setGame(at + Effect, json_support::byteOfLabel(name, kAddedEffectLabels, path));
                    return;
                }
                if (!name.is_string())
                    throw ImportError(path + ": expected an added-effect label or a byte");
                // Composes the byte from the effect label and the ailment labels; empty means the
                // pair has no encoding.
                const auto byte = addedEffectOfLabels(name.get<std::string>(), json_support::asStrings(ailments, path));
                if (!byte)
                    throw ImportError(path + ": unknown added effect or ailment for it");
                image.setGame(at + Effect, *byte);
            };
            return std::map<std::string, json_support::FieldSetter>{
                {"type",
                 [&image, at](const Json &value, const std::string &path) {
                     const auto byte = json_support::byteOfLabel(value, kTypeLabels, path);
                     image.setGame(at + Type, byte);
                 }},
                {"accuracy", byteField(at + Accuracy, 100)},
                {"attack_power", byteField(at + AttackPower, 255)},
                {"evade", byteField(at + Evade, 100)},
                {"int_soul_penalty", byteField(at + IntSoulPenalty, 255)},
                {"elements", bits(at + Elements, kElementLabels)},
                {"added_damage_to", bits(at + Races, kRaceLabels)},
                {"added_effect", effect},
                {"ailments", effect},
                {"cast_spell",
                 [&image, &castSpells, at](const Json &value, const std::string &path) {
                     if (value.is_null()) {
                         image.setGame(at + CastSpell, 0xFF);
                         return;
                     }
                     if (value.is_number_integer()) {
                         // An empty label table makes byteOfLabel accept only a number.
                         image.setGame(at + CastSpell,
                                       json_support::byteOfLabel(value, std::array<std::string_view, 0>{}, path));
                         return;
                     }
                     // The reverse of export: label entry n is stored as byte n - 1, starting from
                     // entry 1.
                     for (int entry = 1; entry < kCastSpellEntries; ++entry)
                         if (value.is_string()
                             && castSpells.labels[static_cast<std::size_t>(entry)] == value.get<std::string>()) {
                             image.setGame(at + CastSpell, static_cast<std::uint8_t>(entry - 1));
                             return;
                         }
                     throw ImportError(path + ": no AI entry labelled " + value.dump());
                 }},
                {"palette",
                 [&image, i](const Json &value, const std::string &path) {
                     // Positions 0 to 9 share bytes with other data, so a palette there is refused
                     // rather than written.
                     if (i < kFirstOwnPalette)
                         throw ImportError(path + ": positions 0 to 9 have no palette of their own");
                     // Palette numbers form their own array, indexed by weapon number from
                     // kPaletteNumbers.
                     storeClampedByte(image, kPaletteNumbers + i, asInteger(value, path));
                 }},
            };
        });
}

namespace {
// The first ten palette numbers are the end of the quantity sets; only the rest are the weapons' own.
constexpr KindRegion kRegions[] = {
    {"weapon records", kTableOffset, kRecordSize *kRecordCount},
    {"weapon palette numbers", kPaletteNumbers + kFirstOwnPalette, kRecordCount - kFirstOwnPalette},
};

// Each weapon with a cast-spell entry above 0 records a use of AI record entry - 1 under the
// "cast_spell" field; entry 0 adds nothing.
std::vector<RecordUse> usesOf(const RomImage &image)
{
    std::vector<RecordUse> uses;
    for (int i = 0; i < kRecordCount; ++i)
        if (const auto entry = read(image, i).castSpellEntry; entry && *entry > 0)
            uses.push_back({IdSpace::AiRecord, *entry - 1, i, "cast_spell"});
    return uses;
}
} // namespace

// Rows are named by rowName, and usesOf supplies the AI-record references.
constinit const KindCodec kCodec{kKey,
                                 kRegions,
                                 &exportJson,
                                 [](RomImage &image, const Json &value, const Json &current, const TextTable &table) {
                                     importJson(image, value, current, table);
                                 },
                                 &namesOf<kRecordCount, &rowName>,
                                 &usesOf};

} // namespace talvek::weapon
