/*
 * Maps the character records and the party gil to JSON and back. exportJson writes one object per
 * record: HP and MP as [left, right] pairs, evade and magic defence as [level, exp], skills and
 * equipment keyed by name, and spells as an array of slots. importJson builds a setter for each of
 * those keys per record and lets importRecords call them, and the setters compare against the
 * previous export so only changed parts are written. After any change the party row rule is
 * applied. kCodec also reports every equipment byte as an item use, and kGilCodec handles the
 * 3-byte gil value separately.
 */
#include "core/records/character_json.h"

#include <utility>

#include "core/records/character_record.h"
#include "core/records/record_fields.h"
#include "core/rom/read_trace.h"
#include "core/text/text_codec.h"

namespace talvek::character {

using json_support::asInteger;
using json_support::Json;

namespace {

// Stat key s reads the byte at kStrength + s, so the five stats sit in consecutive bytes in this
// order.
constexpr std::string_view kStatKeys[kStatCount] = {"str", "agi", "vit", "int", "soul"};
// Skill key s is the level/exp byte pair at kSkills + 2 * s; for example, "knife" is index 2, at
// kSkills + 4.
constexpr std::string_view kSkillKeys[kSkillCount] = {"fist",  "shield", "knife", "cane",
                                                      "spear", "sword",  "axe",   "bow"};

json_support::LabelAt itemNames(const RomImage &image, const TextTable &table, const IdList &list)
{
    // The returned function decodes the name of the item id at a list position. It holds image and
    // table by reference, so it must not outlive them, while the list itself is copied into it.
    return [&image, &table, list](int position) { return decodeName(image, list.idAt(position), table); };
}

Json levelExp(const RomImage &image, std::int64_t offset)
{
    // The level comes from shownLevel and the exp from the byte that follows it.
    return {{"level", shownLevel(image, offset)}, {"exp", image.game(offset + 1)}};
}

// {level, exp} at offset (level - 1) and offset + 1; only the parts that differ from current are written.
void storeLevelExp(RomImage &image, std::int64_t offset, const Json &value, const Json &current,
                   const std::string &path)
{
    json_support::asObject(value, path);
    // Every key is checked before anything is written, so an unknown key leaves both bytes
    // unchanged.
    for (const auto &[key, item] : value.items())
        if (key != "level" && key != "exp")
            throw ImportError(path + ": unknown field \"" + key + "\"");
    if (value.contains("level") && json_support::differs(value.at("level"), current, "level"))
        storeLevel(image, offset, asInteger(value.at("level"), path + ".level"));
    // Exp is clamped to 0..99, and a key absent from value leaves its byte as it is.
    if (value.contains("exp") && json_support::differs(value.at("exp"), current, "exp"))
        storeClampedByte(image, offset + 1, asInteger(value.at("exp"), path + ".exp"), 0, 99);
}

} // namespace

Json exportJson(const RomImage &image, const TextTable &table)
{
    Json records = Json::array();
    for (int i = 0; i < kRecordCount; ++i) {
        ReadTrace::mark(kKey, i);
        const std::int64_t at = recordOffset(i);
        // hp and mp are [left, right] arrays of two 16-bit values each.
        Json record = {
            {"index", i},
            {"name", displayName(image, i, table)},
            {"hp", {readU16(image, at + kHpLeft), readU16(image, at + kHpRight)}},
            {"mp", {readU16(image, at + kMpLeft), readU16(image, at + kMpRight)}},
        };
        for (int s = 0; s < kStatCount; ++s)
            record[std::string(kStatKeys[s])] = image.game(at + kStrength + s);
        record["mag"] = image.game(at + kMagic);
        // Evade and magic defence export as [level, exp]: the level through shownLevel and the exp
        // from the right byte.
        record["eva"] = {shownLevel(image, at + kEvadeLeft), image.game(at + kEvadeRight)};
        record["m_def"] = {shownLevel(image, at + kMagDefLeft), image.game(at + kMagDefRight)};
        Json skills = Json::object();
        for (int s = 0; s < kSkillCount; ++s)
            skills[std::string(kSkillKeys[s])] = levelExp(image, at + kSkills + 2 * s);
        record["skills"] = std::move(skills);
        Json spells = Json::array();
        for (int k = 0; k < kSpellSlotCount; ++k) {
            // Each spell slot exports its spell as a kSpellList choice, then merges its level and
            // exp from the pair at kSpellLevels + 2 * k into the same object.
            Json slot = {{"spell", json_support::choiceToJson(image.game(at + kSpells + k), kSpellList,
                                                              itemNames(image, table, kSpellList))}};
            slot.update(levelExp(image, at + kSpellLevels + 2 * k));
            spells.push_back(std::move(slot));
        }
        record["spells"] = std::move(spells);
        Json equipment = Json::object();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const IdList &list = kSlotLists[static_cast<std::size_t>(slot)];
            equipment[std::string(kSlotKeys[slot])] =
                json_support::choiceToJson(image.game(at + kEquipment + slot), list, itemNames(image, table, list));
        }
        record["equipment"] = std::move(equipment);
        // A row byte of 0 means back row; any other value exports as false.
        record["back_row"] = image.game(at + kRow) == 0;
        // left_handed is true only when the number byte equals the record index plus
        // kLeftHandedBit; the plain index or any other value gives false.
        record["left_handed"] = image.game(at + kNumber) == i + kLeftHandedBit;
        records.push_back(std::move(record));
    }
    return records;
}

