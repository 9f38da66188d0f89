/*
 * Builds synthetic ROM images in memory for four sample kinds. build sizes a zero-filled vector to
 * one of the size-class constants so that classifySize recognises it, and writes the iNES header.
 * writeGameData then lays out one Final Fantasy II image at a romBase: 0 for the standard and
 * prototype images, kComboRomBase for the combo image, whose lower half is a computed pattern.
 * Last, stampRelease writes the release keys. The game-data writers add romBase to file offsets
 * that already include the 16-byte header. Several writers read bytes an earlier one wrote, so
 * writeGameData's call order matters. The GBA sample gets only its signature.
 */
#include "core/sample/sample_image_builder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/graphics/battle_palettes.h"
#include "core/graphics/viewer_pictures.h"
#include "core/records/ai_list.h"
#include "core/records/armor_record.h"
#include "core/records/character_record.h"
#include "core/records/formation_record.h"
#include "core/records/monster_record.h"
#include "core/records/shop_record.h"
#include "core/records/spell_record.h"
#include "core/records/weapon_record.h"
#include "core/rom/rom_image.h"
#include "core/rom/size_class.h"
#include "core/sample/sample_font.h"
#include "core/sample/sample_maps.h"
#include "core/sample/sample_names.h"
#include "core/sample/sample_text_area.h"
#include "core/text/keyword_list.h"
#include "core/text/text_codec.h"

namespace talvek {
namespace {

// Header bytes 0 to 5: "NES", 0x1A, 16 PRG banks of 16 KiB, no CHR banks.
void writeInesHeader(std::vector<std::uint8_t> &bytes, std::uint8_t prgBanks)
{
    // Only these six bytes are copied to the start of the vector, which must hold at least six
    // bytes; the rest of the header keeps the zero fill until stampRelease writes its key there.
    const std::uint8_t header[] = {'N', 'E', 'S', 0x1A, prgBanks, 0};
    std::copy(std::begin(header), std::end(header), bytes.begin());
}

// The characters are copied as they are, with no terminator. The caller must keep at + text.size()
// inside bytes, because the iterator arithmetic is unchecked.
void writeAscii(std::vector<std::uint8_t> &bytes, std::int64_t at, std::string_view text)
{
    std::copy(text.begin(), text.end(), bytes.begin() + at);
}

} // namespace

// The match is exact and case-sensitive; any other string, the empty one included, yields nullopt
// so the caller can reject it.
std::optional<SampleKind> sampleKindFromName(std::string_view name)
{
    if (name == "standard")
        return SampleKind::Standard;
    if (name == "combo")
        return SampleKind::Combo;
    if (name == "prototype")
        return SampleKind::Prototype;
    if (name == "gba")
        return SampleKind::Gba;
    return std::nullopt;
}

// Only a reference is kept, so the table must outlive the builder and every build call.
SampleImageBuilder::SampleImageBuilder(const TextTable &dteTable) : dteTable_(dteTable) {}

// Every kind gets a fresh zero-filled vector whose length is exactly one of the size-class
// constants, so the editor classifies the result as that kind; for example, Standard yields
// 0x40010 bytes.
std::vector<std::uint8_t> SampleImageBuilder::build(SampleKind kind) const
{
    switch (kind) {
    case SampleKind::Gba: {
        // The GBA image is 16 MiB of zeros plus the signature; no game data, header or release
        // stamp is written.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kGbaImageSize), 0);
        writeAscii(bytes, kGbaKeyOffset, kGbaSignature);
        return bytes;
    }
    case SampleKind::Combo: {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kComboImageSize), 0);
        // 32 banks of 16 KiB give the 0x80000 bytes after the header, one 256 KiB half per game.
        writeInesHeader(bytes, 32);
        // The Final Fantasy 1 half: a recognisable pattern that no edit may touch.
        for (std::int64_t i = 0x10; i < kComboRomBase + 0x10; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8));
        // The pattern stops at kComboRomBase + 0x10, which is exactly where the Final Fantasy II
        // half's first data byte lands once romBase is added to file offset 0x10.
        writeGameData(bytes, kComboRomBase);
        // This text lands at 0x7FFF0 in the combo file. stampRelease runs after it, so where its
        // title key overlaps these bytes, the later write wins.
        writeAscii(bytes, kComboRomBase + 0x3FFF0, "FINAL FANTASY1/2");
        stampRelease(bytes, kComboRomBase, Release::ComboTranslation);
        return bytes;
    }
    case SampleKind::Prototype:
    case SampleKind::Standard: break;
    }
    // Standard and Prototype share the 0x40010-byte layout at romBase 0 and differ only in the
    // text at 0x3FFF0 and in the release stamp.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFf2ImageSize), 0);
    writeInesHeader(bytes, 16);
    writeGameData(bytes, 0);
    if (kind == SampleKind::Prototype) {
        stampRelease(bytes, 0, Release::Prototype);
    } else {
        // Written before stampRelease, so the title key of VarnV103 overwrites any of these five
        // bytes it covers.
        writeAscii(bytes, 0x3FFF0, "2 BET");
        stampRelease(bytes, 0, Release::VarnV103);
    }
    return bytes;
}

