/*
 * Converts the added-effect byte to and from an entry with seven ailment boxes, and to and from
 * the labels in the header. Decoding takes the first set bit among 0x01 to 0x20 as the entry.
 * Encoding ORs the entry's bit with 0x02 << box for each shown, checked box. The canonical check
 * and the label functions all go through this decode and encode pair, so they share its rules on
 * which boxes an entry shows.
 */
#include "core/records/added_effect.h"

#include <algorithm>

namespace talvek {

// For 0x05, bit 0x01 selects the permanent entry and bit 0x04 checks box 1 (Envenom). For 0x06,
// 0x01 is clear and 0x02 selects the temporary entry; 0x04 checks box 1 (Poison), and box 0 stays
// unset. For 0x24, bit 0x04 makes it Drain HP and 0x20 is ignored.
AddedEffect decodeAddedEffect(std::uint8_t byte)
{
    AddedEffect effect;
    if (byte & 0x01) {
        effect.entry = PermanentAilment;
        for (int box = 0; box < kAilmentBoxCount; ++box)
            effect.boxes[static_cast<std::size_t>(box)] = (byte & (0x02 << box)) != 0;
    } else if (byte & 0x02) {
        effect.entry = TemporaryAilment;
        for (int box = 1; box < kAilmentBoxCount; ++box)
            effect.boxes[static_cast<std::size_t>(box)] = (byte & (0x02 << box)) != 0;
    } else if (byte & 0x04) {
        effect.entry = DrainHp;
    } else if (byte & 0x08) {
        effect.entry = DrainMp;
    } else if (byte & 0x10) {
        effect.entry = RipperDagger;
    } else if (byte & 0x20) {
        effect.entry = Healing;
    }
    return effect;
}

// The temporary entry hides box 0, since that box's bit 0x02 is the temporary entry's own bit.
bool boxShown(int entry, int box)
{
    return entry == PermanentAilment || (entry == TemporaryAilment && box > 0);
}

std::string_view ailmentLabel(int entry, int box)
{
    if (!boxShown(entry, box))
        return {};
    return entry == PermanentAilment ? kPermanentAilmentLabels[static_cast<std::size_t>(box)]
                                     : kTemporaryAilmentLabels[static_cast<std::size_t>(box)];
}

// kEntryBytes follows the enum order, and an entry outside it encodes as 0 (Nothing). For the
// temporary entry with box 2 (Sleep) checked, this gives 0x02 | 0x08 = 0x0A.
std::uint8_t encodeAddedEffect(int entry, const std::array<bool, kAilmentBoxCount> &boxes)
{
    static constexpr std::uint8_t kEntryBytes[] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
    if (entry < 0 || entry >= static_cast<int>(std::size(kEntryBytes)))
        return 0;
    std::uint8_t byte = kEntryBytes[entry];
    for (int box = 0; box < kAilmentBoxCount; ++box)
        if (boxShown(entry, box) && boxes[static_cast<std::size_t>(box)])
            byte |= static_cast<std::uint8_t>(0x02 << box);
    return byte;
}

namespace {

// Boxes that the decoded entry leaves unset become unchecked.
std::array<bool, kAilmentBoxCount> shownBoxes(const AddedEffect &effect)
{
    std::array<bool, kAilmentBoxCount> boxes{};
    for (std::size_t box = 0; box < boxes.size(); ++box)
        boxes[box] = effect.boxes[box].value_or(false);
    return boxes;
}

} // namespace

// True only when decoding and encoding give the byte back. 0x40 decodes as Nothing and encodes as
// 0, and 0x0C decodes as Drain HP and encodes as 0x04, so both are not canonical.
bool addedEffectIsCanonical(std::uint8_t byte)
{
    const AddedEffect effect = decodeAddedEffect(byte);
    return encodeAddedEffect(effect.entry, shownBoxes(effect)) == byte;
}

// Entries without ailments, and boxes they hide, give no labels.
std::vector<std::string> ailmentLabelsOf(std::uint8_t byte)
{
    const AddedEffect effect = decodeAddedEffect(byte);
    std::vector<std::string> labels;
    for (int box = 0; box < kAilmentBoxCount; ++box)
        if (boxShown(effect.entry, box) && effect.boxes[static_cast<std::size_t>(box)].value_or(false))
            labels.emplace_back(ailmentLabel(effect.entry, box));
    return labels;
}

// The entry is the label's index in kAddedEffectLabels. Each ailment must name a box shown for
// that entry, or the result is nothing. A name given twice just checks the same box again.
// "Inflict temporary ailment" with {"Sleep"} gives 0x0A.
std::optional<std::uint8_t> addedEffectOfLabels(const std::string &effect, const std::vector<std::string> &ailments)
{
    const auto found = std::find(kAddedEffectLabels.begin(), kAddedEffectLabels.end(), effect);
    if (found == kAddedEffectLabels.end())
        return std::nullopt;
    const int entry = static_cast<int>(found - kAddedEffectLabels.begin());
    std::array<bool, kAilmentBoxCount> boxes{};
    for (const auto &name : ailments) {
        bool known = false;
        for (int box = 0; box < kAilmentBoxCount; ++box)
            if (boxShown(entry, box) && ailmentLabel(entry, box) == name) {
                boxes[static_cast<std::size_t>(box)] = true;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return encodeAddedEffect(entry, boxes);
}

} // namespace talvek
