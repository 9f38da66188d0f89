#include "editor_fixture.h"
#include "ui/common/which_save_changed.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"
#include "ui/text/c_text.h"

namespace talvek {
namespace {

class WhichSaveChangedTest : public test::EditorFixture {
protected:
    // Every field the editor shows on its first record: the bits it keeps are found, it has a caption, and it
    // shows what it showed. untraced: the fields whose other values change no byte.
    template <typename Dialog>
    void expectEveryFieldTraced(const char *editor, const QStringList &untraced = {})
    {
        Dialog dialog(context());
        auto *which = dialog.template findChild<WhichSaveChanged *>();
        ASSERT_TRUE(which) << editor;
        for (QWidget *field : dialog.template findChildren<QWidget *>()) {
            if (!isEditableControl(field))
                continue;
            const QString shownBefore = state(field);
            const auto traced = which->trace(field);
            ASSERT_TRUE(traced) << editor << " " << field->objectName().toStdString();
            const FieldBits &bits = traced->bits;
            const bool keepsNone = untraced.contains(field->objectName());
            EXPECT_EQ(bits.empty(), keepsNone) << editor << " " << field->objectName().toStdString();
            EXPECT_FALSE(traced->caption.isEmpty()) << editor << " " << field->objectName().toStdString();
            EXPECT_EQ(state(field), shownBefore) << editor << " " << field->objectName().toStdString();
        }
    }

    static QString state(QWidget *field)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            return edit->text() + QString::number(edit->isModified());
        if (auto *combo = qobject_cast<QComboBox *>(field))
            return QString::number(combo->currentIndex());
        return QString::number(qobject_cast<QCheckBox *>(field)->isChecked());
    }
};

TEST_F(WhichSaveChangedTest, EveryFieldOfEveryRecordEditorIsTraced)
{
    openSample();
    expectEveryFieldTraced<CArmor>("Armor");
    // The party row rule puts the first character back in front while the leaders and another stand behind.
    expectEveryFieldTraced<CCharacter>("Character", {QStringLiteral("backRowCheck")});
    expectEveryFieldTraced<CMonster>("Monster");
    expectEveryFieldTraced<CWeapon>("Weapon");
    expectEveryFieldTraced<CSpell>("Spells");
    expectEveryFieldTraced<CShop>("Shop");
    expectEveryFieldTraced<CFormation>("Formation", {QStringLiteral("formation2Check")}); // which half is shown
}

// The Text editor's entry is one field, its pointer and its text: a text written in place, a pointer changed.
TEST_F(WhichSaveChangedTest, TextEntriesAreTracedByTheirPointerAndText)
{
    openSample();
    CText dialog(context());
    auto *which = dialog.findChild<WhichSaveChanged *>();
    type(dialog, "nameEdit", QStringLiteral("Tonic")); // entry 0, "Potion"
    click(dialog, "saveButton");                       // save 1
    selectRow(dialog, "entryList", 4);
    type(dialog, "valueEdit", QStringLiteral("1234"));
    click(dialog, "saveButton"); // save 2
    const auto answer = [&](const char *widget) {
        services.messages.clear();
        which->ask(find<QWidget>(dialog, widget));
        return test::withoutTime(services.messages.empty() ? "" : services.messages.front().text);
    };
    selectRow(dialog, "entryList", 4);                                  // a Save shows entry 0 again
    EXPECT_EQ(answer("valueEdit"), "Save 2 last changed \"Entry 4\"."); // its new text is empty
    selectRow(dialog, "entryList", 0);
    EXPECT_EQ(answer("nameEdit"), "Save 1 last changed \"Tonic\".");
    selectRow(dialog, "entryList", 5);
    EXPECT_EQ(answer("nameEdit").rfind("No save the history holds changed \"", 0), 0u);
    EXPECT_EQ(answer("entryList").rfind("Click in one of the fields first", 0), 0u);
}

} // namespace
} // namespace talvek
