#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"

class QCheckBox;

namespace Ui {
class CArmor;
}

namespace talvek {

// "Armor Editor": the 41 armour records, one at a time, saved whole with the ROM.
class CArmor : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CArmor(const EditorContext &context, QWidget *parent = nullptr);
    ~CArmor() override;
    void openAt(const EditorTarget &target) override;

private:
    void showRecord(int k);
    // Writes the fields on screen into record k of image.
    void storeFields(RomImage &image, int k) const;

    std::unique_ptr<Ui::CArmor> ui;
    EditorContext context_;
    std::array<QCheckBox *, 8> elementChecks_{};
    class RecordEditorFrame *frame_ = nullptr;
};

} // namespace talvek
