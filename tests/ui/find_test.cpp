/*
 * Drives the Find window and the editors it opens from the main window CRomEditorDlg, using
 * scripted UI services in place of real dialogs. Each test opens a ROM written to a temporary
 * folder and, through watchEditors, replaces every editor the main window runs with a hook. The
 * hook records the editor's title and selected list rows, may act inside it, and then rejects it
 * at once. Tests then check which editor opened and at which record, including editors reached
 * from one another through where-used rows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/records/shop_record.h"
#include "core/records/weapon_record.h"
#include "scripted_ui_services.h"
#include "test_support.h"
#include "ui/app/c_find_dlg.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/common/editor_context.h"

namespace talvek {
namespace {

// What an editor run by the main window showed: its title and the row of each list that has a selection.
struct Seen {
    // The editor's window title, used to tell which editor ran.
    std::string title;
    // Maps each list's object name to its selected row; a list with no selection (row -1) is left
    // out, so reading it through operator[] gives 0.
    std::map<std::string, int> rows;
};

class FindTest : public ::testing::Test {
protected:
    // Writes the bytes as rom.nes and queues that path as the file-open answer before initialise
    // runs, so the window loads this ROM without a real dialog.
    std::unique_ptr<CRomEditorDlg> startOn(const std::vector<std::uint8_t> &bytes)
    {
        services.openAnswers.push_back(QString::fromStdString(dir.write("rom.nes", bytes)));
        auto window = std::make_unique<CRomEditorDlg>(services, DataFileLocator({TALVEK_DATA_DIR}));
        EXPECT_TRUE(window->initialise());
        return window;
    }

    // Records each editor the main window runs; act, when given, does something in the open editor.
    void watchEditors(std::function<void(QDialog &, int run)> act = {})
    {
        // Each editor the window runs ends here and returns Rejected, so the test never blocks in
        // a modal loop and nothing is accepted.
        services.onDialog = [this, act](QDialog &dialog) {
            Seen seen{dialog.windowTitle().toStdString(), {}};
            for (auto *list : dialog.findChildren<QListWidget *>())
                if (list->currentRow() >= 0)
                    seen.rows[list->objectName().toStdString()] = list->currentRow();
            // The run index is taken before the push: the first editor is run 0, an editor opened
            // from it is run 1.
            const int run = static_cast<int>(editors.size());
            editors.push_back(seen);
            // act runs after the snapshot, so rows record where the editor opened, not where act
            // moved it.
            if (act)
                act(dialog, run);
            return QDialog::Rejected;
        };
    }

    // Clears the field and then types key by key, so the search reacts to real keystrokes and old
    // text cannot linger in the filter.
    static void typeInto(QLineEdit *edit, const char *text)
    {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    test::TempDir dir;
    test::ScriptedUiServices services;
    std::vector<Seen> editors;
};

TEST_F(FindTest, TypingFiltersAndEnterOpensTheEditorAtTheRecordOrTextEntry)
{
    auto window = startOn(test::sampleBytes());
    watchEditors();
    window->findAction()->trigger();
    CFindDlg *find = window->findWindow();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());

    // A partial, case-insensitive query: the weapon record and its name in the text tables both
    // match, with the record listed first.
    typeInto(find->searchEdit(), "bronze kn");
    ASSERT_GE(find->resultList()->count(), 2);
    EXPECT_EQ(find->resultList()->item(0)->text().toStdString(), "Weapon Editor 1: Bronze Knife");
    EXPECT_EQ(find->resultList()->item(1)->text().toStdString(), "Text Editor, Weapons 0: Bronze Knife");
    // Enter in the search box opens the first result: weapon 1 in the Weapon Editor, shown as row
    // 1 of weaponList.
    QTest::keyClick(find->searchEdit(), Qt::Key_Return);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].title, "Weapon Editor");
    EXPECT_EQ(editors[0].rows["weaponList"], 1);
    EXPECT_TRUE(find->isVisible()) << "back to the results after the editor";
    EXPECT_EQ(find->searchEdit()->text().toStdString(), "bronze kn");

    // Down moves through the results while the search box keeps the keyboard.
    QTest::keyClick(find->searchEdit(), Qt::Key_Down);
    QTest::keyClick(find->searchEdit(), Qt::Key_Return);
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[1].title, "Text Editor");
    // "Weapons 0" opens the text editor with group row 1 and entry row 0 selected.
    EXPECT_EQ(editors[1].rows["groupList"], 1);
    EXPECT_EQ(editors[1].rows["entryList"], 0);

    // Two words match one dialogue entry, whose result line starts with the group and entry
    // numbers.
    typeInto(find->searchEdit(), "house 3");
    EXPECT_EQ(find->resultList()->findItems(QStringLiteral("Text Editor, Dialogue 2 3: "), Qt::MatchStartsWith).size(),
              1);
    typeInto(find->searchEdit(), "zzqq");
    EXPECT_EQ(find->resultList()->count(), 0);
}

TEST_F(FindTest, ResultsFollowASavedRename)
{
    auto window = startOn(test::sampleBytes());
    window->findAction()->trigger();
    CFindDlg *find = window->findWindow();
    // No record is named "xcho" before the rename.
    typeInto(find->searchEdit(), "xcho");
    EXPECT_EQ(find->resultList()->count(), 0);
    // The rename is made on a copy of the bytes and then assigned back to the image, as a save
    // would leave it; showFind must then rebuild the results from the new text.
    auto bytes = window->image().bytes();
    test::renameText(bytes, 0, "Echo Herb", "Xcho Herb");
    window->image().bytes() = bytes;
    window->showFind();
    ASSERT_GE(find->resultList()->count(), 1); // the item, and the dialogue that names it by keyword
    EXPECT_EQ(find->resultList()->item(0)->text().toStdString(), "Text Editor, Items 7: Xcho Herb");
}

TEST_F(FindTest, EveryEditorOpensAtAGivenRecord)
{
    auto window = startOn(test::sampleBytes());
    watchEditors();
    struct Case {
        EditorTarget target;
        const char *list;
        int row;
    };
    // Text targets carry a group and an entry, so each is checked on its own list; weapon 63 and
    // other high rows show that every index reaches its row.
    const std::vector<Case> cases{
        {{EditorKind::Armor, 5}, "armorList", 5},          {{EditorKind::Character, 3}, "characterList", 3},
        {{EditorKind::Monster, 9}, "monsterList", 9},      {{EditorKind::Spells, 12}, "spellList", 12},
        {{EditorKind::Spells, 40, 0, true}, "aiList", 40}, {{EditorKind::Weapon, 63}, "weaponList", 63},
        {{EditorKind::Shop, 27}, "shopList", 27},          {{EditorKind::Formation, 40}, "formationList", 40},
        {{EditorKind::Text, 11, 4}, "entryList", 4},       {{EditorKind::Text, 11, 4}, "groupList", 11},
        {{EditorKind::Armor, 99}, "armorList", 0}, // out of range: the first record
    };
    for (const Case &c : cases) {
        // Cleared each time so that editors[0] is always the run for the current case.
        editors.clear();
        window->launchEditor(c.target.kind, c.target);
        ASSERT_EQ(editors.size(), 1u);
        EXPECT_EQ(editors[0].rows[c.list], c.row) << c.list;
    }
}

TEST_F(FindTest, AWhereUsedRowOpensTheUsingRecordInItsEditor)
{
    auto bytes = test::sampleBytes();
    // Shop 3, slot at offset 2*2, is made to sell weapon 1; the where-used list shows it counting
    // from 1, as "Shop 4, slot 3".
    bytes[shop::recordOffset(3) + 2 * 2] = static_cast<std::uint8_t>(weapon::itemIdOf(1)); // shop 3 sells it
    auto window = startOn(bytes);
    watchEditors([](QDialog &dialog, int run) {
        // Only the first editor acts; the Shop Editor opened from it is just recorded and closed.
        if (run != 0)
            return;
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("whereUsedList"));
        ASSERT_NE(list, nullptr);
        const auto rows = list->findItems(QStringLiteral("Shop 4, slot 3 (Altea - Mithril Weapon)"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.front());
        list->setFocus();
        // Enter on the chosen where-used row asks the main window to open the shop at that record.
        QTest::keyClick(list, Qt::Key_Return);
    });
    window->launchEditor(EditorKind::Weapon, EditorTarget{EditorKind::Weapon, 1});
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[0].title, "Weapon Editor");
    EXPECT_EQ(editors[0].rows["weaponList"], 1);
    EXPECT_EQ(editors[1].title, "Shop Editor");
    // Row 3 is zero-based shop 3, listed as Shop 4.
    EXPECT_EQ(editors[1].rows["shopList"], 3);
    // With no field edited, leaving for the other record asks no unsaved-changes question.
    EXPECT_TRUE(services.questions.empty()) << "nothing was edited: no question";
}

TEST_F(FindTest, TheShopListsWhereTheItemOfTheSlotChosenIsUsed)
{
    auto window = startOn(test::sampleBytes());
    QStringList titles, firstRows;
    watchEditors([&](QDialog &dialog, int) {
        auto *group = dialog.findChild<QGroupBox *>(QStringLiteral("whereUsedGroup"));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("whereUsedList"));
        titles << group->title();
        // Slot 2's item combo; its index is the item id, so weapon 1's item id picks the Bronze
        // Knife.
        auto *item = dialog.findChild<QComboBox *>(QStringLiteral("item2Combo"));
        item->setCurrentIndex(weapon::itemIdOf(1));
        // setCurrentIndex alone does not emit activated in Qt, so the signal is sent by hand to
        // act like a user's choice.
        emit item->activated(weapon::itemIdOf(1)); // as a choice in the drop-down
        titles << group->title();
        firstRows << list->item(0)->text();
    });
    window->launchEditor(EditorKind::Shop, EditorTarget{EditorKind::Shop, 5});
    ASSERT_EQ(titles.size(), 2);
    // The group title names the chosen slot; on opening it is slot 1, whatever that slot holds.
    EXPECT_TRUE(titles[0].startsWith(QStringLiteral("Where used: slot 1, "))) << titles[0].toStdString();
    EXPECT_EQ(titles[1].toStdString(), "Where used: slot 2, Bronze Knife (3)");
    // The first where-used row uses the forms' own wording for a character and hand.
    EXPECT_EQ(firstRows[0].toStdString(), "Aldo, right hand") << "the forms' words, not the command line's";
}

TEST_F(FindTest, LeavingEditedFieldsForAWhereUsedRowAsksFirst)
{
    const auto bytes = test::sampleBytes();
    auto window = startOn(bytes);
    // The first question is answered No and the second Yes.
    services.yesNoAnswers = {false, true};
    watchEditors([](QDialog &dialog, int run) {
        if (run != 0)
            return;
        auto *attack = dialog.findChild<QLineEdit *>(QStringLiteral("attackPowerEdit"));
        attack->setFocus();
        attack->selectAll();
        // Selecting all before typing replaces the attack value with 99, making the form unsaved.
        QTest::keyClicks(attack, QStringLiteral("99"));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("whereUsedList"));
        list->setCurrentRow(0);
        list->setFocus();
        // No keeps the Weapon Editor open, so no second editor runs yet.
        QTest::keyClick(list, Qt::Key_Return); // No: stays
        // Yes opens the where-used row's record (the Character Editor) and drops the edit instead
        // of saving it.
        QTest::keyClick(list, Qt::Key_Return); // Yes: goes, the edit is dropped
    });
    window->launchEditor(EditorKind::Weapon, EditorTarget{EditorKind::Weapon, 1});
    ASSERT_EQ(services.questions.size(), 2u);
    EXPECT_EQ(services.questions[0].text, kLeaveUnsavedQuestion);
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[1].title, "Character Editor");
    // The image bytes match the originals: the dropped edit was never written.
    EXPECT_EQ(window->image().bytes(), bytes) << "nothing saved";
}

} // namespace
} // namespace talvek
