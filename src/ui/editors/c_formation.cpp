/*
 * Edits the formation records. Each one refers to a monster set and a quantity set that other
 * formations may share, and also holds two battle palettes, per-enemy palette flags and an extra
 * byte. Selecting a formation shows its fields, then reads the chosen sets into the enemy combos
 * and count edits. Choosing another set shows that set's contents, and updateUsage lists which
 * formations would use it. read and store take the formation2 check, and clicking that check shows
 * the selected record again. After a save, describeSets relabels the set combos from the image.
 */
#include "ui/editors/c_formation.h"

#include <cstdlib>

#include <QStringList>

#include "core/records/formation_record.h"
#include "core/records/monster_record.h"
#include "core/text/number_parsing.h"
#include "core/text/taglines.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/ui_services.h"
#include "ui_c_formation.h"

namespace talvek {

using namespace formation;

CFormation::CFormation(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CFormation>()), context_(context)
{
    ui->setupUi(this);
    // Each minimum and maximum count allows 0 to 15, typed as at most two digits.
    form::setRanges(
        this, {"min1Edit", "max1Edit", "min2Edit", "max2Edit", "min3Edit", "max3Edit", "min4Edit", "max4Edit"}, 0, 15);
    ui->extraEdit->setToolTip(QStringLiteral("00 to FF (hexadecimal)"));
    // Widget names count from 1, so enemy index 0 uses "enemy1Combo", "min1Edit" and so on.
    for (int k = 0; k < kEnemyCount; ++k) {
        const int n = k + 1;
        enemies_[static_cast<std::size_t>(k)] = findChild<QComboBox *>(QStringLiteral("enemy%1Combo").arg(n));
        minimums_[static_cast<std::size_t>(k)] = findChild<QLineEdit *>(QStringLiteral("min%1Edit").arg(n));
        maximums_[static_cast<std::size_t>(k)] = findChild<QLineEdit *>(QStringLiteral("max%1Edit").arg(n));
        palette2Checks_[static_cast<std::size_t>(k)] =
            findChild<QCheckBox *>(QStringLiteral("palette2Enemy%1Check").arg(n));
        form::makeDigitsOnly(minimums_[static_cast<std::size_t>(k)], 2);
        form::makeDigitsOnly(maximums_[static_cast<std::size_t>(k)], 2);
    }
    // The pattern combo is disabled here, so only the code can change it.
    ui->patternCombo->setEnabled(false);
    form::makeUpperCase(ui->extraEdit);
    const std::pair<ColorSwatchesView *, int> swatches[] = {{ui->palette1Swatches, 1}, {ui->palette2Swatches, 2}};
    for (const auto &[view, which] : swatches) {
        view->setSource(&context_.image, &context_.palette);
        // Both swatch views share the left edge and differ only in their top.
        const int top = which == 1 ? formation_swatches::kTopPalette1 : formation_swatches::kTopPalette2;
        // squareAt maps a pixel to a swatch square. A square of the other palette, or no square,
        // gives no colour, so each view answers only for its own palette row.
        view->setGeometryRule({formation_swatches::kLeft, top}, [which = which](int x, int y) -> std::optional<int> {
            const auto square = formation_swatches::squareAt(x, y);
            return square && square->palette == which ? std::optional<int>(square->color) : std::nullopt;
        });
        connect(view, &ColorSwatchesView::colorClicked, this,
                [this, which = which](int color) { editColor(which, color); });
    }

    for (auto *combo : enemies_) {
        combo->addItem(QStringLiteral("--none--")); // an empty slot, monster byte 0xFF
        // With "--none--" at index 0, monster n sits at combo index n + 1.
        for (int n = 0; n < kMonsterCount; ++n)
            combo->addItem(form::fromUtf8(monster::name(context_.image, n, context_.table)));
    }
    for (int m = 0; m < kMonsterSetCount; ++m)
        ui->monsterSetCombo->addItem(QStringLiteral("Index %1").arg(m));
    for (int q = 0; q < kQuantitySetCount; ++q)
        ui->quantitySetCombo->addItem(QStringLiteral("Index %1").arg(q));
    // Called here so the set combos are described before any formation is shown.
    describeSets();

    // The formation2 state changes what read returns, so the selected formation is read again.
    connect(ui->formation2Check, &QCheckBox::clicked, this, [this] { frame_->showRecord(frame_->selected()); });
    connect(ui->monsterSetCombo, &QComboBox::activated, this, [this](int set) {
        // Choosing the set already shown does not read it again, so enemy or count edits made on
        // screen are kept.
        if (set != monsterSetShown_)
            showMonsterSet();
    });
    connect(ui->quantitySetCombo, &QComboBox::activated, this, [this](int set) {
        if (set != quantitySetShown_)
            showQuantitySet();
    });
    connect(ui->changePalette1Button, &QPushButton::clicked, this, [this] { changePalette(1); });
    connect(ui->changePalette2Button, &QPushButton::clicked, this, [this] { changePalette(2); });
    QStringList rows;
    for (int f = 0; f < formation::kRecordCount; ++f)
        rows << QStringLiteral("Formation %1").arg(f);
    frame_ = new RecordEditorFrame(context_, {.dialog = this,
                                              .list = ui->formationList,
                                              .saveButton = ui->saveButton,
                                              .exitButton = ui->exitButton,
                                              .rows = rows,
                                              .offsetOf = formation::recordOffset,
                                              .show = [this](int f) { showFormation(f); },
                                              .store = [this](RomImage &image, int f) { storeFields(image, f); },
                                              .shares = SavingRecord::Kind::Formation,
                                              .afterSave = [this] { describeSets(); }});
    frame_->start();
}

CFormation::~CFormation() = default;

void CFormation::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

void CFormation::showFormation(int f)
{
    const FormationForm record = read(context_.image, f, ui->formation2Check->isChecked());
    form::selectPosition(ui->monsterSetCombo, record.monsterSet);
    form::selectPosition(ui->quantitySetCombo, record.quantitySet);
    // A fresh line each time a formation is shown; the 31st tagline is never used.
    ui->flavourLabel->setText(form::fromUtf8(std::string(kTaglines[static_cast<std::size_t>(std::rand() % 30)])));
    palettes_ = {record.palette1, record.palette2};
    showPalettes();
    for (std::size_t k = 0; k < palette2Checks_.size(); ++k)
        palette2Checks_[k]->setChecked(record.palette2Enemies[k]);
    // A missing extra byte shows as 00.
    ui->extraEdit->setText(form::hex(record.extra.value_or(0)));
    showMonsterSet();
    showQuantitySet();
}

void CFormation::showMonsterSet()
{
    FormationForm form;
    form.monsterSet = form::positionOf(ui->monsterSetCombo);
    // The index is recorded so that choosing the same set again does not read it anew.
    monsterSetShown_ = ui->monsterSetCombo->currentIndex();
    readMonsterSet(context_.image, form);
    // The monster set gives one position per enemy combo.
    for (std::size_t k = 0; k < enemies_.size(); ++k) {
        form::selectPosition(enemies_[k], form.monsters[k]);
        enemies_[k]->setEnabled(form.monsterSet.has_value()); // a set past the table is not written
    }
    updateUsage();
}

void CFormation::showQuantitySet()
{
    FormationForm form;
    form.quantitySet = form::positionOf(ui->quantitySetCombo);
    quantitySetShown_ = ui->quantitySetCombo->currentIndex();
    readQuantitySet(context_.image, form);
    // One minimum and maximum pair per enemy.
    for (std::size_t k = 0; k < minimums_.size(); ++k) {
        for (auto *edit : {minimums_[k], maximums_[k]})
            edit->setEnabled(form.quantitySet.has_value()); // a set past the table is not written
        form::setDecimal(minimums_[k], form.counts[k].min);
        form::setDecimal(maximums_[k], form.counts[k].max);
    }
    updateUsage();
}

void CFormation::updateUsage()
{
    // Counted on the choices on screen: a formation moved to another set already counts there.
    RomImage shown = context_.image;
    storeFields(shown, frame_->selected());
    const auto monsterSet = form::positionOf(ui->monsterSetCombo);
    const auto quantitySet = form::positionOf(ui->quantitySetCombo);
    // With no set position the usage label is cleared.
    ui->monsterSetUsageLabel->setText(monsterSet ? form::usedBy(usersOfMonsterSet(shown, *monsterSet)) : QString());
    ui->quantitySetUsageLabel->setText(quantitySet ? form::usedBy(usersOfQuantitySet(shown, *quantitySet)) : QString());
}

void CFormation::describeSets()
{
    // Each set entry is described by its contents and by the formations that use it in the image
    // as it stands.
    form::describeEntries(
        ui->monsterSetCombo,
        [this](int set) {
            FormationForm form;
            form.monsterSet = set;
            readMonsterSet(context_.image, form);
            QStringList monsters;
            for (const auto &position : form.monsters)
                monsters << (position ? enemies_[0]->itemText(*position) : QStringLiteral("?"));
            return monsters.join(QStringLiteral(", "));
        },
        [this](int set) { return usersOfMonsterSet(context_.image, set); });
    form::describeEntries(
        ui->quantitySetCombo,
        [this](int set) {
            FormationForm form;
            form.quantitySet = set;
            readQuantitySet(context_.image, form);
            QStringList counts;
            for (const Count &count : form.counts)
                counts << QStringLiteral("%1-%2").arg(count.min).arg(count.max);
            return counts.join(QStringLiteral(", "));
        },
        [this](int set) { return usersOfQuantitySet(context_.image, set); });
}

void CFormation::showPalettes()
{
    ui->palette1Value->setText(form::hex(palettes_[0]));
    ui->palette2Value->setText(form::hex(palettes_[1]));
    ui->palette1Swatches->setBattlePalette(palettes_[0]);
    ui->palette2Swatches->setBattlePalette(palettes_[1]);
}

void CFormation::changePalette(int which)
{
    // which is 1 or 2, giving index 0 or 1.
    int &palette = palettes_[static_cast<std::size_t>(which - 1)];
    // When the picker gives no palette, the palette stays as it was.
    if (const auto chosen = context_.services.pickBattlePalette(this, context_.image, context_.palette, palette)) {
        palette = *chosen;
        showPalettes();
    }
}

void CFormation::editColor(int which, int color)
{
    // Both rows may show the same palette.
    if (recolorBattlePalette(context_, this, palettes_[static_cast<std::size_t>(which - 1)], color)) {
        ui->palette1Swatches->update();
        ui->palette2Swatches->update();
    }
}

void CFormation::storeFields(RomImage &image, int f) const
{
    FormationForm record;
    record.monsterSet = form::positionOf(ui->monsterSetCombo);
    record.quantitySet = form::positionOf(ui->quantitySetCombo);
    record.palette1 = palettes_[0];
    record.palette2 = palettes_[1];
    for (std::size_t k = 0; k < enemies_.size(); ++k) {
        record.palette2Enemies[k] = palette2Checks_[k]->isChecked();
        record.monsters[k] = form::positionOf(enemies_[k]);
        record.counts[k] = {form::decimalOf(minimums_[k]), form::decimalOf(maximums_[k])};
    }
    // Text without a hexadecimal number keeps the stored byte.
    const std::string extra = ui->extraEdit->text().trimmed().toStdString();
    if (!extra.empty() && std::isxdigit(static_cast<unsigned char>(extra.front())))
        record.extra = parseLeadingHex(extra);
    // The formation2 check picks what store writes, as it does for read in showFormation.
    store(image, f, record, ui->formation2Check->isChecked());
}

} // namespace talvek
