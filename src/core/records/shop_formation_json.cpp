/*
 * Converts shop records, buy and sell price tables, formations, monster sets and quantity sets
 * between ROM bytes and JSON. Each pair of functions is registered as a KindCodec together with
 * the byte regions it covers. Export functions walk every record in order, calling ReadTrace::mark
 * for each, and build arrays of objects or numbers. Import functions pass per-field setters or
 * per-entry callbacks to the json_support helpers. Several of them write only the fields that
 * json_support::differs reports as changed against the present values. Items and monsters travel
 * by name through the TextTable, and raw numbers are accepted where no name applies.
 */
#include "core/records/shop_formation_json.h"

#include <map>
#include <utility>

#include "core/records/formation_record.h"
#include "core/records/monster_record.h"
#include "core/records/record_fields.h"
#include "core/records/shop_record.h"
#include "core/records/weapon_json.h"
#include "core/rom/read_trace.h"
#include "core/text/text_codec.h"

namespace talvek::shop {

using json_support::asInteger;
using json_support::checkedIndex;
using json_support::importTable;
using json_support::Json;

namespace {

// Item 0 becomes null, ids 1..kItemEntries become their decoded name, and larger ids stay numbers.
// itemOfJson accepts each of these three forms back.
Json slotJson(const RomImage &image, const TextTable &table, std::uint8_t item, std::uint8_t price)
{
    Json slot;
    slot["item"] = item == 0 ? Json(nullptr) : item <= kItemEntries ? Json(decodeName(image, item, table)) : Json(item);
    // A price byte of kPriceCodeBase + 3 exports as price_index 3. Lower bytes are kept raw under
    // price_byte so that they survive a round trip.
    if (price >= kPriceCodeBase)
        slot["price_index"] = price - kPriceCodeBase;
    else
        slot["price_byte"] = price; // a code below 0xC0 names no price
    return slot;
}

std::uint8_t itemOfJson(const RomImage &image, const TextTable &table, const Json &value, const std::string &path)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return static_cast<std::uint8_t>(checkedIndex(value, path, 256));
    if (value.is_string())
        for (int id = 1; id <= kItemEntries; ++id)
            if (decodeName(image, id, table) == value.get<std::string>())
                return static_cast<std::uint8_t>(id);
    throw ImportError(path + ": no item named " + value.dump());
}

Json exportShops(const RomImage &image, const TextTable &table)
{
    Json shops = Json::array();
    for (int s = 0; s < kRecordCount; ++s) {
        ReadTrace::mark(kKey, s);
        Json slots = Json::array();
        for (int k = 0; k < kSlotCount; ++k)
            slots.push_back(
                slotJson(image, table, image.game(recordOffset(s) + 2 * k), image.game(recordOffset(s) + 2 * k + 1)));
        // The shop's name comes from the fixed kShopLabels, not from the image.
        shops.push_back(
            {{"index", s}, {"name", std::string(kShopLabels[static_cast<std::size_t>(s)])}, {"slots", slots}});
    }
    return shops;
}

void importShops(RomImage &image, const Json &value, const Json &now, const TextTable &table)
{
    // Only a slots field is recognised on a shop record. The record argument supplies the slot
    // values that the edits are compared against.
    json_support::importRecords(value, now, std::string(kKey), [&](int s, const Json &record, const Json &) {
        return std::map<std::string, json_support::FieldSetter>{
            {"slots",
             [&image, &table, &record, s](const Json &slots, const std::string &path) {
                 // asArray is given kSlotCount before the loop indexes slots[0] through
                 // slots[kSlotCount - 1].
                 json_support::asArray(slots, path, kSlotCount);
                 for (int k = 0; k < kSlotCount; ++k) {
                     const Json &slot = json_support::asObject(slots[static_cast<std::size_t>(k)], path);
                     const Json &old = record.at("slots").at(static_cast<std::size_t>(k));
                     const std::string slotPath = path + "[" + std::to_string(k) + "]";
                     // A field is written only when differs reports a change against the old slot.
                     // An unchanged item name is therefore not looked up again, and its raw byte
                     // stays as it is.
                     for (const auto &[name, item] : slot.items()) {
                         if (!json_support::differs(item, old, name))
                             continue;
                         // The item goes to the slot's first byte. Both price_index and price_byte
                         // write its second byte: price_index with kPriceCodeBase added,
                         // price_byte as given.
                         if (name == "item")
                             image.setGame(shop::recordOffset(s) + 2 * k,
                                           itemOfJson(image, table, item, slotPath + ".item"));
                         else if (name == "price_index")
                             image.setGame(shop::recordOffset(s) + 2 * k + 1,
                                           static_cast<std::uint8_t>(kPriceCodeBase
                                                                     + checkedIndex(item, slotPath, kBuyPriceCount)));
                         else if (name == "price_byte")
                             image.setGame(shop::recordOffset(s) + 2 * k + 1,
                                           static_cast<std::uint8_t>(checkedIndex(item, slotPath, 256)));
                         else
                             throw ImportError(slotPath + ": unknown field \"" + name + "\"");
                     }
                 }
             }},
        };
    });
}

// Buy prices are indexed by price code, sell prices by item id; both are words clamped on import.
template <bool buy>
Json exportPrices(const RomImage &image, const TextTable &)
{
    Json prices = Json::array();
    for (int i = 0; i < (buy ? kBuyPriceCount : kSellPriceCount); ++i) {
        ReadTrace::mark(buy ? kBuyPricesKey : kSellPricesKey, i);
        prices.push_back(buy ? buyPrice(image, i) : sellPrice(image, i));
    }
    return prices;
}

template <bool buy>
void importPrices(RomImage &image, const Json &value, const Json &now, const TextTable &)
{
    importTable(value, now, std::string(buy ? kBuyPricesKey : kSellPricesKey), buy ? kBuyPriceCount : kSellPriceCount,
                [&](int i, const Json &item, const std::string &path) {
                    // Each price is stored as a little-endian word and clamped by storeClampedU16,
                    // so 70000 stores 65535 instead of failing the import.
                    storeClampedU16(image, (buy ? kBuyPrices : kSellPrices) + 2 * i, asInteger(item, path));
                });
}

// The byte span each codec claims: records, buy prices and sell prices as separate regions.
constexpr KindRegion kRegions[] = {{"shop records", kTableOffset, kRecordSize *kRecordCount}};
constexpr KindRegion kBuyPriceRegions[] = {{"buy prices", kBuyPrices, 2 * kBuyPriceCount}};
constexpr KindRegion kSellPriceRegions[] = {{"sell prices", kSellPrices, 2 * kSellPriceCount}};

// Shop names come only from kShopLabels, whatever the image holds.
std::vector<std::string> shopNames(const RomImage &, const TextTable &)
{
    std::vector<std::string> names;
    for (const std::string_view label : kShopLabels)
        names.emplace_back(label);
    return names;
}

// Slots count by their bytes, as the game reads them.
std::vector<RecordUse> usesOf(const RomImage &image)
{
    // Every slot is reported with its raw item byte, including 0 and ids past kItemEntries. Slot
    // index 3 gets the field path "slots.3.item".
    std::vector<RecordUse> uses;
    for (int s = 0; s < kRecordCount; ++s)
        for (int k = 0; k < kSlotCount; ++k)
            uses.push_back(
                {IdSpace::Item, image.game(recordOffset(s) + 2 * k), s, "slots." + std::to_string(k) + ".item"});
    return uses;
}

} // namespace

