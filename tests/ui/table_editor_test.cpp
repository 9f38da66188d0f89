/*
 * Tests the generic table editor, which builds a form or a grid from table definitions. SetUp
 * loads the shipped definitions from TALVEK_DATA_DIR; one test parses a set of its own instead. A
 * test selects a table and a record, changes spin boxes, combos, checks or grid cells, clicks
 * Save, and compares the bytes of the saved file. Refusals are checked through the messages the
 * fixture's services record. Further tests cover the "which save changed" tracer, a per-image
 * definitions file found by the main window, and opening the editor from a weapon's "Where used"
 * list.
 */
#include <QApplication>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include "core/image/record_catalog.h"
#include "core/platform/utf8_path.h"
#include "core/records/weapon_record.h"
#include "core/search/cross_references.h"
#include "core/tables/generic_table.h"
#include "core/text/text_codec.h"
#include "main_window_fixture.h"
#include "ui/common/which_save_changed.h"
#include "ui/editors/c_table_editor.h"

namespace talvek {
namespace {

using tables::TableSet;

// The Table Editor on the sample with the shipped definitions, or with a set of its own.
class TableEditorTest : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The sample is opened before the definitions load, so every test starts on the sample
        // image.
        MainWindowFixture::SetUp();
        openSample();
        const auto loaded =
            tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
        ASSERT_TRUE(loaded.errors.empty());
        shipped = loaded.set;
    }

    // Returns the row of the table with that title. If none matches, it records a failure and
    // returns 0 so the test can go on.
    [[nodiscard]] int tableNamed(CTableEditor &editor, const char *title) const
    {
        auto *list = find<QListWidget>(editor, "tableList");
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == QString::fromLatin1(title))
                return row;
        ADD_FAILURE() << title;
        return 0;
    }
    static void typeCell(QTableWidget *grid, int row, int column, const QString &text)
    {
        // Setting the item's text takes the same path as an edit being committed, so refusals and
        // messages follow from it.
        grid->item(row, column)->setText(text); // as a cell editor commits its text
    }
    // Reads the file on disk, not the image in memory.
    [[nodiscard]] std::uint8_t fileByte(std::int64_t offset) const
    {
        return savedFile()[static_cast<std::size_t>(offset)];
    }

    std::shared_ptr<const TableSet> shipped;
};

TEST_F(TableEditorTest, FormFieldsSaveOnlyWhatWasTypedThroughTheClamps)
{
    CTableEditor editor(context(), shipped);
    editor.selectTable(tableNamed(editor, "Encounter groups"));
    editor.selectRecord(5);
    // Record 5 of a table at 0x2C290 with stride 8 sits at 0x2C290 + 40 = 0x2C2B8.
    EXPECT_EQ(find<QLabel>(editor, "recordOffsetLabel")->text(), QStringLiteral("Record at 0x2C2B8"));
    auto *battle7 = find<QSpinBox>(editor, "battles7Spin");
    EXPECT_EQ(battle7->value(), 0x85);
    EXPECT_EQ(battle7->displayIntegerBase(), 16);
    battle7->setValue(0x10);
    // Lets pending events run so the window title shows the unsaved mark.
    QApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Table Editor *"));
    const auto before = savedFile();
    click(editor, "saveButton");
    auto expected = before;
    // Only the byte of battles 7 in record 5 differs from the file before.
    expected[0x2C290 + 8 * 5 + 7] = 0x10;
    EXPECT_EQ(savedFile(), expected);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Table Editor"));
    EXPECT_TRUE(find<QLabel>(editor, "saveNoteLabel")->text().startsWith(QStringLiteral("Saved ")));

    // Another record discards what was typed; Save then has nothing to write.
    find<QSpinBox>(editor, "battles0Spin")->setValue(0x33);
    // Selecting another record drops the unsaved 0x33.
    editor.selectRecord(6);
    click(editor, "saveButton");
    EXPECT_EQ(savedFile(), expected);
    EXPECT_EQ(find<QLabel>(editor, "saveNoteLabel")->text(), QStringLiteral("Nothing changed"));
}

