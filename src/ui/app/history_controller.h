#pragma once

#include <cstdint>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace talvek {

class CHistoryDlg;
class Session;
class UiServices;

// The restore points of the opened ROM: Edit > "Undo last save" and "Redo", File > "History..." (a window
// beside the main one, whose reverts come here) and Edit > "Record restore points on save".
class HistoryController : public QObject {
    Q_OBJECT
public:
    HistoryController(Session &session, UiServices &services, QWidget *window);

    // Undo and Redo follow the history file; an open History window shows it anew.
    void updateActions();

    // The file is moved through its restore points, and the image with it.
    void undoLastSave();
    void redoSave();
    void showHistory();
    // A History window over an editor (the main window's is out of reach while one is open), without revert,
    // at save point with note; one per editor, closed with it.
    void showSaveOver(QWidget *editor, std::size_t point, const QString &note);
    // Puts the ROM back to its content before restore point number (from 1), after a question.
    void revertToBeforeSave(int number);
    // The saves after save number that a revert to before it also takes back, as lines for its question.
    [[nodiscard]] QString laterSavesTakenBack(int number) const;

    [[nodiscard]] QAction *undoAction() const { return undoAction_; }
    [[nodiscard]] QAction *redoAction() const { return redoAction_; }
    [[nodiscard]] QAction *historyAction() const { return historyAction_; }
    [[nodiscard]] QAction *recordHistoryAction() const { return recordHistoryAction_; }
    [[nodiscard]] CHistoryDlg *historyWindow() const { return historyWindow_; }

signals:
    // A history move wrote the file: the image is what it wrote (its size may have changed).
    void imageReplaced();
    // A move failed: the file's state is shown again.
    void historyChanged();

private:
    void moveThroughHistory(bool forward);
    // Whether the image may be replaced by a history move: unsaved bytes in it are given up only on Yes.
    bool mayDropUnsavedBytes(const QString &what);
    void adoptWrittenImage(std::vector<std::uint8_t> bytes);

    Session &session_;
    UiServices &services_;
    QWidget *window_;
    QAction *undoAction_;
    QAction *redoAction_;
    QAction *historyAction_;
    QAction *recordHistoryAction_;
    CHistoryDlg *historyWindow_ = nullptr;
    QPointer<CHistoryDlg> editorHistoryWindow_;
};

} // namespace talvek
