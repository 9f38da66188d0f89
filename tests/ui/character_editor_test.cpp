/*
 * Exercises the character editor dialog on sample ROMs. It covers the nine characters and the
 * sizes of their equipment and spell lists, how Save clamps each kind of field and encodes choices
 * into record bytes and gil, the hand rule between right and left weapons, the party-row rule, the
 * left-handed flag in byte 0, unlisted equipment, and the sprite button that opens the graphics
 * viewer. Each character has a 0x80-byte record reached through record(i), and the combo image
 * places everything 0x40000 further in.
 */
#include "editor_fixture.h"
#include <QGroupBox>

#include "core/graphics/viewer_pictures.h"
#include "ui/editors/c_character.h"
#include "ui/graphics/tile_canvas_view.h"

namespace talvek {
namespace {

class CharacterEditorTest : public test::EditorFixture {
protected:
    // Worked example: record(8) is 0xF90 + 8 * 0x80 = 0x1390.
    static constexpr std::size_t record(int i) { return 0xF90 + 0x80 * static_cast<std::size_t>(i); }
};

TEST_F(CharacterEditorTest, ShowsTheNineCharactersAndTheirLists)
{
    openSample();
    CCharacter dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Character Editor"));
    auto *list = find<QListWidget>(dialog, "characterList");
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Minh"));
    // The hand lists start with --unarmed--, and the spell lists start with --none--, which stands
    // for byte 0.
    EXPECT_EQ(find<QComboBox>(dialog, "rightHandCombo")->count(), 64);
    EXPECT_EQ(find<QComboBox>(dialog, "rightHandCombo")->itemText(0), QStringLiteral("--unarmed--"));
    EXPECT_EQ(find<QComboBox>(dialog, "headCombo")->count(), 11);
    EXPECT_EQ(find<QComboBox>(dialog, "bodyCombo")->count(), 21);
    EXPECT_EQ(find<QComboBox>(dialog, "gloveCombo")->count(), 11);
    EXPECT_EQ(find<QComboBox>(dialog, "belt1Combo")->count(), 192);
    EXPECT_EQ(find<QComboBox>(dialog, "spell16Combo")->count(), 41);

    // Character 0 is shown on open: its spell bytes 0xC0 and 0xE7 show as Fire and Dispel, and its
    // back-row box is ticked.
    EXPECT_EQ(text(dialog, "hpLeftEdit"), QStringLiteral("120"));
    EXPECT_EQ(text(dialog, "gilEdit"), QStringLiteral("123456"));
    EXPECT_EQ(find<QComboBox>(dialog, "spell1Combo")->currentText(), QStringLiteral("Fire")) << "0xC0";
    EXPECT_EQ(find<QComboBox>(dialog, "spell2Combo")->currentText(), QStringLiteral("Dispel")) << "0xE7";
    EXPECT_EQ(find<QComboBox>(dialog, "spell16Combo")->currentIndex(), 0) << "0 shows --none--";
    EXPECT_TRUE(find<QCheckBox>(dialog, "backRowCheck")->isChecked());
    EXPECT_EQ(find<QComboBox>(dialog, "headCombo")->currentText(), QStringLiteral("Leather Helm"));
}

TEST_F(CharacterEditorTest, EditSpriteOpensTheGraphicsViewerOnTheSpriteBlock)
{
    openSample(SampleKind::Combo);
    CCharacter dialog(context());
    selectRow(dialog, "characterList", 4);
    QString caption;
    QImage picture;
    // The viewer opens through the scripted services. The callback reads the group title and
    // picture of the open viewer, then rejects it so nothing is saved.
    services.onDialog = [&](QDialog &viewer) {
        caption = find<QGroupBox>(viewer, "pictureGroup")->title();
        picture = find<TileCanvasView>(viewer, "pictureView")->currentImage();
        return QDialog::Rejected;
    };
    click(dialog, "editSpriteButton");
    EXPECT_EQ(services.events.back(), "dialog CGraphic");
    EXPECT_EQ(caption, QStringLiteral("Sprite"));
    ASSERT_EQ(picture.size(), QSize(128, 128));
    // The block comes from 0x1C010 of the upper half: compare with the core's own picture.
    const TileCanvas expected = blockPicture(image, {0x40000 + 0x1C010, 4, 4, 0x40});
    // Only every third pixel in each direction is compared against the palette index of the core's
    // picture.
    for (int y = 0; y < 128; y += 3)
        for (int x = 0; x < 128; x += 3)
            ASSERT_EQ(picture.pixelIndex(x, y), expected.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(image.bytes(), test::sampleBytes(SampleKind::Combo)) << "the viewer writes nothing";
}

TEST_F(CharacterEditorTest, SaveClampsEveryKindOfField)
{
    openSample();
    CCharacter dialog(context());
    selectRow(dialog, "characterList", 8);
    // HP 70000 clamps to 65535 (bytes 0xFF 0xFF, low byte first), and an emptied right HP stores
    // 0. Fist level 0 rises to 1 and bow 17 drops to 16; levels are stored one lower, so 0 and
    // 0x0F. Strength 150 clamps to 99.
    type(dialog, "hpLeftEdit", QStringLiteral("70000"));
    find<QLineEdit>(dialog, "hpRightEdit")->clear();
    type(dialog, "fistLevelEdit", QStringLiteral("0"));
    type(dialog, "bowLevelEdit", QStringLiteral("17"));
    // Gil 12345678 clamps to 9999999 = 0x98967F, stored low byte first at 0xB0C to 0xB0E, outside
    // the character records.
    type(dialog, "gilEdit", QStringLiteral("12345678"));
    type(dialog, "strEdit", QStringLiteral("150"));
    // Only a leading number is read: lvl 9 reads 0 and clamps to level 1 (stored as 0), while 5
    // exp reads 5.
    type(dialog, "spell3LevelEdit", QStringLiteral("lvl 9"));
    type(dialog, "spell3ExpEdit", QStringLiteral("5 exp"));
    click(dialog, "saveButton");

    const std::size_t at = record(8);
    EXPECT_EQ(image.bytes()[at + 8], 0xFF);
    EXPECT_EQ(image.bytes()[at + 9], 0xFF);
    EXPECT_EQ(image.bytes()[at + 0x0A], 0);
    EXPECT_EQ(image.bytes()[at + 0x0B], 0);
    EXPECT_EQ(image.bytes()[at + 0x40], 0);
    EXPECT_EQ(image.bytes()[at + 0x4E], 0x0F);
    EXPECT_EQ(image.bytes()[at + 0x10], 99);
    EXPECT_EQ(image.bytes()[at + 0x54], 0) << "text without a leading number reads 0, level clamps to 1";
    EXPECT_EQ(image.bytes()[at + 0x55], 5);
    EXPECT_EQ(image.bytes()[0xB0C], 0x7F);
    EXPECT_EQ(image.bytes()[0xB0D], 0x96);
    EXPECT_EQ(image.bytes()[0xB0E], 0x98);
    EXPECT_EQ(text(dialog, "hpLeftEdit"), QStringLiteral("65535"));
    EXPECT_EQ(text(dialog, "fistLevelEdit"), QStringLiteral("1"));
    EXPECT_EQ(text(dialog, "bowLevelEdit"), QStringLiteral("16"));
    EXPECT_EQ(text(dialog, "gilEdit"), QStringLiteral("9999999"));
    EXPECT_EQ(savedFile(), image.bytes());
}

TEST_F(CharacterEditorTest, EquipmentAndSpellChoicesStoreTheirIds)
{
    openSample();
    CCharacter dialog(context());
    selectRow(dialog, "characterList", 4);
    // Choices store item ids, not list positions: head 10 is 0x79, body 1 is 0x7A, right hand 1 is
    // 0x31, belt 191 is 0xBF, and spell 40 is 0xE7. Position 0 stores 0 for gloves and spells.
    // Head, body, glove, right hand and belt sit at 0x19, 0x1A, 0x1B, 0x1C and 0x1E, and spells
    // start at 0x30.
    choose(dialog, "headCombo", 10);
    choose(dialog, "bodyCombo", 1);
    choose(dialog, "gloveCombo", 0);
    choose(dialog, "rightHandCombo", 1);
    choose(dialog, "belt1Combo", 191);
    choose(dialog, "spell5Combo", 40);
    choose(dialog, "spell1Combo", 0);
    click(dialog, "saveButton");
    const std::size_t at = record(4);
    EXPECT_EQ(image.bytes()[at + 0x19], 0x79);
    EXPECT_EQ(image.bytes()[at + 0x1A], 0x7A);
    EXPECT_EQ(image.bytes()[at + 0x1B], 0x00);
    EXPECT_EQ(image.bytes()[at + 0x1C], 0x31);
    EXPECT_EQ(image.bytes()[at + 0x1E], 0xBF);
    EXPECT_EQ(image.bytes()[at + 0x34], 0xE7);
    EXPECT_EQ(image.bytes()[at + 0x30], 0x00);
}

TEST_F(CharacterEditorTest, HandRuleInBothDirections)
{
    openSample();
    CCharacter dialog(context());
    auto *right = find<QComboBox>(dialog, "rightHandCombo");
    auto *left = find<QComboBox>(dialog, "leftHandCombo");
    // Position 56 of the hand lists is two-handed; positions 20, 5 and 7 are one-handed.
    choose(dialog, "leftHandCombo", 20);
    choose(dialog, "rightHandCombo", 56);
    EXPECT_EQ(right->currentIndex(), 56);
    EXPECT_EQ(left->currentIndex(), 0) << "a two-handed weapon clears the other hand";

    choose(dialog, "leftHandCombo", 5);
    EXPECT_EQ(left->currentIndex(), 5);
    EXPECT_EQ(right->currentIndex(), 0) << "any weapon beside a two-handed one clears it";

    choose(dialog, "rightHandCombo", 7);
    EXPECT_EQ(left->currentIndex(), 5) << "two one-handed weapons stay";
}

TEST_F(CharacterEditorTest, ShowingARecordDoesNotApplyTheHandRule)
{
    auto bytes = test::sampleBytes();
    bytes[record(0) + 0x1C] = 0x6F; // two-handed in the right hand
    bytes[record(0) + 0x1D] = 0x31; // and a knife in the left
    openBytes(bytes);
    CCharacter dialog(context());
    // Byte 0x6F is position 63 and 0x31 is position 1. Both show as stored, because the rule runs
    // only when the user makes a choice.
    EXPECT_EQ(find<QComboBox>(dialog, "rightHandCombo")->currentIndex(), 63);
    EXPECT_EQ(find<QComboBox>(dialog, "leftHandCombo")->currentIndex(), 1);
}

TEST_F(CharacterEditorTest, PartyRowRuleOnSave)
{
    openSample(); // characters 0, 1, 2 and 5 stand in the back row
    CCharacter dialog(context());
    // Character 5, one of characters 3 to 8, stands in the back row, so a Save moves character 0
    // to the front: its byte 0x75 becomes 1 and its box clears. Byte 0x75 is 0 for the back row
    // and 1 for the front.
    selectRow(dialog, "characterList", 6);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(0) + 0x75], 1);
    selectRow(dialog, "characterList", 0);
    EXPECT_FALSE(find<QCheckBox>(dialog, "backRowCheck")->isChecked());

