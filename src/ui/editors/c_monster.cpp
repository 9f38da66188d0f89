/*
 * Edits monster records, where each record picks entries of shared tables by index (HP/MP values,
 * the small statistic and bit-set tables, the added-effect table, an AI script and a spoils set),
 * and the controls show what those entries hold. A RecordEditorFrame is given the list, the
 * buttons and three callbacks: showMonster to display a record, storeFields to write the controls
 * into an image, and describeIndexes to run after a save. Each index combo's signal redraws only
 * the part it feeds, and showMonster blocks those signals while it sets every index. updateUsage
 * stores the screen into a copy of the image and counts users there, so the "used by" labels
 * reflect unsaved choices.
 */
#include "ui/editors/c_monster.h"

#include <algorithm>
#include <tuple>

#include <QStringList>

#include "core/records/monster_record.h"
#include "core/records/record_fields.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/ui_services.h"
#include "ui_c_monster.h"

namespace talvek {

using namespace monster;

namespace {

// Qt's findChild returns null when no descendant has the name, so each object name built below
// must exist in the form.
template <typename Widget>
Widget *child(QObject *parent, const QString &name)
{
    return parent->findChild<Widget *>(name);
}

QString indexLabel(int n)
{
    return QStringLiteral("Index %1").arg(n);
}

// Position n of the combo is table entry n, so "Index 2" is entry 2; indexesShown relies on this.
void fillIndexes(QComboBox *combo, int count)
{
    for (int n = 0; n < count; ++n)
        combo->addItem(indexLabel(n));
}

// The box at array position b sets bit b; boxes 0 and 2 checked give 0b101 = 5.
std::uint8_t bitsOf(const std::array<QCheckBox *, 8> &checks)
{
    std::uint8_t bits = 0;
    for (std::size_t bit = 0; bit < checks.size(); ++bit)
        if (checks[bit]->isChecked())
            bits |= static_cast<std::uint8_t>(1u << bit);
    return bits;
}

void showBits(const std::array<QCheckBox *, 8> &checks, std::uint8_t bits)
{
    for (std::size_t bit = 0; bit < checks.size(); ++bit)
        form::showChecked(checks[bit], bits & (1u << bit));
}

// The bits of a set whose boxes the user changed, or nothing.
std::optional<std::uint8_t> changedBits(const std::array<QCheckBox *, 8> &checks)
{
    // When any one box changed, the whole byte is rebuilt from all eight boxes, not just the
    // changed bit; with no change the result is empty and storeFields passes the set on as
    // unedited.
    const bool changed =
        std::any_of(checks.begin(), checks.end(), [](const QCheckBox *box) { return form::changedChecked(box); });
    return changed ? std::optional<std::uint8_t>(bitsOf(checks)) : std::nullopt;
}

} // namespace

CMonster::CMonster(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CMonster>()), context_(context)
{
    ui->setupUi(this);
    // HP, MP and the gil amounts are 16-bit values, so 65535 is the largest.
    form::setRanges(this,
                    {"hpEdit", "mpEdit", "drop1GilEdit", "drop2GilEdit", "drop3GilEdit", "drop4GilEdit", "drop5GilEdit",
                     "drop6GilEdit", "drop7GilEdit", "drop8GilEdit"},
                    0, 65535);
    form::setRanges(this,
                    {"hitsEdit", "blocksEdit", "magDefEdit", "evadeEdit", "magEvaEdit", "strengthEdit", "defenseEdit",
                     "moraleEdit"},
                    0, 255);
    form::setRanges(this, {"accuracyEdit"}, 1, 255); // accuracy 0 would never hit
    // The position of each combo in this array must equal its Nibble value, because the connect
    // loop, indexesShown and describeIndexes all index nibbleCombos_ by Nibble.
    nibbleCombos_ = {ui->hitsIndexCombo,   ui->accuracyIndexCombo, ui->strengthIndexCombo, ui->addedEffectIndexCombo,
                     ui->blocksIndexCombo, ui->evadeIndexCombo,    ui->defenseIndexCombo,  ui->magDefIndexCombo,
                     ui->magEvaIndexCombo, ui->raceIndexCombo,     ui->resistIndexCombo,   ui->weaknessIndexCombo,
                     ui->moraleIndexCombo, ui->absorbIndexCombo};
    // The prefix order must match the rows of bitChecks_ (race, resist, absorb, weakness). Names
    // are 1-based, so set 2 with bit 0 looks up "absorb1Check".
    const char *bitPrefixes[] = {"race", "resist", "absorb", "weakness"};
    for (std::size_t set = 0; set < bitChecks_.size(); ++set)
        for (std::size_t bit = 0; bit < 8; ++bit)
            bitChecks_[set][bit] = child<QCheckBox>(this, QString::fromLatin1(bitPrefixes[set])
                                                              + QString::number(bit + 1) + QStringLiteral("Check"));
    for (int i = 0; i < kAttacksPerScript; ++i)
        attackCombos_[static_cast<std::size_t>(i)] = child<QComboBox>(this, QStringLiteral("attack%1Combo").arg(i + 1));
    std::array<QCheckBox *, kAilmentBoxCount> ailmentChecks{};
    for (int k = 0; k < kAilmentBoxCount; ++k)
        ailmentChecks[static_cast<std::size_t>(k)] =
            child<QCheckBox>(this, QStringLiteral("ailment%1Check").arg(k + 1));
    // The added-effect list and the ailment boxes are handed over together, and are later read
    // back through changedEntry and ailments.
    addedEffect_ = std::make_unique<AddedEffectControls>(ui->addedEffectList, ailmentChecks);
    for (int i = 0; i < kDropsPerSet; ++i)
        drops_[static_cast<std::size_t>(i)] = {child<QComboBox>(this, QStringLiteral("drop%1Combo").arg(i + 1)),
                                               child<QCheckBox>(this, QStringLiteral("drop%1GilCheck").arg(i + 1)),
                                               child<QLineEdit>(this, QStringLiteral("drop%1GilEdit").arg(i + 1)),
                                               child<QLabel>(this, QStringLiteral("drop%1UsageLabel").arg(i + 1))};
    // The gil rows' "used by" column keeps its width while no row shows gil, so the group does not jump.
    ui->spoilsLayout->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance(form::usedBy(88)));
    // Five digits are enough for 65535.
    for (auto *edit : {ui->hpEdit, ui->mpEdit})
        form::makeDigitsOnly(edit, 5);
    for (auto *edit : {ui->hitsEdit, ui->blocksEdit, ui->magDefEdit, ui->accuracyEdit, ui->evadeEdit, ui->magEvaEdit,
                       ui->strengthEdit, ui->defenseEdit, ui->moraleEdit})
        form::makeDigitsOnly(edit);
    for (const DropRow &row : drops_)
        form::fitDigits(row.amount, 5); // the gil edits take any text
    ui->editSpriteButton->setEnabled(false);

