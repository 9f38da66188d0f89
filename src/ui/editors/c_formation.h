#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "core/records/formation_record.h"
#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui {
class CFormation;
}

namespace talvek {

// "Battle Formations Editor": formations, their shared monster and quantity sets and their palettes.
class CFormation : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CFormation(const EditorContext &context, QWidget *parent = nullptr);
    ~CFormation() override;
    void openAt(const EditorTarget &target) override;

private:
    void showFormation(int f);
    void showMonsterSet();
    void showQuantitySet();
    void showPalettes();
    void updateUsage();
    // What each monster set and quantity set holds, shown as its entry's tooltip.
    void describeSets();
    void changePalette(int which);
    void editColor(int which, int color);
    // Stores the fields on screen as formation f into image.
    void storeFields(RomImage &image, int f) const;

    std::unique_ptr<Ui::CFormation> ui;
    EditorContext context_;
    std::array<QComboBox *, formation::kEnemyCount> enemies_{};
    std::array<QLineEdit *, formation::kEnemyCount> minimums_{}, maximums_{};
    std::array<QCheckBox *, formation::kEnemyCount> palette2Checks_{};
    std::array<int, 2> palettes_{};
    int monsterSetShown_ = -1; // the sets the controls show, so choosing the same one changes nothing
    int quantitySetShown_ = -1;
    class RecordEditorFrame *frame_ = nullptr;
};

} // namespace talvek
