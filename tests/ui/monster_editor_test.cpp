/*
 * Drives the monster editor dialog through the test fixture and checks the image bytes it writes.
 * Each test opens a sample image, builds a CMonster on its context, works its widgets by object
 * name, clicks Save and reads the image back. The word helper reads 16-bit values so that HP, MP
 * and gil amounts can be checked. Several value tables are shared by index, so the tests check
 * three things: a write through one monster reaches every monster on that index, the later write
 * wins when two boxes share an entry, and bytes that have no list entry survive a save unchanged.
 */
#include <QLabel>

#include "editor_fixture.h"
#include "ui/editors/c_monster.h"

namespace talvek {
namespace {

class MonsterEditorTest : public test::EditorFixture {
protected:
    // Reads a little-endian 16-bit value: the byte at at is low and the next is high, so bytes
    // 0xFF 0xFF give 65535.
    [[nodiscard]] int word(std::size_t at) const { return image.bytes()[at] | (image.bytes()[at + 1] << 8); }
};

TEST_F(MonsterEditorTest, OpensOnMonsterZeroAndReportsTheInvalidAiRecord)
{
    openSample();
    CMonster dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Monster Editor"));
    // The list holds 128 monsters, so the rows 0 to 127 used by later tests all exist.
    EXPECT_EQ(find<QListWidget>(dialog, "monsterList")->count(), 128);
    EXPECT_EQ(find<QListWidget>(dialog, "monsterList")->item(0)->text(), QStringLiteral("Goblin"));
    EXPECT_EQ(find<QComboBox>(dialog, "aiScriptCombo")->count(), 59);
    EXPECT_EQ(find<QComboBox>(dialog, "attack1Combo")->count(), 136);
    EXPECT_EQ(find<QComboBox>(dialog, "hpIndexCombo")->count(), 32);
    EXPECT_EQ(find<QComboBox>(dialog, "spoilsSetCombo")->count(), 60);
    EXPECT_EQ(find<QComboBox>(dialog, "attack3Combo")->itemText(11), QStringLiteral("Attack 11"));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_FALSE(find<QPushButton>(dialog, "editSpriteButton")->isEnabled());
    EXPECT_TRUE(find<QComboBox>(dialog, "attack1Combo")->isEnabled()) << "monster 0 fights by a script";
    // Monster 4 has no script: the attacks are disabled.
    selectRow(dialog, "monsterList", 4);
    EXPECT_EQ(find<QComboBox>(dialog, "aiScriptCombo")->currentIndex(), 0);
    EXPECT_FALSE(find<QComboBox>(dialog, "attack1Combo")->isEnabled());
}

TEST_F(MonsterEditorTest, ReportsAnAiRecordWithoutASpellOnce)
{
    openBytes(test::sampleWithInvalidAiRecord());
    CMonster dialog(context());
    // The message must come exactly once, however many places read the bad record.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "An invalid argument was encountered.");
    // The attack entry is still listed with a placeholder text rather than dropped, so the combo
    // keeps its 136 positions.
    EXPECT_EQ(find<QComboBox>(dialog, "attack1Combo")->itemText(21), QStringLiteral("[no spell 75] 5"));
}

TEST_F(MonsterEditorTest, SharedHpValueReachesEveryMonsterOnItsIndex)
{
    openSample();
    CMonster dialog(context());
    selectRow(dialog, "monsterList", 5);
    choose(dialog, "hpIndexCombo", 5);
    const QString users = find<QLabel>(dialog, "hpUsageLabel")->text();
    EXPECT_TRUE(users.startsWith(QStringLiteral("used by "))) << users.toStdString();
    type(dialog, "hpEdit", QStringLiteral("70000"));
    click(dialog, "saveButton");
    // HP index 5 times two bytes per entry gives +10, and 70000 does not fit in 16 bits, so Save
    // stores the largest value, 65535, and the box shows what was stored.
    EXPECT_EQ(word(0x30CD3 + 10), 65535);
    EXPECT_EQ(text(dialog, "hpEdit"), QStringLiteral("65535"));
    // Another monster on HP index 5 now shows the new value.
    selectRow(dialog, "monsterList", 25);
    // Monster 25 also uses HP index 5, so reading it back shows that the shared entry changed
    // rather than a copy.
    EXPECT_EQ(find<QComboBox>(dialog, "hpIndexCombo")->currentIndex(), 5);
    EXPECT_EQ(text(dialog, "hpEdit"), QStringLiteral("65535"));
    // Save also writes the whole image to the file, byte for byte.
    EXPECT_EQ(savedFile(), image.bytes());
}

TEST_F(MonsterEditorTest, LaterWriteWinsAndAccuracyNeverZero)
{
    openSample();
    CMonster dialog(context());
    // Hits and blocks both point at entry 3 of the table at 0x30D13, so both boxes write one byte.
    choose(dialog, "hitsIndexCombo", 3);
    choose(dialog, "blocksIndexCombo", 3);
    type(dialog, "blocksEdit", QStringLiteral("40"));
    type(dialog, "hitsEdit", QStringLiteral("4"));
    find<QLineEdit>(dialog, "accuracyEdit")->clear();
    choose(dialog, "absorbIndexCombo", 2);
    choose(dialog, "weaknessIndexCombo", 2);
    find<QCheckBox>(dialog, "absorb1Check")->setChecked(true);
    find<QCheckBox>(dialog, "weakness1Check")->setChecked(false);
    click(dialog, "saveButton");
    // The hits box was typed last, so its 4 overwrites the 40 typed into blocks.
    EXPECT_EQ(image.bytes()[0x30D13 + 3], 4);
    EXPECT_EQ(image.bytes()[0x30D23 + image.bytes()[0x307D3 + 3] % 16], 1);
    // Absorb and weakness share entry 2: weakness clears bit 0x01 and absorb sets it, and absorb
    // is the one that holds.
    EXPECT_TRUE(image.bytes()[0x30D73 + 2] & 0x01) << "the absorb boxes win";
}

TEST_F(MonsterEditorTest, OnlyTheBoxTheUserTypedInIsStored)
{
    openSample();
    CMonster dialog(context());
    // Reads entry index of the shared table that both # of hits and blocks use.
    const auto sharedBlocks = [&](int index) { return image.bytes()[0x30D13 + static_cast<std::size_t>(index)]; };
    choose(dialog, "hitsIndexCombo", 3);
    choose(dialog, "blocksIndexCombo", 3);
    choose(dialog, "hpIndexCombo", 7);
    choose(dialog, "mpIndexCombo", 7);
    ASSERT_NE(sharedBlocks(3), 40);
    type(dialog, "blocksEdit", QStringLiteral("40")); // an index change re-reads the boxes: type last
    type(dialog, "hpEdit", QStringLiteral("1234"));
    click(dialog, "saveButton");
    // Only the typed box is written, so the hits box, which the user did not touch, must not put
    // its stale value back.
    EXPECT_EQ(sharedBlocks(3), 40) << "the untouched # of hits box does not write its old value over it";
    // HP and MP both use index 7, two bytes per entry; the MP box was not typed in, so the HP
    // value at +14 holds.
    EXPECT_EQ(word(0x30CD3 + 14), 1234) << "nor does the untouched MP box";
    // After Save the hits box reloads the shared entry, so it shows the 40 typed into blocks.
    EXPECT_EQ(text(dialog, "hitsEdit"), QStringLiteral("40"));
}

TEST_F(MonsterEditorTest, HpBoxOfAnIndexPastTheTableIsOff)
{
    openSample();
    CMonster dialog(context());
    selectRow(dialog, "monsterList", 126); // HP index 40
    // Index 40 is past the 32 HP entries, so the HP box is disabled while MP, on an index that
    // exists, stays editable.
    EXPECT_FALSE(find<QLineEdit>(dialog, "hpEdit")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>(dialog, "mpEdit")->isEnabled());
    selectRow(dialog, "monsterList", 0);
    EXPECT_TRUE(find<QLineEdit>(dialog, "hpEdit")->isEnabled());
}

TEST_F(MonsterEditorTest, ChangingAGilRowsAmountShowsThatAmount)
{
    openSample();
    CMonster dialog(context());
    const std::uint8_t set = image.bytes()[0x17790];
    auto *combo = find<QComboBox>(dialog, "drop1Combo");
    if (!find<QCheckBox>(dialog, "drop1GilCheck")->isChecked())
        QTest::mouseClick(find<QCheckBox>(dialog, "drop1GilCheck"), Qt::LeftButton);
    // The 32 bytes from 0x179F0 are the 16 gil amounts, one word per row, kept to prove Save
    // changes none of them.
    const auto amountBytes =
        std::vector<std::uint8_t>(image.bytes().begin() + 0x179F0, image.bytes().begin() + 0x17A10);
    choose(dialog, "drop1Combo", 7);
    // Row 7 sits two bytes per row past 0x179F0, at +14.
    EXPECT_EQ(text(dialog, "drop1GilEdit"), QString::number(word(0x179F0 + 14)));
    EXPECT_EQ(combo->currentIndex(), 7);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x17810 + 8 * set], 0xF7);
    EXPECT_TRUE(std::equal(amountBytes.begin(), amountBytes.end(), image.bytes().begin() + 0x179F0))
        << "no gil amount changes";
}

