/*
 * A generic editor built from table definitions: a list of tables, then either a form for one
 * record or, for grid tables, one spreadsheet of all records. Form controls are recorded in
 * slots_, each with a function that reads its value and an edited flag; typed grid cells collect
 * in gridEdits_. storeEdits writes only those edits into an image. ChangedMarker uses it to detect
 * unsaved work, UnsavedChangesGuard asks before the table or record changes, and save stores the
 * edits into the context image and saves it. table_ and record_ hold the current selection that
 * every method reads.
 */
#include "ui/editors/c_table_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/records/shop_record.h"
#include "core/text/number_parsing.h"
#include "ui/common/changed_marker.h"
#include "ui/common/form_helpers.h"
#include "ui/common/save_note.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/ui_services.h"
#include "ui/common/unsaved_changes_guard.h"
#include "ui/common/which_save_changed.h"
#include "ui/editors/choice_cell_delegate.h"

namespace talvek {

using tables::FieldDefinition;
using tables::TableDefinition;

namespace {

// A field whose range spans fewer values than this lists every value. For example, 0..255 spans
// 255 and lists all 256 values, while 0..65535 lists only its labels and its stored value.
constexpr std::int64_t kMostChoices = 256; // fields of one byte list every value; wider ones their labels

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// definitions_ points into the shared table set, which tables_ keeps alive for as long as the
// dialog exists.
CTableEditor::CTableEditor(const EditorContext &context, std::shared_ptr<const tables::TableSet> tables,
                           QWidget *parent)
    : QDialog(parent), context_(context), tables_(std::move(tables)), definitions_(tables_->tables()),
      tableList_(new QListWidget(this)), recordList_(new QListWidget(this)), pages_(new QStackedWidget(this)),
      form_(nullptr), formLayout_(nullptr), grid_(new QTableWidget(this)), helpLabel_(new QLabel(this)),
      offsetLabel_(new QLabel(this)), saveButton_(new QPushButton(QStringLiteral("Save"), this))
{
    setObjectName(QStringLiteral("tableEditor"));
    setWindowTitle(QStringLiteral("Table Editor"));
    tableList_->setObjectName(QStringLiteral("tableList"));
    recordList_->setObjectName(QStringLiteral("recordList"));
    grid_->setObjectName(QStringLiteral("tableGrid"));
    helpLabel_->setObjectName(QStringLiteral("helpLabel"));
    offsetLabel_->setObjectName(QStringLiteral("recordOffsetLabel"));
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    auto *exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("exitButton"));
    // Without autoDefault, pressing Enter in a spin box or combo does not press Save or Exit.
    for (auto *button : {saveButton_, exitButton})
        button->setAutoDefault(false);
    helpLabel_->setWordWrap(true);

