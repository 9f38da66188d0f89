#include <QAbstractItemView>
#include <QLabel>

#include "core/records/monster_record.h"
#include "editor_fixture.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"

// A value many records share says how many share it, counted on the choices on screen, and every
// "Index N" entry shows the value behind it.
namespace talvek {
namespace {

class SharedValuesTest : public test::EditorFixture {
protected:
    [[nodiscard]] int word(std::size_t at) const { return image.bytes()[at] | (image.bytes()[at + 1] << 8); }
    static QString label(QWidget &dialog, const char *name) { return find<QLabel>(dialog, name)->text(); }
    static QString usedBy(int users) { return QStringLiteral("used by %1").arg(users); }
    static QString tipOf(QWidget &dialog, const char *comboName, int entry)
    {
        return find<QComboBox>(dialog, comboName)->itemData(entry, Qt::ToolTipRole).toString();
    }

    // Shop slots (28 shops of four item/price byte pairs at 0x3861D) whose byte at `half` is `value`.
    [[nodiscard]] int shopSlotsWith(int half, std::uint8_t value) const
    {
        int matching = 0;
        for (int pair = 0; pair < 28 * 4; ++pair)
            matching += image.bytes()[0x3861D + 2 * pair + half] == value;
        return matching;
    }
};

TEST_F(SharedValuesTest, ShopPricesCountTheSlotsThatShareThem)
{
    openSample();
    CShop dialog(context());
    const std::uint8_t item = image.bytes()[0x3861D];
    const std::uint8_t price = image.bytes()[0x3861D + 1];
    EXPECT_EQ(label(dialog, "buy1UsageLabel"), usedBy(shopSlotsWith(1, price)));
    EXPECT_EQ(label(dialog, "sell1UsageLabel"), usedBy(shopSlotsWith(0, item)));

    // Slot 1 moved to another price and item counts there before it is saved, and no longer here.
    const int otherPrice = (price - 0xC0 + 1) % 64;
    const int otherItem = item % 191 + 1;
    choose(dialog, "price1Combo", otherPrice);
    choose(dialog, "item1Combo", otherItem);
    choose(dialog, "price1Combo", otherPrice); // a new item starts at the first price
    EXPECT_EQ(label(dialog, "buy1UsageLabel"),
              usedBy(shopSlotsWith(1, static_cast<std::uint8_t>(0xC0 + otherPrice)) + 1));
    EXPECT_EQ(label(dialog, "sell1UsageLabel"), usedBy(shopSlotsWith(0, static_cast<std::uint8_t>(otherItem)) + 1));

    choose(dialog, "item1Combo", 0);
    EXPECT_EQ(label(dialog, "sell1UsageLabel"), QString()) << "an empty slot sells nothing";
}

TEST_F(SharedValuesTest, MonsterGilAmountsAndIndexesCountTheChoiceOnScreen)
{
    openSample();
    CMonster dialog(context());
    // Drops of the 60 spoils sets at 0x17810 that name gil amount 0 (bytes 0xC0 to 0xFF, low nibble).
    int gilZeroDrops = 0;
    for (std::size_t at = 0x17810; at < 0x17810 + 60 * 8; ++at)
        gilZeroDrops += image.bytes()[at] >= 0xC0 && (image.bytes()[at] & 0x0F) == 0;
    int row = 1;
    while (row <= 8 && find<QCheckBox>(dialog, ("drop" + std::to_string(row) + "GilCheck").c_str())->isChecked())
        ++row;
    ASSERT_LE(row, 8) << "the sample's first monster drops an item";
    const std::string name = "drop" + std::to_string(row);
    EXPECT_EQ(label(dialog, (name + "UsageLabel").c_str()), QString()) << "an item drop shares no gil amount";
    find<QCheckBox>(dialog, (name + "GilCheck").c_str())->click();
    EXPECT_EQ(label(dialog, (name + "UsageLabel").c_str()), usedBy(gilZeroDrops + 1));

    // Hits, blocks and mag.def share one table: the monster on a fresh entry counts there once.
    auto *hits = find<QComboBox>(dialog, "hitsIndexCombo");
    int fresh = 0;
    while (fresh < 16 && monster::usersOf(image, monster::Table::HitsBlocksMagDef, fresh) > 0)
        ++fresh;
    if (fresh < 16 && hits->currentIndex() != fresh) {
        choose(dialog, "hitsIndexCombo", fresh);
        EXPECT_EQ(label(dialog, "hitsUsageLabel"), usedBy(1));
    }
    choose(dialog, "blocksIndexCombo", hits->currentIndex());
    EXPECT_EQ(label(dialog, "blocksUsageLabel"), label(dialog, "hitsUsageLabel"));
}

TEST_F(SharedValuesTest, IndexEntriesShowTheirValues)
{
    openSample();
    CMonster monsters(context());
    EXPECT_EQ(tipOf(monsters, "hpIndexCombo", 5), QStringLiteral("Index 5: %1").arg(word(0x30CD3 + 10)));
    EXPECT_EQ(tipOf(monsters, "mpIndexCombo", 31), QStringLiteral("Index 31: %1").arg(word(0x30CD3 + 62)));
    EXPECT_EQ(tipOf(monsters, "moraleIndexCombo", 2), QStringLiteral("Index 2: %1").arg(image.bytes()[0x30D33 + 2]));
    const std::uint8_t race = image.bytes()[0x30D53 + 4];
    const QString raceTip = tipOf(monsters, "raceIndexCombo", 4);
    EXPECT_EQ(raceTip.contains(QStringLiteral("Air")), (race & 0x01) != 0) << raceTip.toStdString();
    EXPECT_EQ(raceTip.contains(QStringLiteral("Undead")), (race & 0x80) != 0) << raceTip.toStdString();
    EXPECT_EQ(tipOf(monsters, "spoilsSetCombo", 0).count(QStringLiteral(", ")), 7) << "eight drops";

    // A saved value shows at once behind its index.
    choose(monsters, "hpIndexCombo", 5);
    type(monsters, "hpEdit", QStringLiteral("1234"));
    click(monsters, "saveButton");
    EXPECT_EQ(tipOf(monsters, "hpIndexCombo", 5), QStringLiteral("Index 5: 1234"));

    CFormation formations(context());
    auto *enemy = find<QComboBox>(formations, "enemy1Combo");
    const QString firstMonster = enemy->itemText(image.bytes()[0x2CAB0] == 0xFF ? 0 : image.bytes()[0x2CAB0] + 1);
    EXPECT_TRUE(tipOf(formations, "monsterSetCombo", 0)
                    .startsWith(QStringLiteral("Index 0: ") + firstMonster + QStringLiteral(",")));
    const std::uint8_t count = image.bytes()[0x2CBB0];
    EXPECT_TRUE(tipOf(formations, "quantitySetCombo", 0)
                    .startsWith(QStringLiteral("Index 0: %1-%2,").arg(count & 0x0F).arg(count >> 4)));
}

TEST_F(SharedValuesTest, FormationSetsCountTheChoiceOnScreen)
{
    openSample();
    CFormation dialog(context());
    const int stored = image.bytes()[0x2C630 + 5];
    int usersOfNext = 0;
    for (int f = 0; f < 128; ++f)
        usersOfNext += image.bytes()[0x2C630 + 8 * f + 5] == (stored + 1) % 64;
    choose(dialog, "monsterSetCombo", (stored + 1) % 64);
    EXPECT_EQ(label(dialog, "monsterSetUsageLabel"), usedBy(usersOfNext + 1));
}

// A Save that changes a shared entry names the other records it changes and asks first; No writes nothing and
// keeps the typing. The setting turns the question off.
TEST_F(SharedValuesTest, ASaveOfASharedEntryNamesTheOtherRecordsAndAsks)
{
    openSample();
    saves.askSharedChanges = true;
    CShop dialog(context());
    const std::uint8_t price = image.bytes()[0x3861D + 1];
    ASSERT_GT(shopSlotsWith(1, price), 1) << "the sample shares the first slot's buy price";
    type(dialog, "buy1Edit", QStringLiteral("250"));
    services.yesNoAnswers = {false};
    click(dialog, "saveButton");
    ASSERT_EQ(services.questions.size(), 1u);
    const std::string question = services.questions[0].text;
    EXPECT_EQ(question.rfind("Buy price entry " + std::to_string(price - 0xC0) + " is also used by Shop ", 0), 0u)
        << question;
    EXPECT_TRUE(question.ends_with("Change it for all of them?")) << question;
    EXPECT_EQ(savedFile(), test::sampleBytes());
    EXPECT_EQ(image.bytes(), test::sampleBytes());
    EXPECT_EQ(text(dialog, "buy1Edit"), QStringLiteral("250")) << "the typing stays";

    services.yesNoAnswers = {true};
    click(dialog, "saveButton");
    EXPECT_EQ(word(0x38190 + 2 * (price - 0xC0)), 250);
    EXPECT_EQ(savedFile(), image.bytes());

    // Turned off, the next shared change is saved without a word; an unshared one never asks.
    saves.askSharedChanges = false;
    type(dialog, "buy1Edit", QStringLiteral("260"));
    click(dialog, "saveButton");
    EXPECT_EQ(services.questions.size(), 2u);
    EXPECT_EQ(word(0x38190 + 2 * (price - 0xC0)), 260);
}

// The rules a Save applies to untouched values (a gil drop byte 0xC5 saved as 0xF5) change shared bytes
// without the user changing anything: no question then.
TEST_F(SharedValuesTest, AnUntouchedSaveAsksNothingThoughItNormalisesASharedEntry)
{
    auto bytes = test::sampleBytes();
    const int set = bytes[0x17790]; // monster 0's spoils set, shared with monster 1
    ASSERT_LT(set, 60);
    bytes[0x17790 + 1] = static_cast<std::uint8_t>(set);
    bytes[static_cast<std::size_t>(0x17810 + 8 * set)] = 0xC5;
    openBytes(bytes);
    saves.askSharedChanges = true;
    CMonster dialog(context());
    click(dialog, "saveButton");
    EXPECT_TRUE(services.questions.empty()) << services.questions.front().text;
    EXPECT_EQ(savedFile()[static_cast<std::size_t>(0x17810 + 8 * set)], 0xF5) << "normalised, as the README lists";
}

// The open list of an "Index N" drop-down shows each entry's value and use, and marks the free ones.
TEST_F(SharedValuesTest, IndexDropDownsShowValueAndUseAndMarkUnusedEntries)
{
    auto bytes = test::sampleBytes();
    for (int m = 0; m < 128; ++m)
        if (bytes[static_cast<std::size_t>(0x307D3 + 10 * m + 1)] == 31
            || bytes[static_cast<std::size_t>(0x307D3 + 10 * m + 2)] == 31)
            bytes[static_cast<std::size_t>(0x307D3 + 10 * m + 1)] =
                bytes[static_cast<std::size_t>(0x307D3 + 10 * m + 2)] = 0;
    openBytes(bytes);
    CMonster dialog(context());
    auto *hp = find<QComboBox>(dialog, "hpIndexCombo");
    const auto described = [hp](int entry) {
        return hp->view()->model()->index(entry, 0).data(Qt::UserRole + 17).toString();
    };
    const int users = monster::usersOf(image, monster::Table::HpMp, 0);
    EXPECT_EQ(described(0), QStringLiteral("Index 0  (%1, used by %2)").arg(word(0x30CD3)).arg(users));
    EXPECT_EQ(described(31), QStringLiteral("Index 31  (%1, Unused)").arg(word(0x30CD3 + 62)));
    EXPECT_EQ(hp->itemText(31), QStringLiteral("Index 31")) << "the closed drop-down keeps its Index N label";
    EXPECT_GT(hp->view()->minimumWidth(), hp->fontMetrics().horizontalAdvance(described(0)));
}

} // namespace
} // namespace talvek
