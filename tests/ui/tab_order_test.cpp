/*
 * Checks the keyboard Tab order of the editors, small dialogs and the main window. It walks Qt's
 * focus chain from a start widget and collects the object names of the widgets Tab would stop on.
 * The expected lists are built with numbered and joined. Some of them depend on the sample's
 * state, such as the monster drop rows whose gil edit takes Tab only while its check is ticked.
 * Dialogs are built over the fixture's sample session and inspected without being shown.
 */
#include "core/graphics/viewer_pictures.h"
#include "main_window_fixture.h"
#include "ui/app/c_about.h"
#include "ui/app/c_emulator_dlg.h"
#include "ui/app/c_find_dlg.h"
#include "ui/app/c_history_dlg.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"
#include "ui/graphics/c_battle_palettes.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_graphic.h"
#include "ui/graphics/c_nes_color.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/text/c_text.h"

#include <QPlainTextEdit>

namespace talvek {
namespace {

// What Tab reaches, in order, from the first widget: the names of the widgets in the focus chain that take
// focus by Tab and are shown and enabled.
// The edit inside an editable drop-down is part of the drop-down and not listed.
std::vector<std::string> tabOrder(QWidget &dialog, const char *first = nullptr)
{
    // Accepts a widget only if its focus policy includes Tab and it is enabled and not the dialog
    // itself. It must also be visible relative to the dialog, which works while the dialog itself
    // is unshown. The line edit owned by an editable combo box is skipped so the combo counts
    // once.
    const auto takesTab = [&](QWidget *w) {
        const bool part = qobject_cast<QComboBox *>(w->parentWidget()) != nullptr;
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dialog) && w->isEnabled() && w != &dialog && !part;
    };
    // With no name given, the walk starts at the widget after the dialog in the chain.
    QWidget *start = first ? dialog.findChild<QWidget *>(QString::fromLatin1(first)) : dialog.nextInFocusChain();
    std::vector<std::string> names;
    QWidget *widget = start;
    do {
        // Widgets Qt names with "qt_" are skipped.
        if (takesTab(widget) && !widget->objectName().startsWith(QStringLiteral("qt_")))
            names.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget && widget != start && names.size() < 400);
    return names;
}

using Names = std::vector<std::string>;

// name1 suffix, name2 suffix, ... nameN suffix.
Names numbered(const std::string &name, int count, const std::string &suffix)
{
    Names names;
    for (int n = 1; n <= count; ++n)
        names.push_back(name + std::to_string(n) + suffix);
    return names;
}

// Concatenates the parts in the order given, keeping duplicates.
Names joined(std::initializer_list<Names> parts)
{
    Names all;
    for (const Names &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class TabOrderTest : public test::MainWindowFixture {};

TEST_F(TabOrderTest, TabReadsTheCharacterAndTextEditorsAsTheEyeDoes)
{
    openSample();
    CCharacter character(context());
    const auto order = tabOrder(character, "characterList");
    ASSERT_GT(order.size(), 40u);
    const std::vector<std::string> start{"characterList", "gilEdit", "backRowCheck", "leftHandedCheck", "hpLeftEdit"};
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), start);
    const std::vector<std::string> end{"saveButton", "editSpriteButton", "exitButton"};
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()), end);
    // at gives a name's position in order; a name that is absent gives order.size().
    const auto at = [&](const char *name) { return std::ranges::find(order, name) - order.begin(); };
    EXPECT_LT(at("magDefRightEdit"), at("fistLevelEdit"));
    EXPECT_LT(at("bowExpEdit"), at("headCombo"));
    EXPECT_LT(at("belt2Combo"), at("spell1Combo"));

    CText text(context());
    EXPECT_EQ(tabOrder(text, "groupList"),
              (std::vector<std::string>{"groupList", "entryList", "nameEdit", "valueEdit", "fingerEdit",
                                        "preferDteCheck", "helpButton", "saveButton", "exitButton"}));
    // Row 11 swaps the name edit for the dialogue box, and the order must follow that swap.
    find<QListWidget>(text, "groupList")->setCurrentRow(11); // dialogue: the box takes the name's place
    EXPECT_EQ(tabOrder(text, "groupList"),
              (std::vector<std::string>{"groupList", "entryList", "dialogueEdit", "valueEdit", "fingerEdit",
                                        "preferDteCheck", "helpButton", "saveButton", "exitButton"}));
    // Without tabChangesFocus the box would take Tab as text, and focus could not leave it.
    EXPECT_TRUE(find<QPlainTextEdit>(text, "dialogueEdit")->tabChangesFocus()) << "Tab leaves the dialogue box";
}

