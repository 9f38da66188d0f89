/*
 * Moves the ROM file through its restore points and keeps Undo, Redo and History in step with
 * them. Undo, redo and revert each write the file through the free history functions. Each then
 * adopts the bytes written as both the on-disk copy and a newly classified image, and emits
 * imageReplaced; a refused move emits historyChanged instead. Before any move, unsaved bytes in
 * memory are offered for discarding, because the move replaces them. The history store is read
 * again from the ROM's path each time an action's state or a question needs it.
 */
#include "ui/app/history_controller.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QWidget>

#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/session/session.h"
#include "ui/app/c_history_dlg.h"
#include "ui/common/named_action.h"
#include "ui/common/ui_services.h"

namespace talvek {

HistoryController::HistoryController(Session &session, UiServices &services, QWidget *window)
    : QObject(window), session_(session), services_(services), window_(window),
      undoAction_(namedAction(this, QStringLiteral("Undo last save"), QStringLiteral("undoAction"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z))),
      redoAction_(namedAction(this, QStringLiteral("Redo"), QStringLiteral("redoAction"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))),
      historyAction_(namedAction(this, QStringLiteral("History..."), QStringLiteral("historyAction"))),
      recordHistoryAction_(
          namedAction(this, QStringLiteral("Record restore points on save"), QStringLiteral("recordHistoryAction")))
{
    recordHistoryAction_->setCheckable(true);
    // The choice is kept in QSettings and defaults to recording. The session flag is set now, so
    // the very first save already follows it.
    recordHistoryAction_->setChecked(QSettings().value(QStringLiteral("recordHistory"), true).toBool());
    session_.recordHistory = recordHistoryAction_->isChecked();
    connect(recordHistoryAction_, &QAction::toggled, this, [this](bool on) {
        session_.recordHistory = on;
        QSettings().setValue(QStringLiteral("recordHistory"), on);
    });
    connect(undoAction_, &QAction::triggered, this, &HistoryController::undoLastSave);
    connect(redoAction_, &QAction::triggered, this, &HistoryController::redoSave);
    connect(historyAction_, &QAction::triggered, this, &HistoryController::showHistory);
}

void HistoryController::updateActions()
{
    const bool loaded = session_.image().isLoaded();
    HistoryStore store(session_.image().path());
    std::string error;
    // Undo and Redo stay off when there is no image or the store cannot be read. head counts the
    // applied points: Undo needs at least one applied and Redo at least one undone, so head 2 of 3
    // points enables both.
    const bool known = loaded && store.load(&error, false);
    historyAction_->setEnabled(loaded);
    undoAction_->setEnabled(known && store.head() > 0);
    redoAction_->setEnabled(known && store.head() < store.points().size());
    if (historyWindow_ && loaded)
        historyWindow_->showHistoryOf(session_.image().path());
}

bool HistoryController::mayDropUnsavedBytes(const QString &what)
{
    // "Unsaved" means the whole image differs from the bytes last read or written. When the two
    // match, nothing is asked.
    if (session_.image().bytes() == session_.onDisk())
        return true;
    return services_.askYesNo(window_, QStringLiteral("The image in memory has changes that are not saved (an applied "
                                                      "patch or changed colours). Discard them and %1?")
                                           .arg(what));
}

void HistoryController::adoptWrittenImage(std::vector<std::uint8_t> bytes)
{
    // The bytes are copied here first, because the next line moves them away. Afterwards image and
    // onDisk compare equal, so the title loses its "*".
    session_.onDisk() = bytes;
    // The size may change with the save undone: the image is classified again, as on opening.
    session_.image() = RomImage(std::move(bytes), session_.image().path());
    emit imageReplaced();
}

void HistoryController::undoLastSave()
{
    moveThroughHistory(false);
}

void HistoryController::redoSave()
{
    moveThroughHistory(true);
}

void HistoryController::moveThroughHistory(bool forward)
{
    if (!session_.image().isLoaded()
        || !mayDropUnsavedBytes(forward ? QStringLiteral("redo the save") : QStringLiteral("undo the last save")))
        return;
    // The qualified names call the free history functions, not this class's members of the same
    // name.
    auto report = forward ? talvek::redoSave(session_.image().path()) : talvek::undoLastSave(session_.image().path());
    if (report.outcome != SaveOutcome::Saved) {
        services_.showMessage(
            window_, (forward ? QStringLiteral("Nothing was redone: %1.") : QStringLiteral("Nothing was undone: %1."))
                         .arg(QString::fromStdString(report.error)));
        // Listeners refresh Undo, Redo and the history view even though nothing was written.
        emit historyChanged();
        return;
    }
    adoptWrittenImage(std::move(report.written));
}

void HistoryController::showHistory()
{
    if (!session_.image().isLoaded())
        return;
    if (!historyWindow_) {
        historyWindow_ = new CHistoryDlg(session_, window_);
        connect(historyWindow_, &CHistoryDlg::revertRequested, this, &HistoryController::revertToBeforeSave);
    }
    historyWindow_->showHistoryOf(session_.image().path());
    historyWindow_->show();
    historyWindow_->raise();
}

void HistoryController::showSaveOver(QWidget *editor, std::size_t point, const QString &note)
{
    // Only one editor-side history window exists at a time. When a different editor asks, the old
    // window is deleted and a new one is made as that editor's child, with revert not offered.
    if (!editorHistoryWindow_ || editorHistoryWindow_->parentWidget() != editor) {
        delete editorHistoryWindow_;
        editorHistoryWindow_ = new CHistoryDlg(session_, editor);
        editorHistoryWindow_->setObjectName(QStringLiteral("editorHistoryWindow"));
        editorHistoryWindow_->offerRevert(false);
    }
    editorHistoryWindow_->showHistoryOf(session_.image().path());
    editorHistoryWindow_->selectSave(point, note);
    editorHistoryWindow_->show();
    editorHistoryWindow_->raise();
}

void HistoryController::revertToBeforeSave(int number)
{
    // Questions and messages appear over the History window while it is showing, and over the main
    // window otherwise.
    QWidget *parent = historyWindow_ && historyWindow_->isVisible() ? static_cast<QWidget *>(historyWindow_) : window_;
    const QString name = QFileInfo(QString::fromStdString(session_.image().path())).fileName();
    if (!services_.askYesNo(parent, QStringLiteral("Revert %1 to its content before save %2?%3\n\nThe revert is saved "
                                                   "with a restore point of its own, so it can be undone.")
                                        .arg(name)
                                        .arg(number)
                                        .arg(laterSavesTakenBack(number))))
        return;
    if (!mayDropUnsavedBytes(QStringLiteral("revert")))
        return;
    // With recording off, the revert is given an empty summarizer.
    const auto summarize = session_.recordHistory ? session_.restorePointSummarizer() : ChangeSummarizer();
    auto report = revertToBefore(session_.image().path(), static_cast<std::size_t>(number), false, summarize);
    // Only a refusal caused by outside changes is offered a second try, and that try passes true
    // to force the revert. Any other refusal, or a No, goes straight to the message.
    if (report.outcome != SaveOutcome::Saved && report.changedOutside
        && services_.askYesNo(parent, QStringLiteral("%1.\n\nRevert anyway? The bytes of the saves are put back "
                                                     "and the other changes stay.")
                                          .arg(QString::fromStdString(report.error))))
        report = revertToBefore(session_.image().path(), static_cast<std::size_t>(number), true, summarize);
    if (report.outcome != SaveOutcome::Saved) {
        services_.showMessage(parent,
                              QStringLiteral("Nothing was reverted: %1.").arg(QString::fromStdString(report.error)));
        emit historyChanged();
        return;
    }
    adoptWrittenImage(std::move(report.written));
}

QString HistoryController::laterSavesTakenBack(int number) const
{
    HistoryStore store(session_.image().path());
    std::string error;
    // An unreadable store adds nothing to the question.
    if (!store.load(&error))
        return {};
    // The saves after it that are applied now go back too; an undone save is not in the file to take back.
    constexpr int kListed = 10;
    QStringList lines;
    // head is the number of applied saves, so saves number+1 to head are listed, at most ten of
    // them. For example, number 3 with head 16 lists saves 4 to 13 and then "and 3 more".
    const int last = static_cast<int>(store.head());
    // Saves are numbered from 1 while points() counts from 0, hence the n - 1 below.
    for (int n = number + 1; n <= last && lines.size() < kListed; ++n)
        lines << QStringLiteral("%1  %2").arg(n).arg(
            QString::fromStdString(store.points()[static_cast<std::size_t>(n - 1)].point.summary));
    if (lines.isEmpty())
        return {};
    if (const int more = last - number - kListed; more > 0)
        lines << QStringLiteral("and %1 more").arg(more);
    return QStringLiteral("\n\nIt also takes back the later saves:\n") + lines.join(QLatin1Char('\n'));
}

} // namespace talvek
