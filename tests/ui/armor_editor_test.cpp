/*
 * Drives the armor editor dialog through its named widgets, on a sample ROM written to a temporary
 * file. It checks the list shown, how Save clamps, encodes and writes each field to both the image
 * buffer and the file, and what selecting another row, Exit, an unlisted stat boost, the
 * magic-power warning and a read-only file do. Armor records are six bytes long from 0x30010, so
 * record r starts at 0x30010 + 6 * r.
 */
#include <filesystem>

#include "editor_fixture.h"
#include "ui/editors/c_armor.h"

namespace talvek {
namespace {

class ArmorEditorTest : public test::EditorFixture {};

TEST_F(ArmorEditorTest, ListsUnequippedAndTheFortyNames)
{
    openSample();
    CArmor dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Armor Editor"));
    auto *list = find<QListWidget>(dialog, "armorList");
    // Row 0 is the Unequipped entry, so the 40 armors take rows 1 to 40, and the dialog opens on
    // row 0.
    ASSERT_EQ(list->count(), 41);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Unequipped"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Leather Helm"));
    EXPECT_EQ(list->item(40)->text(), QStringLiteral("Dragon Gloves"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(find<QComboBox>(dialog, "statBoostCombo")->count(), 7);
}

TEST_F(ArmorEditorTest, SaveClampsStoresWritesTheFileAndShowsAgain)
{
    openSample();
    CArmor dialog(context());
    selectRow(dialog, "armorList", 40);
    type(dialog, "defenseEdit", QStringLiteral("300"));
    find<QLineEdit>(dialog, "evadePenaltyEdit")->setText({});
    type(dialog, "intSoulPenaltyEdit", QStringLiteral("12"));
    type(dialog, "magicDefenseEdit", QStringLiteral("7"));
    choose(dialog, "statBoostCombo", 3);
    click(dialog, "saveButton");

    // Record 40 starts at 0x30010 + 6 * 40 = 0x30100. Bytes 0, 1, 2, 4 and 5 hold defense, evade
    // penalty, int/soul penalty, stat boost and magic defense, and stat boost choice 3 is stored
    // as 0x02.
    const std::size_t at = 0x30100;
    // 300 clamps to 255, and after Save the box shows the clamped value, not what was typed.
    EXPECT_EQ(image.bytes()[at + 0], 255);
    EXPECT_EQ(image.bytes()[at + 1], 0) << "an empty box stores 0";
    EXPECT_EQ(image.bytes()[at + 2], 12);
    EXPECT_EQ(image.bytes()[at + 4], 0x02);
    EXPECT_EQ(image.bytes()[at + 5], 7);
    EXPECT_EQ(text(dialog, "defenseEdit"), QStringLiteral("255"));
    EXPECT_EQ(text(dialog, "evadePenaltyEdit"), QStringLiteral("0"));
    EXPECT_EQ(savedFile(), image.bytes());
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ArmorEditorTest, DigitsOnlyInTheNumberBoxes)
{
    openSample();
    CArmor dialog(context());
    // The number boxes drop every non-digit keystroke, the minus sign included, so 4x-2 becomes
    // 42.
    type(dialog, "defenseEdit", QStringLiteral("4x-2"));
    EXPECT_EQ(text(dialog, "defenseEdit"), QStringLiteral("42"));
}

TEST_F(ArmorEditorTest, ElementBoxesFollowByteThree)
{
    openSample();
    CArmor dialog(context());
    selectRow(dialog, "armorList", 38);
    // Record 38 has every element box ticked. Clearing all of them stores byte 3 as 0, and
    // lightning and ice together give 0x88, so each of those two boxes owns one bit.
    const char *boxes[] = {"dimensionCheck",  "fireCheck",   "mindCheck", "lightningCheck",
                           "instaDeathCheck", "poisonCheck", "bodyCheck", "iceCheck"};
    for (const char *box : boxes) {
        EXPECT_TRUE(find<QCheckBox>(dialog, box)->isChecked()) << box;
        find<QCheckBox>(dialog, box)->setChecked(false);
    }
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x30010 + 6 * 38 + 3], 0x00);