bool importJson(RomImage &image, const Json &records, const Json &currentRecords, const TextTable &table)
{
    const bool changed = json_support::importRecords(
        records, currentRecords, std::string(kKey), [&](int i, const Json &current, const Json &) {
            const std::int64_t at = recordOffset(i);
            std::map<std::string, json_support::FieldSetter> setters;
            // pair(key, left, right) builds a setter for a two-element array of 16-bit values;
            // only the elements that differ from current[key] are clamped and written.
            auto pair = [&image, &current](const char *key, std::int64_t left, std::int64_t right) {
                return [&image, &current, key, left, right](const Json &value, const std::string &path) {
                    json_support::asArray(value, path, 2);
                    const Json &old = current.at(key);
                    if (json_support::differs(value[0], old, 0))
                        storeClampedU16(image, left, asInteger(value[0], path + "[0]"));
                    if (json_support::differs(value[1], old, 1))
                        storeClampedU16(image, right, asInteger(value[1], path + "[1]"));
                };
            };
            // levelPair works the same way for [level, exp]: the level goes through storeLevel at
            // offset and the exp is clamped to 0..99 at offset + 1.
            auto levelPair = [&image, &current](const char *key, std::int64_t offset) {
                return [&image, &current, key, offset](const Json &value, const std::string &path) {
                    json_support::asArray(value, path, 2);
                    const Json &old = current.at(key);
                    if (json_support::differs(value[0], old, 0))
                        storeLevel(image, offset, asInteger(value[0], path + "[0]"));
                    if (json_support::differs(value[1], old, 1))
                        storeClampedByte(image, offset + 1, asInteger(value[1], path + "[1]"), 0, 99);
                };
            };
            // byte99 clamps a plain integer into one byte at 0..99; it is used for the five stats
            // and mag.
            auto byte99 = [&image](std::int64_t offset) {
                return [&image, offset](const Json &value, const std::string &path) {
                    storeClampedByte(image, offset, asInteger(value, path), 0, 99);
                };
            };
            setters["hp"] = pair("hp", at + kHpLeft, at + kHpRight);
            setters["mp"] = pair("mp", at + kMpLeft, at + kMpRight);
            for (int s = 0; s < kStatCount; ++s)
                setters[std::string(kStatKeys[s])] = byte99(at + kStrength + s);
            setters["mag"] = byte99(at + kMagic);
            setters["eva"] = levelPair("eva", at + kEvadeLeft);
            setters["m_def"] = levelPair("m_def", at + kMagDefLeft);
            setters["skills"] = [&image, &current, at](const Json &value, const std::string &path) {
                json_support::asObject(value, path);
                for (const auto &[key, item] : value.items()) {
                    // Skills are looked up by name. An unknown name throws, but any skills that
                    // came earlier in the object have already been written by then.
                    const auto *found = std::find(std::begin(kSkillKeys), std::end(kSkillKeys), std::string_view(key));
                    if (found == std::end(kSkillKeys))
                        throw ImportError(path + ": unknown skill \"" + key + "\"");
                    storeLevelExp(image, at + kSkills + 2 * (found - std::begin(kSkillKeys)), item,
                                  current.at("skills").at(key), path + "." + key);
                }
            };
            setters["spells"] = [&image, &table, &current, at](const Json &value, const std::string &path) {
                json_support::asArray(value, path, kSpellSlotCount);
                for (int k = 0; k < kSpellSlotCount; ++k) {
                    const std::string slotPath = path + "[" + std::to_string(k) + "]";
                    // Slot k takes its old values from current.spells[k].
                    const Json &old = current.at("spells").at(static_cast<std::size_t>(k));
                    // levels is a separate object from the input, so erasing "spell" from it
                    // leaves the input untouched and lets storeLevelExp reject any key other than
                    // level and exp.
                    Json levels = json_support::asObject(value[static_cast<std::size_t>(k)], slotPath);
                    // A missing "spell" key keeps the slot's spell byte.
                    if (levels.contains("spell") && json_support::differs(levels.at("spell"), old, "spell")) {
                        image.setGame(at + kSpells + k, json_support::choiceFromJson(
                                                            levels.at("spell"), kSpellList,
                                                            itemNames(image, table, kSpellList), slotPath + ".spell"));
                    }
                    levels.erase("spell");
                    storeLevelExp(image, at + kSpellLevels + 2 * k, levels, old, slotPath);
                }
            };
            setters["equipment"] = [&image, &table, &current, at](const Json &value, const std::string &path) {
                json_support::asObject(value, path);
                for (const auto &[key, item] : value.items()) {
                    const auto *found = std::find(std::begin(kSlotKeys), std::end(kSlotKeys), std::string_view(key));
                    if (found == std::end(kSlotKeys))
                        throw ImportError(path + ": unknown slot \"" + key + "\"");
                    // Only slots whose value differs from current.equipment are written, and each
                    // value is turned into a byte through that slot's list.
                    if (!json_support::differs(item, current.at("equipment"), key))
                        continue;
                    const auto slot = static_cast<int>(found - std::begin(kSlotKeys));
                    const IdList &list = kSlotLists[static_cast<std::size_t>(slot)];
                    image.setGame(
                        at + kEquipment + slot,
                        json_support::choiceFromJson(item, list, itemNames(image, table, list), path + "." + key));
                }
            };
            setters["back_row"] = [&image, at](const Json &value, const std::string &path) {
                // true writes row byte 0 (back row) and false writes 1.
                image.setGame(at + kRow, json_support::asBool(value, path) ? 0 : 1);
            };
            setters["left_handed"] = [&image, at, i](const Json &value, const std::string &path) {
                // The whole number byte is rewritten as the index i, plus kLeftHandedBit when
                // true; for example, record 2 set left-handed stores 2 + kLeftHandedBit.
                image.setGame(at + kNumber,
                              static_cast<std::uint8_t>(i + (json_support::asBool(value, path) ? kLeftHandedBit : 0)));
            };
            return setters;
        });
    // The row rule runs once after all records are handled, and only when something changed.
    if (changed)
        applyPartyRowRule(image);
    return changed;
}

