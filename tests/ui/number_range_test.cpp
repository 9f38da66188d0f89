/*
 * Checks two rules of the editors' number boxes: every editable box with a pattern validator has a
 * tooltip giving its range, and a value out of range is clamped and shown as soon as the box loses
 * focus. The range check walks all line edits of each of the seven editor dialogs. The focus check
 * types into three weapon boxes and presses Tab after each.
 */
#include <QApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "editor_fixture.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"

namespace talvek {
namespace {

// A number box says what it can store, and shows a clamped value as soon as it loses focus, as Save stores it.
class NumberRangeTest : public test::EditorFixture {};

template <typename Editor>
void expectEveryNumberBoxHasARange(Editor &dialog, const char *name)
{
    for (QLineEdit *edit : dialog.template findChildren<QLineEdit *>()) {
        if (qobject_cast<const QRegularExpressionValidator *>(edit->validator()) && !edit->isReadOnly()) {
            EXPECT_TRUE(edit->toolTip().contains(QStringLiteral(" to ")))
                << name << " " << edit->objectName().toStdString();
        }
    }
}

TEST_F(NumberRangeTest, EveryNumberBoxHasItsRangeAsATooltip)
{
    openSample();
    {
        // Each dialog sits in its own block, so it is destroyed before the next one is built.
        CArmor d(context());
        expectEveryNumberBoxHasARange(d, "Armor");
    }
    {
        CWeapon d(context());
        expectEveryNumberBoxHasARange(d, "Weapon");
    }
    {
        CSpell d(context());
        expectEveryNumberBoxHasARange(d, "Spell");
    }
    {
        CMonster d(context());
        expectEveryNumberBoxHasARange(d, "Monster");
    }
    {
        CShop d(context());
        expectEveryNumberBoxHasARange(d, "Shop");
    }
    {
        CFormation d(context());
        expectEveryNumberBoxHasARange(d, "Formation");
    }
    {
        CCharacter d(context());
        expectEveryNumberBoxHasARange(d, "Character");
    }
}

TEST_F(NumberRangeTest, AClampedValueShowsWhenTheBoxLosesFocus)
{
    openSample();
    CWeapon dialog(context());
    dialog.show();
    // The window must be active for setFocus and the Tab key to move focus, and moving focus is
    // what triggers the clamp.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
    } cases[] = {{"attackPowerEdit", "300", "255"}, {"accuracyEdit", "150", "100"}, {"evadeEdit", "42", "42"}};
    for (const auto &c : cases) {
        auto *edit = find<QLineEdit>(dialog, c.edit);
        edit->setFocus();
        type(dialog, c.edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Tab); // focus moves on
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.edit;
    }
    EXPECT_EQ(find<QLineEdit>(dialog, "attackPowerEdit")->toolTip(), QStringLiteral("0 to 255"));
}

} // namespace
} // namespace talvek
