/*
 * Event filters on the editor, and on each watched list and its viewport, catch every action that
 * would leave the record on screen and call mayLeave first. An event that mayLeave refuses is
 * consumed, so the list keeps its row and the dialog stays open. The second attach builds the
 * hooks from a marker and a list, then watches that list.
 */
#include "ui/common/unsaved_changes_guard.h"

#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "ui/common/changed_marker.h"
#include "ui/common/ui_services.h"

namespace talvek {

UnsavedChangesGuard *UnsavedChangesGuard::attach(QDialog *editor, UiServices &services, Editor hooks)
{
    auto *guard = new UnsavedChangesGuard(editor, services, std::move(hooks));
    editor->installEventFilter(guard);
    return guard;
}

UnsavedChangesGuard *UnsavedChangesGuard::attach(QDialog *editor, UiServices &services, ChangedMarker *marker,
                                                 QListWidget *list, std::function<void()> save)
{
    Editor hooks;
    hooks.changed = [marker] {
        marker->refresh();
        return marker->changed();
    };
    hooks.name = [list](const QListWidget *leaving) {
        // A null leaving (Exit, Escape, close box) falls back to the list given to attach; a list
        // with no current row gives an empty name.
        const QListWidget *naming = leaving ? leaving : list;
        return naming->currentItem() ? naming->currentItem()->text().trimmed() : QString();
    };
    hooks.save = std::move(save);
    auto *guard = attach(editor, services, std::move(hooks));
    guard->watch(list);
    return guard;
}

UnsavedChangesGuard::UnsavedChangesGuard(QDialog *editor, UiServices &services, Editor hooks)
    : QObject(editor), editor_(editor), services_(services), hooks_(std::move(hooks))
{
}

void UnsavedChangesGuard::watch(QListWidget *list)
{
    list->installEventFilter(this);
    // Keys arrive at the list but mouse presses at its viewport, so both are filtered.
    list->viewport()->installEventFilter(this);
}

bool UnsavedChangesGuard::mayLeave(const QListWidget *leaving)
{
    // asking_ lets any check that arrives while the question is open pass at once instead of
    // asking a second time.
    if (asking_ || !hooks_.changed())
        return true;
    asking_ = true;
    const auto answer =
        services_.askSaveDiscardCancel(editor_, QStringLiteral("Save changes to %1?").arg(hooks_.name(leaving)));
    bool leave = answer == UiServices::Answer::No;
    if (answer == UiServices::Answer::Yes) {
        hooks_.save();
        // After Save the record is left only when the fields now match it; a save that refused the
        // values keeps the user there.
        leave = !hooks_.changed();
    }
    asking_ = false;
    return leave;
}

void UnsavedChangesGuard::exit()
{
    if (mayLeave())
        editor_->reject();
}

bool UnsavedChangesGuard::movesRow(const QListWidget *list, int key, const QString &text)
{
    const int row = list->currentRow();
    // last is -1 for an empty list, which the last >= 0 tests turn into no move. With 10 rows and
    // row 0 current, Up gives false and Down true; with row 9, End gives false.
    const int last = list->count() - 1;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp: return row != 0 && last >= 0;
    case Qt::Key_Down:
    case Qt::Key_End:
    case Qt::Key_PageDown: return row != last && last >= 0;
    default:
        // Typing a letter jumps to the row it begins (keyboard search).
        return !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace();
    }
}

bool UnsavedChangesGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == editor_ && !mayLeave()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == editor_) {
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && !mayLeave())
                return true;
        } else if (auto *list = qobject_cast<QListWidget *>(watched)) {
            // Keys held with Ctrl, Alt or Meta pass unasked; Shift and keypad keys still count as
            // moves.
            if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier
                && movesRow(list, key->key(), key->text()) && !mayLeave(list))
                return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // Mouse events come from the viewport, whose parent is the list; events on any other
        // widget fall through.
        auto *list = qobject_cast<QListWidget *>(watched->parent());
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!list || watched != list->viewport())
            break;
        // A move with no button held is plain hovering and never asks.
        if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)
            break;
        const QListWidgetItem *item = list->itemAt(mouse->position().toPoint());
        // Clicking the current row, or empty space with no item, asks nothing.
        if (item && list->row(item) != list->currentRow() && !mayLeave(list))
            return true;
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace talvek
