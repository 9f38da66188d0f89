/*
 * Shows and stores the weapon records in a dialog. The constructor sets up the form's ranges, the
 * check-box arrays, the added-effect controls, the colour swatches and the cast-spell list. It
 * then hands the record list to a RecordEditorFrame, which calls showRecord when a record is shown
 * and storeFields when it saves. showRecord loads a record into the controls and keeps its battle
 * palette in palette_. changePalette and editColor work on that palette, and storeFields gathers
 * every control back into a WeaponForm. Palette editing is only offered from
 * weapon::kFirstOwnPalette on.
 */
#include "ui/editors/c_weapon.h"

#include "core/graphics/swatch_geometry.h"
#include "core/records/weapon_record.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/ui_services.h"
#include "ui_c_weapon.h"

namespace talvek {

CWeapon::CWeapon(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CWeapon>()), context_(context)
{
    ui->setupUi(this);
    // Accuracy and evade take 0 to 100; attack power and the penalty take 0 to 255.
    form::setRanges(this, {"accuracyEdit", "evadeEdit"}, 0, 100);
    form::setRanges(this, {"attackPowerEdit", "intSoulPenaltyEdit"}, 0, 255);
    // The array order fixes the bit each box stands for: index n reads and writes bit n of the
    // byte, so the dimension box is bit 0 and the ice box is bit 7. Reordering either list changes
    // which bit a box edits.
    elementChecks_ = {ui->dimensionCheck,  ui->fireCheck,   ui->mindCheck, ui->lightningCheck,
                      ui->instaDeathCheck, ui->poisonCheck, ui->bodyCheck, ui->iceCheck};
    raceChecks_ = {ui->airCheck,   ui->waterCheck,  ui->earthCheck, ui->giantCheck,
                   ui->magicCheck, ui->dragonCheck, ui->wereCheck,  ui->undeadCheck};
    // The seven ailment boxes and the effect list are owned by AddedEffectControls. showRecord and
    // storeFields reach them only through it.
    addedEffect_ = std::make_unique<AddedEffectControls>(
        ui->addedEffectList, std::array<QCheckBox *, kAilmentBoxCount>{
                                 ui->ailment1Check, ui->ailment2Check, ui->ailment3Check, ui->ailment4Check,
                                 ui->ailment5Check, ui->ailment6Check, ui->ailment7Check});
    for (auto *edit : {ui->accuracyEdit, ui->attackPowerEdit, ui->evadeEdit, ui->intSoulPenaltyEdit})
        form::makeDigitsOnly(edit);
    // The swatches read the editor's own image and palette, and the weapon geometry rule places
    // each colour square.
    ui->colorSwatches->setSource(&context_.image, &context_.palette);
    ui->colorSwatches->setGeometryRule({weapon_swatches::kLeft, weapon_swatches::kTop}, weapon_swatches::colorAt);
    ui->editGfxButton->setEnabled(false);

    // Label 0 is skipped, so combo position p shows labels[p + 1]. castSpellEntry is read and
    // stored as the combo position.
    const auto castSpells = weapon::castSpellList(context_.image, context_.table);
    for (std::size_t e = 1; e < castSpells.labels.size(); ++e)
        ui->castSpellCombo->addItem(form::fromUtf8(castSpells.labels[e]));
    // Every AI record whose spell byte names nothing is listed with its own label; the user hears once.
    if (castSpells.invalidRecords > 0)
        context_.services.showMessage(this, QString::fromUtf8(kInvalidAiRecordMessage));

    // A type change retitles the element group at once; index -1 (no selection) is passed on as no
    // type.
    connect(ui->typeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto caption = weapon::elementGroupCaption(index < 0 ? std::nullopt : std::optional<int>(index));
        ui->elementGroup->setTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    });
    connect(ui->changePaletteButton, &QPushButton::clicked, this, &CWeapon::changePalette);
    connect(ui->colorSwatches, &ColorSwatchesView::colorClicked, this, &CWeapon::editColor);
    // It stays disabled until showRecord enables it for a record at or past kFirstOwnPalette.
    ui->changePaletteButton->setEnabled(false);
    QStringList rows;
    // One list row per record, named from the image and the text table.
    for (int i = 0; i < weapon::kRecordCount; ++i)
        rows << form::fromUtf8(weapon::rowName(context_.image, i, context_.table));
    // The frame owns the list, Save and Exit. It calls show and store with a record index, and
    // uses reports cross-references to the record's item id under the row's text.
    frame_ = new RecordEditorFrame(context_,
                                   {.dialog = this,
                                    .list = ui->weaponList,
                                    .saveButton = ui->saveButton,
                                    .exitButton = ui->exitButton,
                                    .rows = rows,
                                    .offsetOf = weapon::recordOffset,
                                    .show = [this](int i) { showRecord(i); },
                                    .store = [this](RomImage &image, int i) { storeFields(image, i); },
                                    .uses = [this](const CrossReferences &refs, int i) -> RecordEditorFrame::Uses {
                                        return {refs.usesOfItem(weapon::itemIdOf(i)), ui->weaponList->item(i)->text()};
                                    }});
    // Called last, once every control the callbacks touch (ui, the check arrays, addedEffect_) is
    // ready.
    frame_->start();
}