    for (const TableDefinition *table : definitions_) {
        auto *item = new QListWidgetItem(fromUtf8(table->title), tableList_);
        item->setToolTip(fromUtf8(table->key + " (" + table->file + ")"));
    }
    // The lists as wide as their longest entry, the rest of the window for the form or the grid.
    tableList_->setFixedWidth(tableList_->sizeHintForColumn(0) + 2 * tableList_->frameWidth() + 8);
    tableList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The record list is fixed to the width of a long sample name rather than to its current rows,
    // because its rows change with each table.
    recordList_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Entrance 000 (long name)")));
    pages_->setMinimumSize(480, 400);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Page 0 is the scrolling record form and page 1 the grid; showTable switches between them by
    // these indexes.
    pages_->addWidget(scroll);
    pages_->addWidget(grid_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *body = new QHBoxLayout;
    body->addWidget(tableList_);
    body->addWidget(recordList_);
    auto *right = new QVBoxLayout;
    right->addWidget(pages_, 1);
    right->addWidget(helpLabel_);
    body->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(offsetLabel_);
    buttons->addStretch();
    buttons->addWidget(saveButton_);
    buttons->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(tableList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Guards against -1 (cleared list) and any row beyond the definitions.
        if (row >= 0 && row < static_cast<int>(definitions_.size())) {
            table_ = definitions_[static_cast<std::size_t>(row)];
            showTable();
        }
    });
    connect(recordList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            record_ = row;
            showRecord();
        }
    });
    // Choice columns get their lists from fillGrid through this delegate.
    cellDelegate_ = new ChoiceCellDelegate(grid_);
    grid_->setItemDelegate(cellDelegate_);
    connect(grid_, &QTableWidget::itemChanged, this, &CTableEditor::gridEdited);
    connect(saveButton_, &QPushButton::clicked, this, &CTableEditor::save);
    // Exit goes through the guard so that unsaved edits are asked about first.
    connect(exitButton, &QPushButton::clicked, this, [this] { unsavedGuard_->exit(); });
    addSaveNote(this);
    addSaveShortcut(this, saveButton_, recordList_);
    // The marker is given storeEdits so that it can apply the pending edits when it checks for
    // changes.
    marker_ = ChangedMarker::attach(this, context_.image, [this](RomImage &image) { storeEdits(image); });
    // The record on screen, or in a grid every cell typed, is asked about before another table or record.
    UnsavedChangesGuard::Editor hooks;
    // Refreshes before answering so that an edit made just now counts.
    hooks.changed = [this] {
        marker_->refresh();
        return marker_->changed();
    };
    hooks.name = [this](const QListWidget *) {
        // A grid is named by its table, and a form by its record.
        const QListWidget *list = table_ && table_->isGrid() ? tableList_ : recordList_;
        return list->currentItem() ? list->currentItem()->text().trimmed() : QString();
    };
    hooks.save = [this] { save(); };
    unsavedGuard_ = UnsavedChangesGuard::attach(this, context_.services, std::move(hooks));
    unsavedGuard_->watch(tableList_);
    unsavedGuard_->watch(recordList_);
    whichSave_ = WhichSaveChanged::attach(this, context_, [this](QWidget *widget) { return traceField(widget); });
    // Selecting row 0 fires currentRowChanged, which runs showTable for the first table.
    if (!definitions_.empty())
        tableList_->setCurrentRow(0);
    else
        helpLabel_->setText(
            QStringLiteral("No table definitions are in use: put talvek-tables files in the data "
                           "folder's tables/, your own tables folder, or beside the ROM as ROMFILE.tables.json."));
}

CTableEditor::~CTableEditor() = default;

void CTableEditor::selectTable(int index)
{
    tableList_->setCurrentRow(index);
}

void CTableEditor::selectRecord(int record)
{
    // In a grid a record is a row, so the cursor goes to that row's first column.
    if (table_ && table_->isGrid())
        grid_->setCurrentCell(record, 0);
    else
        recordList_->setCurrentRow(record);
}

bool CTableEditor::fieldsChanged() const
{
    // False before the marker is attached during construction.
    return marker_ && marker_->changed();
}

void CTableEditor::showTable()
{
    // Edits pending on the table shown before are dropped, and record_ is -1 until a record is
    // chosen.
    gridEdits_.clear();
    slots_.clear();
    record_ = -1;
    helpLabel_->setText(fromUtf8(table_->help));
    helpLabel_->setVisible(!table_->help.empty());
    const bool grid = table_->isGrid();
    recordList_->setVisible(!grid);
    pages_->setCurrentIndex(grid ? 1 : 0);
    if (grid) {
        offsetLabel_->clear();
        fillGrid();
        // The grid just read from the image becomes the new unchanged baseline.
        if (marker_) {
            marker_->rebase();
            marker_->refresh();
        }
        return;
    }
    {
        // Blocked so that clearing and refilling the list does not run showRecord for every row.
        const QSignalBlocker blocker(recordList_);
        recordList_->clear();
        for (int row = 0; row < table_->count; ++row)
            recordList_->addItem(fromUtf8(tables::rowName(*tables_, *table_, row, context_.image, context_.table)));
    }
    recordList_->setCurrentRow(0);
    record_ = 0;
    showRecord();
}

