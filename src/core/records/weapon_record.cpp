/*
 * Translates between the 9-byte weapon records in the ROM and the editable WeaponForm. read
 * decodes each byte into the form and leaves a field empty when the stored byte has no matching
 * entry. store writes the form back and skips empty fields, so those stored bytes stay as they
 * are. Palette numbers live in a separate table indexed by list position.
 */
#include "core/records/weapon_record.h"

#include "core/records/ai_list.h"
#include "core/records/record_fields.h"
#include "core/text/text_codec.h"

namespace talvek::weapon {

std::string rowName(const RomImage &image, int i, const TextTable &table)
{
    // Row 0 has no name in the text table; row i reads name id kFirstNameId + i - 1, so row 1
    // reads name 49.
    return i == 0 ? std::string("Unarmed") : decodeName(image, kFirstNameId + i - 1, table);
}

int paletteOf(const RomImage &image, int i)
{
    return image.game(kPaletteNumbers + i);
}

std::string_view elementGroupCaption(std::optional<int> typePosition)
{
    return typePosition == kShieldType ? "Elemental defense" : "Elemental attack";
}

ai_list::RecordLabels castSpellList(const RomImage &image, const TextTable &table)
{
    return ai_list::choiceLabels(image, table, "--none--", "!");
}

WeaponForm read(const RomImage &image, int i)
{
    const std::int64_t at = recordOffset(i);
    WeaponForm form;
    const std::uint8_t type = image.game(at + Type);
    // A type byte past the eight labels leaves type empty, so store writes nothing there.
    if (type < kTypeLabels.size())
        form.type = type;
    form.accuracy = image.game(at + Accuracy);
    form.attackPower = image.game(at + AttackPower);
    form.evade = image.game(at + Evade);
    form.intSoulPenalty = image.game(at + IntSoulPenalty);
    form.elements = image.game(at + Elements);
    form.races = image.game(at + Races);
    const AddedEffect effect = decodeAddedEffect(image.game(at + Effect));
    // The ailment boxes are always filled from the decoded byte, but the effect entry is set only
    // for a canonical encoding, so any other byte shows no entry and is kept.
    if (addedEffectIsCanonical(image.game(at + Effect)))
        form.addedEffect = effect.entry;
    for (std::size_t box = 0; box < form.ailments.size(); ++box)
        form.ailments[box] = effect.boxes[box].value_or(false);
    const std::uint8_t cast = image.game(at + CastSpell);
    // Byte 0xFF gives entry 0, and byte b below 135 gives entry b + 1 (byte 4 gives entry 5);
    // bytes 135 to 254 leave the entry empty.
    if (cast == 0xFF)
        form.castSpellEntry = 0;
    else if (cast + 1 < kCastSpellEntries)
        form.castSpellEntry = cast + 1;
    form.palette = paletteOf(image, i);
    return form;
}

void store(RomImage &image, int i, const WeaponForm &form)
{
    const std::int64_t at = recordOffset(i);
    if (form.type)
        image.setGame(at + Type, static_cast<std::uint8_t>(*form.type));
    storeTypedByte(image, at + Accuracy, form.accuracy, 0, 100);
    storeTypedByte(image, at + AttackPower, form.attackPower);
    storeTypedByte(image, at + Evade, form.evade, 0, 100);
    storeTypedByte(image, at + IntSoulPenalty, form.intSoulPenalty);
    // Palette bytes below position 10 belong to another table, so they are never written.
    if (i >= kFirstOwnPalette)
        image.setGame(kPaletteNumbers + i, static_cast<std::uint8_t>(form.palette));
    image.setGame(at + Elements, form.elements);
    image.setGame(at + Races, form.races);
    if (form.addedEffect)
        image.setGame(at + Effect, encodeAddedEffect(*form.addedEffect, form.ailments));
    else if (image.game(at + Effect) == 0x40 || image.game(at + Effect) == 0x80)
        image.setGame(at + Effect, 0x00);
    // No selection (a byte past the AI list) or "--none--" both store 0xFF.
    image.setGame(at + CastSpell,
                  form.castSpellEntry.value_or(0) == 0 ? 0xFF : static_cast<std::uint8_t>(*form.castSpellEntry - 1));
}

} // namespace talvek::weapon