TEST_F(TableEditorTest, GridCellsTakeNumbersAndNamesAndKeepBytesNoListNames)
{
    CTableEditor editor(context(), shipped);
    editor.selectTable(tableNamed(editor, "Random battles per map"));
    auto *grid = find<QTableWidget>(editor, "tableGrid");
    ASSERT_TRUE(grid->isVisible() || !editor.isVisible());
    EXPECT_EQ(grid->rowCount(), 256);
    EXPECT_EQ(grid->verticalHeaderItem(2)->text(), QStringLiteral("Map 2"));
    // Cells of a listed field show "id: name".
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("2: Group 2"));
    const QString rate = grid->item(2, 0)->text();
    const QString group = grid->item(4, 1)->text();
    typeCell(grid, 2, 0, QStringLiteral("300"));     // past a byte: refused, the cell keeps its value
    typeCell(grid, 2, 1, QStringLiteral("group 7")); // a name beside an id, in any case
    // 200 is refused because group ids run from 0 to 115.
    typeCell(grid, 4, 1, QStringLiteral("200"));     // past the 116 groups: refused
    EXPECT_EQ(grid->item(2, 0)->text(), rate);
    EXPECT_EQ(grid->item(4, 1)->text(), group);
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].text, "Map 2, Rate (of 256): 300 is out of range; type a number from 0 to 255. "
                                         "The cell keeps its value.");
    EXPECT_EQ(services.messages[1].text, "Map 4, Encounter group: 200 is out of range; type a number from 0 to 115. "
                                         "The cell keeps its value.");
    // An exact name wins over a longer name it begins, so "Group 11" gives 11, not 110.
    typeCell(grid, 4, 1, QStringLiteral("Group 11")); // exact, though "Group 11" also begins "Group 110"
    click(editor, "saveButton");
    // Rates are bytes at 0x2C010 + map and groups at 0x2C110 + map. The refused rate leaves map
    // 2's byte as it was.
    EXPECT_EQ(fileByte(0x2C010 + 2), rate.toInt());
    EXPECT_EQ(fileByte(0x2C110 + 2), 7);
    EXPECT_EQ(fileByte(0x2C110 + 4), 11);

    // Map 3's song byte 0x21 has no name: it shows as a number and stays when another map's song changes.
    editor.selectTable(tableNamed(editor, "Map music"));
    // Byte 0x21 has no name, so it shows as the number 33.
    EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("33"));
    typeCell(grid, 0, 0, QStringLiteral("Battle"));
    click(editor, "saveButton");
    // Map 0's song byte at 0x201F takes the id of "Battle", 0x12. Map 3's byte, 16 bytes per map
    // further on, keeps 0x21.
    EXPECT_EQ(fileByte(0x201F), 0x12);
    EXPECT_EQ(fileByte(0x201F + 16 * 3), 0x21);
}

// A name typed into a treasure cell is matched in any case or by its start, with a completer offering the
// names; anything else is refused by name. Chests 192 to 223 show the gil the game gives for them.
TEST_F(TableEditorTest, TreasureCellsTakeNamesInAnyCaseAndShowGilChests)
{
    CTableEditor editor(context(), shipped);
    editor.selectTable(tableNamed(editor, "Treasure chests"));
    auto *grid = find<QTableWidget>(editor, "tableGrid");
    const auto itemId = [&](const char *name) {
        // Finds an item id by decoding names 1 to 191 from the image; a name not found fails and
        // gives 0.
        for (int id = 1; id < 192; ++id)
            if (decodeName(image, id, table) == name)
                return id;
        ADD_FAILURE() << name;
        return 0;
    };
    const QString before = grid->item(3, 0)->text();
    // "elixir" matches by case and "Phoe" by its start; "Elixer" matches no name and is refused
    // with one message.
    typeCell(grid, 1, 0, QStringLiteral("elixir"));
    typeCell(grid, 2, 0, QStringLiteral("Phoe"));
    typeCell(grid, 3, 0, QStringLiteral("Elixer"));
    EXPECT_EQ(grid->item(3, 0)->text(), before);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "Chest 3, Contents: \"Elixer\" names no entry; type a name of the list or a "
                                         "number from 0 to 255. The cell keeps its value.");
    click(editor, "saveButton");
    EXPECT_EQ(fileByte(0x0C10 + 1), itemId("Elixir"));
    EXPECT_EQ(fileByte(0x0C10 + 2), itemId("Phoenix Down"));

    grid->setCurrentCell(5, 0);
    grid->editItem(grid->item(5, 0));
    auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (cellEditor) { // the editor exists only while the grid is shown; without a display it may not get focus
        EXPECT_NE(cellEditor->completer(), nullptr);
    }

    // Chest 200 lies in 192 to 223, so it shows gil, cannot be edited, and is never typed into.
    // Chest 191 can still be edited.
    const QString chest200 = grid->item(200, 0)->text();
    EXPECT_TRUE(chest200.endsWith(QStringLiteral(" gil (buy price entry 8)"))) << chest200.toStdString();
    EXPECT_FALSE(grid->item(200, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->item(191, 0)->flags() & Qt::ItemIsEditable);
}