    // Each index combo gets one entry per table row, so a record's index selects its row directly.
    fillIndexes(ui->hpIndexCombo, kHpMpCount);
    fillIndexes(ui->mpIndexCombo, kHpMpCount);
    for (auto *combo : nibbleCombos_)
        fillIndexes(combo, kSmallTableCount);
    fillIndexes(ui->spoilsSetCombo, kSpoilsSetCount);
    // Position 0 of the script combo means no script, and position p is script p-1: setUpAttacks
    // tests aiEntry > 0 and updateUsage counts users of aiEntry - 1.
    for (auto script : kScriptNames)
        ui->aiScriptCombo->addItem(QString::fromUtf8(script.data(), static_cast<qsizetype>(script.size())));
    // Label 0 is skipped, so combo position i shows attack label i+1.
    const auto attacks = attackList(context_.image, context_.table);
    for (auto *combo : attackCombos_)
        for (std::size_t e = 1; e < attacks.labels.size(); ++e)
            combo->addItem(form::fromUtf8(attacks.labels[e]));
    items_ = itemList(context_.image, context_.table);
    // The warning appears once, after every combo has been filled, even if several records were
    // invalid.
    if (attacks.invalidRecords > 0)
        context_.services.showMessage(this, QStringLiteral("An invalid argument was encountered."));