void SampleImageBuilder::stampRelease(std::vector<std::uint8_t> &bytes, std::int64_t romBase, Release release)
{
    // Static and independent of the DTE table, so tests can restamp a copy of a built image as
    // another release.
    const ReleaseSignature &signature = signatureOf(release);
    // The header key goes at its file offset without romBase, because the iNES header belongs to
    // the whole file, even in the combo image. The .at calls throw std::out_of_range on a vector
    // too short to hold it.
    bytes.at(kHeaderKeyOffset) = signature.headerByte6;
    // The key's remaining bytes come from headerBytes7to15, shifted by one because index 0 is
    // headerByte6; an empty signature string writes zeros instead.
    for (std::size_t i = 1; i < kHeaderKeyLength; ++i)
        bytes.at(kHeaderKeyOffset + i) =
            signature.headerBytes7to15.empty() ? 0 : static_cast<std::uint8_t>(signature.headerBytes7to15[i - 1]);
    // Only the prototype release gets the prototype signature; the other releases leave those
    // bytes as they were.
    if (release == Release::Prototype)
        writeAscii(bytes, romBase + kPrototypeSignatureOffset, kPrototypeSignature);
    // Every release writes its title key at romBase + kTitleKeyOffset, so in the combo image it
    // lands in the upper half.
    writeAscii(bytes, romBase + kTitleKeyOffset, signature.titleKey);
}

void SampleImageBuilder::writeGameData(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    // Runs first because writeDialogue's keyword list and writeNames' own shared pointers (entries
    // 576 to 589) read the name pointers back from the bytes.
    writeNames(bytes, romBase);
    writeBankC010Names(bytes, romBase);
    writeDialogue(bytes, romBase); // after the names: dialogue refers to them as keywords
    writeArmor(bytes, romBase);
    writeCharacters(bytes, romBase);
    writeGraphics(bytes, romBase);
    writeWeaponsAndSpells(bytes, romBase);
    writeMonsters(bytes, romBase);
    writeShopsAndFormations(bytes, romBase); // after the weapons: the quantity sets end on their palette bytes
    writeWorld(bytes, romBase);
    writeSampleMaps(bytes, romBase); // after the world tables: the maps use their chests and entrances
}

void SampleImageBuilder::writeWorld(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    // Each put adds romBase, keeps only the low byte of value and indexes unchecked, so every
    // offset must lie inside the image.
    auto put = [&](std::int64_t offset, int value) {
        bytes[static_cast<std::size_t>(romBase + offset)] = static_cast<std::uint8_t>(value);
    };
    // Chests: every fifth empty, two Potions, and one byte no item list names.
    for (int chest = 0; chest < 256; ++chest)
        put(0x0C10 + chest, chest % 5 == 0 ? 0 : (chest * 7) % 191 + 1);
    // These overrides run after the loop: chests 1 and 2, which the formula gave 8 and 15, both
    // become 1, and chest 201 gets 0xC5, above the formula's maximum of 191.
    put(0x0C10 + 1, 1);
    put(0x0C10 + 2, 1);
    put(0x0C10 + 201, 0xC5);
    for (int map = 0; map < 256; ++map) {
        // Only maps below 64 get a battle rate, (map * 13) % 40 in 0 to 39; map 5 gets 65 % 40 =
        // 25, and maps 64 and up get 0.
        put(0x2C010 + map, map < 64 ? (map * 13) % 40 : 0); // battle rate
        // The group is taken modulo 116, so it always names one of the 116 groups the loop below
        // fills.
        put(0x2C110 + map, map % 116);                      // encounter group
        // This byte sits at a 16-byte stride from 0x201F. Map 3 gets 0x21; every other map cycles
        // through the four values by map % 4, so map 5 gets 0x0C.
        put(0x201F + 16 * map, map == 3 ? 0x21 : std::array{0x10, 0x0C, 0x0F, 0x04}[static_cast<std::size_t>(map % 4)]);
    }
    for (int area = 0; area < 64; ++area) {
        // Two bytes per area, both below 116; the second is shifted by 50, so area 10 gets 10 and
        // 60.
        put(0x2C210 + area, area % 116);
        put(0x2C250 + area, (area + 50) % 116);
    }
    // 8 bytes per group, each the running slot number modulo 128; group 20 slot 3 gets 163 % 128 =
    // 35.
    for (int group = 0; group < 116; ++group)
        for (int slot = 0; slot < 8; ++slot)
            put(0x2C290 + 8 * group + slot, (8 * group + slot) % 128);
    put(0x2C290 + 8 * 5 + 7, 0x85); // a battle byte of unknown meaning
    // The slot counts add up to 64 bytes, written one after another. Slot s is repeated
    // slotRolls[s] times, so bytes 0 to 11 hold 0, bytes 60 to 62 hold 6 and byte 63 holds 7.
    const int slotRolls[8] = {12, 12, 12, 12, 6, 6, 3, 1};
    // roll is declared with slot so that it keeps counting across slots instead of restarting at
    // 0.
    for (int slot = 0, roll = 0; slot < 8; ++slot)
        for (int k = 0; k < slotRolls[slot]; ++k)
            put(0x3C5D8 + roll++, slot);
    // 32 entries per table: two values modulo 64 and a third of entrance + 1, in 1 to 32; entrance
    // 7 gets 35, 63 and 8.
    for (int entrance = 0; entrance < 32; ++entrance) {
        put(0x3410 + entrance, (entrance * 5) % 64);
        put(0x3450 + entrance, (entrance * 9) % 64);
        put(0x3490 + entrance, entrance + 1);
    }
    // 16 exits with two bytes each; exit 5 gets 40 and 35.
    for (int exit = 0; exit < 16; ++exit) {
        put(0x34D0 + exit, (exit * 8) % 256);
        put(0x34F0 + exit, (exit * 7) % 256);
    }
    // Five consecutive bytes from 0x52 to 0x56, one per event in the order listed.
    for (int k = 0; k < 5; ++k)
        put(0x2D316 + k, 0x52 + k); // battle, final battle, fail, win, game over
}

