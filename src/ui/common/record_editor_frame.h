#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/records/shared_entries.h"
#include "core/search/cross_references.h"
#include "core/search/editor_target.h"
#include "ui/common/editor_context.h"

class QDialog;
class QListWidget;
class QPushButton;

namespace talvek {

class ChangedMarker;
class UnsavedChangesGuard;
class WhereUsedList;

// What every record editor has around its own fields: the record list, Save and Exit, the record's offset
// under the list, the "Where used" list, the "*" of unsaved typing, Ctrl+S, the question before typing is
// lost, "Which save changed this?" (Ctrl+B) and opening at a record. The editor states its fields; the frame
// does the rest.
class RecordEditorFrame : public QObject {
    Q_OBJECT
public:
    // The places a record is used in, and the name the list's title gives it.
    struct Uses {
        std::vector<Place> places;
        QString subject;
    };
    struct Editor {
        QDialog *dialog = nullptr;
        QListWidget *list = nullptr;
        QPushButton *saveButton = nullptr;
        QPushButton *exitButton = nullptr;
        QStringList rows{};                           // the list's rows, one per record
        std::function<std::int64_t(int)> offsetOf{};  // a record's file offset, without the header
        std::function<void(int)> show{};              // shows record k in the fields
        std::function<void(RomImage &, int)> store{}; // writes the fields into record k of an image
        // Optional: asked first; false keeps the typing on screen unsaved.
        std::function<bool(int)> maySave{};
        // Set: a Save that changes an entry other records share asks first.
        std::optional<SavingRecord::Kind> shares{};
        // Optional: what the "Where used" list shows for record k (none: the editor has no list).
        std::function<Uses(const CrossReferences &, int)> uses{};
        // The list "Where used" stands under (the record list unless set).
        QListWidget *usesBeside = nullptr;
        // Optional: after a save, before the record is shown again (lists the save may have renamed).
        std::function<void()> afterSave{};
    };

    // Builds the frame around the editor's fields; start() then shows record 0.
    RecordEditorFrame(const EditorContext &context, Editor editor);
    // Shows record 0 and follows the typing from there. Called at the end of the editor's constructor, when
    // its fields are ready to show.
    void start();

    [[nodiscard]] int selected() const;
    // Opens at target's record when it is one of the list.
    void openAt(const EditorTarget &target);
    void save();
    // Shows record k again (the list keeps its row): the fields, its uses, and no "*".
    void showRecord(int k);
    // After the editor showed fields of its own (an AI record beside the spell): their uses, and no "*".
    void fieldsShown();
    // The "Where used" list again, for what the editor names now (a shop's focused slot).
    void showUses();
    // The image as a Save of the record on screen would leave it, before any typing.
    [[nodiscard]] const std::vector<std::uint8_t> &baseline() const;
    // Follows a second list (an AI record list beside the spells) for the question before typing is lost.
    void watch(QListWidget *list);

    [[nodiscard]] const CrossReferences &refs() const { return refs_; }
    [[nodiscard]] WhereUsedList *whereUsedList() const { return whereUsed_; }

private:
    EditorContext context_;
    Editor editor_;
    CrossReferences refs_;
    WhereUsedList *whereUsed_ = nullptr;
    ChangedMarker *marker_ = nullptr;
    UnsavedChangesGuard *guard_ = nullptr;
};

} // namespace talvek
