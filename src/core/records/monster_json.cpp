/*
 * Exports the monster records and their shared tables as JSON and imports them back, with one
 * KindCodec for each export key. Each Read walks a table, marks each entry for the read trace, and
 * turns the bytes into numbers, labels or objects. Each Write goes through importTable or
 * importRecords, so only entries that differ from the key's current export are written, and each
 * is range-checked or clamped. A monster record holds an AI script number, HP and MP indexes, and
 * packed nibble indexes into the small tables; the monsters' spoils set numbers are kept in a
 * separate table with one byte per monster. The Uses functions list the AI records and items that
 * scripts and spoils sets name, together with the monsters that share each script or set.
 */
#include "core/records/monster_json.h"

#include <set>
#include <utility>

#include "core/records/element_bits.h"
#include "core/records/monster_record.h"
#include "core/records/race_bits.h"
#include "core/records/record_fields.h"
#include "core/rom/read_trace.h"

namespace talvek::monster {

using json_support::asInteger;
using json_support::checkedIndex;
using json_support::importTable;
using json_support::Json;

namespace {

Json effectJson(std::uint8_t byte)
{
    // A byte that addedEffectIsCanonical rejects is exported as the raw number, so it round-trips
    // unchanged. Any other byte becomes an effect label plus its ailment labels.
    if (!addedEffectIsCanonical(byte))
        return byte;
    return {{"added_effect", std::string(kAddedEffectLabels[static_cast<std::size_t>(decodeAddedEffect(byte).entry)])},
            {"ailments", ailmentLabelsOf(byte)}};
}

std::uint8_t effectOfJson(const Json &value, const std::string &path)
{
    if (value.is_number_integer())
        return json_support::byteOfLabel(value, std::array<std::string_view, 0>{}, path);
    json_support::asObject(value, path);
    if (!value.contains("added_effect") || !value.at("added_effect").is_string())
        throw ImportError(path + ": expected {\"added_effect\": label, \"ailments\": [...]} or a byte");
    // A missing "ailments" key counts as an empty list. addedEffectOfLabels returns none when the
    // label, or an ailment given for it, is unknown.
    const auto byte = addedEffectOfLabels(
        value.at("added_effect").get<std::string>(),
        value.contains("ailments") ? json_support::asStrings(value.at("ailments"), path) : std::vector<std::string>{});
    if (!byte)
        throw ImportError(path + ": unknown added effect or ailment for it");
    return *byte;
}

Json dropJson(std::uint8_t byte, const std::vector<std::string> &items)
{
    // Bytes 0xC0 and up are gil drops: the low nibble is the gil amount index, so 0xF3 exports as
    // gil_amount 3.
    if (byte >= 0xC0)
        return {{"gil_amount", byte & 0x0F}};
    // Byte 0 means no item and exports as null. Any other byte below 0xC0 indexes the item name
    // list directly.
    return {{"item", byte == 0 ? Json(nullptr) : Json(items[byte])}};
}

std::uint8_t dropOfJson(const Json &value, const std::vector<std::string> &items, const std::string &path)
{
    json_support::asObject(value, path);
    if (value.contains("gil_amount"))
        return static_cast<std::uint8_t>(0xF0
                                         | checkedIndex(value.at("gil_amount"), path + ".gil_amount", kGilAmountCount));
    if (!value.contains("item"))
        throw ImportError(path + ": expected {\"item\": name or null} or {\"gil_amount\": n}");
    const Json &item = value.at("item");
    if (item.is_null())
        return 0;
    // The search starts at 1 because byte 0 means no item. With duplicate names, the first one
    // wins.
    if (item.is_string())
        for (std::size_t b = 1; b < items.size(); ++b)
            if (items[b] == item.get<std::string>())
                return static_cast<std::uint8_t>(b);
    throw ImportError(path + ".item: no item named " + item.dump());
}

Json bitSets(const RomImage &image, std::string_view key, std::int64_t table,
             const std::array<std::string_view, 8> &labels)
{
    // Each entry becomes an array of the labels of its set bits; an entry of 0 becomes an empty
    // array.
    Json sets = Json::array();
    for (int i = 0; i < kSmallTableCount; ++i) {
        ReadTrace::mark(key, i);
        sets.push_back(labelsOfBits(image.game(table + i), labels));
    }
    return sets;
}

// One byte per element; a key to mark the elements for a read trace, or none for a value's parts.
Json byteTable(const RomImage &image, std::string_view key, std::int64_t table, int count)
{
    Json values = Json::array();
    for (int i = 0; i < count; ++i) {
        // An empty key means these bytes are parts of one larger value, such as one AI script,
        // which the caller has already marked.
        if (!key.empty())
            ReadTrace::mark(key, i);
        values.push_back(image.game(table + i));
    }
    return values;
}

Json wordTable(const RomImage &image, std::string_view key, std::int64_t table, int count)
{
    Json values = Json::array();
    for (int i = 0; i < count; ++i) {
        ReadTrace::mark(key, i);
        // Entry i is the 16-bit word at table + 2 * i.
        values.push_back(readU16(image, table + 2 * i));
    }
    return values;
}

Json exportMonsters(const RomImage &image, const TextTable &table)
{
    Json monsters = Json::array();
    for (int m = 0; m < kRecordCount; ++m) {
        ReadTrace::mark(kKey, m);
        const std::int64_t at = recordOffset(m);
        const std::uint8_t ai = image.game(at);
        // An ai_script byte of 0xFF exports as null. The keys come in a fixed order: index, name,
        // ai_script, hp_index and mp_index, then the nibble fields, then spoils_set.
        Json record = {{"index", m},
                       {"name", name(image, m, table)},
                       {"ai_script", ai == 0xFF ? Json(nullptr) : Json(ai)},
                       {"hp_index", image.game(at + 1)},
                       {"mp_index", image.game(at + 2)}};
        // The nibble fields take their keys from kNibbleKeys in field order.
        for (int field = 0; field < kNibbleCount; ++field)
            record[std::string(kNibbleKeys[static_cast<std::size_t>(field)])] =
                nibble(image, m, static_cast<Nibble>(field));
        // The spoils set number is kept outside the record, in a table with one byte per monster.
        record["spoils_set"] = image.game(kSpoilsSetNumbers + m);
        monsters.push_back(std::move(record));
    }
    return monsters;
}

void importMonsters(RomImage &image, const Json &value, const Json &now)
{
    // The setters are built for one record and capture its offset. The current and element
    // arguments go unused, because every field here owns whole bytes or single nibbles.
    json_support::importRecords(value, now, std::string(kKey), [&](int m, const Json &, const Json &) {
        const std::int64_t at = recordOffset(m);
        std::map<std::string, json_support::FieldSetter> setters{
            {"ai_script",
             [&image, at](const Json &item, const std::string &path) {
                 // Null stores 0xFF. Any other value must be a script number from 0 to
                 // kScriptCount - 1.
                 image.setGame(at, item.is_null() ? std::uint8_t{0xFF}
                                                  : static_cast<std::uint8_t>(checkedIndex(item, path, kScriptCount)));
             }},
            {"hp_index",
             [&image, at](const Json &item, const std::string &path) {
                 image.setGame(at + 1, static_cast<std::uint8_t>(checkedIndex(item, path, kHpMpCount)));
             }},
            {"mp_index",
             [&image, at](const Json &item, const std::string &path) {
                 image.setGame(at + 2, static_cast<std::uint8_t>(checkedIndex(item, path, kHpMpCount)));
             }},
            {"spoils_set",
             [&image, m](const Json &item, const std::string &path) {
                 image.setGame(kSpoilsSetNumbers + m,
                               static_cast<std::uint8_t>(checkedIndex(item, path, kSpoilsSetCount)));
             }},
        };
        // Nibble field n lives in byte 3 + n / 2: even fields take the high nibble, odd fields the
        // low one, and the other nibble is kept. For example, field 2 with index 5 changes byte 4
        // from 0x2A to 0x5A.
        for (int field = 0; field < kNibbleCount; ++field)
            setters[std::string(kNibbleKeys[static_cast<std::size_t>(field)])] =
                [&image, at, field](const Json &item, const std::string &path) {
                    const auto index = checkedIndex(item, path, kSmallTableCount);
                    const std::int64_t byteAt = at + 3 + field / 2;
                    const std::uint8_t old = image.game(byteAt);
                    image.setGame(byteAt, static_cast<std::uint8_t>(field % 2 == 0 ? (old & 0x0F) | (index << 4)
                                                                                   : (old & 0xF0) | index));
                };
        return setters;
    });
}

// A table of one byte or word per entry, imported through the byte's or word's clamp.
template <std::string_view const &key, std::int64_t table, int count, bool words>
constexpr KindCodec::Read readTable = [](const RomImage &image, const TextTable &) {
    // With words, entries are 16-bit and two bytes apart; otherwise each entry is one byte.
    return words ? wordTable(image, key, table, count) : byteTable(image, key, table, count);
};
template <std::string_view const &key, std::int64_t table, int count, bool words>
constexpr KindCodec::Write writeTable = [](RomImage &image, const Json &value, const Json &now, const TextTable &) {
    // Numbers out of range are clamped by storeClampedU16 or storeClampedByte, not refused. Only
    // entries that differ from the current export are written.
    importTable(value, now, std::string(key), static_cast<std::size_t>(count),
                [&](int i, const Json &item, const std::string &path) {
                    if (words)
                        storeClampedU16(image, table + 2 * i, asInteger(item, path));
                    else
                        storeClampedByte(image, table + i, asInteger(item, path));
                });
};

template <std::string_view const &key, std::int64_t table, const std::array<std::string_view, 8> &labels>
constexpr KindCodec::Read readBitSets =
    [](const RomImage &image, const TextTable &) { return bitSets(image, key, table, labels); };
template <std::string_view const &key, std::int64_t table, const std::array<std::string_view, 8> &labels>
constexpr KindCodec::Write writeBitSets = [](RomImage &image, const Json &value, const Json &now, const TextTable &) {
    importTable(value, now, std::string(key), kSmallTableCount, [&](int i, const Json &item, const std::string &path) {
        // Each entry's label array is rebuilt into a byte. An unknown label stops the import with
        // an error that names the entry.
        const auto bits = bitsOfLabels(json_support::asStrings(item, path), labels);
        if (!bits)
            throw ImportError(path + ": unknown label");
        image.setGame(table + i, *bits);
    });
};

Json exportAddedEffects(const RomImage &image, const TextTable &)
{
    Json effects = Json::array();
    for (int i = 0; i < kSmallTableCount; ++i) {
        ReadTrace::mark(kAddedEffectsKey, i);
        // Each byte goes through effectJson, so a byte that is not canonical is exported as a
        // number.
        effects.push_back(effectJson(image.game(kAddedEffects + i)));
    }
    return effects;
}

void importAddedEffects(RomImage &image, const Json &value, const Json &now, const TextTable &)
{
    importTable(value, now, std::string(kAddedEffectsKey), kSmallTableCount,
                [&](int i, const Json &item, const std::string &path) {
                    // effectOfJson accepts the same two forms that effectJson produces: an object
                    // with labels, or a raw byte.
                    image.setGame(kAddedEffects + i, effectOfJson(item, path));
                });
}

Json exportScripts(const RomImage &image, const TextTable &)
{
    Json scripts = Json::array();
    for (int s = 0; s < kScriptCount; ++s) {
        ReadTrace::mark(kAiScriptsKey, s);
        // Script s begins at kScripts + 8 * s. Its kAttacksPerScript bytes are exported as plain
        // numbers and are not marked one by one.
        scripts.push_back(byteTable(image, {}, kScripts + 8 * s, kAttacksPerScript));
    }
    return scripts;
}

void importScripts(RomImage &image, const Json &value, const Json &now, const TextTable &)
{
    importTable(
        value, now, std::string(kAiScriptsKey), kScriptCount, [&](int s, const Json &item, const std::string &path) {
            // A script must be an array of exactly kAttacksPerScript numbers. When any of them
            // differs, the whole script is rewritten, with each byte clamped.
            json_support::asArray(item, path, kAttacksPerScript);
            for (int i = 0; i < kAttacksPerScript; ++i)
                storeClampedByte(image, kScripts + 8 * s + i, asInteger(item[static_cast<std::size_t>(i)], path));
        });
}

Json exportSpoils(const RomImage &image, const TextTable &table)
{
    // The item names are built once and shared by every spoils set.
    const auto items = itemList(image, table);
    Json spoils = Json::array();
    for (int s = 0; s < kSpoilsSetCount; ++s) {
        ReadTrace::mark(kSpoilsSetsKey, s);
        Json drops = Json::array();
        for (int i = 0; i < kDropsPerSet; ++i)
            drops.push_back(dropJson(image.game(kSpoilsSets + 8 * s + i), items));
        spoils.push_back(std::move(drops));
    }
    return spoils;
}

void importSpoils(RomImage &image, const Json &value, const Json &now, const TextTable &table)
{
    const auto items = itemList(image, table);
    importTable(
        value, now, std::string(kSpoilsSetsKey), kSpoilsSetCount,
        [&](int s, const Json &item, const std::string &path) {
            json_support::asArray(item, path, kDropsPerSet);
            for (int i = 0; i < kDropsPerSet; ++i) {
                const Json &drop = item[static_cast<std::size_t>(i)];
                // Each drop is compared with the matching drop in the current export, so only
                // changed drops are re-encoded; an unchanged gil drop keeps its stored byte.
                if (json_support::differs(drop, now.at(static_cast<std::size_t>(s)), static_cast<std::size_t>(i)))
                    image.setGame(kSpoilsSets + 8 * s + i,
                                  dropOfJson(drop, items, path + "[" + std::to_string(i) + "]"));
            }
        });
}

// The monster records cover kRecordSize * kRecordCount bytes, and the spoils set numbers one byte
// per monster.
constexpr KindRegion kRegions[] = {
    {"monster records", kTableOffset, kRecordSize *kRecordCount},
    {"monster spoils set numbers", kSpoilsSetNumbers, kRecordCount},
};
// HP and MP values are 16-bit words, so the region is twice the entry count.
constexpr KindRegion kHpMpRegions[] = {{"HP and MP values", kHpMpValues, 2 * kHpMpCount}};
constexpr KindRegion kHitsRegions[] = {{"hits, blocks and magic defense values", kHitsBlocksMagDef, kSmallTableCount}};
constexpr KindRegion kAccuracyRegions[] = {
    {"accuracy, evade and magic evade values", kAccuracyEvadeMagEva, kSmallTableCount}};
constexpr KindRegion kStrengthRegions[] = {
    {"strength, defense and morale values", kStrengthDefenseMorale, kSmallTableCount}};
constexpr KindRegion kAddedEffectRegions[] = {{"added effects", kAddedEffects, kSmallTableCount}};
constexpr KindRegion kRaceRegions[] = {{"race sets", kRaceSets, kSmallTableCount}};
constexpr KindRegion kResistRegions[] = {{"resist sets", kResistSets, kSmallTableCount}};
constexpr KindRegion kAbsorbRegions[] = {{"absorb and weakness sets", kAbsorbWeaknessSets, kSmallTableCount}};
constexpr KindRegion kScriptRegions[] = {{"AI scripts", kScripts, kScriptCount *kAttacksPerScript}};
constexpr KindRegion kSpoilsRegions[] = {{"spoils sets", kSpoilsSets, kSpoilsSetCount *kDropsPerSet}};
constexpr KindRegion kGilRegions[] = {{"gil amounts", kGilAmounts, 2 * kGilAmountCount}};

// The monsters whose byte in a per-monster table (script number, spoils set) is value.
std::vector<int> monstersWith(const RomImage &image, std::int64_t firstByte, int stride, int value)
{
    // The byte for monster m is read at firstByte + stride * m. A stride of kRecordSize reads each
    // record's first byte, the AI script number, and a stride of 1 walks the spoils set number
    // table.
    std::vector<int> users;
    for (int m = 0; m < kRecordCount; ++m)
        if (image.game(firstByte + stride * m) == value)
            users.push_back(m);
    return users;
}

std::vector<RecordUse> usesOfScripts(const RomImage &image)
{
    std::vector<RecordUse> uses;
    for (int script = 0; script < kScriptCount; ++script)
        for (int k = 0; k < kAttacksPerScript; ++k) {
            const std::uint8_t attack = image.game(kScripts + kAttacksPerScript * script + k);
            // Byte 0 is a plain attack. A byte n from 1 up to kAttackEntries - 1 names AI record n
            // - 1.
            if (attack == 0 || attack >= kAttackEntries)
                continue; // a plain attack, or a byte the list cannot name
            // The use records the script as its index and the attack slot as its path, and lists
            // the monsters whose records name this script.
            uses.push_back({IdSpace::AiRecord, attack - 1, script, std::to_string(k), std::string(kKey),
                            monstersWith(image, recordOffset(0), kRecordSize, script)});
        }
    return uses;
}

std::vector<RecordUse> usesOfSpoils(const RomImage &image)
{
    std::vector<RecordUse> uses;
    for (int set = 0; set < kSpoilsSetCount; ++set)
        for (int k = 0; k < kDropsPerSet; ++k) {
            const std::uint8_t drop = image.game(kSpoilsSets + kDropsPerSet * set + k);
            // Bytes from kItemEntries up are gil drops and name no item.
            if (drop >= kItemEntries)
                continue; // gil
            // The item id is the drop byte itself. The users are the monsters whose spoils set
            // number is this set.
            uses.push_back({IdSpace::Item, drop, set, std::to_string(k), std::string(kKey),
                            monstersWith(image, kSpoilsSetNumbers, 1, set)});
        }
    return uses;
}

} // namespace

// The Write wrapper drops the text table, which importMonsters does not use. The names come from
// name for each of the kRecordCount records, and no uses are given.
constinit const KindCodec kCodec{
    kKey, kRegions, &exportMonsters,
    [](RomImage &image, const Json &value, const Json &now, const TextTable &) { importMonsters(image, value, now); },
    &namesOf<kRecordCount, &name>};
// The value and bit-set tables have no record names and name no ids, so only read and write are
// given.
constinit const KindCodec kHpMpValuesCodec{kHpMpValuesKey, kHpMpRegions,
                                           readTable<kHpMpValuesKey, kHpMpValues, kHpMpCount, true>,
                                           writeTable<kHpMpValuesKey, kHpMpValues, kHpMpCount, true>};
constinit const KindCodec kHitsBlocksMdefCodec{
    kHitsBlocksMdefKey, kHitsRegions, readTable<kHitsBlocksMdefKey, kHitsBlocksMagDef, kSmallTableCount, false>,
    writeTable<kHitsBlocksMdefKey, kHitsBlocksMagDef, kSmallTableCount, false>};
constinit const KindCodec kAccuracyEvadeMevaCodec{
    kAccuracyEvadeMevaKey, kAccuracyRegions,
    readTable<kAccuracyEvadeMevaKey, kAccuracyEvadeMagEva, kSmallTableCount, false>,
    writeTable<kAccuracyEvadeMevaKey, kAccuracyEvadeMagEva, kSmallTableCount, false>};
constinit const KindCodec kStrengthDefenseMoraleCodec{
    kStrengthDefenseMoraleKey, kStrengthRegions,
    readTable<kStrengthDefenseMoraleKey, kStrengthDefenseMorale, kSmallTableCount, false>,
    writeTable<kStrengthDefenseMoraleKey, kStrengthDefenseMorale, kSmallTableCount, false>};
constinit const KindCodec kAddedEffectsCodec{kAddedEffectsKey, kAddedEffectRegions, &exportAddedEffects,
                                             &importAddedEffects};
constinit const KindCodec kRaceSetsCodec{kRaceSetsKey, kRaceRegions, readBitSets<kRaceSetsKey, kRaceSets, kRaceLabels>,
                                         writeBitSets<kRaceSetsKey, kRaceSets, kRaceLabels>};
constinit const KindCodec kResistSetsCodec{kResistSetsKey, kResistRegions,
                                           readBitSets<kResistSetsKey, kResistSets, kElementLabels>,
                                           writeBitSets<kResistSetsKey, kResistSets, kElementLabels>};
constinit const KindCodec kAbsorbWeaknessSetsCodec{
    kAbsorbWeaknessSetsKey, kAbsorbRegions, readBitSets<kAbsorbWeaknessSetsKey, kAbsorbWeaknessSets, kElementLabels>,
    writeBitSets<kAbsorbWeaknessSetsKey, kAbsorbWeaknessSets, kElementLabels>};
// Scripts and spoils sets have no record names, but they report uses for "Where used".
constinit const KindCodec kAiScriptsCodec{kAiScriptsKey,  kScriptRegions, &exportScripts,
                                          &importScripts, nullptr,        &usesOfScripts};
constinit const KindCodec kSpoilsSetsCodec{kSpoilsSetsKey, kSpoilsRegions, &exportSpoils,
                                           &importSpoils,  nullptr,        &usesOfSpoils};
constinit const KindCodec kGilAmountsCodec{kGilAmountsKey, kGilRegions,
                                           readTable<kGilAmountsKey, kGilAmounts, kGilAmountCount, true>,
                                           writeTable<kGilAmountsKey, kGilAmounts, kGilAmountCount, true>};

} // namespace talvek::monster
