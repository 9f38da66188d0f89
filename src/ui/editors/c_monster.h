#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "core/records/monster_record.h"
#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"
#include "ui/editors/added_effect_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class CMonster;
}

namespace talvek {

// "Monster Editor": the 128 monsters, their shared statistic tables, AI scripts and spoils.
class CMonster : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CMonster(const EditorContext &context, QWidget *parent = nullptr);
    ~CMonster() override;
    void openAt(const EditorTarget &target) override;

private:
    struct DropRow {
        QComboBox *combo;
        QCheckBox *gil;
        QLineEdit *amount;
        QLabel *users; // of the gil amount
    };
    enum class RowList { None, Items, Gil };

    void showMonster(int m);
    void showValues();
    void showBitSets();
    void setUpAttacks();
    void showDrops();
    void fillDropRow(int row, bool gil, int selection);
    void switchDropRow(int row);
    void dropChosen(int row);
    void updateUsage();
    // What each "Index N" entry holds, shown as its tooltip.
    void describeIndexes();
    // Writes the fields on screen into monster m of image.
    void storeFields(RomImage &image, int m) const;
    [[nodiscard]] monster::MonsterForm indexesShown() const;

    std::unique_ptr<Ui::CMonster> ui;
    EditorContext context_;
    std::vector<std::string> items_;
    std::array<QComboBox *, monster::kNibbleCount> nibbleCombos_{};
    std::array<QComboBox *, monster::kAttacksPerScript> attackCombos_{};
    std::array<std::array<QCheckBox *, 8>, 4> bitChecks_{}; // race, resist, absorb, weakness
    std::unique_ptr<AddedEffectControls> addedEffect_;
    std::array<DropRow, monster::kDropsPerSet> drops_{};
    std::array<RowList, monster::kDropsPerSet> rowLists_{}; // what each drop combo holds now
    class RecordEditorFrame *frame_ = nullptr;
};

} // namespace talvek
