/*
 * A dialog that edits one spell record and one AI record of the ROM image side by side. The
 * constructor fills the lists from the image and hands the spell list, Save and Exit to a
 * RecordEditorFrame. That frame calls showSpell to put a spell on screen and storeFields to write
 * both that spell and the selected AI record. Choosing an AI row runs showAiRecord, and editing
 * the AI spell or level relabels that row at once. palette_ carries the battle palette from
 * showSpell through the picker and colour edits to storeFields.
 */
#include "ui/editors/c_spell.h"

#include "core/graphics/swatch_geometry.h"
#include "core/records/ai_list.h"
#include "core/records/spell_record.h"
#include "core/text/number_parsing.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/record_offset_label.h"
#include "ui/common/ui_services.h"
#include "ui/common/where_used_list.h"
#include "ui_c_spell.h"

namespace talvek {

namespace {

// Copies exactly label.size() bytes, so the view need not end in a null character.
QString text(std::string_view label)
{
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

// QListWidget reports no selection as -1; this turns it into an empty optional, which the record
// forms store as "no value".
std::optional<int> rowOf(const QListWidget *list)
{
    return list->currentRow() < 0 ? std::nullopt : std::optional<int>(list->currentRow());
}

} // namespace

CSpell::CSpell(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CSpell>()), context_(context)
{
    ui->setupUi(this);
    form::setRanges(this, {"accuracyModifierEdit", "powerEdit"}, 0, 255);
    form::setRanges(this, {"aiAccuracyEdit", "consumptionRateEdit"}, 0, 100);
    form::setRanges(this, {"aiLevelEdit"}, 1, 16);
    ui->animationEdit->setToolTip(QStringLiteral("00 to FF (hexadecimal)"));
    // The array index is the bit number in the elements byte: dimensionCheck is bit 0 and iceCheck
    // is bit 7. showSpell and storeFields both rely on this order.
    elementChecks_ = {ui->dimensionCheck,  ui->fireCheck,   ui->mindCheck, ui->lightningCheck,
                      ui->instaDeathCheck, ui->poisonCheck, ui->bodyCheck, ui->iceCheck};
    // The index is the status box number that applyTypeRule and storeFields use.
    statusChecks_ = {ui->status1Check, ui->status2Check, ui->status3Check, ui->status4Check,
                     ui->status5Check, ui->status6Check, ui->status7Check};
    for (auto *edit : {ui->powerEdit, ui->accuracyModifierEdit, ui->aiLevelEdit, ui->aiAccuracyEdit})
        form::makeDigitsOnly(edit);
    form::makeHexDigitsOnly(ui->animationEdit); // shown and read as hexadecimal
    ui->colorSwatches->setSource(&context_.image, &context_.palette);
    ui->colorSwatches->setGeometryRule({spell_swatches::kLeft, spell_swatches::kTop}, spell_swatches::colorAt);

    spellNames_ = {"Unused"};
    // rows gets the same names as the AI spell combo and becomes the frame's spell list.
    QStringList rows;
    for (const auto &name : ai_list::spellNames(context_.image, context_.table)) {
        spellNames_.push_back(name);
        rows << form::fromUtf8(name);
        ui->aiSpellCombo->addItem(form::fromUtf8(name));
    }
    for (auto label : spell::kTypeLabels)
        ui->spellTypeList->addItem(text(label));
    for (auto label : ai_list::kTargetingLabels)
        ui->targetingList->addItem(text(label));
    for (const auto &row : ai_list::recordLabels(context_.image, context_.table, "Unused").labels)
        ui->aiList->addItem(form::fromUtf8(row));

    // A new spell type changes which status boxes show, their labels and the power label.
    connect(ui->spellTypeList, &QListWidget::currentRowChanged, this, &CSpell::applyTypeRule);
    // Row -1 (no selection) is ignored so that showAiRecord always gets a real record.
    connect(ui->aiList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showAiRecord(row);
    });
    // Both signals relabel the selected AI row while the user types, before anything is saved.
    connect(ui->aiSpellCombo, &QComboBox::currentIndexChanged, this, &CSpell::updateAiRowText);
    connect(ui->aiLevelEdit, &QLineEdit::textChanged, this, &CSpell::updateAiRowText);
    connect(ui->changePaletteButton, &QPushButton::clicked, this, &CSpell::changePalette);
    connect(ui->colorSwatches, &ColorSwatchesView::colorClicked, this, &CSpell::editColor);