void SampleImageBuilder::writeShopsAndFormations(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    auto put = [&](std::int64_t offset, int value) {
        bytes[static_cast<std::size_t>(romBase + offset)] = static_cast<std::uint8_t>(value);
    };
    // Words are stored low byte first; value >> 8 is then cut to a byte, so only the low 16 bits
    // of value survive.
    auto putWord = [&](std::int64_t offset, int value) {
        put(offset, value & 0xFF);
        put(offset + 1, value >> 8);
    };
    // Shops: four items each, prices shared between shops.
    for (int s = 0; s < shop::kRecordCount; ++s)
        for (int k = 0; k < shop::kSlotCount; ++k) {
            // Each slot is an item byte at 2k followed by a price code at 2k + 1. The item is
            // never 0 in this loop; shop 2 slot 1 gets item 1 + 17 % kItemEntries and price code
            // kPriceCodeBase + 9.
            put(shop::recordOffset(s) + 2 * k, 1 + (s * 7 + k * 3) % shop::kItemEntries);
            put(shop::recordOffset(s) + 2 * k + 1, shop::kPriceCodeBase + (s * 4 + k) % 40);
        }
    // Offset 6 is the item byte of slot 3, so shop 3's last slot becomes empty.
    put(shop::recordOffset(3) + 6, 0x00); // an empty slot
    // Offset 4 is the item byte of slot 2.
    put(shop::recordOffset(4) + 4, 0xC3); // an item byte past the list
    // Offset 3 is the price code of slot 1, below the kPriceCodeBase range the loop writes.
    put(shop::recordOffset(5) + 3, 0x20); // a price code below 0xC0
    for (int p = 0; p < shop::kBuyPriceCount; ++p)
        putWord(shop::kBuyPrices + 2 * p, 10 * (p + 1) * (p + 1));
    for (int id = 0; id < shop::kSellPriceCount; ++id)
        putWord(shop::kSellPrices + 2 * id, 5 * id + 1);

    // Formations: shared monster and quantity sets, palettes, extra bytes.
    using namespace formation;
    for (int f = 0; f < formation::kRecordCount; ++f) {
        const std::int64_t at = formation::recordOffset(f);
        // The high nibble is f % 16 and the low nibble f % 5; formation 23 gets 0x73.
        put(at + Flags, (f % 16) << 4 | (f % 5));
        // Both nibbles hold f % 15, so formation 17 gets 0x22.
        put(at + 1, 0x11 * (f % 15));
        // The cast keeps f's low byte.
        put(at + 2, f);
        put(at + Palette1, f % 128);
        put(at + Palette2, (f * 3 + 1) % 128);
        put(at + MonsterSet, f % kMonsterSetCount);
        put(at + QuantitySet1, f % kQuantitySetCount);
        put(at + QuantitySet2, (f * 5) % kQuantitySetCount);
        // The extra bytes are a separate table indexed by formation number, not a field of the
        // record.
        put(kExtraBytes + f, (f * 17) & 0xFF);
    }
    // Each monster set takes 4 bytes, of which the first kEnemyCount are written, each below
    // kMonsterCount.
    for (int m = 0; m < kMonsterSetCount; ++m)
        for (int k = 0; k < kEnemyCount; ++k)
            put(kMonsterSets + 4 * m + k, (m * 2 + k * 31) % kMonsterCount);
    put(kMonsterSets + 4 * 7 + 3, 0xFF); // no fourth enemy
    // The last ten quantity bytes are the weapon palette numbers of positions 0 to 9.
    for (int q = 0; q < kQuantitySetCount; ++q)
        for (int k = 0; k < kEnemyCount; ++k) {
            const std::int64_t offset = kQuantitySets + 4 * q + k;
            // The bound is compared with the offset before romBase is added, so it holds in both
            // the plain and the combo image; bytes from 0x2CD8E on keep the weapon palette numbers
            // written earlier.
            if (offset < 0x2CD8E)
                put(offset, ((1 + (q + k) % 8) << 4) | (k == 0 ? 1 : 0));
        }
}