    // A different script has different attacks and a different user count.
    connect(ui->aiScriptCombo, &QComboBox::currentIndexChanged, this, [this] {
        setUpAttacks();
        updateUsage();
    });
    for (auto *combo : {ui->hpIndexCombo, ui->mpIndexCombo})
        connect(combo, &QComboBox::currentIndexChanged, this, &CMonster::showValues);
    // A bit-set table only needs its checkboxes redrawn. A numeric table redraws every value, and
    // showValues ends with showBitSets anyway.
    for (std::size_t field = 0; field < nibbleCombos_.size(); ++field) {
        const bool bitSet = field == Race || field == Resist || field == Weakness || field == Absorb;
        connect(nibbleCombos_[field], &QComboBox::currentIndexChanged, this,
                bitSet ? &CMonster::showBitSets : &CMonster::showValues);
    }
    connect(ui->spoilsSetCombo, &QComboBox::currentIndexChanged, this, [this] {
        showDrops();
        updateUsage();
    });
    for (int i = 0; i < kDropsPerSet; ++i) {
        // Qt emits clicked and activated only for user actions, so showMonster's own updates never
        // reset a row or reread an amount.
        connect(drops_[static_cast<std::size_t>(i)].gil, &QCheckBox::clicked, this, [this, i] {
            switchDropRow(i);
            updateUsage();
        });
        connect(drops_[static_cast<std::size_t>(i)].combo, &QComboBox::activated, this, [this, i] {
            dropChosen(i);
            updateUsage();
        });
    }
    QStringList rows;
    for (int m = 0; m < kRecordCount; ++m)
        rows << form::fromUtf8(name(context_.image, m, context_.table));
    frame_ =
        new RecordEditorFrame(context_, {.dialog = this,
                                         .list = ui->monsterList,
                                         .saveButton = ui->saveButton,
                                         .exitButton = ui->exitButton,
                                         .rows = rows,
                                         .offsetOf = monster::recordOffset,
                                         .show = [this](int m) { showMonster(m); },
                                         .store = [this](RomImage &image, int m) { storeFields(image, m); },
                                         .shares = SavingRecord::Kind::Monster,
                                         .uses = [this](const CrossReferences &refs, int m) -> RecordEditorFrame::Uses {
                                             // The list row's text names the monster in the
                                             // cross-reference view.
                                             return {refs.usesOfMonster(m), ui->monsterList->item(m)->text()};
                                         },
                                         .afterSave = [this] { describeIndexes(); }});
    // Tooltips are filled once here and again through afterSave after every save, since saving can
    // change table contents and user counts.
    describeIndexes();
    frame_->start();
}

CMonster::~CMonster() = default;

void CMonster::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

// An empty nibble combo (-1) reads as entry 0. The other indexes come through positionOf as
// optionals that the show and usage methods test.
MonsterForm CMonster::indexesShown() const
{
    MonsterForm form;
    form.aiEntry = form::positionOf(ui->aiScriptCombo);
    form.hpIndex = form::positionOf(ui->hpIndexCombo);
    form.mpIndex = form::positionOf(ui->mpIndexCombo);
    for (std::size_t field = 0; field < nibbleCombos_.size(); ++field)
        form.nibbles[field] = std::max(nibbleCombos_[field]->currentIndex(), 0);
    form.spoilsSet = form::positionOf(ui->spoilsSetCombo);
    return form;
}

void CMonster::showMonster(int m)
{
    // Without the blockers, each setCurrentIndex below would redraw values, sets, attacks or drops
    // from a half-updated set of indexes. The blockers go out of scope before the single redraw
    // that follows.
    const MonsterForm record = read(context_.image, m);
    {
        // Every index is set first; the values, sets, attacks and drops are then shown once.
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (QComboBox *combo : nibbleCombos_)
            blockers.push_back(std::make_unique<QSignalBlocker>(combo));
        for (QComboBox *combo : {ui->aiScriptCombo, ui->hpIndexCombo, ui->mpIndexCombo, ui->spoilsSetCombo})
            blockers.push_back(std::make_unique<QSignalBlocker>(combo));
        form::selectPosition(ui->aiScriptCombo, record.aiEntry);
        form::selectPosition(ui->hpIndexCombo, record.hpIndex);
        form::selectPosition(ui->mpIndexCombo, record.mpIndex);
        for (std::size_t field = 0; field < nibbleCombos_.size(); ++field)
            nibbleCombos_[field]->setCurrentIndex(record.nibbles[field]);
        form::selectPosition(ui->spoilsSetCombo, record.spoilsSet);
    }
    // showValues also runs showBitSets and updateUsage, and updateUsage runs once more after the
    // drops, so the counts include the final drop rows.
    showValues();
    setUpAttacks();
    showDrops();
    updateUsage();
}

