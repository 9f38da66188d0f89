/*
 * Reads and writes the 8-byte formation records, together with the shared monster and quantity
 * sets they point to, through a FormationForm that holds the values as the editor shows them. read
 * fills in the record's own bytes first, then readMonsterSet and readQuantitySet expand the chosen
 * sets; the two can also be called alone to refill the form after its set number changes. store
 * writes the record and then the shared sets, so an edit to a set reaches every formation that
 * names it; usersOfMonsterSet and usersOfQuantitySet count those formations. squareAt maps a click
 * to one of the six palette colour squares.
 */
#include "core/records/formation_record.h"

#include "core/records/record_fields.h"

namespace talvek::formation {

int usersOfMonsterSet(const RomImage &image, int set)
{
    int users = 0;
    // Each matching record adds 1 through the bool-to-int conversion.
    for (int f = 0; f < kRecordCount; ++f)
        users += image.game(recordOffset(f) + MonsterSet) == set;
    return users;
}

int usersOfQuantitySet(const RomImage &image, int set)
{
    int users = 0;
    for (int f = 0; f < kRecordCount; ++f)
        users += image.game(recordOffset(f) + QuantitySet1) == set || image.game(recordOffset(f) + QuantitySet2) == set;
    return users;
}

void readMonsterSet(const RomImage &image, FormationForm &form)
{
    // The monsters are cleared before the early return, so a form with no valid monster set shows
    // no monsters left over from the previous set.
    form.monsters = {};
    if (!form.monsterSet)
        return;
    for (int k = 0; k < kEnemyCount; ++k) {
        const std::uint8_t monster = image.game(kMonsterSets + 4 * *form.monsterSet + k);
        // 0xFF shows as position 0 ("--none--"), and id n below 128 shows as position n + 1 (id 5
        // is position 6). Any other byte leaves the entry none, and store then keeps that byte.
        if (monster == kNoMonster)
            form.monsters[static_cast<std::size_t>(k)] = 0;
        else if (monster < kMonsterCount)
            form.monsters[static_cast<std::size_t>(k)] = monster + 1;
    }
}

void readQuantitySet(const RomImage &image, FormationForm &form)
{
    form.counts = {};
    if (!form.quantitySet)
        return;
    for (int k = 0; k < kEnemyCount; ++k) {
        const std::uint8_t count = image.game(kQuantitySets + 4 * *form.quantitySet + k);
        // The low nibble is the minimum and the high nibble is the maximum: byte 0x53 gives min 3
        // and max 5.
        form.counts[static_cast<std::size_t>(k)] = {count & 0x0F, count >> 4};
    }
}

FormationForm read(const RomImage &image, int f, bool secondQuantitySet)
{
    const std::int64_t at = recordOffset(f);
    FormationForm form;
    // A set byte of 64 or more leaves monsterSet none, so both readMonsterSet and store skip it.
    if (image.game(at + MonsterSet) < kMonsterSetCount)
        form.monsterSet = image.game(at + MonsterSet);
    const std::uint8_t quantity = image.game(at + (secondQuantitySet ? QuantitySet2 : QuantitySet1));
    if (quantity < kQuantitySetCount)
        form.quantitySet = quantity;
    form.palette1 = image.game(at + Palette1);
    form.palette2 = image.game(at + Palette2);
    for (int k = 0; k < kEnemyCount; ++k)
        form.palette2Enemies[static_cast<std::size_t>(k)] = image.game(at + Flags) & (0x80 >> k);
    form.extra = image.game(kExtraBytes + f);
    readMonsterSet(image, form);
    readQuantitySet(image, form);
    return form;
}

void store(RomImage &image, int f, const FormationForm &form, bool secondQuantitySet)
{
    const std::int64_t at = recordOffset(f);
    if (form.monsterSet)
        image.setGame(at + MonsterSet, static_cast<std::uint8_t>(*form.monsterSet));
    if (form.quantitySet)
        image.setGame(at + (secondQuantitySet ? QuantitySet2 : QuantitySet1),
                      static_cast<std::uint8_t>(*form.quantitySet));
    // Bits 3 to 0 are kept. The four palette-2 bits are rebuilt from the form.
    std::uint8_t flags = image.game(at + Flags) & 0x0F;
    for (int k = 0; k < kEnemyCount; ++k)
        if (form.palette2Enemies[static_cast<std::size_t>(k)])
            flags |= static_cast<std::uint8_t>(0x80 >> k);
    image.setGame(at + Flags, flags);
    image.setGame(at + Palette1, static_cast<std::uint8_t>(form.palette1));
    image.setGame(at + Palette2, static_cast<std::uint8_t>(form.palette2));
    // This writes into the shared quantity set. Each count is clamped to 0..15, so min 3 with max
    // 20 is stored as 0xF3.
    if (form.quantitySet)
        for (int k = 0; k < kEnemyCount; ++k) {
            const Count &count = form.counts[static_cast<std::size_t>(k)];
            image.setGame(kQuantitySets + 4 * *form.quantitySet + k,
                          static_cast<std::uint8_t>(clampTo(count.max, 0, 15) << 4 | clampTo(count.min, 0, 15)));
        }
    if (form.monsterSet)
        for (int k = 0; k < kEnemyCount; ++k)
            if (const auto position = form.monsters[static_cast<std::size_t>(k)])
                image.setGame(kMonsterSets + 4 * *form.monsterSet + k,
                              *position == 0 ? kNoMonster : static_cast<std::uint8_t>(*position - 1));
    if (form.extra)
        image.setGame(kExtraBytes + f, static_cast<std::uint8_t>(*form.extra & 0xFF));
}

} // namespace talvek::formation

namespace talvek::formation_swatches {

std::optional<Square> squareAt(int x, int y)
{
    // The squares form three columns 16 pixels wide, for colours 1 to 3. For example, x = 480
    // gives 1 + 24 / 16 = colour 2.
    if (x < kLeft || x > kLeft + 47)
        return std::nullopt;
    const int color = 1 + (x - kLeft) / 16;
    if (y >= kTopPalette1 && y <= kTopPalette1 + 15)
        return Square{1, color};
    if (y >= kTopPalette2 && y <= kTopPalette2 + 15)
        return Square{2, color};
    return std::nullopt;
}

} // namespace talvek::formation_swatches
