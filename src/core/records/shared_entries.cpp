/*
 * Compares two ROM images over a fixed list of shared tables and, for each entry whose bytes
 * changed, names the other records that point at it in the after image. sharedTables describes
 * each table by offset, entry width, entry count and a predicate saying whether a given record
 * uses a given entry. sharedEntryChanges walks every entry of every table, skips the record being
 * saved, and then appends shop price changes through addShopChanges. sharedChangeQuestion turns
 * the collected list into the confirmation text. Images without the game layout, or of different
 * sizes, give no changes.
 */
#include "core/records/shared_entries.h"

#include <algorithm>
#include <functional>

#include "core/records/formation_record.h"
#include "core/records/monster_record.h"
#include "core/records/shop_record.h"
#include "core/text/text_codec.h"

namespace talvek {

namespace {

// A shared table: its entries' bytes, and for an entry who uses it (by index of the using records).
struct SharedTable {
    // The kind of record that refers to this table. It is compared with SavingRecord::kind to
    // leave out the saving record, and it picks how users are named.
    SavingRecord::Kind users;
    std::string entryName; // "%d" is the entry's number
    // Entry e occupies width bytes starting at offset + width * e.
    int count;
    std::int64_t offset;
    int width; // bytes an entry
    // Evaluated on the after image, so a record counts under the entry it points at after the
    // edit.
    std::function<bool(const RomImage &image, int record, int entry)> uses;
    // The number of records of kind users that are tested with uses.
    int recordCount;
};

// True when any nibble field of monster m that monster::tableOf maps to table holds entry. One
// monster can reach the same small table through several fields.
bool monsterNibbleIn(const RomImage &image, int m, monster::Table table, int entry)
{
    for (int field = 0; field < monster::kNibbleCount; ++field)
        if (monster::tableOf(static_cast<monster::Nibble>(field)) == table
            && monster::nibble(image, m, static_cast<monster::Nibble>(field)) == entry)
            return true;
    return false;
}

std::vector<SharedTable> sharedTables()
{
    using namespace monster;
    using K = SavingRecord::Kind;
    // Builds a uses predicate bound to one table, so that all seven small tables share
    // monsterNibbleIn.
    const auto nibbles = [](Table table) {
        return [table](const RomImage &image, int m, int entry) { return monsterNibbleIn(image, m, table, entry); };
    };
    std::vector<SharedTable> tables{
        {K::Monster, "HP/MP entry %d", kHpMpCount, kHpMpValues, 2,
         [](const RomImage &image, int m, int entry) {
             // A monster reaches the HP/MP table through bytes 1 and 2 of its record, so it counts
             // if either byte names the entry.
             return image.game(recordOffset(m) + 1) == entry || image.game(recordOffset(m) + 2) == entry;
         },
         kRecordCount},
        {K::Monster, "Hits, blocks and magic defense entry %d", kSmallTableCount, kHitsBlocksMagDef, 1,
         nibbles(Table::HitsBlocksMagDef), kRecordCount},
        {K::Monster, "Accuracy, evade and magic evade entry %d", kSmallTableCount, kAccuracyEvadeMagEva, 1,
         nibbles(Table::AccuracyEvadeMagEva), kRecordCount},
        {K::Monster, "Strength, defense and morale entry %d", kSmallTableCount, kStrengthDefenseMorale, 1,
         nibbles(Table::StrengthDefenseMorale), kRecordCount},
        {K::Monster, "Added effect entry %d", kSmallTableCount, kAddedEffects, 1, nibbles(Table::AddedEffects),
         kRecordCount},
        {K::Monster, "Race entry %d", kSmallTableCount, kRaceSets, 1, nibbles(Table::Races), kRecordCount},
        {K::Monster, "Resistance entry %d", kSmallTableCount, kResistSets, 1, nibbles(Table::Resists), kRecordCount},
        {K::Monster, "Absorb and weakness entry %d", kSmallTableCount, kAbsorbWeaknessSets, 1,
         nibbles(Table::AbsorbWeakness), kRecordCount},
        {K::Monster, "AI script %d", kScriptCount, kScripts, kAttacksPerScript,
         [](const RomImage &image, int m, int script) { return image.game(recordOffset(m)) == script; }, kRecordCount},
        {K::Monster, "Spoils set %d", kSpoilsSetCount, kSpoilsSets, kDropsPerSet,
         [](const RomImage &image, int m, int set) { return image.game(kSpoilsSetNumbers + m) == set; }, kRecordCount},
        {K::Monster, "Gil amount %d", kGilAmountCount, kGilAmounts, 2,
         [](const RomImage &image, int m, int amount) {
             // Gil amounts are reached in two steps: from the monster's spoils set number, then
             // through that set's drop bytes. A set number past the table matches nothing and is
             // rejected before it is used as an index.
             const int set = image.game(kSpoilsSetNumbers + m);
             if (set >= kSpoilsSetCount)
                 return false;
             for (int d = 0; d < kDropsPerSet; ++d) {
                 const std::uint8_t byte = image.game(kSpoilsSets + kDropsPerSet * set + d);
                 // Only drop bytes of 0xC0 or above name a gil amount, and they do it in their low
                 // nibble. For example, 0xC5 uses gil amount 5, while 0x35 uses none.
                 if (byte >= 0xC0 && (byte & 0x0F) == amount)
                     return true;
             }
             return false;
         },
         kRecordCount},
        {K::Formation, "Monster set %d", formation::kMonsterSetCount, formation::kMonsterSets, formation::kEnemyCount,
         [](const RomImage &image, int f, int set) {
             return image.game(formation::recordOffset(f) + formation::MonsterSet) == set;
         },
         formation::kRecordCount},
        {K::Formation, "Quantity set %d", formation::kQuantitySetCount, formation::kQuantitySets,
         formation::kEnemyCount,
         [](const RomImage &image, int f, int set) {
             // A formation has two quantity set bytes and counts as a user if either one matches.
             return image.game(formation::recordOffset(f) + formation::QuantitySet1) == set
                    || image.game(formation::recordOffset(f) + formation::QuantitySet2) == set;
         },
         formation::kRecordCount},
    };
    return tables;
}

// Replaces the first "%d" in pattern with n. Every entryName in sharedTables contains one; without
// it, find would return npos and replace would throw.
std::string numbered(const std::string &pattern, int n)
{
    std::string text = pattern;
    text.replace(text.find("%d"), 2, std::to_string(n));
    return text;
}

// Compares width bytes at the same game offset in both images and stops at the first difference.
bool bytesDiffer(const RomImage &before, const RomImage &after, std::int64_t offset, int width)
{
    for (int b = 0; b < width; ++b)
        if (before.game(offset + b) != after.game(offset + b))
            return true;
    return false;
}

// Shop slots: a buy price entry is reached through the slot's price code, a sell price through its item.
void addShopChanges(const RomImage &before, const RomImage &after, int savingShop, const TextTable &names,
                    std::vector<SharedEntryChange> &changes)
{
    using namespace shop;
    // Names a slot one-based, so shop index 1, slot index 0 reads "Shop 2 slot 1". The decoded
    // item name is added only for ids 1..kItemEntries, read from after.
    const auto slotName = [&](int s, int k) {
        const int item = after.game(recordOffset(s) + 2 * k);
        return "Shop " + std::to_string(s + 1) + " slot " + std::to_string(k + 1)
               + (item > 0 && item <= kItemEntries ? " (" + decodeName(after, item, names) + ")" : std::string());
    };
    // Collects every slot of every shop except savingShop whose item and price bytes satisfy uses.
    // A savingShop of -1 excludes no shop.
    const auto othersWhere = [&](const std::function<bool(std::uint8_t item, std::uint8_t price)> &uses) {
        std::vector<std::string> users;
        for (int s = 0; s < kRecordCount; ++s) {
            if (s == savingShop)
                continue; // its own slots are on screen
            for (int k = 0; k < kSlotCount; ++k)
                if (uses(after.game(recordOffset(s) + 2 * k), after.game(recordOffset(s) + 2 * k + 1)))
                    users.push_back(slotName(s, k));
        }
        return users;
    };
    // Buy price entry e is used by the slots whose price byte equals kPriceCodeBase + e.
    for (int entry = 0; entry < kBuyPriceCount; ++entry)
        if (bytesDiffer(before, after, kBuyPrices + 2 * entry, 2)) {
            auto users =
                othersWhere([entry](std::uint8_t, std::uint8_t price) { return price == kPriceCodeBase + entry; });
            if (!users.empty())
                changes.push_back({"Buy price entry " + std::to_string(entry), std::move(users)});
        }
    // Sell prices are indexed by item id. Starting at 1 leaves out id 0, which shop::sells treats
    // as an empty slot.
    for (int item = 1; item < kSellPriceCount; ++item)
        if (bytesDiffer(before, after, kSellPrices + 2 * item, 2)) {
            auto users = othersWhere([item](std::uint8_t id, std::uint8_t) { return id == item; });
            if (!users.empty())
                changes.push_back({"The sell price of " + decodeName(after, item, names), std::move(users)});
        }
}

} // namespace

// Results come in table order, then entry order, then shop buy prices and sell prices, and the
// question text keeps that order.
std::vector<SharedEntryChange> sharedEntryChanges(const RomImage &before, const RomImage &after, SavingRecord saving,
                                                  const TextTable &names)
{
    std::vector<SharedEntryChange> changes;
    if (!before.holdsGameLayout() || !after.holdsGameLayout() || before.size() != after.size())
        return changes;
    for (const SharedTable &table : sharedTables())
        for (int entry = 0; entry < table.count; ++entry) {
            // Unchanged entries are skipped before any record is scanned, so the cost grows with
            // the number of changed entries.
            if (!bytesDiffer(before, after, table.offset + static_cast<std::int64_t>(table.width) * entry, table.width))
                continue;
            std::vector<std::string> users;
            for (int r = 0; r < table.recordCount; ++r) {
                // The saving record is excluded only when the table's kind matches. If monster 3
                // is saving, formation 3 is still listed under a formation table.
                if ((table.users == saving.kind && r == saving.index) || !table.uses(after, r, entry))
                    continue;
                // Monsters are named by their decoded name. Formations are named by zero-based
                // index, which is unlike shops' one-based names.
                users.push_back(table.users == SavingRecord::Kind::Monster ? monster::name(after, r, names)
                                                                           : "Formation " + std::to_string(r));
            }
            if (!users.empty())
                changes.push_back({numbered(table.entryName, entry), std::move(users)});
        }
    // Passing -1 matches no shop, so every shop slot counts when a monster or formation is saving.
    addShopChanges(before, after, saving.kind == SavingRecord::Kind::Shop ? saving.index : -1, names, changes);
    return changes;
}

std::string sharedChangeQuestion(const std::vector<SharedEntryChange> &changes)
{
    constexpr std::size_t kNamed = 10;
    std::string text;
    for (const SharedEntryChange &change : changes) {
        std::string line = change.entry + " is also used by ";
        // At most kNamed users are listed. With 13 users the line names 10 and ends "and 3 more".
        for (std::size_t u = 0; u < std::min(kNamed, change.users.size()); ++u)
            line += (u ? ", " : "") + change.users[u];
        if (change.users.size() > kNamed)
            line += " and " + std::to_string(change.users.size() - kNamed) + " more";
        text += line + ".\n";
    }
    // Without this check, an empty list would still receive the closing question.
    if (text.empty())
        return text;
    return text + (changes.size() == 1 ? "Change it for all of them?" : "Change them for all of them?");
}

} // namespace talvek