// Every other dialog: the list, the fields top to bottom and left to right, the "Where used" list on the
// bottom row, then Save and Exit.
TEST_F(TabOrderTest, TabReadsEveryOtherDialogAsTheEyeDoes)
{
    openSample();
    const Names elements{"dimensionCheck",  "fireCheck",   "mindCheck", "lightningCheck",
                         "instaDeathCheck", "poisonCheck", "bodyCheck", "iceCheck"};
    const Names closing{"whereUsedList", "saveButton", "exitButton"};
    CArmor armor(context());
    EXPECT_EQ(tabOrder(armor), joined({{"armorList", "defenseEdit", "evadePenaltyEdit", "intSoulPenaltyEdit",
                                        "magicDefenseEdit", "statBoostCombo"},
                                       elements,
                                       closing}));
    CWeapon weapon(context());
    EXPECT_EQ(tabOrder(weapon), joined({{"weaponList", "typeCombo", "accuracyEdit", "attackPowerEdit", "evadeEdit",
                                         "intSoulPenaltyEdit", "castSpellCombo"},
                                        elements,
                                        {"airCheck", "waterCheck", "earthCheck", "giantCheck", "magicCheck",
                                         "dragonCheck", "wereCheck", "undeadCheck", "addedEffectList"},
                                        closing}));
    CSpell spell(context());
    EXPECT_EQ(tabOrder(spell), joined({{"spellList", "spellTypeList", "accuracyModifierEdit", "powerEdit",
                                        "animationEdit", "changePaletteButton"},
                                       elements,
                                       {"aiList", "aiSpellCombo", "aiLevelEdit", "aiAccuracyEdit",
                                        "consumptionRateEdit", "targetingList"},
                                       closing}));
    CShop shop(context());
    Names slotFields;
    // For each slot 1 to 4: item, price, buy, then sell. The % in each pattern is replaced by the
    // slot number.
    for (int n = 1; n <= 4; ++n)
        for (const char *kind : {"item%Combo", "price%Combo", "buy%Edit", "sell%Edit"}) {
            std::string name = kind;
            name.replace(name.find('%'), 1, std::to_string(n));
            slotFields.push_back(name);
        }
    EXPECT_EQ(tabOrder(shop), joined({{"shopList"}, slotFields, closing}));

    CMonster monster(context());
    Names statistics;
    for (const char *field :
         {"hp", "mp", "hits", "blocks", "magDef", "accuracy", "evade", "magEva", "strength", "defense", "morale"})
        statistics.insert(statistics.end(), {std::string(field) + "IndexCombo", std::string(field) + "Edit"});
    Names drops{"spoilsSetCombo"};
    for (int n = 1; n <= 8; ++n) {
        const std::string row = "drop" + std::to_string(n);
        drops.insert(drops.end(), {row + "Combo", row + "GilCheck"});
        // A drop's gil edit is expected in the order only while its check is ticked in the sample.
        if (find<QCheckBox>(monster, (row + "GilCheck").c_str())->isChecked())
            drops.push_back(row + "GilEdit");
    }
    EXPECT_EQ(tabOrder(monster), joined({{"monsterList", "aiScriptCombo"},
                                         numbered("attack", 8, "Combo"),
                                         statistics,
                                         {"addedEffectIndexCombo", "addedEffectList", "raceIndexCombo"},
                                         numbered("race", 8, "Check"),
                                         {"resistIndexCombo"},
                                         numbered("resist", 8, "Check"),
                                         {"absorbIndexCombo"},
                                         numbered("absorb", 8, "Check"),
                                         drops,
                                         {"weaknessIndexCombo"},
                                         numbered("weakness", 8, "Check"),
                                         closing}));

    CFormation formation(context());
    Names enemies;
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        enemies.insert(enemies.end(),
                       {"enemy" + k + "Combo", "min" + k + "Edit", "max" + k + "Edit", "palette2Enemy" + k + "Check"});
    }
    EXPECT_EQ(tabOrder(formation),
              joined({{"formationList", "monsterSetCombo", "quantitySetCombo", "formation2Check", "extraEdit"},
                      enemies,
                      {"changePalette1Button", "changePalette2Button", "saveButton", "exitButton"}}));

    // The main window is started on the sample's path, and its button order is read from
    // armorEditorButton.
    auto window = startOn(image.path());
    EXPECT_EQ(tabOrder(*window, "armorEditorButton"),
              (Names{"armorEditorButton", "characterEditorButton", "fontEditorButton", "checkVersionButton",
                     "formationEditorButton", "monsterEditorButton", "shopEditorButton", "aboutButton",
                     "spellsEditorButton", "textEditorButton", "weaponEditorButton", "exitButton"}));
    // The find window exists only once its action is triggered, so it is checked after the trigger
    // and closed afterwards.
    window->findAction()->trigger();
    ASSERT_NE(window->findWindow(), nullptr);
    EXPECT_EQ(tabOrder(*window->findWindow()), (Names{"searchEdit", "resultList"}));
    window->findWindow()->close();
    // The tile browser is opened the same way and closed before the next dialog.
    window->showTileBrowser();
    EXPECT_EQ(tabOrder(*window->tileBrowser(), "offsetEdit"),
              (Names{"offsetEdit", "columnsSpin", "zoomCombo", "paletteCombo", "toolCombo", "colorCombo", "tileView",
                     "exportPngButton", "importPngButton", "saveButton", "closeButton"}));
    window->tileBrowser()->close();
    CFontDlg font(context());
    EXPECT_EQ(tabOrder(font), (Names{"toolCombo", "colorCombo", "zoomCombo", "exportPngButton", "importPngButton",
                                     "saveButton", "exitButton"}));
    // Built over the character sprite block of the image, so it lists the drawing controls.
    CGraphic graphic(context(), characterSpriteBlock(image), 0);
    EXPECT_EQ(tabOrder(graphic), (Names{"toolCombo", "colorCombo", "zoomCombo", "exportPngButton", "importPngButton",
                                        "saveButton", "exitButton"}));
    // The colour dialogs are built over the fixture's palette, and their only Tab stops are their
    // buttons.
    CNESColor colors(palette, 0x21);
    EXPECT_EQ(tabOrder(colors), (Names{"okButton"}));
    CBattlePalettes palettes(image, palette, 0x2A);
    EXPECT_EQ(tabOrder(palettes), (Names{"okButton", "cancelButton"}));
    CEmulatorDlg emulator(services, QStringLiteral("fceux %f"));
    EXPECT_EQ(tabOrder(emulator, "commandCombo"), (Names{"commandCombo", "browseButton", "okButton", "cancelButton"}));
    CHistoryDlg history(session, nullptr);
    EXPECT_EQ(tabOrder(history, "pointList"), (Names{"pointList", "changeList", "revertButton", "closeButton"}));
    CAbout about(262160);
    EXPECT_EQ(tabOrder(about), (Names{"okButton"}));
}

} // namespace
} // namespace talvek