void SampleImageBuilder::writeMonsters(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    using namespace monster;
    auto put = [&](std::int64_t offset, int value) {
        bytes[static_cast<std::size_t>(romBase + offset)] = static_cast<std::uint8_t>(value);
    };
    auto putWord = [&](std::int64_t offset, int value) {
        put(offset, value & 0xFF);
        put(offset + 1, value >> 8);
    };
    for (int m = 0; m < kRecordCount; ++m) {
        const std::int64_t at = recordOffset(m);
        // Every fifth monster, where m % 5 is 4, gets 0xFF; the rest get a script index below
        // kScriptCount.
        put(at, m % 5 == 4 ? 0xFF : m % kScriptCount); // most monsters fight by a script
        put(at + 1, m % 20);                           // several monsters on one HP index
        put(at + 2, (m * 3) % 32);
        // Bytes 3 to 9 each pack two nibbles from different formulas; monster 1 byte 3 gets (16 %
        // 16) << 4 | 8 = 0x08.
        for (int b = 3; b < 10; ++b)
            put(at + b, ((m * 7 + b * 3) % 16) << 4 | ((m * 5 + b) % 16));
        // A separate table, indexed by monster number, that names each monster's spoils set.
        put(kSpoilsSetNumbers + m, m % kSpoilsSetCount);
    }
    put(recordOffset(127), 0x40);     // an AI byte that names no script
    put(recordOffset(126) + 1, 40);   // an HP index past the table
    put(kSpoilsSetNumbers + 125, 70); // a spoils set past the table

    // Small values for the common monsters, five digits for the strongest (indexes 16 and up).
    for (int i = 0; i < kHpMpCount; ++i)
        putWord(kHpMpValues + 2 * i, i < 16 ? 100 + 150 * i : 10000 + 3000 * (i - 16));
    // One byte per small-table entry, copied as is into kAddedEffects.
    static constexpr std::uint8_t kEffects[kSmallTableCount] = {0x00, 0x03, 0x06, 0x04, 0x08, 0x40, 0x10, 0x20,
                                                                0x81, 0x1E, 0x00, 0x00, 0x05, 0x00, 0x0A, 0x00};
    // Seven tables of kSmallTableCount bytes each, all indexed by i; entry 3 gets 4, 25 and 24 in
    // the first three.
    for (int i = 0; i < kSmallTableCount; ++i) {
        put(kHitsBlocksMagDef + i, 1 + i);
        put(kAccuracyEvadeMagEva + i, 10 + 5 * i);
        put(kStrengthDefenseMorale + i, 3 + 7 * i);
        put(kAddedEffects + i, kEffects[i]);
        // Entry 0 has no race; the others get one bit, 1 << (i % 8), so entry 9 gets 0x02.
        put(kRaceSets + i, i == 0 ? 0 : 1 << (i % 8));
        put(kResistSets + i, (i * 37) & 0xFF);
        put(kAbsorbWeaknessSets + i, (i * 91) & 0xFF);
    }
    // Scripts sit at a stride of 8. Each script's first attack byte is 0 and the others stay below
    // kAttackEntries.
    for (int s = 0; s < kScriptCount; ++s)
        for (int i = 0; i < kAttacksPerScript; ++i)
            put(kScripts + 8 * s + i, i == 0 ? 0 : (s * 11 + i * 17) % kAttackEntries);
    // Sets sit at a stride of 8. Byte 7 carries 0xF0 plus set % 16; the other bytes stay below
    // 192. Set 0's first three bytes are overwritten just after.
    for (int set = 0; set < kSpoilsSetCount; ++set)
        for (int i = 0; i < kDropsPerSet; ++i)
            put(kSpoilsSets + 8 * set + i, i == 7 ? 0xF0 | (set % 16) : (set * 13 + i * 29) % 192);
    put(kSpoilsSets + 0, 0xC5); // gil in the old form: saved as 0xF5
    put(kSpoilsSets + 1, 0x00); // "Nothing"
    put(kSpoilsSets + 2, 0xBF); // the last item
    for (int i = 0; i < kGilAmountCount; ++i)
        putWord(kGilAmounts + 2 * i, 10 * (i + 1) * (i + 1));
}

