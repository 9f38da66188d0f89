/*
 * Drives the shop editor over the sample image and checks the bytes each Save writes. Each shop is
 * an 8-byte record found by shopAt. Even offsets hold item bytes and odd offsets hold price codes;
 * a price code minus 0xC0 picks a two-byte little-endian buy price from the table at 0x38190. Sell
 * prices are words at 0x38010, indexed by item id. Each test opens the sample, builds a CShop,
 * acts on named controls through the fixture helpers, clicks Save and reads image.bytes()
 * directly.
 */
#include "editor_fixture.h"
#include "ui/editors/c_shop.h"

namespace talvek {
namespace {

class ShopEditorTest : public test::EditorFixture {
protected:
    // Start of shop s's record; for example, shop 3 starts at 0x3861D + 24 = 0x38635.
    static constexpr std::size_t shopAt(int s) { return 0x3861D + 8 * static_cast<std::size_t>(s); }
    // Reads a little-endian word: bytes 0x34 then 0x12 give 0x1234.
    [[nodiscard]] int word(std::size_t at) const { return image.bytes()[at] | (image.bytes()[at + 1] << 8); }
    // Builds names such as "item1Combo" or "price4Combo" from the kind and the 1-based slot.
    static QComboBox *combo(CShop &dialog, const char *kind, int slot)
    {
        return find<QComboBox>(dialog, (kind + std::to_string(slot) + "Combo").c_str());
    }
};

TEST_F(ShopEditorTest, ListsTheShopsAndShowsSlots)
{
    openSample();
    CShop dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Shop Editor"));
    auto *list = find<QListWidget>(dialog, "shopList");
    ASSERT_EQ(list->count(), 28);
    EXPECT_EQ(list->item(27)->text(), QStringLiteral("Talvek Passage - Magic"));
    EXPECT_EQ(combo(dialog, "item", 1)->count(), 192);
    EXPECT_EQ(combo(dialog, "item", 1)->itemText(0), QStringLiteral("--none--"));
    EXPECT_EQ(combo(dialog, "price", 1)->count(), 64);
    EXPECT_EQ(combo(dialog, "item", 1)->currentText(), QStringLiteral("Potion"));
    // Buy shows the word of the slot's price entry (entry 0 for shop 0 slot 1 here). Sell shows
    // the item's own word: Potion is read at 0x38010 + 2 * 1.
    EXPECT_EQ(text(dialog, "buy1Edit"), QString::number(word(0x38190)));
    EXPECT_EQ(text(dialog, "sell1Edit"), QString::number(word(0x38010 + 2)));
}

TEST_F(ShopEditorTest, EmptySlotsHaveNoSellPriceAndCanBeMade)
{
    openSample();
    CShop dialog(context());
    selectRow(dialog, "shopList", 3); // slot 4 holds item byte 0
    EXPECT_EQ(combo(dialog, "item", 4)->currentText(), QStringLiteral("--none--"));
    // An empty slot's item byte is 0, so a sell price typed there would be written to item 0's
    // word at 0x38010.
    EXPECT_FALSE(find<QLineEdit>(dialog, "sell4Edit")->isEnabled()) << "its value would land on item id 0";
    const int itemZeroPrice = word(0x38010);
    click(dialog, "saveButton");
    // Save must leave slot 4's item byte at 0 and must not touch item 0's sell word.
    EXPECT_EQ(image.bytes()[shopAt(3) + 6], 0x00);
    EXPECT_EQ(word(0x38010), itemZeroPrice);

    // Index 0 is "--none--", so this empties slot 1. Saving then writes item byte 0 at the
    // record's first byte, and the sell word is still not written.
    choose(dialog, "item1Combo", 0); // the user empties slot 1
    EXPECT_FALSE(find<QLineEdit>(dialog, "sell1Edit")->isEnabled());
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[shopAt(3)], 0x00);
    EXPECT_EQ(word(0x38010), itemZeroPrice);
}

TEST_F(ShopEditorTest, PricesClampAndSharedEntriesReachOtherShops)
{
    openSample();
    CShop dialog(context());
    // Price entry of shop 0 slot 1; for example, code 0xC3 gives entry 3.
    const int entry = image.bytes()[shopAt(0) + 1] - 0xC0;
    // 70000 does not fit in 16 bits, so it is clamped to 65535 and stored as 0xFF 0xFF.
    type(dialog, "buy1Edit", QStringLiteral("70000"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x38190 + 2 * static_cast<std::size_t>(entry)], 0xFF);
    EXPECT_EQ(image.bytes()[0x38191 + 2 * static_cast<std::size_t>(entry)], 0xFF);
    // After Save the price combos are rebuilt, so the entry's text shows the new buy price.
    EXPECT_EQ(combo(dialog, "price", 1)->itemText(entry), QStringLiteral("65535")) << "the price lists are refilled";
    EXPECT_EQ(text(dialog, "buy1Edit"), QStringLiteral("65535"));
    // Shop 10 slot 1 uses the same price entry (40 entries are shared round the shops).
    selectRow(dialog, "shopList", 10);
    // Shop 10 slot 1 carries the same price code, so it reads the same table entry and shows the
    // saved 65535.
    EXPECT_EQ(image.bytes()[shopAt(10) + 1] - 0xC0, entry);
    EXPECT_EQ(text(dialog, "buy1Edit"), QStringLiteral("65535"));
    // Save writes the file as well as the image.
    EXPECT_EQ(savedFile(), image.bytes());
}

TEST_F(ShopEditorTest, ChangingAnItemResetsThatSlotsPriceOnly)
{
    openSample();
    CShop dialog(context());
    const auto before = image.bytes();
    type(dialog, "buy1Edit", QStringLiteral("77"));
    // Re-choosing the item already shown must not reset the price, or the typed 77 would be lost.
    choose(dialog, "item3Combo", combo(dialog, "item", 3)->currentIndex()); // the entry it already shows
    EXPECT_EQ(text(dialog, "buy1Edit"), QStringLiteral("77")) << "nothing reset, no typing lost";
    EXPECT_EQ(combo(dialog, "price", 3)->currentIndex(), before[shopAt(0) + 5] - 0xC0);

    // Picking a different item resets only slot 3: its price goes to entry 0 and its sell field
    // shows item 10's word at 0x38010 + 20. Slot 1 keeps the typed 77.
    choose(dialog, "item3Combo", 10);
    EXPECT_EQ(combo(dialog, "price", 3)->currentIndex(), 0);
    EXPECT_EQ(text(dialog, "buy3Edit"), QString::number(word(0x38190)));
    EXPECT_EQ(text(dialog, "sell3Edit"), QString::number(word(0x38010 + 20)));
    EXPECT_EQ(combo(dialog, "price", 1)->currentIndex(), before[shopAt(0) + 1] - 0xC0);
    EXPECT_EQ(text(dialog, "buy1Edit"), QStringLiteral("77"));
    click(dialog, "saveButton");
    // Slot 3 is saved with item byte 10 and price code 0xC0, which is entry 0. Every other price
    // code keeps its old value.
    EXPECT_EQ(image.bytes()[shopAt(0) + 4], 10);
    EXPECT_EQ(image.bytes()[shopAt(0) + 5], 0xC0);
    for (std::size_t price : {1u, 3u, 7u})
        EXPECT_EQ(image.bytes()[shopAt(0) + price], before[shopAt(0) + price]);
    // The typed 77 lands in the word of slot 1's price entry.
    EXPECT_EQ(word(0x38190 + 2 * static_cast<std::size_t>(before[shopAt(0) + 1] - 0xC0)), 77);
}

TEST_F(ShopEditorTest, PickingAPriceWithoutTypingLeavesItUnchanged)
{
    openSample();
    CShop dialog(context());
    // Entry 5 gives price code 0xC5, and its buy word sits at 0x38190 + 2 * 5.
    choose(dialog, "price1Combo", 5);
    EXPECT_EQ(text(dialog, "buy1Edit"), QString::number(word(0x38190 + 10)));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[shopAt(0) + 1], 0xC5);
    // Nothing was typed, so the entry's word still equals the sample's.
    EXPECT_EQ(word(0x38190 + 10), test::sampleBytes()[0x38190 + 10] | (test::sampleBytes()[0x38191 + 10] << 8));
}