// Every record of every table saved untouched: the file does not change.
TEST_F(TableEditorTest, SavingEveryRecordUntouchedChangesNothing)
{
    for (const unsigned seed : {0u, 3u}) {
        // Definitions are set before each image opens, for the sample (seed 0) and a randomised
        // image (seed 3).
        session.useDefinitions(shipped); // the random image fills the tables' bytes too
        openBytes(seed == 0 ? test::sampleBytes()
                            : test::randomisedSample(SampleKind::Standard, seed, session.catalog()));
        const auto before = savedFile();
        CTableEditor editor(context(), shipped);
        auto *tableList = find<QListWidget>(editor, "tableList");
        for (int t = 0; t < tableList->count(); ++t) {
            editor.selectTable(t);
            // A grid table is saved once as a whole; a form table is saved once per record.
            if (editor.currentTable()->isGrid()) {
                click(editor, "saveButton");
                continue;
            }
            for (int r = 0; r < editor.currentTable()->count; ++r) {
                editor.selectRecord(r);
                click(editor, "saveButton");
            }
        }
        // Any byte an untouched Save changes would show up here as a difference.
        EXPECT_EQ(savedFile(), before) << "seed " << seed;
    }
}

// Lists, bit sets, a pointer to text and a read-only field, on a definition of the test's own.
// "Which save changed this?" on a control of the form and on a grid cell: each is its own field.
TEST_F(TableEditorTest, WhichSaveChangedTracesFormControlsAndGridCells)
{
    CTableEditor editor(context(), shipped);
    // The tracer is the editor's child of type WhichSaveChanged.
    auto *which = editor.findChild<WhichSaveChanged *>();
    editor.selectTable(tableNamed(editor, "Encounter groups"));
    editor.selectRecord(5);
    find<QSpinBox>(editor, "battles7Spin")->setValue(0x10);
    click(editor, "saveButton"); // save 1
    editor.selectTable(tableNamed(editor, "Random battles per map"));
    auto *grid = find<QTableWidget>(editor, "tableGrid");
    typeCell(grid, 4, 1, QStringLiteral("Group 11"));
    click(editor, "saveButton"); // save 2

    // Clears the messages, asks about the widget, and returns the first reply with its time
    // removed, or "" if there is none.
    const auto answer = [&](QWidget *widget) {
        services.messages.clear();
        which->ask(widget);
        return test::withoutTime(services.messages.empty() ? "" : services.messages.front().text);
    };
    grid->setCurrentCell(4, 1);
    EXPECT_EQ(answer(grid), "Save 2 last changed \"Map 4 Encounter group\".");
    grid->setCurrentCell(5, 1);
    // Map 5's cell was never saved, so no save in the history names it.
    EXPECT_EQ(answer(grid), "No save the history holds changed \"Map 5 Encounter group\".");
    editor.selectTable(tableNamed(editor, "Encounter groups"));
    editor.selectRecord(5);
    EXPECT_EQ(answer(find<QSpinBox>(editor, "battles7Spin")), "Save 1 last changed \"Battles 7\".");
    // Battles 6 shares record 5 with battles 7 but is its own field, so save 1 is not named for
    // it.
    EXPECT_EQ(answer(find<QSpinBox>(editor, "battles6Spin")), "No save the history holds changed \"Battles 6\".");
}