void SampleImageBuilder::writeWeaponsAndSpells(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    auto put = [&](std::int64_t offset, int value) {
        bytes[static_cast<std::size_t>(romBase + offset)] = static_cast<std::uint8_t>(value);
    };
    // Weapons: every type, every added-effect shape, spells cast from the AI list.
    static constexpr std::uint8_t kEffects[] = {0x00, 0x03, 0x06, 0x40, 0x04, 0x08, 0x10, 0x20, 0x81, 0x1E};
    for (int i = 0; i < weapon::kRecordCount; ++i) {
        const std::int64_t at = weapon::recordOffset(i);
        // (i - 1) / 9 groups weapons in nines: weapons 1 to 9 get type 2, weapons 10 to 18 get
        // type 5, and weapons 55 to 63 get type 7. Weapon 0 gets type 0.
        static constexpr int kTypeOfKind[] = {2, 5, 6, 4, 3, 1, 7}; // knives ... bows, as the names go
        put(at + weapon::Type, i == 0 ? 0 : kTypeOfKind[(i - 1) / 9]);
        put(at + weapon::Accuracy, 50 + i % 50);
        // The cast keeps the low byte of i * 4.
        put(at + weapon::AttackPower, i * 4);
        put(at + weapon::Evade, (i * 3) % 40);
        // Only multiples of 7 get a penalty, equal to their own index.
        put(at + weapon::IntSoulPenalty, i % 7 == 0 ? i : 0);
        // Multiples of 5 get one element bit, so weapon 10 gets 0x04; the others get none.
        put(at + weapon::Elements, i % 5 == 0 ? (1 << (i % 8)) : 0);
        // Multiples of 6 get one race bit counted from the top, so weapon 6 gets 0x02.
        put(at + weapon::Races, i % 6 == 0 ? (0x80 >> (i % 8)) : 0);
        put(at + weapon::Effect, kEffects[i % std::size(kEffects)]);
        // Every fourth weapon casts AI-list entry i; the others get 0xFF.
        put(at + weapon::CastSpell, i % 4 == 0 ? i : 0xFF);
        // The palette table is indexed by the weapon number itself, so entries below
        // kFirstOwnPalette are left alone here.
        if (i >= weapon::kFirstOwnPalette)
            put(weapon::kPaletteNumbers + i, (i * 5) % kBattlePaletteCount);
    }
    put(weapon::recordOffset(63) + weapon::CastSpell, 0x90); // past the AI list: no entry

    // Spells: type, accuracy, power, elements, status bits, palette, animation.
    for (int s = 0; s < spell::kRecordCount; ++s) {
        const std::int64_t at = spell::recordOffset(s);
        // Types cycle through 0 to 33; spell 69's type is replaced below.
        put(at + spell::Type, s % 34);
        put(at + spell::AccuracyModifier, 20 + s);
        put(at + spell::Power, 5 * s);
        put(at + spell::Elements, 1 << (s % 8));
        put(at + spell::Status, 0);
        // Palettes stay below kBattlePaletteCount, so each names a palette that writeGraphics
        // fills.
        put(at + spell::Palette, (s * 3) % kBattlePaletteCount);
        put(at + spell::Animation, s + 0x10);
    }
    put(spell::recordOffset(3) + spell::Status, 0x82); // permanent: Blind and Death
    put(spell::recordOffset(4) + spell::Status, 0x06); // temporary: the hidden bit 1 and Poison
    put(spell::recordOffset(5) + spell::Status, 0x01); // bit 0 has no box
    put(spell::recordOffset(69) + spell::Type, 0x25);  // a type with no row

    // The AI list: spells 1 to 70 with levels, some unused and one byte 0. Every spell byte names a spell, so
    // every editor opens on the sample without a message; tests that need a broken record make it on a copy.
    for (int j = 0; j < ai_list::kRecordCount; ++j) {
        const std::int64_t at = ai_list::recordOffset(j);
        // Every ninth entry, where j % 9 is 8, gets 0xFF; the others cycle through spells 1 to 70,
        // so entry 75 gets spell 6.
        put(at + ai_list::Spell, j % 9 == 8 ? 0xFF : 1 + j % 70);
        // Level 1 to 16, accuracy 50 to 100, targeting 1 to 6, consumption 0 to 100.
        put(at + ai_list::Level, 1 + j % 16);
        put(at + ai_list::Accuracy, 50 + j % 51);
        put(at + ai_list::Targeting, 1 + j % 6);
        put(at + ai_list::ConsumptionRate, j % 101);
    }
    // Entry 10, which the loop gave spell 11, becomes the one 0 spell byte.
    put(ai_list::recordOffset(10) + ai_list::Spell, 0x00);
    // Entry 30 gets targeting 0, below the loop's range of 1 to 6.
    put(ai_list::recordOffset(30) + ai_list::Targeting, 0);
}

namespace {

// Our own 32 x 32 hero for the character sprite: outline 1, clothes 2, skin 3.
int heroPixel(int x, int y)
{
    // The head is a disc centred on (16, 8). Squared distances up to 25 are skin and up to 36 are
    // outline.
    const int dx = x - 16, dy = y - 8;
    const int head = dx * dx + dy * dy;
    if (head <= 25)
        return 3;
    if (head <= 36)
        return 1;
    // The head tests run first, so they win where the body overlaps: (16, 14) is at squared
    // distance 36 and comes out as outline.
    if (x >= 10 && x <= 21 && y >= 14 && y <= 25)
        return (x == 10 || x == 21 || y == 14 || y == 25) ? 1 : 2;
    if (((x >= 7 && x <= 9) || (x >= 22 && x <= 24)) && y >= 15 && y <= 22)
        return 3;
    if (((x >= 11 && x <= 14) || (x >= 17 && x <= 20)) && y >= 26 && y <= 31)
        return 1;
    return 0;
}

// Writes one NES 2-bit tile of 16 bytes: the 8 rows of plane 0, then the 8 rows of plane 1. It
// does not add romBase.
void writeTile(std::vector<std::uint8_t> &bytes, std::int64_t at, const std::array<std::uint8_t, 8> &plane0,
               const std::array<std::uint8_t, 8> &plane1)
{
    for (std::size_t r = 0; r < 8; ++r) {
        bytes[static_cast<std::size_t>(at) + r] = plane0[r];
        bytes[static_cast<std::size_t>(at) + 8 + r] = plane1[r];
    }
}

} // namespace

