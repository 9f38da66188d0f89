#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "core/records/shop_record.h"
#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class CShop;
}

namespace talvek {

// "Shop Editor": the 28 shops, four slots each, with the shared buy prices and the per-item sell prices.
class CShop : public QDialog, public OpensAtRecord {
    Q_OBJECT
public:
    explicit CShop(const EditorContext &context, QWidget *parent = nullptr);
    ~CShop() override;
    void openAt(const EditorTarget &target) override;

private:
    struct SlotControls {
        QComboBox *item;
        QComboBox *price;
        QLineEdit *buy;
        QLineEdit *sell;
        QLabel *buyUsers;  // shop slots on the same buy price entry
        QLabel *sellUsers; // shop slots selling the same item
    };

    void fillPrices();
    void showShop(int s);
    void itemChosen(std::size_t k, int position);
    void showSellPrice(std::size_t k);
    // "used by N" of each slot's buy and sell price, counted on the choices on screen.
    void updateUsage();
    // Writes the fields on screen into shop s of image.
    void storeFields(RomImage &image, int s) const;
    // "Where used" of the item in the slot last chosen or focused.

    std::unique_ptr<Ui::CShop> ui;
    EditorContext context_;
    std::array<SlotControls, shop::kSlotCount> slots_{};
    std::array<int, shop::kSlotCount> itemShown_{}; // the drop-down position each slot shows now
    std::size_t whereUsedSlot_ = 0;
    class RecordEditorFrame *frame_ = nullptr;
    QMetaObject::Connection focusFollower_; // the slot whose item "Where used" names follows the focus
};

} // namespace talvek