// Only the shop records codec supplies names and uses callbacks; the two price codecs pass just
// key, regions, export and import.
constinit const KindCodec kCodec{kKey, kRegions, &exportShops, &importShops, &shopNames, &usesOf};
constinit const KindCodec kBuyPricesCodec{kBuyPricesKey, kBuyPriceRegions, &exportPrices<true>, &importPrices<true>};
constinit const KindCodec kSellPricesCodec{kSellPricesKey, kSellPriceRegions, &exportPrices<false>,
                                           &importPrices<false>};

} // namespace talvek::shop

namespace talvek::formation {

using json_support::asInteger;
using json_support::checkedIndex;
using json_support::importTable;
using json_support::Json;

namespace {

// Ids below kMonsterCount become monster names, and any other byte stays a raw number.
Json monsterJson(const RomImage &image, const TextTable &table, std::uint8_t id)
{
    return id < kMonsterCount ? Json(monster::name(image, id, table)) : Json(id);
}

// There is no null form here, unlike items. A string resolves to the first monster id with that
// exact name.
std::uint8_t monsterOfJson(const RomImage &image, const TextTable &table, const Json &value, const std::string &path)
{
    if (value.is_number_integer())
        return static_cast<std::uint8_t>(checkedIndex(value, path, 256));
    if (value.is_string())
        for (int id = 0; id < kMonsterCount; ++id)
            if (monster::name(image, id, table) == value.get<std::string>())
                return static_cast<std::uint8_t>(id);
    throw ImportError(path + ": no monster named " + value.dump());
}

Json exportFormations(const RomImage &image, const TextTable &)
{
    Json formations = Json::array();
    for (int f = 0; f < kRecordCount; ++f) {
        ReadTrace::mark(kKey, f);
        const std::int64_t at = recordOffset(f);
        Json enemies = Json::array();
        // Bit 0x80 >> k marks enemy k as using palette 2. Enemies are exported one-based, so a
        // Flags byte of 0xC0 gives [1, 2].
        for (int k = 0; k < kEnemyCount; ++k)
            if (image.game(at + Flags) & (0x80 >> k))
                enemies.push_back(k + 1);
        // extra is not inside the record; it is read from the separate table at kExtraBytes + f.
        formations.push_back({{"index", f},
                              {"monster_set", image.game(at + MonsterSet)},
                              {"quantity_set_1", image.game(at + QuantitySet1)},
                              {"quantity_set_2", image.game(at + QuantitySet2)},
                              {"palette_1", image.game(at + Palette1)},
                              {"palette_2", image.game(at + Palette2)},
                              {"palette_2_enemies", enemies},
                              {"extra", image.game(kExtraBytes + f)}});
    }
    return formations;
}

void importFormations(RomImage &image, const Json &value, const Json &now, const TextTable &)
{
    json_support::importRecords(value, now, std::string(kKey), [&](int f, const Json &, const Json &) {
        const std::int64_t at = recordOffset(f);
        // Makes a setter that writes one byte at the record's offset + byte, checked with count as
        // checkedIndex's bound. Palettes pass 256, so any byte value is allowed.
        auto set = [&image, at](int byte, int count) {
            return [&image, at, byte, count](const Json &item, const std::string &path) {
                image.setGame(at + byte, static_cast<std::uint8_t>(checkedIndex(item, path, count)));
            };
        };
        return std::map<std::string, json_support::FieldSetter>{
            {"monster_set", set(MonsterSet, kMonsterSetCount)},
            {"quantity_set_1", set(QuantitySet1, kQuantitySetCount)},
            {"quantity_set_2", set(QuantitySet2, kQuantitySetCount)},
            {"palette_1", set(Palette1, 256)},
            {"palette_2", set(Palette2, 256)},
            {"palette_2_enemies",
             [&image, at](const Json &item, const std::string &path) {
                 // The low nibble of Flags is kept and the high bits are rebuilt from the list, so
                 // any enemy left out of the list loses palette 2. Enemy n sets bit 0x80 >> (n -
                 // 1), so [1, 2] gives 0xC0 over the kept nibble.
                 std::uint8_t flags = image.game(at + Flags) & 0x0F;
                 for (const auto &enemy : json_support::asArray(item, path))
                     flags |= static_cast<std::uint8_t>(0x80 >> (checkedIndex(enemy, path, kEnemyCount + 1) - 1));
                 image.setGame(at + Flags, flags);
             }},
            {"extra",
             [&image, f](const Json &item, const std::string &path) {
                 // extra is clamped to 0..255 rather than rejected.
                 storeClampedByte(image, kExtraBytes + f, asInteger(item, path));
             }},
        };
    });
}

// Each monster set is exported as an array of kEnemyCount entries, each a name or a raw id.
Json exportMonsterSets(const RomImage &image, const TextTable &table)
{
    Json monsterSets = Json::array();
    for (int m = 0; m < kMonsterSetCount; ++m) {
        ReadTrace::mark(kMonsterSetsKey, m);
        Json set = Json::array();
        for (int k = 0; k < kEnemyCount; ++k)
            set.push_back(monsterJson(image, table, image.game(kMonsterSets + 4 * m + k)));
        monsterSets.push_back(std::move(set));
    }
    return monsterSets;
}

void importMonsterSets(RomImage &image, const Json &value, const Json &now, const TextTable &table)
{
    importTable(value, now, std::string(kMonsterSetsKey), kMonsterSetCount,
                [&](int m, const Json &item, const std::string &path) {
                    // Only positions that differ from the set's entry in now are resolved and
                    // written. Unchanged names are never looked up, so a duplicate name cannot
                    // move a byte to another id.
                    json_support::asArray(item, path, kEnemyCount);
                    for (int k = 0; k < kEnemyCount; ++k)
                        if (json_support::differs(item[static_cast<std::size_t>(k)],
                                                  now.at(static_cast<std::size_t>(m)), static_cast<std::size_t>(k)))
                            image.setGame(kMonsterSets + 4 * m + k,
                                          monsterOfJson(image, table, item[static_cast<std::size_t>(k)], path));
                });
}

Json exportQuantitySets(const RomImage &image, const TextTable &)
{
    Json quantitySets = Json::array();
    for (int q = 0; q < kQuantitySetCount; ++q) {
        ReadTrace::mark(kQuantitySetsKey, q);
        Json set = Json::array();
        for (int k = 0; k < kEnemyCount; ++k) {
            const std::uint8_t count = image.game(kQuantitySets + 4 * q + k);
            // The low nibble holds the minimum count and the high nibble the maximum.
            set.push_back({{"min", count & 0x0F}, {"max", count >> 4}});
        }
        quantitySets.push_back(std::move(set));
    }
    return quantitySets;
}

void importQuantitySets(RomImage &image, const Json &value, const Json &now, const TextTable &)
{
    importTable(value, now, std::string(kQuantitySetsKey), kQuantitySetCount,
                [&](int q, const Json &item, const std::string &path) {
                    json_support::asArray(item, path, kEnemyCount);
                    for (int k = 0; k < kEnemyCount; ++k) {
                        const Json &count = json_support::asObject(item[static_cast<std::size_t>(k)], path);
                        // The old byte is read so that a missing min or max keeps its nibble.
                        // Given values are clamped to 0..15, so {"min": 2, "max": 20} stores 0xF2.
                        const std::uint8_t old = image.game(kQuantitySets + 4 * q + k);
                        const auto min =
                            count.contains("min") ? clampTo(asInteger(count.at("min"), path), 0, 15) : old & 0x0F;
                        const auto max =
                            count.contains("max") ? clampTo(asInteger(count.at("max"), path), 0, 15) : old >> 4;
                        image.setGame(kQuantitySets + 4 * q + k, static_cast<std::uint8_t>(max << 4 | min));
                    }
                });
}

// Formations claim two spans: the records themselves and one extra byte per record kept elsewhere.
constexpr KindRegion kRegions[] = {
    {"formation records", kTableOffset, kRecordSize *kRecordCount},
    {"formation extra bytes", kExtraBytes, kRecordCount},
};
constexpr KindRegion kMonsterSetRegions[] = {{"monster sets", kMonsterSets, kEnemyCount *kMonsterSetCount}};
// The last ten quantity sets are also the first weapons' palette numbers.
constexpr KindRegion kQuantitySetRegions[] = {
    {"quantity sets", kQuantitySets, kEnemyCount *kQuantitySetCount, weapon::kKey}};

// Reports each monster id other than kNoMonster once per set position. The list of formations
// whose monster set byte selects that set is attached to each report, and it is empty for a set
// that no formation uses.
std::vector<RecordUse> usesOfMonsterSets(const RomImage &image)
{
    std::vector<RecordUse> uses;
    for (int set = 0; set < kMonsterSetCount; ++set) {
        std::vector<int> users;
        for (int f = 0; f < kRecordCount; ++f)
            if (image.game(recordOffset(f) + MonsterSet) == set)
                users.push_back(f);
        for (int k = 0; k < kEnemyCount; ++k)
            if (const std::uint8_t id = image.game(kMonsterSets + kEnemyCount * set + k); id != kNoMonster)
                uses.push_back({IdSpace::Monster, id, set, std::to_string(k), std::string(kKey), users});
    }
    return uses;
}

} // namespace

// The formation records codec supplies no names or uses callbacks.
constinit const KindCodec kCodec{kKey, kRegions, &exportFormations, &importFormations};
// nullptr leaves monster sets without a names callback while still giving usesOfMonsterSets.
constinit const KindCodec kMonsterSetsCodec{kMonsterSetsKey, kMonsterSetRegions, &exportMonsterSets, &importMonsterSets,
                                            nullptr,         &usesOfMonsterSets};
constinit const KindCodec kQuantitySetsCodec{kQuantitySetsKey, kQuantitySetRegions, &exportQuantitySets,
                                             &importQuantitySets};

} // namespace talvek::formation
