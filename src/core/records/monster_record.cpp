/*
 * Reads and writes the 128 ten-byte monster records and the shared tables their indexes point
 * into. read fills a MonsterForm with the script, HP, MP and fourteen nibble indexes first, and
 * only then do readValues, readAttacks and readDrops follow those indexes into the tables. store
 * goes the other way: record bytes, then shared entries, spoils and the script's attacks, skipping
 * every empty optional so its bytes stay as they are. The usersOf functions count the monsters or
 * drops that reach a shared entry, showing how far one edit spreads.
 */
#include "core/records/monster_record.h"

#include <algorithm>

#include "core/records/ai_list.h"
#include "core/records/record_fields.h"
#include "core/rom/read_trace.h"
#include "core/text/text_codec.h"

namespace talvek::monster {

namespace {

// Where each nibble lies: record byte and whether it is the high half.
struct NibblePlace {
    int byte;
    bool high;
};
// Two nibbles per byte from record byte 3, even fields high: Hits (0) is byte 3 high, Accuracy (1)
// byte 3 low, Absorb (13) byte 9 low.
constexpr NibblePlace placeOf(Nibble field)
{
    return {3 + field / 2, field % 2 == 0};
}

// Address of the shared entry a nibble selects, e.g. a Race nibble of 5 gives kRaceSets + 5; a
// nibble is at most 15, so it stays within a 16-entry table.
std::int64_t entryOf(const MonsterForm &form, Nibble field, std::int64_t table)
{
    return table + form.nibbles[static_cast<std::size_t>(field)];
}

} // namespace

std::string name(const RomImage &image, int m, const TextTable &table)
{
    // Reads the record's name pointer, then decodes the string it targets in kNameBank with the
    // given text table.
    const LabelReads label;
    const auto pointer = readTextPointer(image, kNamePointers, m);
    return decodeString(image.bytes(), textPointerTarget(image, kNameBank, pointer), table);
}

int nibble(const RomImage &image, int m, Nibble field)
{
    const auto place = placeOf(field);
    const std::uint8_t byte = image.game(recordOffset(m) + place.byte);
    // A byte of 0x5A yields 5 for the high field and 10 for the low one.
    return place.high ? byte >> 4 : byte & 0x0F;
}

Table tableOf(Nibble field)
{
    // Each Nibble enumerator has a case, so the HpMp fallback below is reached only for a value
    // outside the enum; HP and MP indexes are whole bytes, not nibbles.
    switch (field) {
    case Hits:
    case Blocks:
    case MagDef: return Table::HitsBlocksMagDef;
    case Accuracy:
    case Evade:
    case MagEva: return Table::AccuracyEvadeMagEva;
    case Strength:
    case Defense:
    case Morale: return Table::StrengthDefenseMorale;
    case Effect: return Table::AddedEffects;
    case Race: return Table::Races;
    case Resist: return Table::Resists;
    case Weakness:
    case Absorb: return Table::AbsorbWeakness;
    }
    return Table::HpMp;
}

ai_list::RecordLabels attackList(const RomImage &image, const TextTable &table)
{
    return ai_list::choiceLabels(image, table, "Attack", "Attack");
}

std::vector<std::string> itemList(const RomImage &image, const TextTable &table)
{
    // The vector index equals the item byte: 0 is "Nothing", 1 to 191 the decoded item names.
    std::vector<std::string> items{"Nothing"};
    for (int n = 1; n < kItemEntries; ++n)
        items.push_back(decodeName(image, n, table));
    return items;
}

int usersOf(const RomImage &image, Table table, int entry)
{
    int users = 0;
    for (int m = 0; m < kRecordCount; ++m) {
        bool uses = false;
        // HP and MP indexes are record bytes 1 and 2; every other table is reached through the
        // nibbles that tableOf maps to it.
        if (table == Table::HpMp) {
            uses = image.game(recordOffset(m) + 1) == entry || image.game(recordOffset(m) + 2) == entry;
        } else {
            // The loop stops at the first match, so a monster whose Hits and MagDef both select
            // entry 3 counts once, not twice.
            for (int field = 0; field < kNibbleCount && !uses; ++field)
                uses = tableOf(static_cast<Nibble>(field)) == table
                       && nibble(image, m, static_cast<Nibble>(field)) == entry;
        }
        users += uses;
    }
    return users;
}

int usersOfScript(const RomImage &image, int script)
{
    int users = 0;
    for (int m = 0; m < kRecordCount; ++m)
        users += image.game(recordOffset(m)) == script;
    return users;
}

int usersOfSpoilsSet(const RomImage &image, int set)
{
    int users = 0;
    for (int m = 0; m < kRecordCount; ++m)
        users += image.game(kSpoilsSetNumbers + m) == set;
    return users;
}

int usersOfGilAmount(const RomImage &image, int amount)
{
    int users = 0;
    // Scans all 480 drop bytes; a byte of 0xC0 or more is a gil drop whose low nibble is the
    // amount number, so 0xF3 counts for amount 3.
    for (int i = 0; i < kSpoilsSetCount * kDropsPerSet; ++i) {
        const std::uint8_t byte = image.game(kSpoilsSets + i);
        users += byte >= 0xC0 && (byte & 0x0F) == amount;
    }
    return users;
}

void readValues(const RomImage &image, MonsterForm &form)
{
    // HP and MP are read only for an index below 32; the small tables need no such check since
    // every nibble lands inside them.
    if (form.hpIndex)
        form.hp = readU16(image, kHpMpValues + 2 * *form.hpIndex);
    if (form.mpIndex)
        form.mp = readU16(image, kHpMpValues + 2 * *form.mpIndex);
    form.hits = image.game(entryOf(form, Hits, kHitsBlocksMagDef));
    form.blocks = image.game(entryOf(form, Blocks, kHitsBlocksMagDef));
    form.magDef = image.game(entryOf(form, MagDef, kHitsBlocksMagDef));
    form.accuracy = image.game(entryOf(form, Accuracy, kAccuracyEvadeMagEva));
    form.evade = image.game(entryOf(form, Evade, kAccuracyEvadeMagEva));
    form.magEva = image.game(entryOf(form, MagEva, kAccuracyEvadeMagEva));
    form.strength = image.game(entryOf(form, Strength, kStrengthDefenseMorale));
    form.defense = image.game(entryOf(form, Defense, kStrengthDefenseMorale));
    form.morale = image.game(entryOf(form, Morale, kStrengthDefenseMorale));
    form.race = image.game(entryOf(form, Race, kRaceSets));
    form.resist = image.game(entryOf(form, Resist, kResistSets));
    form.weakness = image.game(entryOf(form, Weakness, kAbsorbWeaknessSets));
    form.absorb = image.game(entryOf(form, Absorb, kAbsorbWeaknessSets));
    const std::uint8_t effect = image.game(entryOf(form, Effect, kAddedEffects));
    const AddedEffect decoded = decodeAddedEffect(effect);
    // The effect is kept as an entry when its byte is canonical or decodes to something other than
    // Nothing; otherwise it stays empty so store leaves the byte alone.
    form.addedEffect =
        addedEffectIsCanonical(effect) || decoded.entry != Nothing ? std::optional<int>(decoded.entry) : std::nullopt;
    for (std::size_t box = 0; box < form.ailments.size(); ++box)
        if (decoded.boxes[box])
            form.ailments[box] = *decoded.boxes[box];
}

void readAttacks(const RomImage &image, MonsterForm &form)
{
    form.attacks = {};
    // Empty attacks stand for no script (aiEntry 0) or an unknown script byte.
    if (!form.aiEntry || *form.aiEntry == 0)
        return;
    for (int i = 0; i < kAttacksPerScript; ++i) {
        // Script s = aiEntry - 1 has eight bytes at kScripts + 8s, e.g. aiEntry 3 reads kScripts +
        // 16 to + 23; bytes of 136 or more stay empty so store keeps them.
        const std::uint8_t attack = image.game(kScripts + 8 * (*form.aiEntry - 1) + i);
        if (attack < kAttackEntries)
            form.attacks[static_cast<std::size_t>(i)] = attack;
    }
}

void readDrops(const RomImage &image, MonsterForm &form)
{
    if (!form.spoilsSet)
        return;
    for (int i = 0; i < kDropsPerSet; ++i) {
        const std::uint8_t byte = image.game(kSpoilsSets + 8 * *form.spoilsSet + i);
        Drop &drop = form.drops[static_cast<std::size_t>(i)];
        drop.gil = byte >= 0xC0;
        // A gil byte such as 0xC5 selects amount 5, read as a 16-bit value from kGilAmounts + 10;
        // an item byte is its own selection.
        drop.selection = drop.gil ? byte & 0x0F : byte;
        drop.gilAmount = drop.gil ? readU16(image, kGilAmounts + 2 * drop.selection) : 0;
    }
}

MonsterForm read(const RomImage &image, int m)
{
    const std::int64_t at = recordOffset(m);
    MonsterForm form;
    const std::uint8_t ai = image.game(at);
    // 0xFF means no script (entry 0); bytes 58 to 0xFE leave aiEntry empty, so the byte is kept on
    // store.
    if (ai == 0xFF)
        form.aiEntry = 0;
    else if (ai < kScriptCount)
        form.aiEntry = ai + 1;
    if (image.game(at + 1) < kHpMpCount)
        form.hpIndex = image.game(at + 1);
    if (image.game(at + 2) < kHpMpCount)
        form.mpIndex = image.game(at + 2);
    for (int field = 0; field < kNibbleCount; ++field)
        form.nibbles[static_cast<std::size_t>(field)] = nibble(image, m, static_cast<Nibble>(field));
    const std::uint8_t set = image.game(kSpoilsSetNumbers + m);
    if (set < kSpoilsSetCount)
        form.spoilsSet = set;
    // These three read through the indexes set above, so they must run after them.
    readValues(image, form);
    readAttacks(image, form);
    readDrops(image, form);
    return form;
}

void store(RomImage &image, int m, const MonsterForm &form)
{
    const std::int64_t at = recordOffset(m);
    if (form.aiEntry)
        image.setGame(at, *form.aiEntry == 0 ? 0xFF : static_cast<std::uint8_t>(*form.aiEntry - 1));
    if (form.hpIndex)
        image.setGame(at + 1, static_cast<std::uint8_t>(*form.hpIndex));
    if (form.mpIndex)
        image.setGame(at + 2, static_cast<std::uint8_t>(*form.mpIndex));
    // Packs nibble pairs back into bytes 3 to 9: nibbles 5 and 10 make 0x5A.
    for (int byte = 0; byte < 7; ++byte)
        image.setGame(at + 3 + byte, static_cast<std::uint8_t>((form.nibbles[static_cast<std::size_t>(2 * byte)] << 4)
                                                               | form.nibbles[static_cast<std::size_t>(2 * byte + 1)]));

    // The order decides which write wins where two fields share an entry.
    if (form.hpIndex)
        storeTypedU16(image, kHpMpValues + 2 * *form.hpIndex, form.hp);
    if (form.mpIndex)
        storeTypedU16(image, kHpMpValues + 2 * *form.mpIndex, form.mp);
    storeTypedByte(image, entryOf(form, Blocks, kHitsBlocksMagDef), form.blocks);
    storeTypedByte(image, entryOf(form, MagDef, kHitsBlocksMagDef), form.magDef);
    storeTypedByte(image, entryOf(form, Hits, kHitsBlocksMagDef), form.hits);
    storeTypedByte(image, entryOf(form, Evade, kAccuracyEvadeMagEva), form.evade);
    storeTypedByte(image, entryOf(form, MagEva, kAccuracyEvadeMagEva), form.magEva);
    // Accuracy alone passes the bounds 1 and 255.
    storeTypedByte(image, entryOf(form, Accuracy, kAccuracyEvadeMagEva), form.accuracy, 1, 255);
    storeTypedByte(image, entryOf(form, Strength, kStrengthDefenseMorale), form.strength);
    storeTypedByte(image, entryOf(form, Defense, kStrengthDefenseMorale), form.defense);
    storeTypedByte(image, entryOf(form, Morale, kStrengthDefenseMorale), form.morale);
    // A bit set left empty is not written, so an unchanged box never overwrites an entry another
    // box shares.
    const auto storeBits = [&](Nibble field, std::int64_t table, const std::optional<std::uint8_t> &bits) {
        if (bits)
            image.setGame(entryOf(form, field, table), *bits);
    };
    storeBits(Race, kRaceSets, form.race);
    storeBits(Resist, kResistSets, form.resist);
    storeBits(Weakness, kAbsorbWeaknessSets, form.weakness);
    storeBits(Absorb, kAbsorbWeaknessSets, form.absorb);
    if (form.addedEffect)
        image.setGame(entryOf(form, Effect, kAddedEffects), encodeAddedEffect(*form.addedEffect, form.ailments));

    if (form.spoilsSet) {
        image.setGame(kSpoilsSetNumbers + m, static_cast<std::uint8_t>(*form.spoilsSet));
        for (int i = 0; i < kDropsPerSet; ++i) {
            const Drop &drop = form.drops[static_cast<std::size_t>(i)];
            const std::int64_t dropAt = kSpoilsSets + 8 * *form.spoilsSet + i;
            if (drop.gil) {
                // The amount number is clamped to 0..15 and written as 0xF0 plus it, so a
                // selection of 20 stores 0xFF and fills amount entry 15.
                const int amount = std::clamp(drop.selection, 0, kGilAmountCount - 1);
                image.setGame(dropAt, static_cast<std::uint8_t>(0xF0 | amount));
                storeTypedU16(image, kGilAmounts + 2 * amount, drop.gilAmount);
            } else {
                // Item selections are clamped to 0..191, the range itemList names.
                image.setGame(dropAt, static_cast<std::uint8_t>(std::clamp(drop.selection, 0, kItemEntries - 1)));
            }
        }
    }
    // Attacks go into the chosen script's eight bytes, and only for slots holding an attack, so no
    // script (entry 0) writes nothing.
    if (form.aiEntry && *form.aiEntry > 0)
        for (int i = 0; i < kAttacksPerScript; ++i)
            if (const auto attack = form.attacks[static_cast<std::size_t>(i)])
                image.setGame(kScripts + 8 * (*form.aiEntry - 1) + i, static_cast<std::uint8_t>(*attack));
}

} // namespace talvek::monster