void CTableEditor::showRecord()
{
    // The slots point at the previous form's widgets, which setWidget below deletes, so they must
    // go first.
    slots_.clear();
    auto *scroll = static_cast<QScrollArea *>(pages_->widget(0));
    form_ = new QWidget;
    form_->setObjectName(QStringLiteral("fieldForm"));
    formLayout_ = new QFormLayout(form_);
    for (const FieldDefinition &field : table_->fields)
        addFieldRow(field);
    scroll->setWidget(form_); // deletes the form of the record shown before
    if (whichSave_)
        whichSave_->offerIn(form_);
    // The record's address is the first field's offset for element 0, so a table must have at
    // least one field.
    const FieldDefinition &first = table_->fields.front();
    offsetLabel_->setText(QStringLiteral("Record at 0x")
                          + form::hex(first.offsetOf(record_, 0) + context_.image.romBase()));
    // The values just read become the baseline, so a freshly shown record counts as unchanged.
    if (marker_) {
        marker_->rebase();
        marker_->refresh();
    }
}

void CTableEditor::addFieldRow(const FieldDefinition &field)
{
    QWidget *row = nullptr;
    // A repeated field gets one control per element, four to a line: with repeat 6, elements 0 to
    // 3 fill the first line and 4 and 5 the second.
    if (field.repeat == 1) {
        row = makeControl(field, 0, tables::readValue(context_.image, field, record_, 0));
    } else {
        row = new QWidget(form_);
        auto *elements = new QGridLayout(row);
        elements->setContentsMargins(0, 0, 0, 0);
        for (int e = 0; e < field.repeat; ++e)
            elements->addWidget(makeControl(field, e, tables::readValue(context_.image, field, record_, e)), e / 4,
                                e % 4);
    }
    auto *label = new QLabel(fromUtf8(field.label) + QLatin1Char(':'), form_);
    label->setToolTip(fromUtf8(field.help));
    row->setToolTip(fromUtf8(field.help));
    // The buddy gives the label's focus and mnemonic to the row's controls.
    label->setBuddy(row);
    formLayout_->addRow(label, row);
}

std::map<std::int64_t, std::string> CTableEditor::choicesOf(const FieldDefinition &field) const
{
    // A field's own list takes precedence over its ref.
    const std::string &list = !field.list.empty() ? field.list : field.ref;
    return tables::labelsOf(*tables_, *table_, list, context_.image, context_.table);
}

