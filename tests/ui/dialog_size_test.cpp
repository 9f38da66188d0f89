/*
 * Measures each editor and each other window of the application through its size hint, without
 * showing it, against the screen limits below. Editors with a record list are also walked through
 * every row, and the table editor through every table, because the layout can change with the
 * record or table shown.
 */
#include "core/graphics/viewer_pictures.h"
#include "core/image/record_catalog.h"
#include "editor_fixture.h"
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
#include "ui/editors/c_table_editor.h"
#include "ui/editors/c_weapon.h"
#include "ui/graphics/c_battle_palettes.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_graphic.h"
#include "ui/graphics/c_nes_color.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/text/c_text.h"

namespace talvek {
namespace {

// Every editor fits a 1366 x 768 screen with a title bar and a 40-pixel taskbar, on the sample and with the
// largest record of each list shown (hidden boxes that appear must not push it past the screen).
class DialogSizeTest : public test::MainWindowFixture {
protected:
    // Compares only the size hint; the window title in the message names the window that failed.
    static void expectFitsAsItIs(QWidget &window)
    {
        const QSize hint = window.sizeHint();
        EXPECT_LE(hint.width(), 1366) << window.windowTitle().toStdString();
        EXPECT_LE(hint.height(), 700) << window.windowTitle().toStdString();
    }

    // Builds the dialog on the fixture's context and checks it as opened. With a list name, it
    // then selects each row in turn and reports the first row whose hint is taller than 700,
    // stopping there so one tall dialog gives one failure. Width is checked only for the record
    // shown on opening.
    template <typename Dialog>
    void expectFits(const char *list = nullptr)
    {
        Dialog dialog(context());
        expectFitsAsItIs(dialog);
        if (!list)
            return;
        auto *records = find<QListWidget>(dialog, list);
        for (int row = 0; row < records->count(); ++row) {
            records->setCurrentRow(row);
            if (dialog.sizeHint().height() > 700) {
                ADD_FAILURE() << dialog.windowTitle().toStdString() << " record " << row << " is "
                              << dialog.sizeHint().height() << " pixels tall";
                return;
            }
        }
    }
};

TEST_F(DialogSizeTest, EveryEditorFitsA1366By768Screen)
{
    openSample();
    expectFits<CArmor>("armorList");
    expectFits<CCharacter>("characterList");
    expectFits<CFormation>("formationList");
    expectFits<CMonster>("monsterList");
    expectFits<CShop>("shopList");
    expectFits<CSpell>("spellList");
    expectFits<CWeapon>("weaponList");
    expectFits<CText>("groupList");
}

TEST_F(DialogSizeTest, EveryOtherWindowFitsToo)
{
    openSample();
    // The main window is opened on the sample's file. Its find window is checked only after the
    // find action has been triggered, and the tile browser after showTileBrowser.
    auto window = startOn(image.path());
    expectFitsAsItIs(*window);
    window->findAction()->trigger();
    ASSERT_NE(window->findWindow(), nullptr);
    expectFitsAsItIs(*window->findWindow());
    window->showTileBrowser();
    expectFitsAsItIs(*window->tileBrowser());
    CFontDlg font(context());
    expectFitsAsItIs(font);
    CGraphic graphic(context(), characterSpriteBlock(image), 0);
    expectFitsAsItIs(graphic);
    CNESColor colors(palette, 0x21);
    expectFitsAsItIs(colors);
    CBattlePalettes palettes(image, palette, 0x2A);
    expectFitsAsItIs(palettes);
    CEmulatorDlg emulator(services, QStringLiteral("fceux %f"));
    expectFitsAsItIs(emulator);
    CHistoryDlg history(session, nullptr);
    expectFitsAsItIs(history);
    CAbout about(262160);
    expectFitsAsItIs(about);
    // The table editor's size depends on the selected table, so each loaded table is selected and
    // measured in turn.
    const auto loaded = tables::loadTables({{TALVEK_DATA_DIR}, std::nullopt, {}}, reservedForHandWrittenKinds());
    CTableEditor tables(context(), loaded.set);
    for (int t = 0; t < static_cast<int>(loaded.set->tables().size()); ++t) {
        tables.selectTable(t);
        expectFitsAsItIs(tables);
    }
}

} // namespace
} // namespace talvek
