#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"

class QCheckBox;

namespace Ui {
class CSpell;
}

namespace talvek {

// "Spells Editor": the 70 spell records and the 135 AI records; Save writes the selected one of each.
class CSpell : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CSpell(const EditorContext &context, QWidget *parent = nullptr);
    ~CSpell() override;
    // A spell, or with target.aiRecord an AI record.
    void openAt(const EditorTarget &target) override;

private:
    void showSpell(int s);
    void applyTypeRule();
    void showAiRecord(int j);
    void updateAiRowText();
    void showPalette();
    void changePalette();
    void editColor(int color);
    // Writes the fields on screen into spell s and the selected AI record of image.
    void storeFields(RomImage &image, int s) const;

    std::unique_ptr<Ui::CSpell> ui;
    EditorContext context_;
    std::vector<std::string> spellNames_; // index 0 "Unused", then the 70 names
    std::array<QCheckBox *, 8> elementChecks_{};
    std::array<QCheckBox *, 7> statusChecks_{};
    int palette_ = 0;
    class RecordEditorFrame *frame_ = nullptr;
};

} // namespace talvek