TEST_F(TableEditorTest, ListsBitsAndPointersBuildTheirControls)
{
    auto set = std::make_shared<TableSet>();
    // Two 6-byte records at 0x100. They hold an item from a list with 0 meaning none, a bit set
    // labelled for bits 0 and 2, a read-only byte, a two-byte text pointer at +3, and a level
    // shown one higher than stored.
    set->add(tables::parseDefinitionFile(R"({"format": "talvek-tables/1",
        "lists": {"ailments": {"labels": {"0": "Poison", "2": "Stone"}}},
        "tables": [{"key": "things", "title": "Things", "offset": "0x100", "count": 2, "stride": 6, "fields": [
          {"name": "item", "label": "Item", "at": 0, "list": "items", "none": 0},
          {"name": "status", "label": "Status", "at": 1, "flags": "ailments"},
          {"name": "fixed", "label": "Fixed", "at": 2, "readonly": true},
          {"name": "title", "label": "Title", "at": 3, "type": "u16", "pointer": {"bank": "0x20010"}, "text": true},
          {"name": "level", "label": "Level", "at": 5, "shown": 1}]}]})",
                                         "own.json"),
             reservedForHandWrittenKinds());
    image.bytes()[0x100] = 1;
    // 0x05 sets bits 0 and 2, so Poison and Stone are ticked.
    image.bytes()[0x101] = 0x05;
    const auto namePointer = readTextPointer(image, 0x28212, 0); // item 1's name, the Items group's entry 0
    // The pointer is stored little-endian at 0x103 and 0x104, so the title field can show the text
    // it points to.
    image.bytes()[0x103] = static_cast<std::uint8_t>(namePointer & 0xFF);
    image.bytes()[0x104] = static_cast<std::uint8_t>(namePointer >> 8);
    image.bytes()[0x105] = 9;
    CTableEditor editor(context(), set);
    auto *item = find<QComboBox>(editor, "itemCombo");
    EXPECT_EQ(item->itemText(0), QStringLiteral("--none--"));
    EXPECT_EQ(item->currentText(), QStringLiteral("1: Potion"));
    EXPECT_TRUE(find<QCheckBox>(editor, "statusBit0")->isChecked());
    EXPECT_EQ(find<QCheckBox>(editor, "statusBit2")->text(), QStringLiteral("Stone"));
    // A bit the list does not label is named by its number.
    EXPECT_EQ(find<QCheckBox>(editor, "statusBit1")->text(), QStringLiteral("Bit 1"));
    EXPECT_FALSE(find<QSpinBox>(editor, "fixedSpin")->isEnabled());
    EXPECT_NE(find<QLabel>(editor, "titleTarget")->text().indexOf(QStringLiteral("\"Potion\"")), -1)
        << find<QLabel>(editor, "titleTarget")->text().toStdString();
    // Byte 9 is shown as 10 because of "shown": 1.
    EXPECT_EQ(find<QSpinBox>(editor, "levelSpin")->value(), 10);

    choose(editor, "itemCombo", 0);
    // Unticking Stone clears bit 2, so 0x05 becomes 0x01. The level of 4 is stored as 3, and
    // "--none--" as 0.
    QTest::mouseClick(find<QCheckBox>(editor, "statusBit2"), Qt::LeftButton);
    find<QSpinBox>(editor, "levelSpin")->setValue(4);
    click(editor, "saveButton");
    EXPECT_EQ(fileByte(0x100), 0);
    EXPECT_EQ(fileByte(0x101), 0x01);
    EXPECT_EQ(fileByte(0x105), 3);
}

TEST_F(TableEditorTest, TheMainWindowLoadsDefinitionsAndNamesAFileItCannotUse)
{
    // A definitions file named after the image defines the key "treasures", which the shipped set
    // already holds.
    dir.writeText("rom.nes.tables.json",
                  R"({"format": "talvek-tables/1", "tables": [{"key": "treasures", "title": "Mine",
        "offset": "0x100", "count": 1, "stride": 1, "fields": [{"name": "f", "at": 0}]}]})");
    auto window = startOn(image.path());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].text.find("rom.nes.tables.json: table \"treasures\": replaces the table of "),
              std::string::npos)
        << services.messages[0].text;
    ASSERT_TRUE(window->tableEditorAction()->isEnabled());
    // The shipped table keeps its title despite the file's "Mine".
    EXPECT_EQ(window->session().definitions().table("treasures")->title, "Treasure chests");
    window->tableEditorAction()->trigger();
    EXPECT_EQ(services.events.back(), "dialog tableEditor");
}

// A "Where used" row of a chest closes the weapon editor and opens the Table Editor at that chest.
TEST_F(TableEditorTest, AWhereUsedRowOfAChestOpensTheTableEditorThere)
{
    auto window = startOn(image.path());
    std::vector<std::string> opened;
    int chestRow = -1;
    // Intercepts each dialog. The table editor's chosen grid row is noted and the dialog rejected.
    // Any other dialog, here the weapon editor, gets Return pressed on its first chest row of
    // "Where used".
    services.onDialog = [&](QDialog &dialog) {
        opened.push_back(dialog.objectName().toStdString());
        if (auto *tableEditor = qobject_cast<CTableEditor *>(&dialog)) {
            EXPECT_EQ(tableEditor->currentTable()->key, "treasures");
            chestRow = find<QTableWidget>(dialog, "tableGrid")->currentRow();
            return int(QDialog::Rejected);
        }
        auto *list = find<QListWidget>(dialog, "whereUsedList");
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(QStringLiteral("Treasure chests, Chest "))) {
                EXPECT_TRUE(list->item(row)->flags() & Qt::ItemIsEnabled) << "a chest opens like any record";
                list->setCurrentRow(row);
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Return);
                break;
            }
        return int(QDialog::Rejected);
    };
    // Opens the editor for weapon 1 to start the chain of dialogs.
    window->launchEditor(EditorKind::Weapon, EditorTarget{EditorKind::Weapon, 1});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "tableEditor");
    const auto chests =
        CrossReferences::build(image, table, window->session().catalog()).usesOfItem(weapon::itemIdOf(1));
    const auto chest = std::find_if(chests.begin(), chests.end(), [](const Place &p) { return p.kind == "treasures"; });
    ASSERT_NE(chest, chests.end());
    EXPECT_EQ(chestRow, chest->index);
}

} // namespace
} // namespace talvek