void SampleImageBuilder::writeGraphics(std::vector<std::uint8_t> &bytes, std::int64_t romBase)
{
    // Font: glyph pixels in value 3 with a value-1 shadow below right.
    for (std::size_t t = 0; t < sample::kFontGlyphs.size(); ++t) {
        const auto &glyph = sample::kFontGlyphs[t];
        std::array<std::uint8_t, 8> plane0{}, plane1{};
        for (std::size_t r = 0; r < 8; ++r) {
            // The shadow is the row above shifted one pixel right, minus the pixels the glyph
            // already lights. If the row above is 00011000 and this row is 00010000, the shadow is
            // 00001100.
            const std::uint8_t shadow = static_cast<std::uint8_t>((r > 0 ? glyph[r - 1] >> 1 : 0) & ~glyph[r]);
            // The glyph is in both planes and so takes value 3; the shadow is only in plane 0 and
            // takes value 1.
            plane0[r] = static_cast<std::uint8_t>(glyph[r] | shadow);
            plane1[r] = glyph[r];
        }
        writeTile(bytes, romBase + kFontTiles + 16 * static_cast<std::int64_t>(t), plane0, plane1);
    }

    // The character sprite: 4 x 4 tiles, rows 0x40 apart.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            std::array<std::uint8_t, 8> plane0{}, plane1{};
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 8; ++k) {
                    const int value = heroPixel(8 * i + k, 8 * j + r);
                    // Bit 0 of the pixel value goes to plane 0 and bit 1 to plane 1, with column 0
                    // in the most significant bit.
                    plane0[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>((value & 1) << (7 - k));
                    plane1[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(((value >> 1) & 1) << (7 - k));
                }
            // Four 16-byte tiles fill exactly 0x40 bytes, so the sprite's rows of tiles follow one
            // another without gaps.
            writeTile(bytes, romBase + kCharacterSpriteTiles + 16 * i + 0x40 * j, plane0, plane1);
        }

    // Battle palettes with varied colours; palette 0x17 colours the sprite, 0x7F holds a byte of 0x40 or more.
    for (int p = 0; p < kBattlePaletteCount; ++p) {
        // Colour 1 is 0x00 to 0x0C, colour 2 is 0x10 to 0x1C and colour 3 is 0x20 to 0x2F; palette
        // 2 gets 0x0B, 0x11 and 0x26. Colour 0 is left alone.
        const std::uint8_t colors[3] = {static_cast<std::uint8_t>((p * 5 + 1) % 0x0D),
                                        static_cast<std::uint8_t>(0x10 + (p * 7) % 0x0D),
                                        static_cast<std::uint8_t>(0x20 + (p * 3) % 0x10)};
        for (int c = 1; c <= 3; ++c)
            bytes[static_cast<std::size_t>(romBase + battlePaletteOffset(p, c))] = colors[c - 1];
    }
    // These overrides run after the loop, so palette 0x17 keeps these fixed colours.
    const std::uint8_t hero[3] = {0x07, 0x12, 0x37};
    for (int c = 1; c <= 3; ++c) {
        bytes[static_cast<std::size_t>(romBase + battlePaletteOffset(0x17, c))] = hero[c - 1];
    }
    // The loop keeps every colour below 0x30, so this is the one byte of 0x40 or more.
    bytes[static_cast<std::size_t>(romBase + battlePaletteOffset(0x7F, 3))] = 0x4A;
}

void SampleImageBuilder::writeBankC010Names(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    // Their pointers are CPU addresses of bank 05 ($8000 = 0x14010), as in the game; the texts lie after the
    // bank's tilemaps (which end at 0x15D76) and before the monster name pointers at 0x16C54.
    constexpr std::int64_t kBank = 0xC010;
    // The three areas here are contiguous, 0x15D80 to 0x16300 to 0x16500 to 0x16C50, and stop just
    // before the pointer table at 0x16C54.
    SampleTextArea monsters(bytes, romBase, kBank, 0x15D80, 0x16300, dteTable_);
    int n = 0;
    // Variants form the outer loop, so pointer n is variant index times the number of kinds plus
    // the kind index.
    for (auto variant : sample::kMonsterVariants)
        for (auto kind : sample::kMonsterKinds)
            monsters.writePointed(0x16C54, n++, std::string(kind) + std::string(variant));

    SampleTextArea spells(bytes, romBase, kBank, 0x16300, 0x16500, dteTable_);
    n = 0;
    // Spells and then skills share pointer table 0x170CB; the skills' numbers continue after the
    // last spell.
    for (auto spell : sample::kSpellNames)
        spells.writePointed(0x170CB, n++, spell);
    for (auto skill : sample::kMonsterSkills)
        spells.writePointed(0x170CB, n++, skill);

    SampleTextArea messages(bytes, romBase, kBank, 0x16500, 0x16C50, dteTable_);
    // Always 99 messages. Indices past kBattleMessages get a generated text, so message 50 may
    // read "Battle message 50".
    for (int m = 0; m < 99; ++m)
        messages.writePointed(0x172B7, m,
                              m < static_cast<int>(sample::kBattleMessages.size())
                                  ? std::string(sample::kBattleMessages[static_cast<std::size_t>(m)])
                                  : "Battle message " + std::to_string(m));
}

