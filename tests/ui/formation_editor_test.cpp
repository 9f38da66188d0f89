/*
 * Tests the battle-formation editor CFormation against sample ROM images through the shared
 * EditorFixture helpers. Each test opens an image and builds the dialog on the fixture's context.
 * It then drives lists, combos, checkboxes and edits by object name and checks the bytes that Save
 * writes into the image and the file. Formation records are 8 bytes each. Monster sets are 4 bytes
 * at 0x2CAB0 + 4 * set, and quantity sets 4 bytes at 0x2CBB0 + 4 * set, each holding max in the
 * high nibble and min in the low one. The Combo sample places the same tables 0x40000 later.
 */
#include <QLabel>

#include "core/text/taglines.h"
#include "editor_fixture.h"
#include "ui/editors/c_formation.h"
#include "ui/graphics/color_swatches_view.h"

namespace talvek {
namespace {

class FormationEditorTest : public test::EditorFixture {
protected:
    // Offset of formation f's 8-byte record: formation 3 starts at 0x2C630 + 24 = 0x2C648.
    static constexpr std::size_t formationAt(int f) { return 0x2C630 + 8 * static_cast<std::size_t>(f); }
};

TEST_F(FormationEditorTest, OpensOnFormationZero)
{
    openSample();
    CFormation dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Battle Formations Editor"));
    // 128 formations, 64 monster sets and 122 quantity sets; an enemy combo holds the 128 monsters
    // plus --none-- at index 0.
    EXPECT_EQ(find<QListWidget>(dialog, "formationList")->count(), 128);
    EXPECT_EQ(find<QComboBox>(dialog, "monsterSetCombo")->count(), 64);
    EXPECT_EQ(find<QComboBox>(dialog, "quantitySetCombo")->count(), 122);
    EXPECT_EQ(find<QComboBox>(dialog, "enemy1Combo")->count(), 129);
    EXPECT_EQ(find<QComboBox>(dialog, "enemy1Combo")->itemText(0), QStringLiteral("--none--"));
    EXPECT_FALSE(find<QComboBox>(dialog, "patternCombo")->isEnabled());
    // Formation 0's monster set is shared by two formations; the next test reaches the other one,
    // formation 64.
    EXPECT_EQ(find<QLabel>(dialog, "monsterSetUsageLabel")->text(), QStringLiteral("used by 2"));
    const QString flavour = find<QLabel>(dialog, "flavourLabel")->text();
    bool known = false;
    // The flavour label shows one of the first 30 taglines; which one is not fixed, so any match
    // passes.
    for (std::size_t i = 0; i < 30; ++i)
        known = known || flavour == QString::fromUtf8(kTaglines[i].data(), static_cast<qsizetype>(kTaglines[i].size()));
    EXPECT_TRUE(known) << flavour.toStdString();
}

TEST_F(FormationEditorTest, SharedMonsterSetReachesTheOtherFormation)
{
    openSample();
    CFormation dialog(context());
    // Combo index 43 is monster 42, because index 0 is --none--.
    choose(dialog, "enemy1Combo", 43); // monster 42
    click(dialog, "saveButton");
    // Enemy 1 of monster set 0 is the first byte of that set's record.
    EXPECT_EQ(image.bytes()[0x2CAB0], 42);
    // Formation 64 uses the same set, so it shows the change that was just saved.
    selectRow(dialog, "formationList", 64); // also monster set 0
    EXPECT_EQ(find<QComboBox>(dialog, "enemy1Combo")->currentIndex(), 43);
    // Save writes the whole image to the file.
    EXPECT_EQ(savedFile(), image.bytes());
}

TEST_F(FormationEditorTest, SecondQuantitySetAndCountClamps)
{
    openSample();
    CFormation dialog(context());
    selectRow(dialog, "formationList", 3);
    const auto byte6 = image.bytes()[formationAt(3) + 6];
    // The checkbox switches the quantity combo from record byte 6 to byte 7.
    find<QCheckBox>(dialog, "formation2Check")->click();
    EXPECT_EQ(find<QComboBox>(dialog, "quantitySetCombo")->currentIndex(), image.bytes()[formationAt(3) + 7]);
    choose(dialog, "quantitySetCombo", 100);
    type(dialog, "max1Edit", QStringLiteral("20"));
    type(dialog, "min1Edit", QStringLiteral("2"));
    click(dialog, "saveButton");
    EXPECT_EQ(image.bytes()[formationAt(3) + 7], 100);
    EXPECT_EQ(image.bytes()[formationAt(3) + 6], byte6) << "byte 6 untouched";
    // Set 100's slot-1 byte sits at 0x2CBB0 + 4 * 100; max 20 is clamped to 15 in the high nibble
    // and min 2 goes in the low nibble, giving 0xF2.
    EXPECT_EQ(image.bytes()[0x2CBB0 + 400], 0xF2) << "20 is stored as 15";
    find<QCheckBox>(dialog, "formation2Check")->click();
    // Turning the check off shows byte 6 again, still its original value.
    EXPECT_EQ(find<QComboBox>(dialog, "quantitySetCombo")->currentIndex(), byte6);
}

TEST_F(FormationEditorTest, FlagsPalettesAndExtraByte)
{
    openSample();
    CFormation dialog(context());
    selectRow(dialog, "formationList", 1); // byte 0 = 0x11
    find<QCheckBox>(dialog, "palette2Enemy1Check")->setChecked(true);
    find<QCheckBox>(dialog, "palette2Enemy4Check")->setChecked(false);
    type(dialog, "extraEdit", QStringLiteral("ab"));
    EXPECT_EQ(text(dialog, "extraEdit"), QStringLiteral("AB"));
    services.paletteAnswers = {0x2A};
    click(dialog, "changePalette2Button");
    EXPECT_EQ(find<QLabel>(dialog, "palette2Value")->text(), QStringLiteral("2A"));
    click(dialog, "saveButton");
    // The two palette checkboxes change the high nibble from 1 to 8, and the low nibble 1 is kept.
    EXPECT_EQ(image.bytes()[formationAt(1)], 0x81) << "low nibble kept";
    // Byte 4 of the record holds palette 2, set from the scripted palette choice 0x2A.
    EXPECT_EQ(image.bytes()[formationAt(1) + 4], 0x2A);
    // The extra byte is one per formation, from 0x2CA30; the typed "ab" shows and saves as 0xAB.
    EXPECT_EQ(image.bytes()[0x2CA30 + 1], 0xAB);
}

TEST_F(FormationEditorTest, ChangePalThenExitAndUnsavedSetChoices)
{
    openSample();
    {
        // Scoped so the dialog closes before the image is compared.
        CFormation dialog(context());
        services.paletteAnswers = {0x33};
        click(dialog, "changePalette1Button");
        EXPECT_EQ(find<ColorSwatchesView>(dialog, "palette1Swatches")->battlePalette(), 0x33);
        choose(dialog, "monsterSetCombo", 9);
        selectRow(dialog, "formationList", 2);
        click(dialog, "exitButton");
    }
    // A palette picked, a set chosen and a row change, then Exit, leave the image untouched: none
    // of these are written without Save.
    EXPECT_EQ(image.bytes(), test::sampleBytes());
}

TEST_F(FormationEditorTest, RecolouredSquareStaysAfterExit)
{
    openSample();
    {
        CFormation dialog(context());
        selectRow(dialog, "formationList", 5);
        const int palette2 = image.bytes()[formationAt(5) + 4];
        services.colorAnswers = {0x2D};
        // The point is given in the swatch view's own coordinates, as clickSwatch takes it.
        clickSwatch(dialog, "palette2Swatches", 475, 100); // colour 2 of palette 2
        // A recoloured square is written into the image at once, at 0x1790 plus palette 2's
        // number, with no Save.
        EXPECT_EQ(image.bytes()[0x1790 + static_cast<std::size_t>(palette2)], 0x2D);
        clickSwatch(dialog, "palette2Swatches", 475, 110); // below the squares
        // Only the first click, on a square, produced an event; the click below the squares
        // produced none.
        EXPECT_EQ(services.events.size(), 1u);
        click(dialog, "exitButton");
    }
    EXPECT_NE(image.bytes(), test::sampleBytes());
    // The image keeps the colour after Exit, but the file on disk is still the sample.
    EXPECT_EQ(savedFile(), test::sampleBytes());
}

TEST_F(FormationEditorTest, EnemySlotsCanBeEmptiedAndEmptyOnesStayEmpty)
{
    openSample();
    CFormation dialog(context());
    selectRow(dialog, "formationList", 7); // monster set 7 has no fourth enemy
    // The fourth slot of set 7 holds no monster, so its combo shows --none--.
    EXPECT_EQ(find<QComboBox>(dialog, "enemy4Combo")->currentText(), QStringLiteral("--none--"));
    click(dialog, "saveButton");
    // Saving with --none-- keeps the slot at 0xFF.
    EXPECT_EQ(image.bytes()[0x2CAB0 + 4 * 7 + 3], 0xFF);
    choose(dialog, "enemy3Combo", 0);
    click(dialog, "saveButton");
    // Choosing --none-- (index 0) empties enemy 3 by writing 0xFF.
    EXPECT_EQ(image.bytes()[0x2CAB0 + 4 * 7 + 2], 0xFF);
}

TEST_F(FormationEditorTest, ChoosingTheSetShownKeepsTheTyping)
{
    openSample();
    CFormation dialog(context());
    type(dialog, "min1Edit", QStringLiteral("9"));
    choose(dialog, "enemy1Combo", 5);
    // Choosing the sets already shown must not reload the slots and wipe the typed min and chosen
    // enemy.
    choose(dialog, "quantitySetCombo", find<QComboBox>(dialog, "quantitySetCombo")->currentIndex());
    choose(dialog, "monsterSetCombo", find<QComboBox>(dialog, "monsterSetCombo")->currentIndex());
    EXPECT_EQ(text(dialog, "min1Edit"), QStringLiteral("9"));
    EXPECT_EQ(find<QComboBox>(dialog, "enemy1Combo")->currentIndex(), 5);
}

TEST_F(FormationEditorTest, SetsPastTheirTablesDisableWhatSaveIgnores)
{
    auto bytes = test::sampleBytes();
    // Formation 0's bytes 5 and 6 are pointed past their tables.
    bytes[0x2C630 + 5] = 64;  // monster set past the 64 sets
    bytes[0x2C630 + 6] = 200; // quantity set past the 122 sets
    openBytes(bytes);
    CFormation dialog(context());
    for (const char *name : {"enemy1Combo", "enemy4Combo"})
        EXPECT_FALSE(find<QComboBox>(dialog, name)->isEnabled()) << name;
    for (const char *name : {"min1Edit", "max4Edit"})
        EXPECT_FALSE(find<QLineEdit>(dialog, name)->isEnabled()) << name;
    // With those controls disabled, Save leaves every byte as it was.
    click(dialog, "saveButton");
    EXPECT_EQ(savedFile(), bytes);
    choose(dialog, "monsterSetCombo", 3);
    // A set inside the table turns the enemy slots back on.
    EXPECT_TRUE(find<QComboBox>(dialog, "enemy1Combo")->isEnabled());
}

TEST_F(FormationEditorTest, ComboImageOffsets)
{
    openSample(SampleKind::Combo);
    CFormation dialog(context());
    type(dialog, "min2Edit", QStringLiteral("3"));
    click(dialog, "saveButton");
    // Slot 2 of quantity set 0 is byte 1, with min in its low nibble, found 0x40000 later in the
    // Combo image.
    EXPECT_EQ(image.bytes()[0x40000 + 0x2CBB0 + 1] & 0x0F, 3);
    EXPECT_EQ(savedFile(), image.bytes());
}

} // namespace
} // namespace talvek
