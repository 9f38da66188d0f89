/*
 * Wires a record editor's list, buttons and fields to the shared context. The constructor fills
 * the list and connects it, Save and Exit, the offset label, the "Where used" list and "Which save
 * changed this?"; start() then selects row 0 and attaches the changed marker and the
 * unsaved-changes guard. Every path that stores fields calls the editor's store with the selected
 * record, into the image it is given. save() checks, stores into the shared image, writes the
 * whole file and shows the record again.
 */
#include "ui/common/record_editor_frame.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include "ui/common/changed_marker.h"
#include "ui/common/record_offset_label.h"
#include "ui/common/save_note.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/unsaved_changes_guard.h"
#include "ui/common/where_used_list.h"
#include "ui/common/which_save_changed.h"

namespace talvek {

RecordEditorFrame::RecordEditorFrame(const EditorContext &context, Editor editor)
    : QObject(editor.dialog), context_(context), editor_(std::move(editor))
{
    QDialog *dialog = editor_.dialog;
    addSaveNote(dialog);
    editor_.list->addItems(editor_.rows);
    // A cleared list (row -1) shows nothing.
    connect(editor_.list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showRecord(row);
    });
    connect(editor_.saveButton, &QPushButton::clicked, this, &RecordEditorFrame::save);
    // guard_ is set only by start(), so Exit needs start to have been called.
    connect(editor_.exitButton, &QPushButton::clicked, this, [this] { guard_->exit(); });
    addRecordOffsetLabel(
        editor_.list, [this](int row) { return editor_.offsetOf(row) + context_.image.romBase(); },
        QStringLiteral("recordOffsetLabel"));
    // Cross references are built only when the editor has a "Where used" list; save rebuilds them.
    if (editor_.uses) {
        refs_ = CrossReferences::build(context_.image, context_.table, context_.session.catalog());
        whereUsed_ = WhereUsedList::addTo(dialog, editor_.usesBeside ? editor_.usesBeside : editor_.list, context_,
                                          [this](RomImage &image) { editor_.store(image, selected()); });
    }
    WhichSaveChanged::attach(dialog, context_, storedFieldTracer(context_.image, [this](RomImage &image) {
                                 editor_.store(image, selected());
                             }));
}

void RecordEditorFrame::start()
{
    // This shows record 0 through currentRowChanged when the row changes; marker_ is still null
    // then, so fieldsShown skips its rebase.
    editor_.list->setCurrentRow(0);
    addSaveShortcut(editor_.dialog, editor_.saveButton, editor_.list);
    // Created after record 0 is shown; from here on showRecord and fieldsShown rebase it.
    marker_ = ChangedMarker::attach(editor_.dialog, context_.image,
                                    [this](RomImage &image) { editor_.store(image, selected()); });
    guard_ = UnsavedChangesGuard::attach(editor_.dialog, context_.services, marker_, editor_.list, [this] { save(); });
}

int RecordEditorFrame::selected() const
{
    // No current row reads as record 0, so store and uses get a non-negative index.
    return std::max(editor_.list->currentRow(), 0);
}

void RecordEditorFrame::openAt(const EditorTarget &target)
{
    // A record out of range leaves the selection as it is.
    if (target.record >= 0 && target.record < editor_.list->count())
        editor_.list->setCurrentRow(target.record);
}

void RecordEditorFrame::showRecord(int k)
{
    editor_.show(k);
    fieldsShown();
}

void RecordEditorFrame::fieldsShown()
{
    showUses();
    // marker_ is null until start(), so shows before then skip the rebase.
    if (marker_)
        marker_->rebase();
}

void RecordEditorFrame::showUses()
{
    if (!whereUsed_)
        return;
    const Uses uses = editor_.uses(refs_, selected());
    whereUsed_->showPlaces(uses.places, uses.subject);
}

const std::vector<std::uint8_t> &RecordEditorFrame::baseline() const
{
    // Only valid after start(); marker_ is null before.
    return marker_->baseline();
}

void RecordEditorFrame::watch(QListWidget *list)
{
    guard_->watch(list);
}

void RecordEditorFrame::save()
{
    const int k = selected();
    // A false maySave returns before anything is stored, so the typing stays on screen.
    if (editor_.maySave && !editor_.maySave(k))
        return;
    const auto store = [this, k](RomImage &image) { editor_.store(image, k); };
    // The shared-entry question names the record by its kind and index k.
    if (editor_.shares
        && !mayChangeSharedEntries(context_, editor_.dialog, {*editor_.shares, k}, store, &marker_->baseline()))
        return;                                      // the typing stays on screen
    const auto beforeStore = context_.image.bytes(); // other changes waiting to be saved
    store(context_.image);
    // The record is shown again below whatever the save returns; after a failed or refused write
    // the stored fields stay in the image.
    saveWholeImage(context_, editor_.dialog, &beforeStore);
    if (whereUsed_)
        refs_ = CrossReferences::build(context_.image, context_.table, context_.session.catalog());
    if (editor_.afterSave)
        editor_.afterSave();
    // Shows k again, so the fields are shown afresh after the save and the marker is rebased.
    showRecord(k);
}

} // namespace talvek