void SampleImageBuilder::writeDialogue(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    // Encoded exactly as the text editor encodes: DTE pairs, keywords for names, a finger parameter.
    const KeywordList keywords = KeywordList::build(RomImage(bytes, {}), dteTable_);
    const EncodingIndex encoder(dteTable_, &keywords);
    auto keyword = [&](int k) { return keywords[static_cast<std::uint8_t>(k)]; };
    auto text = [&](int bank, int n) -> std::pair<std::string, std::uint8_t> {
        // seed = n + 7 * bank picks one of five templates. Bank 0 entry 2 gives seed 2, the two
        // finger lines with parameter 1 + 2 % 7 = 3.
        const int seed = n + 7 * bank;
        switch (seed % 5) {
        case 0: return {"Hello, traveller.\\nThis is house " + std::to_string(n) + ".", 0};
        // Keyword indices 241 to 255 in this template, and 1 to 46 in the one below.
        case 1: return {"C1*: We need the " + keyword(241 + seed % 15) + ".\\nWhere is it?", 0};
        case 2: return {"[F]Yes\\n[F]No", static_cast<std::uint8_t>(1 + seed % 7)};
        case 3: return {"The " + keyword(1 + seed % 46) + " costs " + std::to_string(10 * n) + " gil.", 0};
        default: return {"Rest here.\\nThe road east is long.", 0};
        }
    };
    // Each bank has a pointer table, its bank base, the first and last offsets for texts and an
    // entry count.
    const struct {
        std::int64_t table, bankBase, begin, end;
        int entries;
    } banks[] = {{0x18010, 0x10010, 0x18210, 0x1C000, 256},
                 {0x28012, 0x20010, 0x29400, 0x2B900, 256},
                 {0x37F12, 0x2C010, 0x34010, 0x37F00, 80}}; // texts from $8000 of their bank on
    for (int bank = 0; bank < 3; ++bank) {
        const auto &b = banks[bank];
        SampleTextArea area(bytes, romBase, b.bankBase, b.begin, b.end, dteTable_);
        for (int n = 0; n < b.entries; ++n) {
            const auto [line, finger] = text(bank, n);
            // Each text is encoded with the keyword list and finger parameter, then stored with
            // pointer entry n in the bank's table.
            area.writePointedBytes(b.table, n, encodeText(line, encoder, finger, true));
        }
    }

    // The two prologues have no pointer table; their areas are contiguous, 0x2B91A to 0x2BBAA to
    // 0x2C630.
    SampleTextArea prologue(bytes, romBase, 0, 0x2B91A, 0x2BBAA, dteTable_);
    prologue.write(sample::kStandardPrologue);
    SampleTextArea prototypePrologue(bytes, romBase, 0, 0x2BBAA, 0x2C630, dteTable_);
    prototypePrologue.write(sample::kPrototypePrologue);
}

void SampleImageBuilder::writeArmor(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    for (int k = 0; k < armor::kRecordCount; ++k) {
        const auto at = static_cast<std::size_t>(romBase + armor::recordOffset(k));
        // Armor 0 has no defense; armor k gets 1 + 3k, so armor 5 gets 16.
        bytes[at + armor::Defense] = static_cast<std::uint8_t>(k == 0 ? 0 : 1 + k * 3);
        // Only k % 4 == 1 gets a penalty of k / 2, so armor 9 gets 4.
        bytes[at + armor::EvadePenalty] = static_cast<std::uint8_t>(k % 4 == 1 ? k / 2 : 0);
        bytes[at + armor::IntSoulPenalty] = static_cast<std::uint8_t>(k % 5 == 2 ? 10 + k : 0);
        // One element bit, plus 0x22 for multiples of 3; armor 6 gets 0x40 | 0x22 = 0x62.
        bytes[at + armor::ElementalDefense] =
            static_cast<std::uint8_t>(k == 0 ? 0 : (1u << (k % 8)) | (k % 3 == 0 ? 0x22 : 0));
        // Mostly no boost; a few of each, one Magic power and one byte the list cannot show.
        bytes[at + armor::StatBoost] = static_cast<std::uint8_t>(k % 6 == 3 ? (k / 6) % 5 : 0xFF);
        bytes[at + armor::MagicDefense] = static_cast<std::uint8_t>(k * 2);
    }
    // These overrides follow the loop; the boosts 5 and 9 lie above the loop's 0 to 4.
    bytes[static_cast<std::size_t>(romBase + armor::recordOffset(38) + armor::ElementalDefense)] = 0xFF;
    bytes[static_cast<std::size_t>(romBase + armor::recordOffset(40) + armor::StatBoost)] = 0x05;
    bytes[static_cast<std::size_t>(romBase + armor::recordOffset(39) + armor::StatBoost)] = 0x09;
}

void SampleImageBuilder::writeCharacters(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    using namespace character;
    for (int i = 0; i < kRecordCount; ++i) {
        // The lambda is made anew for each record, so its offsets are relative to record i.
        auto put = [&](int offset, int value) {
            bytes[static_cast<std::size_t>(romBase + recordOffset(i) + offset)] = static_cast<std::uint8_t>(value);
        };
        // kCharacters must have at least kRecordCount entries, because the index is unchecked.
        const auto &sample = sample::kCharacters[static_cast<std::size_t>(i)];
        put(kNumber, sample.number);
        // The name is encoded without keywords; resize pads short names with 0xFF and cuts long
        // ones to 6 bytes.
        auto name = encodeText(sample.name, dteTable_, nullptr, 0, false);
        name.resize(6, 0xFF); // padded with the table's space
        for (int b = 0; b < 6; ++b)
            put(kName + b, name[static_cast<std::size_t>(b)]);
        // Four 16-bit values stored low byte first; character 2 gets 194, 230, 20 and 24.
        const int hpMp[] = {120 + 37 * i, 150 + 40 * i, 10 + 5 * i, 12 + 6 * i};
        const int hpMpOffsets[] = {kHpLeft, kHpRight, kMpLeft, kMpRight};
        for (int v = 0; v < 4; ++v) {
            put(hpMpOffsets[v], hpMp[v] & 0xFF);
            put(hpMpOffsets[v] + 1, hpMp[v] >> 8);
        }
        for (int s = 0; s < kStatCount; ++s)
            put(kStrength + s, 5 + (i * 7 + s * 3) % 40);
        put(kMagic, 3 + i);
        put(kEvadeLeft, i % 4);
        put(kEvadeRight, 10 + i * 5);
        put(kMagDefLeft, i % 3);
        put(kMagDefRight, 5 + i * 2);
        for (int s = 0; s < kSkillCount; ++s) {
            put(kSkills + 2 * s, (i + s) % 16);
            put(kSkills + 2 * s + 1, (i * 11 + s * 13) % 100);
        }
        for (int k = 0; k < kSpellSlotCount; ++k) {
            // The first 3 + i % 4 slots hold spells 0xC0 to 0xE7, and the rest hold 0.
            put(kSpells + k, k < 3 + i % 4 ? 0xC0 + (i * 5 + k * 3) % 40 : 0);
            put(kSpellLevels + 2 * k, k % 16);
            put(kSpellLevels + 2 * k + 1, (k * 7 + i) % 100);
        }
        for (int slot = 0; slot < kSlotCount; ++slot)
            put(kEquipment + slot, sample.equipment[static_cast<std::size_t>(slot)]);
        // A back-row character gets 0; all others get 1.
        put(kRow, sample.backRow ? 0 : 1);
    }
    // Spells at both ends of the list, and one byte the list has no entry for.
    bytes[static_cast<std::size_t>(romBase + recordOffset(0) + kSpells)] = 0xC0;
    bytes[static_cast<std::size_t>(romBase + recordOffset(0) + kSpells + 1)] = 0xE7;
    bytes[static_cast<std::size_t>(romBase + recordOffset(8) + kSpells + 15)] = 0xF0;

    // 123456 is 0x01E240, written as three bytes low first: 0x40, 0xE2, 0x01.
    const std::int64_t gil = 123456;
    for (int b = 0; b < 3; ++b)
        bytes[static_cast<std::size_t>(romBase + kGilOffset + b)] = static_cast<std::uint8_t>((gil >> (8 * b)) & 0xFF);
}