void CMonster::showValues()
{
    // readValues looks up each table at the indexes now on screen. An index past a table's end
    // leaves that value empty.
    MonsterForm form = indexesShown();
    readValues(context_.image, form);
    auto show = [](QLineEdit *edit, const Typed &value) {
        // An index past the table shows no value, and the box is off: Save would not write it.
        edit->setEnabled(value.has_value());
        if (value)
            form::setDecimal(edit, *value);
        else
            edit->clear();
    };
    show(ui->hpEdit, form.hp);
    show(ui->mpEdit, form.mp);
    show(ui->hitsEdit, form.hits);
    show(ui->blocksEdit, form.blocks);
    show(ui->magDefEdit, form.magDef);
    show(ui->accuracyEdit, form.accuracy);
    show(ui->evadeEdit, form.evade);
    show(ui->magEvaEdit, form.magEva);
    show(ui->strengthEdit, form.strength);
    show(ui->defenseEdit, form.defense);
    show(ui->moraleEdit, form.morale);

    // The raw byte of the chosen added-effect entry is passed alongside the decoded form.added
    // effect so the controls can show it.
    addedEffect_->show(context_.image.game(kAddedEffects + form.nibbles[Effect]), form.addedEffect);
    showBitSets();
}

void CMonster::showBitSets()
{
    MonsterForm form = indexesShown();
    readValues(context_.image, form);
    // The rows of bitChecks_ are race, resist, absorb and weakness, so weakness is row 3. A
    // missing value clears all eight boxes.
    showBits(bitChecks_[0], form.race.value_or(0));
    showBits(bitChecks_[3], form.weakness.value_or(0));
    showBits(bitChecks_[1], form.resist.value_or(0));
    showBits(bitChecks_[2], form.absorb.value_or(0));
    updateUsage();
}

void CMonster::setUpAttacks()
{
    MonsterForm form = indexesShown();
    readAttacks(context_.image, form);
    // With no script (position 0) the attack combos are disabled and parked at position 0, and the
    // record's attacks are not shown.
    const bool script = form.aiEntry.value_or(0) > 0;
    for (std::size_t i = 0; i < attackCombos_.size(); ++i) {
        attackCombos_[i]->setEnabled(script);
        form::selectPosition(attackCombos_[i], script ? form.attacks[i] : std::optional<int>(0));
    }
}

// Refills the combo only when it must, selects the entry, and shows or hides the gil amount and
// its user count.
void CMonster::fillDropRow(int index, bool gil, int selection)
{
    const DropRow &row = drops_[static_cast<std::size_t>(index)];
    RowList &list = rowLists_[static_cast<std::size_t>(index)];
    // The 192 item names are filled only when a row changes kind; the gil amounts are read fresh each time.
    if (gil || list != RowList::Items) {
        row.combo->clear();
        if (gil) {
            for (int i = 0; i < kGilAmountCount; ++i)
                row.combo->addItem(QString::number(readU16(context_.image, kGilAmounts + 2 * i)));
        } else {
            for (const auto &item : items_)
                row.combo->addItem(form::fromUtf8(item));
        }
        list = gil ? RowList::Gil : RowList::Items;
    }
    row.combo->setCurrentIndex(selection);
    row.gil->setChecked(gil);
    // Gil amounts are 16-bit, so selection 3 reads the two bytes at kGilAmounts + 6.
    if (gil)
        form::setDecimal(row.amount, readU16(context_.image, kGilAmounts + 2 * selection));
    row.amount->setVisible(gil);
    row.users->setVisible(gil);
}

void CMonster::dropChosen(int index)
{
    // A gil row shows the value of the amount it names now; the value typed for the old amount is dropped.
    const DropRow &row = drops_[static_cast<std::size_t>(index)];
    // A row switched to items, or with no selection, leaves the amount edit alone.
    if (row.gil->isChecked() && row.combo->currentIndex() >= 0)
        form::setDecimal(row.amount, readU16(context_.image, kGilAmounts + 2 * row.combo->currentIndex()));
}

// Without a spoils set the drop combos and gil boxes are disabled, but the rows are still filled
// from what readDrops returned.
void CMonster::showDrops()
{
    MonsterForm form = indexesShown();
    readDrops(context_.image, form);
    for (std::size_t i = 0; i < drops_.size(); ++i) {
        drops_[i].combo->setEnabled(form.spoilsSet.has_value());
        drops_[i].gil->setEnabled(form.spoilsSet.has_value());
        fillDropRow(static_cast<int>(i), form.drops[i].gil, form.drops[i].selection);
    }
}

// Changing a row's kind starts it at entry 0 of its new list.
void CMonster::switchDropRow(int row)
{
    fillDropRow(row, drops_[static_cast<std::size_t>(row)].gil->isChecked(), 0);
}

