/*
 * Reads shop records into ShopForm values and writes them back, and looks up the buy and sell
 * price words the slots point at. Each slot is two bytes: an item id, then a price code. read sets
 * a Slot's optional fields only where the bytes fall in range. store writes back only the fields
 * that are set, then writes the buy and sell prices through storeTypedU16, so untouched prices are
 * left alone. The usersOf functions count the slots across all shops that reach a given price
 * entry.
 */
#include "core/records/shop_record.h"

#include "core/records/record_fields.h"

namespace talvek::shop {

int buyPrice(const RomImage &image, int entry)
{
    // Reads the little-endian word at kBuyPrices + 2 * entry.
    return readU16(image, kBuyPrices + 2 * entry);
}

int sellPrice(const RomImage &image, int itemId)
{
    return readU16(image, kSellPrices + 2 * itemId);
}

namespace {

template <typename Uses>
int slotsWhere(const RomImage &image, Uses uses)
{
    // Counts slots in every shop, including the one being edited, whose item and price bytes
    // satisfy uses.
    int users = 0;
    for (int s = 0; s < kRecordCount; ++s)
        for (int k = 0; k < kSlotCount; ++k)
            users += uses(image.game(recordOffset(s) + 2 * k), image.game(recordOffset(s) + 2 * k + 1));
    return users;
}

} // namespace

int usersOfBuyPrice(const RomImage &image, int entry)
{
    return slotsWhere(image, [entry](std::uint8_t, std::uint8_t price) { return price == kPriceCodeBase + entry; });
}

int usersOfSellPrice(const RomImage &image, int itemId)
{
    return slotsWhere(image, [itemId](std::uint8_t item, std::uint8_t) { return item == itemId; });
}

bool sells(const Slot &slot)
{
    // A slot sells only with an item id above 0. An unset id counts as 0.
    return slot.itemId.value_or(0) > 0;
}

ShopForm read(const RomImage &image, int s)
{
    ShopForm form;
    for (int k = 0; k < kSlotCount; ++k) {
        Slot &slot = form.shopSlots[static_cast<std::size_t>(k)];
        const std::uint8_t item = image.game(recordOffset(s) + 2 * k);
        const std::uint8_t price = image.game(recordOffset(s) + 2 * k + 1);
        // An item byte above kItemEntries leaves itemId empty, so store keeps that byte and the
        // slot shows no sell price.
        if (item <= kItemEntries)
            slot.itemId = item;
        // A price byte below kPriceCodeBase leaves priceEntry empty, and therefore buy stays empty
        // too.
        if (price >= kPriceCodeBase)
            slot.priceEntry = price - kPriceCodeBase;
        if (slot.priceEntry)
            slot.buy = buyPrice(image, *slot.priceEntry);
        if (sells(slot))
            slot.sell = sellPrice(image, *slot.itemId);
    }
    return form;
}

void store(RomImage &image, int s, const ShopForm &form)
{
    for (int k = 0; k < kSlotCount; ++k) {
        const Slot &slot = form.shopSlots[static_cast<std::size_t>(k)];
        if (slot.itemId)
            image.setGame(recordOffset(s) + 2 * k, static_cast<std::uint8_t>(*slot.itemId));
        if (slot.priceEntry)
            image.setGame(recordOffset(s) + 2 * k + 1, static_cast<std::uint8_t>(kPriceCodeBase + *slot.priceEntry));
    }
    // Prices are written after all slot bytes. When two slots share an entry and both carry a
    // typed buy, the later slot's value is the one that stays.
    for (const Slot &slot : form.shopSlots)
        if (slot.priceEntry)
            storeTypedU16(image, kBuyPrices + 2 * *slot.priceEntry, slot.buy);
    // An empty slot has no sell price: item id 0's entry is written by no slot.
    for (const Slot &slot : form.shopSlots)
        if (sells(slot))
            storeTypedU16(image, kSellPrices + 2 * *slot.itemId, slot.sell);
}

} // namespace talvek::shop