TEST_F(ShopEditorTest, LaterSlotWinsAndUnlistedBytesAreKept)
{
    openSample();
    CShop dialog(context());
    // Shop 4's slot 3 item byte 0xC3 matches no combo entry, so the combo shows index -1.
    selectRow(dialog, "shopList", 4); // slot 3's item byte 0xC3 has no entry
    EXPECT_EQ(combo(dialog, "item", 3)->currentIndex(), -1);
    // Slots 1 and 2 now share entry 7, whose word is at 0x38190 + 14.
    choose(dialog, "price1Combo", 7);
    choose(dialog, "price2Combo", 7);
    type(dialog, "buy1Edit", QStringLiteral("100"));
    type(dialog, "buy2Edit", QStringLiteral("200"));
    click(dialog, "saveButton");
    // Slot 2 is written after slot 1, so its 200 overwrites slot 1's 100.
    EXPECT_EQ(word(0x38190 + 14), 200);
    // An item byte with no combo entry is written back unchanged.
    EXPECT_EQ(image.bytes()[shopAt(4) + 4], 0xC3);

    // Price code 0x20 lies below 0xC0, so it names no entry.
    selectRow(dialog, "shopList", 5); // slot 2's price code 0x20 names no price
    EXPECT_EQ(combo(dialog, "price", 2)->currentIndex(), -1);
    const auto before = image.bytes();
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[shopAt(5) + 3], 0x20);
    // The whole buy table is unchanged: 0x38210 - 0x38190 = 128 bytes, which is the 64 two-byte
    // entries of the price combo.
    EXPECT_EQ(std::vector<std::uint8_t>(image.bytes().begin() + 0x38190, image.bytes().begin() + 0x38210),
              std::vector<std::uint8_t>(before.begin() + 0x38190, before.begin() + 0x38210));
}

TEST_F(ShopEditorTest, ComboImageOffsets)
{
    // In the Combo sample, the same data sits 0x40000 further into the image.
    openSample(SampleKind::Combo);
    CShop dialog(context());
    type(dialog, "sell1Edit", QStringLiteral("9"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x40000 + 0x38010 + 2], 9);
}

} // namespace
} // namespace talvek