// The copy is what gets counted, so unsaved index changes never touch context_.image.
void CMonster::updateUsage()
{
    // Counted on the choices on screen: a monster moved to another index already counts there.
    RomImage shown = context_.image;
    storeFields(shown, frame_->selected());
    const MonsterForm form = indexesShown();
    auto showUsers = [](QLabel *label, std::optional<int> users) {
        label->setText(users ? form::usedBy(*users) : QString());
    };
    // A label stays blank when its index has no position, so no count is shown for it.
    showUsers(ui->hpUsageLabel,
              form.hpIndex ? std::optional<int>(usersOf(shown, Table::HpMp, *form.hpIndex)) : std::nullopt);
    showUsers(ui->mpUsageLabel,
              form.mpIndex ? std::optional<int>(usersOf(shown, Table::HpMp, *form.mpIndex)) : std::nullopt);
    const std::pair<QLabel *, Nibble> nibbleLabels[] = {
        {ui->hitsUsageLabel, Hits},         {ui->blocksUsageLabel, Blocks},     {ui->magDefUsageLabel, MagDef},
        {ui->accuracyUsageLabel, Accuracy}, {ui->evadeUsageLabel, Evade},       {ui->magEvaUsageLabel, MagEva},
        {ui->strengthUsageLabel, Strength}, {ui->defenseUsageLabel, Defense},   {ui->moraleUsageLabel, Morale},
        {ui->raceUsageLabel, Race},         {ui->resistUsageLabel, Resist},     {ui->absorbUsageLabel, Absorb},
        {ui->weaknessUsageLabel, Weakness}, {ui->addedEffectUsageLabel, Effect}};
    for (const auto &[label, field] : nibbleLabels)
        showUsers(label, usersOf(shown, tableOf(field), form.nibbles[static_cast<std::size_t>(field)]));
    // Script position 3, for example, counts the users of script 2. Position 0 (no script) shows
    // nothing.
    showUsers(ui->aiUsageLabel, form.aiEntry.value_or(0) > 0
                                    ? std::optional<int>(usersOfScript(shown, *form.aiEntry - 1))
                                    : std::nullopt);
    showUsers(ui->spoilsUsageLabel,
              form.spoilsSet ? std::optional<int>(usersOfSpoilsSet(shown, *form.spoilsSet)) : std::nullopt);
    for (const DropRow &row : drops_) {
        // A gil count is shown only for a gil row that has a selection and belongs to a spoils
        // set.
        const bool gil = form.spoilsSet && row.gil->isChecked() && row.combo->currentIndex() >= 0;
        showUsers(row.users,
                  gil ? std::optional<int>(usersOfGilAmount(shown, row.combo->currentIndex())) : std::nullopt);
    }
}