void SampleImageBuilder::writeNames(std::vector<std::uint8_t> &bytes, std::int64_t romBase) const
{
    // Names live in bank 0x20010 after the 768-entry pointer table at 0x28010 (entries 256-511 are the names;
    // of entries 512-767 only the first 78 and the last 16 point at texts, the rest hold the filler 0x0200).
    constexpr std::int64_t kWholeTable = 0x28010;
    constexpr std::int64_t kTableEnd = 0x28610;
    // Texts go after the whole 768-entry table and before 0x29400.
    SampleTextArea area(bytes, romBase, kNameBankBase, kTableEnd, 0x29400, dteTable_);
    // name(k, text) stores the text and sets pointer entry k of kNamePointerTable.
    auto name = [&](int k, std::string_view text) { area.writePointed(kNamePointerTable, k, text); };

    // Items start at entry 1, and entry 0 is left as it is. Entry 48 follows, then from 49
    // weapons, armor, spell books, spells, misc and keywords.
    for (std::size_t i = 0; i < sample::kItemNames.size(); ++i)
        name(1 + static_cast<int>(i), sample::kItemNames[i]);
    name(48, sample::kUnusedNameAt48);
    int k = 49;
    for (auto kind : sample::kWeaponKinds)
        for (auto material : sample::kMaterials)
            name(k++, std::string(material) + std::string(kind));
    for (auto kind : sample::kArmorKinds)
        for (auto material : sample::kArmorMaterials)
            name(k++, std::string(material) + std::string(kind));
    for (auto spell : sample::kSpellNames)
        name(k++, "[book]" + std::string(spell));
    for (auto spell : sample::kSpellNames)
        name(k++, spell);
    for (auto misc : sample::kMiscNames)
        name(k++, misc);
    for (auto keyword : sample::kKeywordNames)
        name(k++, keyword);
    // Any change in a sample list's length ends the sequence somewhere other than 256 and throws
    // at build time.
    if (k != 256)
        throw std::logic_error("sample name table does not fill 255 entries");

    auto pointAt = [&](int entry, std::int64_t target) {
        // Pointers are stored relative to kNameBankBase, low byte first.
        const std::int64_t pointer = target - kNameBankBase;
        area.writeRaw(kWholeTable + 2 * entry, static_cast<std::uint8_t>(pointer & 0xFF));
        area.writeRaw(kWholeTable + 2 * entry + 1, static_cast<std::uint8_t>(pointer >> 8));
    };
    // Entries 512-575 have texts of their own, 576-589 share the first item names' texts.
    for (int entry = 512; entry < 576; ++entry)
        area.writePointed(kWholeTable, entry,
                          std::string(sample::kMenuWords[static_cast<std::size_t>(entry % 16)]) + " "
                              + std::to_string(entry - 512));
    // Entries 576 to 589 copy the two pointer bytes of name entries 1 to 14, read back from the
    // image, so they must follow the item names.
    for (int entry = 576; entry < 590; ++entry)
        for (int b = 0; b < 2; ++b)
            area.writeRaw(kWholeTable + 2 * entry + b,
                          bytes[static_cast<std::size_t>(romBase + kNamePointerTable + 2 * (entry - 575) + b)]);
    for (int entry = 590; entry < 752; ++entry)
        pointAt(entry, kNameBankBase + 0x0200);
    // Entry 753 enters the text of entry 752 in the middle.
    const std::int64_t scene = area.write(sample::kSceneTitle);
    pointAt(752, scene);
    pointAt(753, scene + static_cast<std::int64_t>(sample::kSceneTitle.find(' ') + 1));
    // Entries 754 to 767 read "Scene 1" to "Scene 14".
    for (int entry = 754; entry < 768; ++entry)
        area.writePointed(kWholeTable, entry, "Scene " + std::to_string(entry - 753));
}

} // namespace talvek