    find<QCheckBox>(dialog, "lightningCheck")->setChecked(true);
    find<QCheckBox>(dialog, "iceCheck")->setChecked(true);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x30010 + 6 * 38 + 3], 0x88);
}

TEST_F(ArmorEditorTest, MagicPowerWarnsOnEverySaveAndStillStores)
{
    openSample();
    CArmor dialog(context());
    selectRow(dialog, "armorList", 7);
    // Choice 6 is magic power. Every Save warns again rather than only the first, and the byte
    // 0x05 is still stored and written to the file.
    choose(dialog, "statBoostCombo", 6);
    click(dialog, "saveButton");
    click(dialog, "saveButton");
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].text,
              "Magic Power seems to have an error, and it could go either way. It'll either add 10 or subtract 10, "
              "and it's not reversable. Use at your own risk.");
    EXPECT_EQ(image.bytes()[0x30010 + 6 * 7 + 4], 0x05);
    EXPECT_EQ(savedFile(), image.bytes());
}

TEST_F(ArmorEditorTest, UnlistedStatBoostShowsNothingAndIsKept)
{
    openSample();
    CArmor dialog(context());
    selectRow(dialog, "armorList", 39);
    // Record 39's stat-boost byte 0x09 matches no choice, so the combo shows no selection, and
    // Save leaves the byte as it was.
    EXPECT_EQ(find<QComboBox>(dialog, "statBoostCombo")->currentIndex(), -1);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x30010 + 6 * 39 + 4], 0x09);
    EXPECT_EQ(image.bytes(), test::sampleBytes()) << "saving an untouched record changes nothing";
}

TEST_F(ArmorEditorTest, SelectingAnotherRowDiscardsEditsAndExitWritesNothing)
{
    openSample();
    const auto before = image.bytes();
    CArmor dialog(context());
    // Selecting row 6 and then row 5 reloads row 5 from the image, so the typed 99 is lost. Exit
    // then closes with Rejected and writes neither the buffer nor the file.
    selectRow(dialog, "armorList", 5);
    type(dialog, "defenseEdit", QStringLiteral("99"));
    selectRow(dialog, "armorList", 6);
    selectRow(dialog, "armorList", 5);
    EXPECT_EQ(text(dialog, "defenseEdit"), QString::number(before[0x30010 + 30]));
    type(dialog, "defenseEdit", QStringLiteral("99"));
    click(dialog, "exitButton");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(image.bytes(), before);
    EXPECT_EQ(savedFile(), before);
}

TEST_F(ArmorEditorTest, ComboImageRecordsMoveUp)
{
    openSample(SampleKind::Combo);
    CArmor dialog(context());
    EXPECT_EQ(find<QListWidget>(dialog, "armorList")->item(1)->text(), QStringLiteral("Leather Helm"));
    type(dialog, "defenseEdit", QStringLiteral("77"));
    click(dialog, "saveButton");
    // In the combo image the armor table sits 0x40000 further in, at 0x70010, and Save writes the
    // whole image to the file.
    EXPECT_EQ(image.bytes()[0x70010], 77);
    EXPECT_EQ(savedFile(), image.bytes()) << "the whole image, Final Fantasy 1 half included";
}

TEST_F(ArmorEditorTest, ReadOnlyRomKeepsTheBufferAndReports)
{
    openSample();
    // The ROM file is made read-only, so writing it fails after the edit has already reached the
    // buffer. One message reports it, and the file on disk stays the sample.
    std::filesystem::permissions(image.path(), std::filesystem::perms::owner_read);
    CArmor dialog(context());
    type(dialog, "defenseEdit", QStringLiteral("5"));
    click(dialog, "saveButton");
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "Unable to save to ROM.\n\nThe file is read-only.")
        << "the system's reason follows";
    EXPECT_EQ(image.bytes()[0x30010], 5) << "the buffer keeps the value";
    EXPECT_EQ(savedFile(), test::sampleBytes());
}

} // namespace
} // namespace talvek
