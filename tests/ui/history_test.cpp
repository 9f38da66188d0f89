/*
 * Drives the main window and the armour editor as a scripted user. It checks that each editor save
 * becomes a history point the main window can undo and redo, and that the History window lists,
 * explains and reverts those points across restarts. It also checks that an editor's "Which save
 * changed this?" lookup finds the right save. The fixture writes the ROM into a temporary folder,
 * queues its path as the answer to the first Open dialog, and builds the window. saveDefense
 * installs a dialog script that the scripted services run when launchEditor shows the armour
 * editor, and withDefense predicts each whole file the saves should leave. A last test checks that
 * a save asks before overwriting a file changed on disk.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/history/history_store.h"
#include "editor_fixture.h"
#include "ui/app/c_history_dlg.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/editors/c_armor.h"

namespace talvek {
namespace {

// Turns a Latin-1 literal into a QString, for object names and expected texts.
QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// A main window on a ROM file, whose armour editor saves what a scripted user types.
class HistoryTest : public ::testing::Test {
protected:
    // Writes the bytes as game.nes and queues that path for the Open dialog that initialise shows.
    // rom keeps the path so each test can read back what the saves wrote.
    std::unique_ptr<CRomEditorDlg> startOn(const std::vector<std::uint8_t> &bytes)
    {
        rom = dir.write("game.nes", bytes);
        services.openAnswers.push_back(QString::fromStdString(rom));
        auto window = std::make_unique<CRomEditorDlg>(services, DataFileLocator({TALVEK_DATA_DIR}));
        EXPECT_TRUE(window->initialise());
        return window;
    }

    // Opens the armour editor, sets one armour's defence, saves and exits.
    void saveDefense(CRomEditorDlg &window, int row, const QString &defense)
    {
        // The script runs when the editor dialog is shown. It selects the armour, clears and
        // retypes the defence, presses Save, then closes the dialog as Rejected, so the Save click
        // is the only thing that reaches the file.
        services.onDialog = [&](QDialog &dialog) {
            dialog.findChild<QListWidget *>(q("armorList"))->setCurrentRow(row);
            auto *edit = dialog.findChild<QLineEdit *>(q("defenseEdit"));
            // Cleared first so keyClicks replaces the value shown instead of appending to it.
            edit->clear();
            QTest::keyClicks(edit, defense);
            QTest::mouseClick(dialog.findChild<QPushButton *>(q("saveButton")), Qt::LeftButton);
            return QDialog::Rejected;
        };
        window.launchEditor(EditorKind::Armor);
    }

    test::TempDir dir;
    test::ScriptedUiServices services;
    std::string rom;
};

// Returns a copy with one armour's defence byte set, at 0x30010 plus 6 bytes per armour; armour 1
// is buffer index 0x30016. Tests compare whole files against it.
std::vector<std::uint8_t> withDefense(std::vector<std::uint8_t> bytes, int armor, std::uint8_t defense)
{
    bytes[static_cast<std::size_t>(0x30010 + 6 * armor)] = defense;
    return bytes;
}

TEST_F(HistoryTest, EditorSavesAreUndoneAndRedoneFromTheMainWindow)
{
    const auto original = test::sampleBytes();
    auto window = startOn(original);
    // A freshly opened window has no point to undo.
    EXPECT_FALSE(window->undoAction()->isEnabled());
    saveDefense(*window, 1, q("12"));
    saveDefense(*window, 2, q("30"));
    // The two saves stack: armour 1 at 12, then armour 2 at 30.
    const auto second = withDefense(withDefense(original, 1, 12), 2, 30);
    ASSERT_EQ(test::readFile(rom), second);
    EXPECT_TRUE(window->undoAction()->isEnabled());
    EXPECT_FALSE(window->redoAction()->isEnabled());

    // The Ctrl+Z and Ctrl+Shift+Z shortcuts only reach an active window, so it is shown and waited
    // for before any key is sent.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Undoing the newest save rewrites the file as it stood after save 1, and the image in memory
    // follows.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(test::readFile(rom), withDefense(original, 1, 12));
    EXPECT_EQ(window->image().bytes(), withDefense(original, 1, 12)) << "the image follows the file";
    // A second undo reaches the original bytes; with no older point left, the action turns off.
    window->undoAction()->trigger();
    EXPECT_EQ(test::readFile(rom), original);
    EXPECT_FALSE(window->undoAction()->isEnabled());
    // Redo by shortcut, then by action, replays the two saves in order.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(test::readFile(rom), withDefense(original, 1, 12));
    window->redoAction()->trigger();
    EXPECT_EQ(window->image().bytes(), second);
    EXPECT_TRUE(services.messages.empty());

    // Bytes in memory that are not saved are given up only on Yes.
    window->image().bytes()[0x3000] ^= 1;
    // One flipped bit leaves the image unlike the file, so undo asks first. No leaves the file at
    // the second save.
    services.yesNoAnswers = {false};
    window->undoAction()->trigger();
    EXPECT_EQ(test::readFile(rom), second);
    // Yes drops the unsaved bit and undoes to save 1.
    services.yesNoAnswers = {true};
    window->undoAction()->trigger();
    EXPECT_EQ(window->image().bytes(), withDefense(original, 1, 12));

    // Turned off, a save records nothing.
    window->recordHistoryAction()->setChecked(false);
    // With recording off, this save still writes the file but adds no point.
    saveDefense(*window, 3, q("1"));
    // A separate store on the same ROM path reads back what the window recorded on disk.
    HistoryStore store(rom);
    std::string error;
    ASSERT_TRUE(store.load(&error));
    // Only the two editor saves are points; the undo and redo steps and the unrecorded save added
    // none.
    EXPECT_EQ(store.points().size(), 2u);
    window->recordHistoryAction()->setChecked(true);
}

// "Which save changed this?" (Ctrl+B) on a field of an editor: a History window over the editor selects the
// newest save that changed the field, down to one box of a byte the other boxes share; the field keeps the
// typing on screen.
TEST_F(HistoryTest, WhichSaveChangedAFieldIsShownOverTheEditor)
{
    auto window = startOn(test::sampleBytes());
    // Each call toggles one check box on armour 1 and saves, so that save changes only that box.
    const auto toggleAndSave = [&](const char *box) {
        services.onDialog = [&](QDialog &dialog) {
            dialog.findChild<QListWidget *>(q("armorList"))->setCurrentRow(1);
            dialog.findChild<QCheckBox *>(q(box))->click();
            QTest::mouseClick(dialog.findChild<QPushButton *>(q("saveButton")), Qt::LeftButton);
            return QDialog::Rejected;
        };
        window->launchEditor(EditorKind::Armor);
    };
    saveDefense(*window, 1, q("12")); // save 1
    toggleAndSave("fireCheck");       // save 2
    toggleAndSave("iceCheck");        // save 3: the same byte as Fire
    saveDefense(*window, 2, q("30")); // save 4: another armour

    // The last session asks instead of saving. The dialog is shown so that focus, window
    // activation and context menus work in it.
    services.onDialog = [&](QDialog &dialog) {
        dialog.show();
        dialog.findChild<QListWidget *>(q("armorList"))->setCurrentRow(1);
        // Reads the History window the lookup opened as a child of the editor. It returns the
        // selected point's first column and the status text with whatever stood inside its first
        // parentheses cut out: "Save 1 (x) last…" becomes "Save 1 () last…". It returns empty when
        // no History window is visible.
        const auto shown = [&]() -> QString {
            auto *history = dialog.findChild<CHistoryDlg *>();
            if (!history || !history->isVisible())
                return {};
            const auto *points = history->findChild<QTreeWidget *>(q("pointList"));
            // Opened this way, the History window only points at a save, so its Revert button must
            // stay hidden.
            EXPECT_FALSE(history->findChild<QPushButton *>(q("revertButton"))->isVisibleTo(history));
            const QString note = history->findChild<QLabel *>(q("statusLabel"))->text();
            return points->currentItem()->text(0) + q(" | ") + note.left(8) + note.mid(note.indexOf(q(")")));
        };
        const auto ask = [&](const char *field) {
            auto *widget = dialog.findChild<QWidget *>(q(field));
            dialog.activateWindow(); // back from the History window or a menu
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Ctrl+B acts on the focused widget, so the field takes the focus first.
            widget->setFocus();
            QTest::keyClick(widget, Qt::Key_B, Qt::ControlModifier);
            return shown();
        };
        // The same through the field's context menu, without giving it the focus.
        const auto askByMenu = [&](const char *field) {
            auto *widget = dialog.findChild<QWidget *>(q(field));
            // The context menu runs its own event loop inside sendEvent, so a zero-delay timer
            // fires from within that loop to pick the entry and confirm it with Return.
            QTimer::singleShot(0, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_TRUE(menu);
                for (QAction *action : menu->actions())
                    if (action->text() == q("Which save changed this?"))
                        menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            });
            // A mouse-kind context-menu event at a point inside the field opens its menu without
            // moving the focus there.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(widget, &event);
            return shown();
        };
        auto *defense = dialog.findChild<QLineEdit *>(q("defenseEdit"));
        // Typing 99 over the defence leaves an unsaved edit that the lookup must neither undo nor
        // save.
        defense->selectAll();
        QTest::keyClicks(defense, q("99"));
        // Save 4 is newer but changed armour 2, so armour 1's defence resolves to save 1.
        EXPECT_EQ(ask("defenseEdit"), q("1 | Save 1 () last changed \"Defense\"."));
        EXPECT_EQ(defense->text(), q("99"));
        EXPECT_TRUE(defense->isModified()) << "the typing stays the user's";
        // Fire resolves to save 2, not save 3, although save 3 wrote the same byte.
        EXPECT_EQ(ask("fireCheck"), q("2 | Save 2 () last changed \"Fire\"."));
        EXPECT_EQ(ask("iceCheck"), q("3 | Save 3 () last changed \"Ice\"."));
        EXPECT_EQ(askByMenu("defenseEdit"), q("1 | Save 1 () last changed \"Defense\"."));
        EXPECT_EQ(askByMenu("fireCheck"), q("2 | Save 2 () last changed \"Fire\"."));
        EXPECT_TRUE(services.messages.empty());

        // No save touched Magic defense, so a message is shown instead of a History window.
        ask("magicDefenseEdit");
        EXPECT_EQ(services.messages.at(0).text, "No save the history holds changed \"Magic defense\".");
        // The armour list is no field, so the lookup asks the user to pick one.
        ask("armorList");
        EXPECT_EQ(services.messages.at(1).text, "Click in one of the fields first: \"Which save changed this?\" "
                                                "(Ctrl+B) then names the save that last changed it.");
        return QDialog::Rejected;
    };
    window->launchEditor(EditorKind::Armor);
    // The typed 99 never reached the file, and after the Rejected close the image matches the file
    // again.
    EXPECT_EQ(test::readFile(rom), window->image().bytes()) << "asking saves nothing";
}

TEST_F(HistoryTest, HistoryWindowListsShowsChangesAndRevertsAndSurvivesARestart)
{
    const auto original = test::sampleBytes();
    {
        auto window = startOn(original);
        saveDefense(*window, 1, q("12"));
    }
    auto window = startOn(test::readFile(rom)); // a new run of the program on the saved file
    saveDefense(*window, 2, q("30"));
    // History opens a window that leaves the main window usable.
    window->historyAction()->trigger();
    CHistoryDlg *history = window->historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(history->isModal());
    auto *points = history->findChild<QTreeWidget *>(q("pointList"));
    // Both saves are listed, the one from the earlier run first, so the history was read back from
    // disk.
    ASSERT_EQ(points->topLevelItemCount(), 2);
    EXPECT_EQ(points->topLevelItem(0)->text(2), q("armor 1 \"Leather Helm\": defense 4 -> 12"));
    EXPECT_EQ(points->currentItem(), points->topLevelItem(1)) << "the newest save is selected";

    // Selecting the older point fills the change list with that save's own changes.
    points->setCurrentItem(points->topLevelItem(0));
    auto *changes = history->findChild<QListWidget *>(q("changeList"));
    ASSERT_EQ(changes->count(), 1);
    EXPECT_EQ(changes->item(0)->text(), q("armor 1 \"Leather Helm\": defense 4 -> 12"));

    // No keeps everything; Yes reverts the file and the image, and the revert is listed as a save.
    services.yesNoAnswers = {false};
    // On No the file keeps both saves.
    QTest::mouseClick(history->findChild<QPushButton *>(q("revertButton")), Qt::LeftButton);
    EXPECT_EQ(test::readFile(rom), withDefense(withDefense(original, 1, 12), 2, 30));
    services.yesNoAnswers = {true};
    // On Yes the file returns to its state before save 1, which also takes back save 2, giving the
    // original bytes.
    QTest::mouseClick(history->findChild<QPushButton *>(q("revertButton")), Qt::LeftButton);
    EXPECT_EQ(test::readFile(rom), original);
    EXPECT_EQ(window->image().bytes(), original);
    // The revert is listed as a third point. Its summary reverses save 1's change and counts the
    // other change it undid as "(+1 more)".
    ASSERT_EQ(points->topLevelItemCount(), 3);
    EXPECT_EQ(points->topLevelItem(2)->text(2),
              q("revert to before save 1: armor 1 \"Leather Helm\": defense 12 -> 4 (+1 more)"));
    // The question names the file and lists each later save it also takes back.
    EXPECT_TRUE(services.questions.back().text.starts_with("Revert game.nes to its content before save 1?"));
    EXPECT_NE(services.questions.back().text.find("It also takes back the later saves:\n2  armor 2 "),
              std::string::npos)
        << services.questions.back().text;

    // The revert itself can be undone.
    window->undoAction()->trigger();
    // Undoing the revert brings both saves back.
    EXPECT_EQ(test::readFile(rom), withDefense(withDefense(original, 1, 12), 2, 30));
    EXPECT_EQ(points->topLevelItem(2)->foreground(0), history->palette().brush(QPalette::Disabled, QPalette::Text))
        << "the undone revert is grey";
}

// Builds the armour editor from the shared editor fixture, with no main window.
class ChangedOnDiskTest : public test::EditorFixture {};

TEST_F(ChangedOnDiskTest, SaveAsksBeforeOverwritingAFileChangedOutside)
{
    openSample();
    // Armour 5 at 77 marks the outside write, apart from the armour 1 edit made below.
    const auto outside = withDefense(test::sampleBytes(), 5, 77);
    dir.write("rom.nes", outside); // another program saved the ROM
    CArmor editor(context());
    selectRow(editor, "armorList", 1);
    type(editor, "defenseEdit", q("12"));

    // The first save must ask exactly once and, on No, leave the outside bytes on disk.
    services.yesNoAnswers = {false};
    click(editor, "saveButton");
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0].text, "The ROM file has changed on disk since it was opened. Overwrite it?");
    EXPECT_EQ(savedFile(), outside) << "No writes nothing";
    EXPECT_EQ(image.bytes(), withDefense(test::sampleBytes(), 1, 12)) << "and keeps the edit in memory";

    // Yes overwrites the file and drops the outside change to armour 5.
    services.yesNoAnswers = {true};
    click(editor, "saveButton");
    EXPECT_EQ(savedFile(), withDefense(test::sampleBytes(), 1, 12));
    // A further save asks nothing, since the file now matches what was last written.
    click(editor, "saveButton");
    EXPECT_EQ(services.questions.size(), 2u) << "after the overwrite the file is Talvek's own again";
}

} // namespace
} // namespace talvek
