#include <QApplication>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>
#include <memory>

#include "core/image/record_catalog.h"
#include "core/platform/utf8_path.h"
#include "core/tables/generic_table.h"
#include "editor_fixture.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_table_editor.h"
#include "ui/editors/c_weapon.h"
#include "ui/text/c_text.h"

namespace talvek {
namespace {

using Answer = UiServices::Answer;

// Typed values are never dropped without a question: every editor, every way of leaving the record.
class UnsavedChangesTest : public test::EditorFixture {
protected:
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QDialog>(const EditorContext &)> open;
        const char *list;
        const char *edit;
        const char *namingList = nullptr; // the list that names the record, when not the one clicked
    };

    // A click on a row of a list, as the user makes it.
    static void clickRow(QDialog &dialog, const char *listName, int row)
    {
        auto *list = find<QListWidget>(dialog, listName);
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    static int rowOf(QDialog &dialog, const char *listName)
    {
        return find<QListWidget>(dialog, listName)->currentRow();
    }
};

template <typename Editor>
std::unique_ptr<QDialog> editor(const EditorContext &context)
{
    return std::make_unique<Editor>(context);
}

TEST_F(UnsavedChangesTest, EveryEditorAsksBeforeTypedValuesAreDropped)
{
    const Case cases[] = {
        {"Armor", editor<CArmor>, "armorList", "defenseEdit"},
        {"Weapon", editor<CWeapon>, "weaponList", "attackPowerEdit"},
        {"Monster", editor<CMonster>, "monsterList", "hitsEdit"},
        {"Shop", editor<CShop>, "shopList", "buy1Edit"},
        {"Formation", editor<CFormation>, "formationList", "min1Edit"},
        {"Spell", editor<CSpell>, "spellList", "powerEdit"},
        {"Spell AI", editor<CSpell>, "aiList", "aiLevelEdit"},
        {"Character", editor<CCharacter>, "characterList", "hpLeftEdit"},
        {"Text", editor<CText>, "entryList", "nameEdit"},
        {"Text group", editor<CText>, "groupList", "nameEdit", "entryList"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openSample();
        const auto original = test::sampleBytes();
        services.saveQuestions.clear();
        auto dialog = c.open(context());
        dialog->show();
        auto *list = find<QListWidget>(*dialog, c.list);
        auto *naming = find<QListWidget>(*dialog, c.namingList ? c.namingList : c.list);
        // A value in every field's range that differs from the one shown.
        const auto other = [&] {
            return text(*dialog, c.edit) == QStringLiteral("2") ? QStringLiteral("3") : QStringLiteral("2");
        };

        // Nothing typed: another record is shown without a question.
        clickRow(*dialog, c.list, 1);
        clickRow(*dialog, c.list, 0);
        EXPECT_TRUE(services.saveQuestions.empty());

        // Cancel keeps the record and the typing, whichever way the user tried to leave.
        const QString shown = text(*dialog, c.edit);
        type(*dialog, c.edit, other());
        const QString typed = text(*dialog, c.edit);
        services.saveAnswers = {Answer::Cancel, Answer::Cancel, Answer::Cancel, Answer::Cancel, Answer::Cancel};
        clickRow(*dialog, c.list, 1);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        click(*dialog, "exitButton");
        dialog->close();
        ASSERT_EQ(services.saveQuestions.size(), 5u);
        EXPECT_EQ(services.saveQuestions[0],
                  "Save changes to " + naming->currentItem()->text().trimmed().toStdString() + "?");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(rowOf(*dialog, c.list), 0);
        EXPECT_EQ(text(*dialog, c.edit), typed);

        // Discard goes on and writes nothing.
        services.saveAnswers = {Answer::No};
        clickRow(*dialog, c.list, 1);
        EXPECT_EQ(rowOf(*dialog, c.list), 1);
        EXPECT_EQ(image.bytes(), original);
        EXPECT_EQ(savedFile(), original);

        // Save stores and saves the record the values were typed in, then goes on.
        clickRow(*dialog, c.list, 0);
        type(*dialog, c.edit, typed);
        services.saveAnswers = {Answer::Yes};
        clickRow(*dialog, c.list, 2);
        EXPECT_EQ(rowOf(*dialog, c.list), 2);
        EXPECT_NE(savedFile(), original);
        EXPECT_EQ(savedFile(), image.bytes());
        clickRow(*dialog, c.list, 0);
        EXPECT_EQ(text(*dialog, c.edit), typed) << "the saved value is the record's";
        EXPECT_NE(text(*dialog, c.edit), shown);

        // Exit with Discard closes.
        type(*dialog, c.edit, other());
        services.saveAnswers = {Answer::No};
        click(*dialog, "exitButton");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(services.saveQuestions.size(), 8u);
    }
}

TEST_F(UnsavedChangesTest, ASaveThatFailsKeepsTheValuesInTheImage)
{
    openSample();
    CArmor dialog(context());
    dialog.show();
    std::filesystem::permissions(image.path(), std::filesystem::perms::owner_read);
    type(dialog, "defenseEdit", QStringLiteral("77"));
    services.saveAnswers = {Answer::Yes};
    clickRow(dialog, "armorList", 3);
    // The values went into the image (the main window offers to save them), so the editor moved on; the file
    // was not written and said so.
    EXPECT_EQ(services.messages.back().text.rfind("Unable to save to ROM.", 0), 0u);
    EXPECT_EQ(image.bytes()[0x30010], 77);
    EXPECT_EQ(savedFile(), test::sampleBytes());
}

TEST_F(UnsavedChangesTest, TheTableEditorAsksForRecordsTablesAndGridCells)
{
    openSample();
    const auto loaded =
        tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    CTableEditor editor(context(), loaded.set);
    editor.show();
    auto *tables = find<QListWidget>(editor, "tableList");
    int form = -1;
    int grid = -1;
    for (int row = 0; row < tables->count(); ++row) {
        if (tables->item(row)->text() == QStringLiteral("Encounter groups"))
            form = row;
        if (tables->item(row)->text() == QStringLiteral("Treasure chests"))
            grid = row;
    }
    ASSERT_GE(form, 0);
    ASSERT_GE(grid, 0);
    editor.selectTable(form);
    editor.selectRecord(5);
    find<QSpinBox>(editor, "battles7Spin")->setValue(0x10);
    services.saveAnswers = {Answer::Cancel, Answer::Cancel};
    clickRow(editor, "recordList", 6);
    clickRow(editor, "tableList", grid);
    EXPECT_EQ(services.saveQuestions.size(), 2u);
    EXPECT_EQ(find<QListWidget>(editor, "recordList")->currentRow(), 5);
    EXPECT_EQ(tables->currentRow(), form);
    EXPECT_EQ(find<QSpinBox>(editor, "battles7Spin")->value(), 0x10);

    services.saveAnswers = {Answer::Yes};
    clickRow(editor, "tableList", grid);
    EXPECT_EQ(tables->currentRow(), grid);
    EXPECT_NE(savedFile(), test::sampleBytes());
    EXPECT_EQ(savedFile(), image.bytes());

    // A cell typed in the grid is asked about before another table.
    const auto saved = savedFile();
    auto *cells = find<QTableWidget>(editor, "tableGrid");
    cells->item(2, 0)->setText(QStringLiteral("3"));
    services.saveAnswers = {Answer::No};
    clickRow(editor, "tableList", form);
    EXPECT_EQ(services.saveQuestions.size(), 4u);
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to Treasure chests?");
    EXPECT_EQ(savedFile(), saved);
}

} // namespace
} // namespace talvek
