/*
 * Edits shops, whose slots each name an item and an entry in the shared buy-price table, while
 * sell prices belong to items. A RecordEditorFrame drives display and saving through showShop and
 * storeFields, and refills the price lists after each save. Choosing an item resets its slot's
 * price to entry 0. updateUsage counts users on a copy of the image that holds the unsaved screen.
 * whereUsedSlot_ picks the slot whose item the frame's "where used" callback reports, and it
 * follows item choices and item focus.
 */
#include "ui/editors/c_shop.h"

#include <QApplication>
#include <QLabel>

#include "core/records/shop_record.h"
#include "core/text/text_codec.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui_c_shop.h"

namespace talvek {

CShop::CShop(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CShop>()), context_(context)
{
    ui->setupUi(this);
    form::setRanges(
        this, {"buy1Edit", "sell1Edit", "buy2Edit", "sell2Edit", "buy3Edit", "sell3Edit", "buy4Edit", "sell4Edit"}, 0,
        65535);
    // Widget names are 1-based, so slot 0 uses "item1Combo", "buy1Edit" and the like.
    for (int k = 0; k < shop::kSlotCount; ++k) {
        const int n = k + 1;
        slots_[static_cast<std::size_t>(k)] = {findChild<QComboBox *>(QStringLiteral("item%1Combo").arg(n)),
                                               findChild<QComboBox *>(QStringLiteral("price%1Combo").arg(n)),
                                               findChild<QLineEdit *>(QStringLiteral("buy%1Edit").arg(n)),
                                               findChild<QLineEdit *>(QStringLiteral("sell%1Edit").arg(n)),
                                               findChild<QLabel *>(QStringLiteral("buy%1UsageLabel").arg(n)),
                                               findChild<QLabel *>(QStringLiteral("sell%1UsageLabel").arg(n))};
    }
    // The "used by" columns keep their width while a slot shows none.
    for (int column : {4, 6})
        ui->slotLayout->setColumnMinimumWidth(column, fontMetrics().horizontalAdvance(form::usedBy(888)));
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        const SlotControls &slot = slots_[k];
        form::makeDigitsOnly(slot.buy, 5);
        form::makeDigitsOnly(slot.sell, 5);
        // Position 0 empties the slot (item byte 0); position i is item id i.
        slot.item->addItem(QStringLiteral("--none--"));
        // Ids 1 to kItemEntries follow the "--none--" entry, so drop-down position equals item id.
        for (int id = 1; id <= shop::kItemEntries; ++id)
            slot.item->addItem(form::fromUtf8(decodeName(context_.image, id, context_.table)));
        // Only the user's choice resets a price or shows one, not showing a shop.
        connect(slot.item, &QComboBox::activated, this, [this, k](int position) { itemChosen(k, position); });
        // The slot's widget pointers are captured by value, so the lambda does not depend on the
        // loop variable.
        connect(slot.price, &QComboBox::activated, this, [this, slot](int entry) {
            form::setDecimal(slot.buy, shop::buyPrice(context_.image, entry));
            updateUsage();
        });
    }
    // Prices are filled before the frame starts, so showShop's selectPosition finds entries to
    // select.
    fillPrices();

    // frame_ is still null until it is created below, hence the check. Refocusing the same slot
    // does not recount.
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (std::size_t k = 0; k < slots_.size(); ++k)
            if (frame_ && now == slots_[k].item && whereUsedSlot_ != k) {
                whereUsedSlot_ = k;
                frame_->showUses();
            }
    });
    QStringList rows;
    for (auto label : shop::kShopLabels)
        rows << QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    frame_ = new RecordEditorFrame(
        context_, {.dialog = this,
                   .list = ui->shopList,
                   .saveButton = ui->saveButton,
                   .exitButton = ui->exitButton,
                   .rows = rows,
                   .offsetOf = shop::recordOffset,
                   .show = [this](int s) { showShop(s); },
                   .store = [this](RomImage &image, int s) { storeFields(image, s); },
                   .shares = SavingRecord::Kind::Shop,
                   .uses = [this](const CrossReferences &refs, int) -> RecordEditorFrame::Uses {
                       // Position equals item id, so currentIndex is passed as the id. The label
                       // gives the 1-based slot and the item's text.
                       const QComboBox *item = slots_[whereUsedSlot_].item;
                       return {refs.usesOfItem(item->currentIndex()),
                               QStringLiteral("slot %1, %2").arg(whereUsedSlot_ + 1).arg(item->currentText())};
                   },
                   .afterSave = [this] { fillPrices(); }});
    frame_->start();
}

