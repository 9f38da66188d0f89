/*
 * Names the JSON keys under which the monster records and each shared table they index are kept,
 * and declares one KindCodec per key. The codec names follow the key names one to one, from kCodec
 * for kKey through kGilAmountsCodec for kGilAmountsKey, so a new table needs both a key and a
 * codec here.
 */
#pragma once

#include "core/records/json_support.h"
#include "core/records/kind_codec.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek::monster {

// "monsters" and the shared tables they index, each under its own key.
inline constexpr std::string_view kKey = "monsters";
inline constexpr std::string_view kHpMpValuesKey = "hp_mp_values";
inline constexpr std::string_view kHitsBlocksMdefKey = "hits_blocks_mdef_values";
inline constexpr std::string_view kAccuracyEvadeMevaKey = "accuracy_evade_meva_values";
inline constexpr std::string_view kStrengthDefenseMoraleKey = "strength_defense_morale_values";
inline constexpr std::string_view kAddedEffectsKey = "added_effects";
inline constexpr std::string_view kRaceSetsKey = "race_sets";
inline constexpr std::string_view kResistSetsKey = "resist_sets";
inline constexpr std::string_view kAbsorbWeaknessSetsKey = "absorb_weakness_sets";
inline constexpr std::string_view kAiScriptsKey = "ai_scripts";
inline constexpr std::string_view kSpoilsSetsKey = "spoils_sets";
inline constexpr std::string_view kGilAmountsKey = "gil_amounts";

// Each codec pairs with the key of the same stem; the eleven table codecs come in the key order
// above, HP/MP values first and gil amounts last.
extern const KindCodec kCodec;
extern const KindCodec kHpMpValuesCodec;
extern const KindCodec kHitsBlocksMdefCodec;
extern const KindCodec kAccuracyEvadeMevaCodec;
extern const KindCodec kStrengthDefenseMoraleCodec;
extern const KindCodec kAddedEffectsCodec;
extern const KindCodec kRaceSetsCodec;
extern const KindCodec kResistSetsCodec;
extern const KindCodec kAbsorbWeaknessSetsCodec;
extern const KindCodec kAiScriptsCodec;
extern const KindCodec kSpoilsSetsCodec;
extern const KindCodec kGilAmountsCodec;

} // namespace talvek::monster