    // Character 0 back again, but 5 moved to the front: nobody of 3 to 8 is behind, so nothing changes.
    find<QCheckBox>(dialog, "backRowCheck")->setChecked(true);
    // Selecting row 5 discards the box just ticked for character 0, which is why it is ticked
    // again after character 5 is saved.
    selectRow(dialog, "characterList", 5);
    find<QCheckBox>(dialog, "backRowCheck")->setChecked(false);
    click(dialog, "saveButton");
    selectRow(dialog, "characterList", 0);
    find<QCheckBox>(dialog, "backRowCheck")->setChecked(true);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(0) + 0x75], 0);
    EXPECT_EQ(image.bytes()[record(5) + 0x75], 1);
}

TEST_F(CharacterEditorTest, LeftHandedFlagAndByteZero)
{
    openSample();
    CCharacter dialog(context());
    // Byte 0 is the character's number, with 0x80 added when left-handed: clearing character 1
    // stores 0x01, and ticking character 2 stores 0x82.
    selectRow(dialog, "characterList", 1);
    EXPECT_TRUE(find<QCheckBox>(dialog, "leftHandedCheck")->isChecked());
    find<QCheckBox>(dialog, "leftHandedCheck")->setChecked(false);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(1)], 0x01);

    selectRow(dialog, "characterList", 2);
    find<QCheckBox>(dialog, "leftHandedCheck")->setChecked(true);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(2)], 0x82);

    // Byte 0 of character 7 is neither 7 nor 0x87: the box shows no state of another row, and the byte is
    // kept unless the user changes the box.
    const std::uint8_t odd = image.bytes()[record(7)];
    ASSERT_NE(odd, 7);
    ASSERT_NE(odd, 0x87);
    selectRow(dialog, "characterList", 7);
    EXPECT_FALSE(find<QCheckBox>(dialog, "leftHandedCheck")->isChecked());
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(7)], odd);
    find<QCheckBox>(dialog, "leftHandedCheck")->setChecked(true);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(7)], 0x87);
}