    // The label shows the selected AI record's offset plus the image's romBase().
    addRecordOffsetLabel(
        ui->aiList, [this](int row) { return ai_list::recordOffset(row) + context_.image.romBase(); },
        QStringLiteral("aiRecordOffsetLabel"));
    frame_ =
        new RecordEditorFrame(context_, {.dialog = this,
                                         .list = ui->spellList,
                                         .saveButton = ui->saveButton,
                                         .exitButton = ui->exitButton,
                                         .rows = rows,
                                         .offsetOf = spell::recordOffset,
                                         .show = [this](int s) { showSpell(s); },
                                         .store = [this](RomImage &image, int s) { storeFields(image, s); },
                                         .uses = [this](const CrossReferences &refs, int) -> RecordEditorFrame::Uses {
                                             // With no AI row selected (-1), the where-used list
                                             // reports AI record 0.
                                             const int j = std::max(ui->aiList->currentRow(), 0);
                                             return {refs.usesOfAiRecord(j), QStringLiteral("AI record %1").arg(j)};
                                         },
                                         .usesBeside = ui->aiList});
    frame_->whereUsedList()->setToolTip(QStringLiteral("Where the selected AI record is used"));
    // frame_ already exists here, so selecting AI row 0 fills the AI fields and also calls
    // fieldsShown before the frame starts.
    ui->aiList->setCurrentRow(0);
    frame_->start();
    frame_->watch(ui->aiList);
}

CSpell::~CSpell() = default;

void CSpell::openAt(const EditorTarget &target)
{
    // target.record indexes whichever list target.aiRecord picks; a record outside that list is
    // ignored without a message.
    QListWidget *list = target.aiRecord ? ui->aiList : ui->spellList;
    if (target.record >= 0 && target.record < list->count()) {
        list->setCurrentRow(target.record);
        list->setFocus();
    }
}

void CSpell::showSpell(int s)
{
    const spell::SpellForm record = spell::read(context_.image, s);
    {
        // Blocked so that applyTypeRule does not run while the other fields still hold the
        // previous spell; it runs once at the end instead.
        const QSignalBlocker blocker(ui->spellTypeList);
        // A missing type clears the selection (-1), which applyTypeRule then treats as no type.
        ui->spellTypeList->setCurrentRow(record.type.value_or(-1));
    }
    form::setDecimal(ui->accuracyModifierEdit, record.accuracyModifier.value_or(0));
    form::setDecimal(ui->powerEdit, record.power.value_or(0));
    for (std::size_t bit = 0; bit < elementChecks_.size(); ++bit)
        elementChecks_[bit]->setChecked(record.elements & (1u << bit));
    // Kept in palette_, not in a widget, so storeFields and the palette picker see the same value.
    palette_ = record.palette;
    showPalette();
    form::setHex(ui->animationEdit, record.animation.value_or(0));
    // Runs last so the status boxes and power label follow the type just selected.
    applyTypeRule();
}

void CSpell::applyTypeRule()
{
    const std::optional<int> type = rowOf(ui->spellTypeList);
    ui->statusGroup->setVisible(spell::statusGroupShown(type));
    // The boxes are re-read from the buffer: ticks made since the last Save are reset.
    const auto boxes = spell::statusBoxes(context_.image.game(spell::recordOffset(frame_->selected()) + spell::Status));
    // For each box, the type decides whether it is visible and what it is called, and the ticks
    // come from the status byte just read.
    for (int box = 0; box < spell::kStatusBoxCount; ++box) {
        QCheckBox *check = statusChecks_[static_cast<std::size_t>(box)];
        check->setVisible(spell::statusBoxShown(type, box));
        const auto label = spell::statusBoxLabel(type, box);
        // An empty label leaves the box's previous text in place.
        if (!label.empty())
            check->setText(text(label));
        check->setChecked(boxes[static_cast<std::size_t>(box)]);
    }
    ui->powerLabel->setText(text(spell::powerLabel(type)));
}

void CSpell::showAiRecord(int j)
{
    const ai_list::AiForm record = ai_list::read(context_.image, j);
    // Byte 0 shows position 0 like 0xFF; a byte naming no spell shows nothing.
    form::selectPosition(ui->aiSpellCombo, record.spellPosition);
    form::setDecimal(ui->aiLevelEdit, record.level.value_or(0));
    form::setDecimal(ui->aiAccuracyEdit, record.accuracy.value_or(0));
    // A missing targeting row clears the targeting list's selection.
    ui->targetingList->setCurrentRow(record.targetingRow.value_or(-1));
    form::setDecimal(ui->consumptionRateEdit, record.consumptionRate.value_or(0));
    updateAiRowText();
    // frame_ is null until the constructor creates it, so this guards calls made before then.
    if (frame_)
        frame_->fieldsShown();
}

void CSpell::updateAiRowText()
{
    QListWidgetItem *row = ui->aiList->currentItem();
    if (!row)
        return;
    const int position = ui->aiSpellCombo->currentIndex();
    const std::int64_t level = form::decimalOf(ui->aiLevelEdit); // not clamped: the row shows what was typed
    // No combo position means the stored byte names no spell, so the row text is built from the
    // raw byte in the image.
    if (position < 0) {
        const std::uint8_t spell =
            context_.image.game(ai_list::recordOffset(ui->aiList->currentRow()) + ai_list::Spell);
        row->setText(form::fromUtf8(ai_list::invalidRowText(spell, level)));
        return;
    }
    // For example, combo index 3 and level "12" give spellNames_[3] followed by " 12".
    row->setText(form::fromUtf8(spellNames_[static_cast<std::size_t>(position)] + " " + std::to_string(level)));
}

void CSpell::showPalette()
{
    ui->paletteValueLabel->setText(form::hex(palette_));
    ui->colorSwatches->setBattlePalette(palette_);
}

void CSpell::changePalette()
{
    // A cancelled picker returns no value and leaves palette_ as it was; a chosen one only changes
    // the screen until Save.
    if (const auto chosen = context_.services.pickBattlePalette(this, context_.image, context_.palette, palette_)) {
        palette_ = *chosen;
        showPalette();
    }
}

void CSpell::editColor(int color)
{
    // The swatches repaint only when recolorBattlePalette reports a change.
    if (recolorBattlePalette(context_, this, palette_, color))
        ui->colorSwatches->update();
}

void CSpell::storeFields(RomImage &image, int s) const
{
    // Fields without a selection or a valid entry stay empty optionals here, for spell::store to
    // handle.
    spell::SpellForm record;
    record.type = rowOf(ui->spellTypeList);
    record.accuracyModifier = form::editedDecimal(ui->accuracyModifierEdit);
    record.power = form::editedDecimal(ui->powerEdit);
    // This is the reverse of showSpell's loop: ticked box n sets bit n.
    for (std::size_t bit = 0; bit < elementChecks_.size(); ++bit)
        if (elementChecks_[bit]->isChecked())
            record.elements |= static_cast<std::uint8_t>(1u << bit);
    for (std::size_t box = 0; box < statusChecks_.size(); ++box)
        record.status[box] = statusChecks_[box]->isChecked(); // hidden boxes keep their bits
    record.palette = palette_;
    record.animation = form::editedHex(ui->animationEdit);
    spell::store(image, s, record);

    // An AI record is written only while an AI row is selected; otherwise Save writes the spell
    // alone.
    if (const int j = ui->aiList->currentRow(); j >= 0) {
        ai_list::AiForm ai;
        ai.spellPosition = form::positionOf(ui->aiSpellCombo);
        ai.level = form::editedDecimal(ui->aiLevelEdit);
        ai.accuracy = form::editedDecimal(ui->aiAccuracyEdit);
        ai.targetingRow = rowOf(ui->targetingList);
        ai.consumptionRate = form::editedDecimal(ui->consumptionRateEdit);
        ai_list::store(image, j, ai);
    }
}

} // namespace talvek
