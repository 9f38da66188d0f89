#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QDialog;
class QListWidget;

namespace talvek {

class ChangedMarker;
class UiServices;

// Typed values are never dropped without a question. While the fields on screen differ from the stored record,
// choosing another record in a watched list, Exit, Escape or the window's close box first asks "Save changes
// to <record>?": Save stores and saves as the Save button does, then goes on (and stays when the fields still
// differ, a refused save); Discard goes on; Cancel keeps the record and the typing. The question comes before the
// list moves, so the editor's own Save sees the record the values belong to. Nothing is asked when nothing differs.
class UnsavedChangesGuard : public QObject {
    Q_OBJECT
public:
    struct Editor {
        std::function<bool()> changed; // whether the fields on screen differ from the stored record
        // The record on screen, in the words of the list the user is leaving (null: the editor is closing).
        std::function<QString(const QListWidget *leaving)> name;
        std::function<void()> save; // the Save button's work
    };

    // Watches the editor's Escape key and close box; Exit buttons call exit().
    static UnsavedChangesGuard *attach(QDialog *editor, UiServices &services, Editor hooks);
    // The usual record editor: the marker tells the change, the list left (else the first) names the record.
    static UnsavedChangesGuard *attach(QDialog *editor, UiServices &services, ChangedMarker *marker, QListWidget *list,
                                       std::function<void()> save);

    // A list of records (or groups, or tables): a click or a key that would choose another row asks first.
    void watch(QListWidget *list);
    // True when the record on screen may be left: nothing differs, or the user saved or discarded.
    bool mayLeave(const QListWidget *leaving = nullptr);
    // Exit: closes the editor (rejected) when it may be left.
    void exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UnsavedChangesGuard(QDialog *editor, UiServices &services, Editor hooks);
    // Whether a key pressed in list would choose another row.
    [[nodiscard]] static bool movesRow(const QListWidget *list, int key, const QString &text);

    QDialog *editor_;
    UiServices &services_;
    Editor hooks_;
    bool asking_ = false;
};

} // namespace talvek