QWidget *CTableEditor::makeControl(const FieldDefinition &field, int element, std::int64_t stored)
{
    const QString name = fromUtf8(field.name) + (field.repeat > 1 ? QString::number(element) : QString());
    // The slot's index is the size of slots_ before it is added. Each branch pushes the slot only
    // after its signal lambdas have captured this index.
    const std::size_t index = slots_.size();
    Slot slot{&field, element, nullptr, {}};
    if (!field.flags.empty()) {
        auto *box = new QWidget(form_);
        auto *bits = new QGridLayout(box);
        bits->setContentsMargins(0, 0, 0, 0);
        const auto labels = tables::labelsOf(*tables_, *table_, field.flags, context_.image, context_.table);
        std::vector<QCheckBox *> checks;
        // One box per bit of the field's width, with unlabelled bits named "Bit n". A stored 0x05
        // ticks bits 0 and 2.
        for (int bit = 0; bit < field.width(); ++bit) {
            const auto label = labels.find(bit);
            auto *check =
                new QCheckBox(label == labels.end() ? QStringLiteral("Bit %1").arg(bit) : fromUtf8(label->second), box);
            check->setObjectName(name + QStringLiteral("Bit%1").arg(bit));
            check->setChecked(stored >> bit & 1);
            check->setEnabled(!field.readonly);
            bits->addWidget(check, bit / 4, bit % 4);
            checks.push_back(check);
            connect(check, &QCheckBox::toggled, this, [this, index] { edited(index); });
        }
        slot.control = box;
        // Rebuilds the number from the ticks: bits 0 and 2 ticked give 5.
        slot.value = [checks] {
            std::int64_t value = 0;
            for (std::size_t bit = 0; bit < checks.size(); ++bit)
                value |= static_cast<std::int64_t>(checks[bit]->isChecked()) << bit;
            return value;
        };
    } else if (!field.list.empty() || (!field.ref.empty() && !field.pointerBank)) {
        auto *combo = new QComboBox(form_);
        const auto labels = choicesOf(field);
        const auto add = [&](std::int64_t value, const QString &text) {
            combo->addItem(text, QVariant::fromValue(static_cast<qlonglong>(value)));
        };
        // The none entry comes first and is skipped in the range loop, so its value appears only
        // once.
        if (field.none)
            add(*field.none, fromUtf8(std::string(tables::kNoneLabel)));
        const auto entry = [&](std::int64_t value) { return fromUtf8(tables::choiceText(field, value, labels)); };
        if (field.highest() - field.lowest() < kMostChoices) {
            for (std::int64_t value = field.lowest(); value <= field.highest(); ++value)
                if (!field.none || value != *field.none)
                    add(value, entry(value));
        } else {
            for (const auto &[value, label] : labels)
                add(value, entry(value));
            // A stored value that has no label still gets an entry, so that it shows and is kept.
            if (combo->findData(QVariant::fromValue(static_cast<qlonglong>(stored))) < 0)
                add(stored, entry(stored));
        }
        combo->setCurrentIndex(combo->findData(QVariant::fromValue(static_cast<qlonglong>(stored))));
        combo->setEnabled(!field.readonly);
        combo->setMaxVisibleItems(20);
        // activated fires only on a user's choice, so the setCurrentIndex above does not mark the
        // slot edited.
        connect(combo, &QComboBox::activated, this, [this, index] { edited(index); });
        slot.control = combo;
        slot.value = [combo] { return static_cast<std::int64_t>(combo->currentData().toLongLong()); };
    } else {
        auto *spin = new QSpinBox(form_);
        // The spin box shows the stored value plus field.shown. With shown 1 and a range of 0..99,
        // it shows 1..100.
        spin->setRange(static_cast<int>(field.lowest() + field.shown), static_cast<int>(field.highest() + field.shown));
        if (field.hex || field.pointerBank) {
            spin->setDisplayIntegerBase(16);
            spin->setPrefix(QStringLiteral("0x"));
        }
        spin->setValue(static_cast<int>(stored + field.shown));
        spin->setEnabled(!field.readonly);
        slot.control = spin;
        // field lives in the shared table set, so capturing it by reference stays valid.
        // clampShown turns the shown value back into a stored one.
        slot.value = [spin, &field] { return tables::clampShown(field, spin->value()); };
        QWidget *shown = spin;
        if (field.pointerBank) {
            // The pointer's target, and the text there, follow the value typed.
            shown = new QWidget(form_);
            auto *line = new QHBoxLayout(shown);
            line->setContentsMargins(0, 0, 0, 0);
            auto *target = new QLabel(shown);
            target->setObjectName(name + QStringLiteral("Target"));
            const auto describe = [this, target, &field](int value) {
                QString text = QStringLiteral("-> 0x") + form::hex(tables::pointerTarget(context_.image, field, value));
                if (field.text)
                    text += QStringLiteral("  \"%1\"")
                                .arg(fromUtf8(tables::pointedText(context_.image, field, value, context_.table)));
                target->setText(text);
            };
            describe(spin->value());
            // target is the connection's context, so the connection ends when the label is deleted
            // with the form.
            connect(spin, &QSpinBox::valueChanged, target, describe);
            line->addWidget(spin);
            line->addWidget(target, 1);
        }
        // Connected after setValue, so filling in the stored value does not mark the slot edited.
        connect(spin, &QSpinBox::valueChanged, this, [this, index] { edited(index); });
        spin->setObjectName(name + QStringLiteral("Spin"));
        // This branch returns the wrapper that holds the spin box, not the spin box itself; the
        // slot still records the spin box as its control.
        slots_.push_back(std::move(slot));
        return shown;
    }
    slot.control->setObjectName(name + (field.flags.empty() ? QStringLiteral("Combo") : QStringLiteral("Bits")));
    slots_.push_back(std::move(slot));
    return slots_.back().control;
}

