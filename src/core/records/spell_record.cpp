/*
 * Reads a spell record into a SpellForm and writes one back, and answers which status boxes and
 * power label a spell type shows. Status questions are handed to the added-effect boxes: the
 * permanent-ailment type uses that effect's ailment boxes, the temporary-ailment type its own, and
 * any other type, including none, uses Nothing.
 */
#include "core/records/spell_record.h"

#include "core/records/added_effect.h"
#include "core/records/record_fields.h"

namespace talvek::spell {

// True only for types 0x03 and 0x04; none compares unequal to both.
bool statusGroupShown(std::optional<int> type)
{
    return type == kPermanentAilmentType || type == kTemporaryAilmentType;
}

namespace {

// The status boxes of the two ailment types are the added effect's ailment boxes.
int effectOf(std::optional<int> type)
{
    if (type == kPermanentAilmentType)
        return PermanentAilment;
    return type == kTemporaryAilmentType ? TemporaryAilment : Nothing;
}

} // namespace

bool statusBoxShown(std::optional<int> type, int box)
{
    return boxShown(effectOf(type), box);
}

std::string_view statusBoxLabel(std::optional<int> type, int box)
{
    return ailmentLabel(effectOf(type), box);
}

std::string_view powerLabel(std::optional<int> type)
{
    // Only types 0x01, 0x02, 0x18 and 0x21 use the spell-power label.
    return (type == 0x01 || type == 0x02 || type == 0x18 || type == 0x21) ? "Spell power:" : "Unknown:";
}

std::array<bool, kStatusBoxCount> statusBoxes(std::uint8_t statusByte)
{
    std::array<bool, kStatusBoxCount> boxes{};
    for (int box = 0; box < kStatusBoxCount; ++box)
        boxes[static_cast<std::size_t>(box)] = (statusByte & (0x02 << box)) != 0;
    return boxes;
}

SpellForm read(const RomImage &image, int s)
{
    const std::int64_t at = recordOffset(s);
    SpellForm form;
    const std::uint8_t type = image.game(at + Type);
    // A type with no row in kTypeLabels stays none, which makes store keep the byte as it is.
    if (type < kTypeLabels.size())
        form.type = type;
    form.accuracyModifier = image.game(at + AccuracyModifier);
    form.power = image.game(at + Power);
    form.elements = image.game(at + Elements);
    form.status = statusBoxes(image.game(at + Status));
    form.palette = image.game(at + Palette);
    form.animation = image.game(at + Animation);
    return form;
}

void store(RomImage &image, int s, const SpellForm &form)
{
    const std::int64_t at = recordOffset(s);
    // The type byte is written only when the form holds a type.
    if (form.type)
        image.setGame(at + Type, static_cast<std::uint8_t>(*form.type));
    storeTypedByte(image, at + AccuracyModifier, form.accuracyModifier);
    storeTypedByte(image, at + Power, form.power);
    image.setGame(at + Elements, form.elements);
    // The status byte is rebuilt from the boxes alone, so a set bit 0 in the image is cleared.
    std::uint8_t status = 0;
    for (int box = 0; box < kStatusBoxCount; ++box)
        if (form.status[static_cast<std::size_t>(box)])
            status |= static_cast<std::uint8_t>(0x02 << box);
    image.setGame(at + Status, status);
    image.setGame(at + Palette, static_cast<std::uint8_t>(form.palette));
    storeTypedByte(image, at + Animation, form.animation);
}

} // namespace talvek::spell