Json exportGil(const RomImage &image)
{
    ReadTrace::mark(kGilKey, -1);
    return readGil(image);
}

bool importGil(RomImage &image, const Json &gil)
{
    // Importing the value already stored reports no change and writes nothing.
    if (gil == exportGil(image))
        return false;
    // storeGil clamps the value to kMaxGil across three bytes.
    storeGil(image, asInteger(gil, std::string(kGilKey)));
    return true;
}

namespace {
// One region covering every character record, kRecordSize * kRecordCount bytes.
constexpr KindRegion kRegions[] = {{"character records", kTableOffset, kRecordSize *kRecordCount}};

// Equipment slots count by their bytes: a slot holding an item its drop-down does not offer (a ring on
// the head) still holds that item in the game.
std::vector<RecordUse> usesOf(const RomImage &image)
{
    // Adds one use per record and slot, kRecordCount * kSlotCount in all. Each use holds the raw
    // byte, the record index and a path made of "equipment." plus the slot key.
    std::vector<RecordUse> uses;
    for (int i = 0; i < kRecordCount; ++i)
        for (int slot = 0; slot < kSlotCount; ++slot)
            uses.push_back({IdSpace::Item, image.game(recordOffset(i) + kEquipment + slot), i,
                            "equipment." + std::string(kSlotKeys[slot])});
    return uses;
}
// Gil is a 24-bit value stored in three bytes at kGilOffset.
constexpr KindRegion kGilRegions[] = {{"party gil", kGilOffset, 3}};
} // namespace

constinit const KindCodec kCodec{kKey,
                                 kRegions,
                                 &exportJson,
                                 [](RomImage &image, const Json &value, const Json &current, const TextTable &table) {
                                     importJson(image, value, current, table);
                                 },
                                 &namesOf<kRecordCount, &displayName>,
                                 &usesOf};
// The gil codec supplies only export and import, with no names or uses.
constinit const KindCodec kGilCodec{
    kGilKey, kGilRegions, [](const RomImage &image, const TextTable &) { return exportGil(image); },
    [](RomImage &image, const Json &value, const Json &, const TextTable &) { importGil(image, value); }};

} // namespace talvek::character