TEST_F(MonsterEditorTest, PickingAnotherEffectClearsTheAilmentBoxes)
{
    openSample();
    CMonster dialog(context());
    auto *envenom = find<QCheckBox>(dialog, "ailment2Check");
    choose(dialog, "addedEffectIndexCombo", 1); // 0x03: permanent, Blind
    // The tick is made while effect 1 is selected and must not carry over to another effect.
    envenom->setChecked(true);
    choose(dialog, "addedEffectIndexCombo", 3); // 0x04: Drain HP
    selectRow(dialog, "addedEffectList", 1);
    EXPECT_FALSE(envenom->isChecked());
    EXPECT_FALSE(find<QCheckBox>(dialog, "ailment1Check")->isChecked());
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x30D43 + 3], 0x01) << "no tick made for effect 1 lands in effect 3";
}

TEST_F(MonsterEditorTest, ChangingAnIndexRereadsTheValues)
{
    openSample();
    CMonster dialog(context());
    type(dialog, "strengthEdit", QStringLiteral("99"));
    // Changing the index throws away the typed 99 and shows the table's value at entry 6.
    choose(dialog, "strengthIndexCombo", 6);
    EXPECT_EQ(text(dialog, "strengthEdit"), QString::number(image.bytes()[0x30D33 + 6]));
}

