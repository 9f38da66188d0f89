#include "editor_fixture.h"
#include "ui/common/which_save_changed.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"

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
            const bool candidate = qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field)
                                   || qobject_cast<QCheckBox *>(field);
            if (!candidate || !field->isEnabled() || !field->isVisibleTo(&dialog))
                continue;
            const QString shownBefore = state(field);
            const FieldBits bits = which->bitsOf(field);
            const bool keepsNone = untraced.contains(field->objectName());
            EXPECT_EQ(bits.empty(), keepsNone) << editor << " " << field->objectName().toStdString();
            EXPECT_FALSE(fieldCaption(field).isEmpty()) << editor << " " << field->objectName().toStdString();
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

} // namespace
} // namespace talvek