CWeapon::~CWeapon() = default;

void CWeapon::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

void CWeapon::showRecord(int i)
{
    // A field the form read as empty shows as 0.
    const weapon::WeaponForm record = weapon::read(context_.image, i);
    form::selectPosition(ui->typeCombo, record.type);
    form::setDecimal(ui->accuracyEdit, record.accuracy.value_or(0));
    form::setDecimal(ui->attackPowerEdit, record.attackPower.value_or(0));
    form::setDecimal(ui->evadeEdit, record.evade.value_or(0));
    form::setDecimal(ui->intSoulPenaltyEdit, record.intSoulPenalty.value_or(0));
    for (std::size_t bit = 0; bit < 8; ++bit) {
        elementChecks_[bit]->setChecked(record.elements & (1u << bit));
        raceChecks_[bit]->setChecked(record.races & (1u << bit));
    }
    palette_ = record.palette;
    showPalette();
    // Only records at or past kFirstOwnPalette can change their palette.
    ui->changePaletteButton->setEnabled(i >= weapon::kFirstOwnPalette);

    // The added-effect byte is read straight from the image at the record's offset plus
    // weapon::Effect, not from the WeaponForm.
    const std::uint8_t effect = context_.image.game(weapon::recordOffset(i) + weapon::Effect);
    addedEffect_->show(effect, decodeAddedEffect(effect).entry);
    form::selectPosition(ui->castSpellCombo, record.castSpellEntry);
    // The title follows record.type here whether or not the type combo's index changed and fired
    // its signal.
    const auto caption = weapon::elementGroupCaption(record.type);
    ui->elementGroup->setTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void CWeapon::showPalette()
{
    // Records below kFirstOwnPalette show "--" for the value, though the swatches still draw
    // palette_.
    ui->paletteValueLabel->setText(frame_->selected() >= weapon::kFirstOwnPalette ? form::hex(palette_)
                                                                                  : QStringLiteral("--"));
    ui->colorSwatches->setBattlePalette(palette_);
}

void CWeapon::changePalette()
{
    // No choice leaves palette_ as it was; a chosen palette is kept only in palette_ until the
    // frame stores the record.
    if (const auto chosen = context_.services.pickBattlePalette(this, context_.image, context_.palette, palette_)) {
        palette_ = *chosen;
        showPalette();
    }
}

void CWeapon::editColor(int color)
{
    if (frame_->selected() < weapon::kFirstOwnPalette)
        return; // positions 0 to 9 have no palette of their own
    // The swatches repaint only when recolorBattlePalette reports a change.
    if (recolorBattlePalette(context_, this, palette_, color))
        ui->colorSwatches->update();
}

void CWeapon::storeFields(RomImage &image, int i) const
{
    // Each field comes from its control, and each checked box ORs its bit into the byte.
    weapon::WeaponForm record;
    record.type = form::positionOf(ui->typeCombo);
    record.accuracy = form::editedDecimal(ui->accuracyEdit);
    record.attackPower = form::editedDecimal(ui->attackPowerEdit);
    record.evade = form::editedDecimal(ui->evadeEdit);
    record.intSoulPenalty = form::editedDecimal(ui->intSoulPenaltyEdit);
    for (std::size_t bit = 0; bit < 8; ++bit) {
        if (elementChecks_[bit]->isChecked())
            record.elements |= static_cast<std::uint8_t>(1u << bit);
        if (raceChecks_[bit]->isChecked())
            record.races |= static_cast<std::uint8_t>(1u << bit);
    }
    record.addedEffect = addedEffect_->changedEntry();
    record.ailments = addedEffect_->ailments();
    record.castSpellEntry = form::positionOf(ui->castSpellCombo);
    // The palette stored is the one last shown or picked, for every record index.
    record.palette = palette_;
    // Writes the assembled form into record i of the image the frame passed in.
    weapon::store(image, i, record);
}

} // namespace talvek
