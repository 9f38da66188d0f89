/*
 * Edits the armour records one at a time through a RecordEditorFrame, which owns the list, Save
 * and Exit. The constructor binds the eight elemental check boxes in bit order, limits the number
 * edits, builds the list rows from the armour names and hands the frame its callbacks. showRecord
 * fills the form from armor::read, and storeFields builds an ArmorForm from the form and writes it
 * with armor::store. Both use the same bit order, so a record read and then stored unchanged gives
 * the same elemental byte.
 */
#include "ui/editors/c_armor.h"

#include "core/records/armor_json.h"
#include "core/records/armor_record.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/ui_services.h"
#include "ui_c_armor.h"

namespace talvek {

CArmor::CArmor(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CArmor>()), context_(context)
{
    ui->setupUi(this);
    // In bit order: 0x01 Dimension ... 0x80 Ice.
    elementChecks_ = {ui->dimensionCheck,  ui->fireCheck,   ui->mindCheck, ui->lightningCheck,
                      ui->instaDeathCheck, ui->poisonCheck, ui->bodyCheck, ui->iceCheck};
    // Each of these fields is one byte, hence digits only and 0 to 255.
    for (auto *edit : {ui->defenseEdit, ui->evadePenaltyEdit, ui->intSoulPenaltyEdit, ui->magicDefenseEdit}) {
        form::makeDigitsOnly(edit);
        form::setRange(edit, 0, 255);
    }

    QStringList rows;
    for (int r = 0; r < armor::kRecordCount; ++r)
        rows << form::fromUtf8(armor::rowName(context_.image, r, context_.table));
    frame_ = new RecordEditorFrame(
        context_, {.dialog = this,
                   .list = ui->armorList,
                   .saveButton = ui->saveButton,
                   .exitButton = ui->exitButton,
                   .rows = rows,
                   .offsetOf = armor::recordOffset,
                   .show = [this](int k) { showRecord(k); },
                   .store = [this](RomImage &image, int k) { storeFields(image, k); },
                   .maySave =
                       [this](int) {
                           // Choosing the magic power boost only raises a warning; the lambda
                           // returns true in every case, so the save still goes ahead.
                           if (form::positionOf(ui->statBoostCombo) == armor::kMagicPowerPosition)
                               context_.services.showMessage(this, QString::fromUtf8(armor::kMagicPowerWarning));
                           return true;
                       },
                   .uses = [this](const CrossReferences &refs, int k) -> RecordEditorFrame::Uses {
                       // The item id of record k selects the cross-references, and the list row's
                       // text names the record in what is reported.
                       return {refs.usesOfItem(armor::itemIdOf(k)), ui->armorList->item(k)->text()};
                   }});
    frame_->start();
}

CArmor::~CArmor() = default;

void CArmor::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

void CArmor::showRecord(int k)
{
    const armor::ArmorForm record = armor::read(context_.image, k);
    form::setDecimal(ui->defenseEdit, record.defense);
    form::setDecimal(ui->evadePenaltyEdit, record.evadePenalty);
    form::setDecimal(ui->intSoulPenaltyEdit, record.intSoulPenalty);
    for (std::size_t bit = 0; bit < elementChecks_.size(); ++bit)
        elementChecks_[bit]->setChecked(record.elementalDefense & (1u << bit));
    form::selectPosition(ui->statBoostCombo, record.statBoostPosition);
    form::setDecimal(ui->magicDefenseEdit, record.magicDefense);
}

void CArmor::storeFields(RomImage &image, int k) const
{
    armor::ArmorForm record;
    record.defense = form::decimalOf(ui->defenseEdit);
    record.evadePenalty = form::decimalOf(ui->evadePenaltyEdit);
    record.intSoulPenalty = form::decimalOf(ui->intSoulPenaltyEdit);
    // Each ticked box ORs in its bit, the reverse of showRecord.
    for (std::size_t bit = 0; bit < elementChecks_.size(); ++bit)
        if (elementChecks_[bit]->isChecked())
            record.elementalDefense |= static_cast<std::uint8_t>(1u << bit);
    record.statBoostPosition = form::positionOf(ui->statBoostCombo);
    record.magicDefense = form::decimalOf(ui->magicDefenseEdit);
    armor::store(image, k, record);
}

} // namespace talvek
