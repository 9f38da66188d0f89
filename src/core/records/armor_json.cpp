/*
 * Converts the 41 armour records to and from a JSON array under the "armor" key, with one object
 * per record holding its name, numeric fields, element labels and stat boost choice. For each
 * record index, importJson builds a map from JSON field name to a setter that writes the matching
 * byte. It hands that map to importRecords together with the previous export. kCodec bundles the
 * export, the import, the record names and the single byte region the records occupy.
 */
#include "core/records/armor_json.h"

#include "core/records/armor_record.h"
#include "core/records/element_bits.h"
#include "core/records/record_fields.h"
#include "core/rom/read_trace.h"
#include "core/text/text_codec.h"

namespace talvek::armor {

using json_support::Json;

std::string rowName(const RomImage &image, int r, const TextTable &table)
{
    // Row 0 is the empty slot; row r decodes item id 0x70 + r - 1, so row 1 is id 0x70 and row 40
    // is id 0x97.
    return r == 0 ? std::string("Unequipped") : decodeName(image, kFirstNameId + r - 1, table);
}

namespace {

std::string statBoostLabel(int position)
{
    return std::string(kStatBoostLabels[static_cast<std::size_t>(position)]);
}

} // namespace

Json exportJson(const RomImage &image, const TextTable &table)
{
    Json records = Json::array();
    for (int k = 0; k < kRecordCount; ++k) {
        ReadTrace::mark(kKey, k);
        const std::int64_t at = recordOffset(k);
        records.push_back({
            {"index", k},
            {"name", rowName(image, k, table)},
            {"defense", image.game(at + Defense)},
            {"evade_penalty", image.game(at + EvadePenalty)},
            {"int_soul_penalty", image.game(at + IntSoulPenalty)},
            {"elemental_defense", labelsOfBits(image.game(at + ElementalDefense), kElementLabels)},
            {"stat_boost", json_support::choiceToJson(image.game(at + StatBoost), kStatBoostList, statBoostLabel)},
            {"magic_defense", image.game(at + MagicDefense)},
        });
    }
    return records;
}

bool importJson(RomImage &image, const Json &records, const Json &current)
{
    using json_support::asInteger;
    // byteField(offset) returns a setter bound to that offset, and each of the four numeric fields
    // clamps its JSON integer into that byte.
    auto byteField = [&image](std::int64_t offset) {
        return [&image, offset](const Json &value, const std::string &path) {
            storeClampedByte(image, offset, asInteger(value, path));
        };
    };
    return json_support::importRecords(records, current, std::string(kKey), [&](int k, const Json &, const Json &) {
        const std::int64_t at = recordOffset(k);
        return std::map<std::string, json_support::FieldSetter>{
            {"defense", byteField(at + Defense)},
            {"evade_penalty", byteField(at + EvadePenalty)},
            {"int_soul_penalty", byteField(at + IntSoulPenalty)},
            {"magic_defense", byteField(at + MagicDefense)},
            {"elemental_defense",
             [&image, at](const Json &value, const std::string &path) {
                 const auto bits = bitsOfLabels(json_support::asStrings(value, path), kElementLabels);
                 // An unknown label makes bitsOfLabels return nothing; the error names the field
                 // path and the byte is left as it was.
                 if (!bits)
                     throw ImportError(path + ": unknown element label");
                 image.setGame(at + ElementalDefense, *bits);
             }},
            {"stat_boost",
             [&image, at](const Json &value, const std::string &path) {
                 image.setGame(at + StatBoost,
                               json_support::choiceFromJson(value, kStatBoostList, statBoostLabel, path));
             }},
        };
    });
}

namespace {
// One region of 6 * 41 = 246 bytes starting at kTableOffset.
constexpr KindRegion kRegions[] = {{"armour records", kTableOffset, kRecordSize *kRecordCount}};
} // namespace

constinit const KindCodec kCodec{kKey, kRegions, &exportJson,
                                 [](RomImage &image, const Json &value, const Json &current, const TextTable &) {
                                     // The import's changed flag is dropped here.
                                     importJson(image, value, current);
                                 },
                                 &namesOf<kRecordCount, &rowName>};

} // namespace talvek::armor