void CMonster::describeIndexes()
{
    const RomImage &image = context_.image;
    // HP/MP values are 16-bit, so entry 4 is read at kHpMpValues + 8.
    auto hpMpValue = [&image](int entry) { return QString::number(readU16(image, kHpMpValues + 2 * entry)); };
    const auto users = [&image](Table table) {
        return [&image, table](int entry) { return usersOf(image, table, entry); };
    };
    form::describeEntries(ui->hpIndexCombo, hpMpValue, users(Table::HpMp));
    form::describeEntries(ui->mpIndexCombo, hpMpValue, users(Table::HpMp));

    // One entry of every small table at a time, read as the editor reads a record's values.
    auto valuesAt = [&image](int entry) {
        // Filling every nibble with the same entry reads entry N of every small table in one
        // readValues call.
        MonsterForm form;
        form.nibbles.fill(entry);
        readValues(image, form);
        return form;
    };
    // Joins the labels of the checkboxes whose bits are set, so 0b0101 in set 0 names the first
    // and third race boxes. No bits gives "none".
    auto bitNames = [this](std::size_t set, std::uint8_t bits) {
        QStringList names;
        for (std::size_t bit = 0; bit < 8; ++bit)
            if (bits & (1u << bit))
                names << bitChecks_[set][bit]->text();
        return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    };
    // Each numeric table is paired with the MonsterForm member that readValues fills from it, so
    // one loop can describe all nine tables.
    const std::pair<Nibble, Typed MonsterForm::*> numbers[] = {
        {Hits, &MonsterForm::hits},         {Blocks, &MonsterForm::blocks},   {MagDef, &MonsterForm::magDef},
        {Accuracy, &MonsterForm::accuracy}, {Evade, &MonsterForm::evade},     {MagEva, &MonsterForm::magEva},
        {Strength, &MonsterForm::strength}, {Defense, &MonsterForm::defense}, {Morale, &MonsterForm::morale}};
    for (const auto &[field, value] : numbers)
        form::describeEntries(
            nibbleCombos_[field],
            [&valuesAt, value = value](int entry) { return QString::number((valuesAt(entry).*value).value_or(0)); },
            users(tableOf(field)));
    // The middle number is the bitChecks_ row that holds the labels for that set.
    const std::tuple<Nibble, std::size_t, std::optional<std::uint8_t> MonsterForm::*> bitSets[] = {
        {Race, 0, &MonsterForm::race},
        {Resist, 1, &MonsterForm::resist},
        {Absorb, 2, &MonsterForm::absorb},
        {Weakness, 3, &MonsterForm::weakness}};
    for (const auto &[field, set, bits] : bitSets)
        form::describeEntries(
            nibbleCombos_[field],
            [&valuesAt, &bitNames, set = set, bits = bits](int entry) {
                return bitNames(set, (valuesAt(entry).*bits).value_or(0));
            },
            users(tableOf(field)));
    // An effect byte that readValues cannot decode is shown as its raw hex value instead of a
    // label.
    form::describeEntries(
        nibbleCombos_[Effect],
        [&valuesAt, &image](int entry) {
            const auto effect = valuesAt(entry).addedEffect;
            return effect ? form::fromUtf8(std::string(kAddedEffectLabels[static_cast<std::size_t>(*effect)]))
                          : QStringLiteral("byte %1").arg(form::hex(image.game(kAddedEffects + entry)));
        },
        users(Table::AddedEffects));
    // Each drop shows as "N gil", an item name when the selection lies inside items_, or "item N"
    // past its end.
    form::describeEntries(
        ui->spoilsSetCombo,
        [this, &image](int set) {
            MonsterForm form;
            form.spoilsSet = set;
            readDrops(image, form);
            QStringList drops;
            for (const Drop &drop : form.drops)
                drops << (drop.gil ? QStringLiteral("%1 gil").arg(drop.gilAmount.value_or(0))
                          : drop.selection < static_cast<int>(items_.size())
                              ? form::fromUtf8(items_[static_cast<std::size_t>(drop.selection)])
                              : QStringLiteral("item %1").arg(drop.selection));
            return drops.join(QStringLiteral(", "));
        },
        [&image](int set) { return usersOfSpoilsSet(image, set); });
}

// The indexes are always written as shown. Each value comes from editedDecimal or changedBits and
// stays empty unless its control was edited.
void CMonster::storeFields(RomImage &image, int m) const
{
    MonsterForm form = indexesShown();
    // Only what the user changed is written: two boxes on one shared entry never overwrite each other's edit.
    using form::editedDecimal;
    form.hp = editedDecimal(ui->hpEdit);
    form.mp = editedDecimal(ui->mpEdit);
    form.hits = editedDecimal(ui->hitsEdit);
    form.blocks = editedDecimal(ui->blocksEdit);
    form.magDef = editedDecimal(ui->magDefEdit);
    form.accuracy = editedDecimal(ui->accuracyEdit);
    form.evade = editedDecimal(ui->evadeEdit);
    form.magEva = editedDecimal(ui->magEvaEdit);
    form.strength = editedDecimal(ui->strengthEdit);
    form.defense = editedDecimal(ui->defenseEdit);
    form.morale = editedDecimal(ui->moraleEdit);
    form.race = changedBits(bitChecks_[0]);
    form.resist = changedBits(bitChecks_[1]);
    form.absorb = changedBits(bitChecks_[2]);
    form.weakness = changedBits(bitChecks_[3]);
    form.addedEffect = addedEffect_->changedEntry();
    form.ailments = addedEffect_->ailments();
    // Attack positions are stored even when the combos are disabled for a monster with no script.
    for (std::size_t i = 0; i < attackCombos_.size(); ++i)
        form.attacks[i] = form::positionOf(attackCombos_[i]);
    // A row with no selection stores entry 0, and a gil amount is stored only when its edit was
    // changed.
    for (std::size_t i = 0; i < drops_.size(); ++i)
        form.drops[i] = {drops_[i].gil->isChecked(), std::max(drops_[i].combo->currentIndex(), 0),
                         form::editedDecimal(drops_[i].amount)};
    store(image, m, form);
}

} // namespace talvek
