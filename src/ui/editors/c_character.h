/*
 * Declares the character dialog, which is a QDialog that can also be opened at a given record. The
 * widget arrays are sized by the character constants and filled by object name in the constructor,
 * and their order is the field order of CharacterForm. frame_ is the RecordEditorFrame that runs
 * the list, Save and Exit and calls back into showRecord and storeFields.
 */
#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "core/records/character_record.h"
#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"

class QComboBox;
class QLineEdit;

namespace Ui {
class CCharacter;
}

namespace talvek {

// "Character Editor": the nine characters' records and the party's gil.
class CCharacter : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CCharacter(const EditorContext &context, QWidget *parent = nullptr);
    ~CCharacter() override;
    void openAt(const EditorTarget &target) override;

private:
    void fillItemList(QComboBox *combo, const IdList &list);
    void showRecord(int i);
    // Stores the fields on screen as record i (and the party's gil) into image.
    void storeFields(RomImage &image, int i) const;
    void editSprite();
    void applyHandRule(QComboBox *changed, QComboBox *other);

    std::unique_ptr<Ui::CCharacter> ui;
    EditorContext context_;
    // The HP and MP edits, in the order left HP, right HP, left MP, right MP, matching
    // record.hpMp.
    std::array<QLineEdit *, 4> hpMpEdits_{};
    std::array<QLineEdit *, character::kStatCount> statEdits_{};
    // Indexed like record.skills: fist, shield, knife, cane, spear, sword, axe, bow.
    std::array<QLineEdit *, character::kSkillCount> skillLevelEdits_{}, skillExpEdits_{};
    std::array<QComboBox *, character::kSpellSlotCount> spellCombos_{};
    std::array<QLineEdit *, character::kSpellSlotCount> spellLevelEdits_{}, spellExpEdits_{};
    std::array<QComboBox *, character::kSlotCount> equipmentCombos_{};
    class RecordEditorFrame *frame_ = nullptr;
};

} // namespace talvek
