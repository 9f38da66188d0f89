// talvek-shots DIR: opens the main window and its dialogs on the sample images, offscreen, and saves
// one PNG per window into DIR for reviewing the look.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <QLineEdit>
#include <QTreeWidget>

#include "core/graphics/viewer_pictures.h"
#include "core/platform/executable_path.h"
#include "core/rom/rom_file.h"
#include "core/sample/sample_image_builder.h"
#include "core/tables/generic_table.h"
#include "shots/shot_ui_services.h"
#include "ui/app/c_find_dlg.h"
#include "ui/app/c_history_dlg.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/common/editor_context.h"
#include "ui/common/which_save_changed.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_table_editor.h"
#include "ui/graphics/c_graphic.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/maps/map_edit_panel.h"
#include "ui/text/c_text.h"

namespace fs = std::filesystem;
using namespace talvek;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: talvek-shots DIR\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvek"));

    const fs::path directory = argv[1];
    fs::create_directories(directory);
    const DataFileLocator dataFiles = DataFileLocator::forExecutable(executablePath());
    const auto tablePath = dataFiles.find(kStandardDteTableFile.fileName);
    const auto table = tablePath ? TextTable::loadFromFile(tablePath->string()) : std::nullopt;
    if (!table) {
        std::cerr << "talvek-shots: cannot find " << kStandardDteTableFile.fileName << '\n';
        return 1;
    }

    // Sample images of each size class in a scratch folder inside DIR.
    const fs::path roms = directory / "roms";
    fs::create_directories(roms);
    const SampleImageBuilder builder(*table);
    auto writeRom = [&](const char *name, const std::vector<std::uint8_t> &bytes) {
        const auto path = (roms / name).string();
        if (!saveRomFile(path, bytes))
            std::cerr << "talvek-shots: cannot write " << path << '\n';
        return QString::fromStdString(path);
    };
    const QString standard = writeRom("sample.nes", builder.build(SampleKind::Standard));
    const QString gba = writeRom("sample.gba", builder.build(SampleKind::Gba));
    auto odd = builder.build(SampleKind::Standard);
    odd.push_back(0);
    const QString unknown = writeRom("odd-size.nes", odd);

    shots::ShotUiServices services(directory);
    CRomEditorDlg mainWindow(services, dataFiles);
    services.answerOpenWith(standard);
    mainWindow.initialise();
    services.save(mainWindow, QStringLiteral("main_window"));

    services.setNextName(QStringLiteral("check_version"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("checkVersionButton"))->click();
    services.setNextName(QStringLiteral("about"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("aboutButton"))->click();

    const std::pair<EditorKind, const char *> editors[] = {
        {EditorKind::Armor, "armor_editor"},   {EditorKind::Character, "character_editor"},
        {EditorKind::Font, "font_editor"},     {EditorKind::Weapon, "weapon_editor"},
        {EditorKind::Spells, "spells_editor"}, {EditorKind::Monster, "monster_editor"},
        {EditorKind::Shop, "shop_editor"},     {EditorKind::Formation, "formation_editor"}};
    // Records whose five-digit values show that the number boxes hold them whole.
    const auto showRow = [](const char *list, int row) {
        return [list, row](QDialog &dialog) {
            dialog.findChild<QListWidget *>(QString::fromLatin1(list))->setCurrentRow(row);
        };
    };
    // The armour editor after a Save that had nothing to write shows its note beside Save.
    const auto pressSave = [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    };
    // The weapon editor with a field typed and not saved: "Save" in bold and a "*" in the title.
    const auto typeAttack = [](QDialog &dialog) {
        dialog.findChild<QListWidget *>(QStringLiteral("weaponList"))->setCurrentRow(3);
        dialog.findChild<QLineEdit *>(QStringLiteral("attackPowerEdit"))->setText(QStringLiteral("99"));
    };
    const std::map<EditorKind, std::function<void(QDialog &)>> preparations{
        {EditorKind::Monster, showRow("monsterList", 19)},
        {EditorKind::Shop, showRow("shopList", 9)},
        {EditorKind::Armor, pressSave},
        {EditorKind::Weapon, typeAttack}};
    for (const auto &[kind, name] : editors) {
        const auto preparation = preparations.find(kind);
        services.setNextDialogName(QString::fromLatin1(name),
                                   preparation == preparations.end() ? nullptr : preparation->second);
        mainWindow.launchEditor(kind);
    }

    {
        CText text(mainWindow.editorContext());
        text.findChild<QListWidget *>(QStringLiteral("groupList"))->setCurrentRow(11);
        text.findChild<QListWidget *>(QStringLiteral("entryList"))->setCurrentRow(2);
        services.setNextName(QStringLiteral("text_editor_dialogue"));
        services.runDialog(text);
        text.findChild<QListWidget *>(QStringLiteral("groupList"))->setCurrentRow(0);
        services.setNextName(QStringLiteral("text_editor_items"));
        services.runDialog(text);
    }

    // The viewers and pickers the editors open.
    NesPalette palette;
    if (const auto palettePath = dataFiles.find(kPaletteFileName))
        palette.loadFromFile(palettePath->string());
    {
        CGraphic viewer(mainWindow.editorContext(), characterSpriteBlock(mainWindow.image()), 0);
        services.setNextName(QStringLiteral("graphics_editor"));
        services.runDialog(viewer);
        viewer.findChild<QComboBox *>(QStringLiteral("zoomCombo"))->setCurrentIndex(2);
        services.setNextName(QStringLiteral("graphics_editor_zoom3"));
        services.runDialog(viewer);
    }
    services.setNextName(QStringLiteral("nes_colors"));
    (void)services.pickNesColor(nullptr, palette, 0x21);
    services.setNextName(QStringLiteral("battle_palettes"));
    (void)services.pickBattlePalette(nullptr, mainWindow.image(), palette, 0x2A);

    // The history of three saves, the last one undone, with the changes of the second listed.
    {
        auto &bytes = mainWindow.image().bytes();
        bytes[0x30010 + 6 * 1] = 12; // armour 1's defence
        (void)saveWholeImage(mainWindow.editorContext(), &mainWindow);
        bytes[0x179F0 + 14] = 104; // gil amount 7 and a shared strength value
        bytes[0x30D33 + 4] = 44;
        (void)saveWholeImage(mainWindow.editorContext(), &mainWindow);
        bytes[0x30010 + 6 * 2 + 5] = 9; // armour 2's magic defence
        (void)saveWholeImage(mainWindow.editorContext(), &mainWindow);
        mainWindow.undoLastSave();
        mainWindow.showHistory();
        auto *history = mainWindow.historyWindow();
        history->findChild<QTreeWidget *>(QStringLiteral("pointList"))
            ->setCurrentItem(history->findChild<QTreeWidget *>(QStringLiteral("pointList"))->topLevelItem(1));
        services.save(*history, QStringLiteral("history"));
        history->close();

        // "Which save changed this?" on armour 1's defence: the History window over the editor.
        CArmor armor(mainWindow.editorContext());
        armor.findChild<QListWidget *>(QStringLiteral("armorList"))->setCurrentRow(1);
        armor.findChild<WhichSaveChanged *>()->ask(armor.findChild<QLineEdit *>(QStringLiteral("defenseEdit")));
        if (auto *over = armor.findChild<CHistoryDlg *>())
            services.save(*over, QStringLiteral("history_which_save"));
    }

    // Check patches: two patches that change armour 1's defence (at 0x30016) differently and one that agrees.
    {
        auto writePatch = [&](const std::string &name, std::uint8_t defense) {
            const fs::path path = fs::temp_directory_path() / name;
            const std::vector<std::uint8_t> patch{'P',     'A',  'T',  'C',  'H',  0x03, 0x00, 0x16, 0x00, 0x01,
                                                  defense, 0x00, 0x01, 0x00, 0x00, 0x01, 0x33, 'E',  'O',  'F'};
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char *>(patch.data()), static_cast<std::streamsize>(patch.size()));
            return QString::fromStdString(path.string());
        };
        services.answerOpenFilesWith({writePatch("talvek-shot-hard.ips", 30), writePatch("talvek-shot-soft.ips", 20)});
        services.setNextDialogName(QStringLiteral("check_patches"));
        mainWindow.checkPatchesAction()->trigger();
    }

    // The tile browser on the font, coloured with the graphics viewer's battle palette.
    {
        mainWindow.showTileBrowser();
        CTileBrowser *browser = mainWindow.tileBrowser();
        browser->findChild<QComboBox *>(QStringLiteral("paletteCombo"))->setCurrentIndex(1 + kGraphicViewerPalette);
        browser->showOffset(kFontTiles);
        services.save(*browser, QStringLiteral("tile_browser"));
        browser->close();
    }

    // The Map Viewer: the world around its first towns with passability, a town with every overlay, and a map
    // whose tilemap stops short (the rest marked, the problem listed).
    {
        mainWindow.showMapViewer();
        CMapViewer *viewer = mainWindow.mapViewer();
        viewer->resize(viewer->sizeHint());
        viewer->findChild<QCheckBox *>(QStringLiteral("passabilityCheck"))->setChecked(true);
        viewer->findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setChecked(true);
        viewer->showMap(CMapViewer::kWorldRow, QPoint(100, 110));
        services.save(*viewer, QStringLiteral("map_viewer_world"));
        viewer->findChild<QCheckBox *>(QStringLiteral("gridCheck"))->setChecked(true);
        viewer->showMap(2, QPoint(16, 16));
        services.save(*viewer, QStringLiteral("map_viewer_town"));
        viewer->findChild<QCheckBox *>(QStringLiteral("gridCheck"))->setChecked(false);
        viewer->showMap(14, QPoint(16, 24));
        services.save(*viewer, QStringLiteral("map_viewer_problem"));
        // Edit mode: the world's tile palette, then map 9's blocks with the placeholder blocks marked.
        viewer->resize(viewer->sizeHint() + QSize(220, 0));
        viewer->mapList()->setCurrentRow(CMapViewer::kWorldRow);
        viewer->editCheck()->setChecked(true);
        viewer->showMap(CMapViewer::kWorldRow, QPoint(100, 110));
        services.save(*viewer, QStringLiteral("map_editor_world"));
        viewer->mapList()->setCurrentRow(10);
        services.save(*viewer, QStringLiteral("map_editor_town"));
        // The Tileset tab on a block with a chest placeholder.
        viewer->editPanel()->findChild<QTabWidget *>(QStringLiteral("mapDataTabs"))->setCurrentIndex(2);
        viewer->editPanel()->palette()->setCurrentRow(7);
        services.save(*viewer, QStringLiteral("map_editor_tileset"));
        viewer->editCheck()->setChecked(false);
        viewer->close();
    }

    // The Table Editor: the chests with their items, a form of byte arrays, a grid of two columns, bit ranges.
    {
        CTableEditor tables(mainWindow.editorContext(), mainWindow.session().sharedDefinitions());
        tables.selectTable(0);
        tables.selectRecord(1);
        services.setNextName(QStringLiteral("table_editor_chests"));
        services.runDialog(tables);
        tables.selectTable(3);
        tables.selectRecord(5);
        services.setNextName(QStringLiteral("table_editor_array"));
        services.runDialog(tables);
        tables.selectTable(1);
        services.setNextName(QStringLiteral("table_editor_grid"));
        services.runDialog(tables);
        tables.selectTable(8);
        services.setNextName(QStringLiteral("table_editor_bits"));
        services.runDialog(tables);
    }

    // Find, with the results of a search for a word in names and dialogue.
    {
        mainWindow.showFind();
        auto *find = mainWindow.findWindow();
        find->searchEdit()->setText(QStringLiteral("herb"));
        services.save(*find, QStringLiteral("find"));
        find->close();
    }

    // Typed values never go without a question: another record chosen after typing asks first.
    {
        CArmor armor(mainWindow.editorContext());
        armor.show();
        armor.findChild<QLineEdit *>(QStringLiteral("defenseEdit"))->setText(QStringLiteral("42"));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        services.setNextName(QStringLiteral("question_unsaved_record"));
        QApplication::sendEvent(armor.findChild<QListWidget *>(QStringLiteral("armorList")), &down); // answered Cancel
    }
    // A Save that would change a buy price other shops share names them first.
    {
        CShop shop(mainWindow.editorContext());
        shop.findChild<QLineEdit *>(QStringLiteral("buy1Edit"))->setText(QStringLiteral("250"));
        services.setNextName(QStringLiteral("question_shared_entry"));
        shop.findChild<QPushButton *>(QStringLiteral("saveButton"))->click(); // answered No: nothing written
    }
    // An Index drop-down open: each entry's value and use, free ones marked "Unused".
    {
        CMonster monster(mainWindow.editorContext());
        monster.show();
        auto *hpIndex = monster.findChild<QComboBox *>(QStringLiteral("hpIndexCombo"));
        hpIndex->showPopup();
        QApplication::processEvents();
        // The open list drawn where it opens, over the editor (offscreen, the popup is a window of its own).
        QPixmap shot = monster.grab();
        QPainter painter(&shot);
        painter.drawPixmap(hpIndex->mapTo(&monster, QPoint(0, hpIndex->height())), hpIndex->view()->grab());
        painter.end();
        shot.save(QString::fromStdString((directory / "monster_index_dropdown_open.png").string()));
        hpIndex->hidePopup();
    }

    // Bytes in memory not saved yet (an applied patch, a colour square): Exit asks.
    mainWindow.image().bytes()[0x30010] ^= 1;
    mainWindow.updateSaveState();
    services.save(mainWindow, QStringLiteral("main_window_unsaved"));
    services.setNextName(QStringLiteral("question_save_changes"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("exitButton"))->click(); // answered Cancel
    mainWindow.image().bytes()[0x30010] ^= 1;
    mainWindow.updateSaveState();

    // The emulator command behind "Test in emulator".
    services.setNextName(QStringLiteral("emulator"));
    mainWindow.chooseEmulator();

    mainWindow.loadRom(gba);
    services.save(mainWindow, QStringLiteral("main_window_gba"));
    services.setNextName(QStringLiteral("check_version_gba"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("checkVersionButton"))->click();
    services.setNextName(QStringLiteral("about_gba"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("aboutButton"))->click();
    services.setNextName(QStringLiteral("refusal_gba"));
    mainWindow.launchEditor(EditorKind::Monster);

    mainWindow.loadRom(unknown);
    services.save(mainWindow, QStringLiteral("main_window_unknown"));
    services.setNextName(QStringLiteral("about_unknown"));
    mainWindow.findChild<QPushButton *>(QStringLiteral("aboutButton"))->click();

    services.setNextName(QStringLiteral("open_failed"));
    mainWindow.loadRom(QString::fromStdString((roms / "missing.nes").string()));

    // The start-up messages with no data files.
    CRomEditorDlg bare(services, DataFileLocator({roms / "no-data-here"}));
    bare.initialise();

    fs::remove_all(roms);
    std::cout << "talvek-shots: pictures written to " << directory.string() << '\n';
    return 0;
}
