/*
 * Describes the layout of the spell table and the form the editor works on. A record starts at
 * recordOffset(s), and the Byte enum gives each field's offset inside the record. read fills a
 * SpellForm from those bytes and store writes it back. The status helpers decide, per spell type,
 * which of the seven status boxes show a label.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/records/record_fields.h"
#include "core/rom/rom_image.h"

namespace talvek::spell {

// 70 records of 7 bytes at 0x305E9: type, accuracy modifier, power, elements, status ailments (bits 1 to 7),
// battle palette, animation.
inline constexpr std::int64_t kTableOffset = 0x305E9;
// Layout values that recordOffset and the import regions rely on.
inline constexpr int kRecordSize = 7;
inline constexpr int kRecordCount = 70;
// Offsets within one record, in stored order; Animation = 6 is the last of the 7 bytes.
enum Byte { Type = 0, AccuracyModifier, Power, Elements, Status, Palette, Animation };

inline constexpr std::array<std::string_view, 34> kTypeLabels{{"???",
                                                               "Damage",
                                                               "Healing effect",
                                                               "Inflicts permanent ailment",
                                                               "Inflicts temporary ailment",
                                                               "Reduces hits",
                                                               "Adds hits",
                                                               "Affects morale",
                                                               "Cures permanent ailment",
                                                               "Cures temporary ailment",
                                                               "Raises defense",
                                                               "Adds elemental defense",
                                                               "Adds elemental attack",
                                                               "Lowers elemental defense",
                                                               "Adds evade",
                                                               "Adds magic defense",
                                                               "Ressurection",
                                                               "MP * 50%",
                                                               "HP <-> MP",
                                                               "Drain HP",
                                                               "Drain MP",
                                                               "Adds attack power",
                                                               "Cancel low level magic",
                                                               "???",
                                                               "Damage (Tnad, Wave, Quake)",
                                                               "???",
                                                               "???",
                                                               "Elixir",
                                                               "Damage (Ultima)",
                                                               "Explode",
                                                               "Restore MP",
                                                               "???",
                                                               "???",
                                                               "Damage (Rock, Bow, Meteo)"}};
// The two types whose status boxes take their labels from the added-effect ailments.
inline constexpr int kPermanentAilmentType = 0x03;
inline constexpr int kTemporaryAilmentType = 0x04;

// Status boxes 0 to 6 carry bits 1 to 7.
inline constexpr int kStatusBoxCount = 7;
// box runs 0..6. A type of none is treated like a type with no ailment boxes.
[[nodiscard]] bool statusBoxShown(std::optional<int> type, int box);
[[nodiscard]] std::string_view statusBoxLabel(std::optional<int> type, int box);
// Whether the status group applies to the type; true only for the two ailment types.
[[nodiscard]] bool statusGroupShown(std::optional<int> type);
// "Spell power:" for the damage and healing types, "Unknown:" otherwise.
[[nodiscard]] std::string_view powerLabel(std::optional<int> type);

// No range check. For example, s = 2 gives 0x305E9 + 14 = 0x305F7.
[[nodiscard]] constexpr std::int64_t recordOffset(int s)
{
    return kTableOffset + kRecordSize * s;
}

struct SpellForm {
    // Set by read only when the byte is below 34.
    std::optional<int> type; // none: the byte has no row and is kept
    Typed accuracyModifier;  // none: the stored byte is kept, as for the animation
    Typed power;
    // Raw element bits, written back unchanged by store.
    std::uint8_t elements = 0;
    // One flag per box; box b is status bit b + 1.
    std::array<bool, kStatusBoxCount> status{};
    // A plain number, not a Typed field, so store always writes it.
    int palette = 0;
    Typed animation;
};

[[nodiscard]] SpellForm read(const RomImage &image, int s);
// Splits a status byte into the seven box flags, ignoring bit 0.
[[nodiscard]] std::array<bool, kStatusBoxCount> statusBoxes(std::uint8_t statusByte);
// Numbers clamped to 0..255; bit 0 of the status byte is cleared.
void store(RomImage &image, int s, const SpellForm &form);

} // namespace talvek::spell