CShop::~CShop()
{
    // Closing the dialog moves the focus once more, after this object's members are gone.
    disconnect(focusFollower_);
}

void CShop::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

// Position p of every price combo is buy-price entry p, shown by its current value. The combos are
// cleared first, so each refill starts from an empty list.
void CShop::fillPrices()
{
    for (const auto &slot : slots_) {
        slot.price->clear();
        for (int p = 0; p < shop::kBuyPriceCount; ++p)
            slot.price->addItem(QString::number(shop::buyPrice(context_.image, p)));
    }
}

void CShop::showShop(int s)
{
    const shop::ShopForm record = shop::read(context_.image, s);
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        const shop::Slot &slot = record.shopSlots[k];
        form::selectPosition(slots_[k].item, slot.itemId);
        // Remembering the shown position lets itemChosen ignore a user re-choosing the same item.
        itemShown_[k] = slots_[k].item->currentIndex();
        form::selectPosition(slots_[k].price, slot.priceEntry);
        form::setDecimal(slots_[k].buy, slot.buy.value_or(0));
        showSellPrice(k);
    }
    updateUsage();
}

void CShop::showSellPrice(std::size_t k)
{
    // An empty slot, or one whose item byte lies past the list, has no sell price to show or write.
    const SlotControls &slot = slots_[k];
    // Position 0 is "--none--" and -1 is no selection, so only positive ids have a sell price.
    const int id = slot.item->currentIndex();
    slot.sell->setEnabled(id > 0);
    if (id > 0)
        form::setDecimal(slot.sell, shop::sellPrice(context_.image, id));
    else
        slot.sell->clear();
}

void CShop::updateUsage()
{
    RomImage shown = context_.image;
    storeFields(shown, frame_->selected());
    for (const SlotControls &slot : slots_) {
        const auto entry = form::positionOf(slot.price);
        slot.buyUsers->setText(entry ? form::usedBy(shop::usersOfBuyPrice(shown, *entry)) : QString());
        const int id = slot.item->currentIndex();
        // Sell users are counted per item id, and none are shown for an empty slot.
        slot.sellUsers->setText(id > 0 ? form::usedBy(shop::usersOfSellPrice(shown, id)) : QString());
    }
}

void CShop::itemChosen(std::size_t k, int position)
{
    // Another item starts at the first price; choosing the item shown changes nothing.
    if (position == itemShown_[k])
        return;
    itemShown_[k] = position;
    // The new item starts at entry 0 with that entry's buy price, and its slot becomes the one
    // "Where used" reports.
    slots_[k].price->setCurrentIndex(0);
    form::setDecimal(slots_[k].buy, shop::buyPrice(context_.image, 0));
    showSellPrice(k);
    updateUsage();
    whereUsedSlot_ = k;
    frame_->showUses();
}

void CShop::storeFields(RomImage &image, int s) const
{
    shop::ShopForm record;
    // Item and price positions are always written, while buy and sell are written only when their
    // edits were changed.
    for (std::size_t k = 0; k < slots_.size(); ++k)
        record.shopSlots[k] = {form::positionOf(slots_[k].item), form::positionOf(slots_[k].price),
                               form::editedDecimal(slots_[k].buy), form::editedDecimal(slots_[k].sell)};
    shop::store(image, s, record);
}

} // namespace talvek