void CTableEditor::edited(std::size_t slot)
{
    if (slot < slots_.size())
        slots_[slot].edited = true;
    // A spin box edit arrives on every step, so the marker is only asked to refresh rather than
    // checking at once.
    if (marker_)
        marker_->requestRefresh();
}

QString CTableEditor::cellText(const FieldDefinition &field, std::int64_t value) const
{
    // Only choice fields look up labels; other fields format the number alone.
    return fromUtf8(tables::cellText(field, value, tables::isChoice(field) ? choicesOf(field) : tables::Labels{}));
}

void CTableEditor::fillGrid()
{
    // Blocked so that filling the cells does not reach gridEdited as if the user had typed them.
    const QSignalBlocker blocker(grid_);
    // clear() also drops the headers, so counts and labels are set again below.
    grid_->clear();
    grid_->setRowCount(table_->count);
    grid_->setColumnCount(static_cast<int>(table_->fields.size()));
    QStringList columns, rows;
    for (const FieldDefinition &field : table_->fields)
        columns << fromUtf8(field.label);
    for (int row = 0; row < table_->count; ++row)
        rows << fromUtf8(tables::rowName(*tables_, *table_, row, context_.image, context_.table));
    grid_->setHorizontalHeaderLabels(columns);
    grid_->setVerticalHeaderLabels(rows);
    cellDelegate_->clearChoices();
    for (int column = 0; column < grid_->columnCount(); ++column) {
        const FieldDefinition &field = table_->fields[static_cast<std::size_t>(column)];
        grid_->horizontalHeaderItem(column)->setToolTip(fromUtf8(field.help));
        const bool choice = tables::isChoice(field);
        const auto labels = choice ? choicesOf(field) : tables::Labels{};
        if (choice) {
            QStringList names;
            // The delegate's list puts the none label first, then the labels in ascending value
            // order.
            if (field.none)
                names << fromUtf8(std::string(tables::kNoneLabel));
            for (const auto &[value, label] : labels)
                names << fromUtf8(label);
            cellDelegate_->setChoices(column, names);
        }
        // The game gives gil for chests 192 to 223, whatever their contents byte names.
        const bool gilChests = table_->key == "treasures" && field.name == "contents";
        for (int row = 0; row < table_->count; ++row) {
            const std::int64_t value = tables::readValue(context_.image, field, row, 0);
            auto *item = new QTableWidgetItem(fromUtf8(tables::cellText(field, value, labels)));
            if (field.readonly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // For chests 192 to 223 the cell shows the gil amount instead and is made read-only,
            // so it cannot be edited here.
            if (const auto entry = gilChests ? shop::gilChestPriceEntry(row) : std::nullopt) {
                item->setText(QStringLiteral("%1 gil (buy price entry %2)")
                                  .arg(shop::buyPrice(context_.image, *entry))
                                  .arg(*entry));
                item->setToolTip(
                    QStringLiteral("Chests %1 to %2 give gil from the price table, not an item; change the "
                                   "amount as buy price entry %3 in the Shop editor.")
                        .arg(shop::kFirstGilChest)
                        .arg(shop::kLastGilChest)
                        .arg(*entry));
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            }
            grid_->setItem(row, column, item);
        }
    }
}

// A typed cell: a choice's label in any case or the start of one, its text, "--none--", or a number in the
// field's range (0x for hexadecimal; a hexadecimal field reads hexadecimal digits); anything else is refused
// with a message and the cell keeps its value. The cell then shows what will be stored.
void CTableEditor::gridEdited(QTableWidgetItem *item)
{
    const int row = item->row();
    const int column = item->column();
    const FieldDefinition &field = table_->fields[static_cast<std::size_t>(column)];
    const auto typed = tables::readTypedCell(field, tables::isChoice(field) ? choicesOf(field) : tables::Labels{},
                                             item->text().toStdString());
    if (!typed.value) {
        // Refused: the cell shows what it held before, and the message names it.
        const auto edited = gridEdits_.find({row, column});
        const std::int64_t kept =
            edited != gridEdits_.end() ? edited->second : tables::readValue(context_.image, field, row, 0);
        {
            // Blocked because setText would otherwise call gridEdited again.
            const QSignalBlocker blocker(grid_);
            item->setText(cellText(field, kept));
        }
        context_.services.showMessage(
            this, QStringLiteral("%1, %2: %3. The cell keeps its value.")
                      .arg(grid_->verticalHeaderItem(row)->text(), fromUtf8(field.label), fromUtf8(typed.refusal)));
        return;
    }
    const std::int64_t *value = &*typed.value;
    // Edits are keyed by row and column, so typing into a cell again replaces its earlier value.
    gridEdits_[{row, column}] = *value;
    {
        const QSignalBlocker blocker(grid_);
        // The typed text is replaced by the canonical text of the value to be stored, such as a
        // choice's full label.
        item->setText(cellText(field, *value));
    }
    if (marker_)
        marker_->requestRefresh();
}

void CTableEditor::storeEdits(RomImage &image) const
{
    // Writes into the image it is given, which need not be the context image.
    if (!table_)
        return;
    // A grid cell is always element 0 of its field in that row.
    for (const auto &[cell, value] : gridEdits_)
        tables::storeValue(image, table_->fields[static_cast<std::size_t>(cell.second)], cell.first, 0, value);
    for (const Slot &slot : slots_)
        if (slot.edited)
            tables::storeValue(image, *slot.field, record_, slot.element, slot.value());
}

std::optional<TracedField> CTableEditor::traceField(QWidget *widget) const
{
    if (!table_)
        return std::nullopt;
    if (widget == grid_) {
        const int row = grid_->currentRow();
        const int column = grid_->currentColumn();
        // The grid counts only while it is on screen and its current cell is inside the table's
        // fields.
        if (!table_->isGrid() || row < 0 || column < 0 || column >= static_cast<int>(table_->fields.size()))
            return std::nullopt;
        return TracedField{tables::bitsOf(context_.image, table_->fields[static_cast<std::size_t>(column)], row, 0),
                           grid_->verticalHeaderItem(row)->text() + QLatin1Char(' ')
                               + grid_->horizontalHeaderItem(column)->text()};
    }
    for (const Slot &slot : slots_) {
        const FieldDefinition &field = *slot.field;
        QString caption = fromUtf8(field.label);
        if (field.repeat > 1)
            caption += QStringLiteral(" %1").arg(slot.element); // numbered as the export and diff number them
        if (widget == slot.control)
            return TracedField{tables::bitsOf(context_.image, field, record_, slot.element), caption};
        // One box of a bit set: that bit alone.
        const auto boxes = slot.control->findChildren<QCheckBox *>();
        // A check box inside a bit-set control is traced by its position among that control's
        // boxes, which is taken as its bit number.
        if (const auto bit = boxes.indexOf(qobject_cast<QCheckBox *>(widget)); bit >= 0)
            return TracedField{tables::bitsOf(context_.image, field, record_, slot.element, static_cast<int>(bit)),
                               caption + QLatin1Char(' ') + boxes[bit]->text()};
    }
    return std::nullopt;
}

void CTableEditor::save()
{
    if (!table_)
        return;
    // The bytes before storing are passed to saveWholeImage along with the stored edits.
    const auto beforeStore = context_.image.bytes(); // other changes waiting to be saved
    storeEdits(context_.image);
    saveWholeImage(context_, this, &beforeStore);
    // After saving, the display is rebuilt from the image: the grid loses its pending edits, and
    // the form is rebuilt with every slot unedited.
    if (table_->isGrid()) {
        gridEdits_.clear();
        fillGrid();
        if (marker_) {
            marker_->rebase();
            marker_->refresh();
        }
    } else {
        showRecord();
    }
}

} // namespace talvek