TEST_F(CharacterEditorTest, UnlistedEquipmentIsKeptAndExitWritesNothing)
{
    openSample();
    CCharacter dialog(context());
    // Character 5's head byte 0x9A matches no list entry, so the combo shows no selection and Save
    // keeps the byte.
    selectRow(dialog, "characterList", 5);
    EXPECT_EQ(find<QComboBox>(dialog, "headCombo")->currentIndex(), -1);
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[record(5) + 0x19], 0x9A);

    const auto before = image.bytes();
    type(dialog, "hpLeftEdit", QStringLiteral("1"));
    click(dialog, "exitButton");
    EXPECT_EQ(image.bytes(), before);
}

TEST_F(CharacterEditorTest, ComboImageOffsets)
{
    openSample(SampleKind::Combo);
    CCharacter dialog(context());
    selectRow(dialog, "characterList", 8);
    // 4660 is 0x1234, stored low byte first at bytes 8 and 9 of record 8, at 0x40000 + 0x1390 =
    // 0x41390. Gil moves to 0x40B0C.
    type(dialog, "hpLeftEdit", QStringLiteral("4660"));
    type(dialog, "gilEdit", QStringLiteral("1"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[0x41390 + 8], 0x34);
    EXPECT_EQ(image.bytes()[0x41390 + 9], 0x12);
    EXPECT_EQ(image.bytes()[0x40B0C], 1);
    EXPECT_EQ(savedFile(), image.bytes());
}

} // namespace
} // namespace talvek