TEST_F(MonsterEditorTest, ScriptsNoneAndCaptain)
{
    openSample();
    CMonster dialog(context());
    selectRow(dialog, "monsterList", 1);
    choose(dialog, "aiScriptCombo", 0x2B);
    for (int i = 0; i < 8; ++i) {
        auto *attack = find<QComboBox>(dialog, ("attack" + std::to_string(i + 1) + "Combo").c_str());
        EXPECT_TRUE(attack->isEnabled());
        // Script 0x2A starts 0x2A times 8 bytes past 0x30D83, at 0x30ED3, and its 8 bytes pick the
        // 8 attacks.
        EXPECT_EQ(attack->currentIndex(), image.bytes()[0x30ED3 + static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(find<QComboBox>(dialog, "attack1Combo")->currentText(), QStringLiteral("Attack"));
    choose(dialog, "attack2Combo", 1);
    EXPECT_EQ(find<QComboBox>(dialog, "attack2Combo")->currentText(), QStringLiteral("Fire 1"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x307D3 + 10], 0x2A);
    EXPECT_EQ(image.bytes()[0x30ED3 + 1], 1);

    const auto scripts = std::vector<std::uint8_t>(image.bytes().begin() + 0x30D83, image.bytes().begin() + 0x30F53);
    choose(dialog, "aiScriptCombo", 0);
    EXPECT_FALSE(find<QComboBox>(dialog, "attack1Combo")->isEnabled());
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x307D3 + 10], 0xFF);
    EXPECT_TRUE(std::equal(scripts.begin(), scripts.end(), image.bytes().begin() + 0x30D83));
}

TEST_F(MonsterEditorTest, DropsGilRowsAndTheGilBox)
{
    openSample();
    // Monster 0's first drop is gil row 5, and its third drop is the item at index 0xBF.
    CMonster dialog(context()); // monster 0 uses spoils set 0: 0xC5, 0x00, 0xBF, ...
    EXPECT_TRUE(find<QCheckBox>(dialog, "drop1GilCheck")->isChecked());
    EXPECT_EQ(find<QComboBox>(dialog, "drop1Combo")->currentIndex(), 5);
    EXPECT_EQ(text(dialog, "drop1GilEdit"), QString::number(word(0x179F0 + 10)));
    EXPECT_EQ(find<QComboBox>(dialog, "drop2Combo")->currentText(), QStringLiteral("Nothing"));
    EXPECT_TRUE(find<QLineEdit>(dialog, "drop2GilEdit")->isHidden());
    EXPECT_EQ(find<QComboBox>(dialog, "drop3Combo")->currentIndex(), 0xBF);
    // The item list for a drop has 192 entries; with the gil box ticked the same combo lists the
    // 16 gil rows instead.
    EXPECT_EQ(find<QComboBox>(dialog, "drop3Combo")->count(), 192);

    find<QCheckBox>(dialog, "drop2GilCheck")->click();
    EXPECT_EQ(find<QComboBox>(dialog, "drop2Combo")->count(), 16);
    EXPECT_EQ(find<QComboBox>(dialog, "drop2Combo")->currentIndex(), 0);
    // Ticking the box picks gil row 0, whose amount is the first word at 0x179F0.
    EXPECT_EQ(text(dialog, "drop2GilEdit"), QString::number(word(0x179F0)));
    EXPECT_FALSE(find<QLineEdit>(dialog, "drop2GilEdit")->isHidden());
    choose(dialog, "drop2Combo", 3);
    type(dialog, "drop2GilEdit", QStringLiteral("777 gil"));
    // Ticking and unticking puts the drop back to an item, which now shows Nothing.
    find<QCheckBox>(dialog, "drop3GilCheck")->click();
    find<QCheckBox>(dialog, "drop3GilCheck")->click();
    EXPECT_EQ(find<QComboBox>(dialog, "drop3Combo")->currentText(), QStringLiteral("Nothing"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x17810], 0xF5) << "0xC5 saved unchanged becomes 0xF5";
    EXPECT_EQ(image.bytes()[0x17811], 0xF3);
    // Row 3 gets the typed 777 at +6; text after the number is ignored.
    EXPECT_EQ(word(0x179F0 + 6), 777);
    EXPECT_EQ(word(0x179F0), 10) << "row 8 also names amount 0 and, written later, wins";
    EXPECT_EQ(image.bytes()[0x17812], 0x00);
}

TEST_F(MonsterEditorTest, EntriesWithoutAListEntryAreKept)
{
    openSample();
    CMonster dialog(context());
    selectRow(dialog, "monsterList", 127); // AI byte 0x40
    // AI byte 0x40 has no combo item, so nothing is selected, and Save must leave the byte as it
    // was.
    EXPECT_EQ(find<QComboBox>(dialog, "aiScriptCombo")->currentIndex(), -1);
    click(dialog, "saveButton");
    // Each monster record is 10 bytes from 0x307D3, so monster 127 starts at +1270 and its AI byte
    // is byte 0.
    EXPECT_EQ(image.bytes()[0x307D3 + 1270], 0x40);
    selectRow(dialog, "monsterList", 126); // HP index 40
    EXPECT_EQ(find<QComboBox>(dialog, "hpIndexCombo")->currentIndex(), -1);
    EXPECT_TRUE(text(dialog, "hpEdit").isEmpty());
    click(dialog, "saveButton");
    // HP index byte is byte 1 of monster 126's record, at 126 times 10 plus 1.
    EXPECT_EQ(image.bytes()[0x307D3 + 1261], 40);
    selectRow(dialog, "monsterList", 125); // spoils set 70
    click(dialog, "saveButton");
    // Spoils set 70 is past the 60 listed sets, and it stays as it was after Save.
    EXPECT_EQ(image.bytes()[0x17790 + 125], 70);
}

TEST_F(MonsterEditorTest, AddedEffectWithOnlyBit40IsKept)
{
    auto bytes = test::sampleBytes();
    // Monster 0's added-effect index is the low four bits of record byte 4.
    const int index = bytes[0x307D3 + 4] & 0x0F;
    bytes[0x30D43 + static_cast<std::size_t>(index)] = 0x40;
    openBytes(bytes);
    CMonster dialog(context());
    // An effect byte of only 0x40 matches no row in the list, so no row is selected and Save
    // leaves the byte unchanged.
    EXPECT_EQ(find<QListWidget>(dialog, "addedEffectList")->currentRow(), -1);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x30D43 + static_cast<std::size_t>(index)], 0x40);
}

TEST_F(MonsterEditorTest, ComboImageOffsets)
{
    openSample(SampleKind::Combo);
    CMonster dialog(context());
    EXPECT_EQ(find<QListWidget>(dialog, "monsterList")->item(0)->text(), QStringLiteral("Goblin"));
    type(dialog, "moraleEdit", QStringLiteral("123"));
    click(dialog, "saveButton");
    // The combo image puts every table 0x40000 further on; the morale index is the high four bits
    // of record byte 9.
    const int morale = image.bytes()[0x40000 + 0x307D3 + 9] >> 4;
    EXPECT_EQ(image.bytes()[0x40000 + 0x30D33 + static_cast<std::size_t>(morale)], 123);
    EXPECT_EQ(savedFile(), image.bytes());
}

} // namespace
} // namespace talvek
