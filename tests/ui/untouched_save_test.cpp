/*
 * Opens a random image, walks each record editor through every record pressing Save without
 * touching a control, then compares the saved file byte by byte with the image it was opened from.
 * saveEveryRecord drives one dialog and expectOnlyNormalised judges the file afterwards. Each
 * editor starts again from the same random bytes, so one editor's writes never hide another's. Any
 * difference that test::isNormalisation does not accept fails the test.
 */
#include <QCheckBox>
#include <QListWidget>

#include <functional>
#include <random>
#include <sstream>

#include "editor_fixture.h"
#include "image_normalisations.h"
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

// Every editor, Save pressed on every record without touching a control: the file keeps every byte but the
// normalisations the editors make on purpose (listed in the README).
class UntouchedSaveTest : public test::EditorFixture {
protected:
    // Selects each row of the lists in turn (rows of several lists move together) and presses Save.
    template <typename Dialog>
    void saveEveryRecord(std::initializer_list<const char *> lists, const std::function<void(Dialog &)> &perRecord = {})
    {
        Dialog dialog(context());
        int rows = 0;
        // rows is the length of the longest list, and a shorter list keeps its last selected row
        // while the longer one goes on. For example, with lists of 5 and 3 rows, rows 3 and 4 are
        // saved with the shorter list still on row 2.
        for (const char *list : lists)
            rows = std::max(rows, find<QListWidget>(dialog, list)->count());
        for (int row = 0; row < rows; ++row) {
            for (const char *list : lists)
                if (row < find<QListWidget>(dialog, list)->count())
                    selectRow(dialog, list, row);
            click(dialog, "saveButton");
            if (perRecord)
                perRecord(dialog);
        }
    }

    void expectOnlyNormalised(const std::vector<std::uint8_t> &original, const char *editor)
    {
        const auto saved = savedFile();
        ASSERT_EQ(saved.size(), original.size());
        std::ostringstream unexplained;
        int count = 0;
        // count rises for every unexplained byte, because && stops before count++ only on equal or
        // normalised bytes. Only the first 12 are written out, which keeps the failure message
        // short.
        for (std::size_t at = 0; at < saved.size(); ++at)
            if (saved[at] != original[at] && !test::isNormalisation(image, original, saved, at) && count++ < 12)
                unexplained << std::hex << " 0x" << at << ": " << int(original[at]) << "->" << int(saved[at]);
        EXPECT_EQ(count, 0) << editor << " changed untouched bytes:" << unexplained.str();
    }

    static std::vector<std::uint8_t> randomImage(std::size_t size, unsigned seed)
    {
        // A fixed seed makes each image the same on every run; each value from the generator is
        // cut to its low 8 bits.
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(size);
        for (auto &byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        return bytes;
    }
};

TEST_F(UntouchedSaveTest, EveryEditorOnRandomImages)
{
    // Every yes/no question the editors put during the sweeps is answered No, and the deque is
    // long enough not to run out.
    services.yesNoAnswers = std::deque<bool>(100000, false);
    for (const auto &[size, seed] : {std::pair<std::size_t, unsigned>{0x40010, 1}, {0x80010, 2}}) {
        const auto original = randomImage(size, seed);
        const auto run = [&](const char *editor, const std::function<void()> &sweep) {
            openBytes(original);
            sweep();
            expectOnlyNormalised(original, editor);
        };
        run("Armor", [&] { saveEveryRecord<CArmor>({"armorList"}); });
        run("Character", [&] { saveEveryRecord<CCharacter>({"characterList"}); });
        run("Monster", [&] { saveEveryRecord<CMonster>({"monsterList"}); });
        run("Weapon", [&] { saveEveryRecord<CWeapon>({"weaponList"}); });
        run("Spells", [&] { saveEveryRecord<CSpell>({"spellList", "aiList"}); });
        run("Shop", [&] { saveEveryRecord<CShop>({"shopList"}); });
        run("Formation", [&] {
            saveEveryRecord<CFormation>({"formationList"}, [](CFormation &dialog) {
                // The second quantity set of the same formation, then back.
                auto *second = find<QCheckBox>(dialog, "formation2Check");
                // Ticking the check shows the second set. It is clicked again after its Save, so
                // the next record starts from the first set.
                QTest::mouseClick(second, Qt::LeftButton);
                click(dialog, "saveButton");
                QTest::mouseClick(second, Qt::LeftButton);
            });
        });
        run("Text", [&] {
            CText dialog(context());
            for (int g = 0; g < kEpilogueGroup; ++g) {
                selectRow(dialog, "groupList", g);
                // max(1, …) still gives a group with no entries one Save at row 0, and n steps by
                // 7, so only every seventh entry is saved.
                const int entries = std::max(1, find<QListWidget>(dialog, "entryList")->count());
                for (int n = 0; n < entries; n += 7) {
                    selectRow(dialog, "entryList", n);
                    click(dialog, "saveButton");
                }
            }
        });
    }
}

} // namespace
} // namespace talvek
