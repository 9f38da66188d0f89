/*
 * Declares the JSON keys and KindCodec objects for shops, buy and sell price tables, formations,
 * monster sets and quantity sets. Each key names one codec, and the codecs are defined in
 * shop_formation_json.cpp.
 */
#pragma once

#include "core/records/json_support.h"
#include "core/records/kind_codec.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek::shop {

inline constexpr std::string_view kKey = "shops";
inline constexpr std::string_view kBuyPricesKey = "buy_prices";
inline constexpr std::string_view kSellPricesKey = "sell_prices";
extern const KindCodec kCodec;
extern const KindCodec kBuyPricesCodec;
extern const KindCodec kSellPricesCodec;

} // namespace talvek::shop

namespace talvek::formation {

inline constexpr std::string_view kKey = "formations";
inline constexpr std::string_view kMonsterSetsKey = "monster_sets";
inline constexpr std::string_view kQuantitySetsKey = "quantity_sets";
extern const KindCodec kCodec;
extern const KindCodec kMonsterSetsCodec;
extern const KindCodec kQuantitySetsCodec;

} // namespace talvek::formation
