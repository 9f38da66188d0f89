#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDialog>

#include "core/tables/generic_table.h"
#include "ui/common/editor_context.h"
#include "ui/common/which_save_changed.h"

class QFormLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;

namespace talvek {

class ChangedMarker;

// "Table Editor": the tables of the definitions in use. A table is shown as a record list with a form built
// from its field types (spin boxes, hexadecimal where the definition says so, drop-downs with the names beside
// the values, a check box per bit of a bit set, a pointer's target), or, when every field is one byte, as a
// grid of rows and columns. Save stores only what the user changed, through the definition's clamps, then
// writes the whole image with a restore point; Exit and another record or table discard unsaved edits.
class CTableEditor : public QDialog {
    Q_OBJECT
public:
    CTableEditor(const EditorContext &context, std::shared_ptr<const tables::TableSet> tables,
                 QWidget *parent = nullptr);
    ~CTableEditor() override;

    void selectTable(int index);
    void selectRecord(int record);
    [[nodiscard]] const tables::TableDefinition *currentTable() const { return table_; }
    [[nodiscard]] bool fieldsChanged() const;
    void save();

private:
    // One control of the form: a field's element, and how to read the value the user gave it.
    struct Slot {
        const tables::FieldDefinition *field;
        int element;
        QWidget *control;
        std::function<std::int64_t()> value;
        bool edited = false;
    };

    void showTable();
    void showRecord();
    void fillGrid();
    void addFieldRow(const tables::FieldDefinition &field);
    QWidget *makeControl(const tables::FieldDefinition &field, int element, std::int64_t stored);
    void edited(std::size_t slot);
    void gridEdited(QTableWidgetItem *item);
    [[nodiscard]] QString cellText(const tables::FieldDefinition &field, std::int64_t value) const;
    [[nodiscard]] std::map<std::int64_t, std::string> choicesOf(const tables::FieldDefinition &field) const;
    void storeEdits(RomImage &image) const;
    // A cell of the grid or a control of the form as a field, for "Which save changed this?".
    [[nodiscard]] std::optional<TracedField> traceField(QWidget *widget) const;

    EditorContext context_;
    std::shared_ptr<const tables::TableSet> tables_;
    std::vector<const tables::TableDefinition *> definitions_;
    const tables::TableDefinition *table_ = nullptr;
    int record_ = -1;
    std::vector<Slot> slots_;
    std::map<std::pair<int, int>, std::int64_t> gridEdits_; // (row, field) -> value
    QListWidget *tableList_;
    QListWidget *recordList_;
    QStackedWidget *pages_;
    QWidget *form_;
    QFormLayout *formLayout_;
    QTableWidget *grid_;
    class ChoiceCellDelegate *cellDelegate_ = nullptr;
    WhichSaveChanged *whichSave_ = nullptr;
    QLabel *helpLabel_;
    QLabel *offsetLabel_;
    QPushButton *saveButton_;
    ChangedMarker *marker_ = nullptr;
    class UnsavedChangesGuard *unsavedGuard_ = nullptr;
};

} // namespace talvek
