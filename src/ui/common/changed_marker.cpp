/*
 * Decides whether an editor's fields differ from the stored record by running store_ on a copy of
 * the image and comparing the bytes with the baseline taken by rebase, so here store_ is only ever
 * given the scratch copy. attach connects the editor's widget signals to requestRefresh, which
 * folds any number of them into one queued refresh.
 */
#include "ui/common/changed_marker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/rom/rom_image.h"

namespace talvek {

ChangedMarker::ChangedMarker(QDialog *editor, const RomImage &image, Store store)
    : QObject(editor), editor_(editor), image_(image), store_(std::move(store)), title_(editor->windowTitle())
{
}

ChangedMarker *ChangedMarker::attach(QDialog *editor, const RomImage &image, Store store)
{
    auto *marker = new ChangedMarker(editor, image, std::move(store));
    // Only widgets that exist when attach runs are connected, and ones added later do not trigger
    // a refresh.
    for (auto *edit : editor->findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, marker, &ChangedMarker::requestRefresh);
    for (auto *combo : editor->findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentIndexChanged, marker, &ChangedMarker::requestRefresh);
    for (auto *list : editor->findChildren<QListWidget *>())
        connect(list, &QListWidget::currentRowChanged, marker, &ChangedMarker::requestRefresh);
    for (auto *button : editor->findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::clicked, marker, &ChangedMarker::requestRefresh); // ticks, Save, palettes
    marker->rebase();
    marker->refresh();
    return marker;
}

void ChangedMarker::requestRefresh()
{
    // pending_ is cleared only in refresh, so further requests before the queued call runs add
    // nothing.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &ChangedMarker::refresh, Qt::QueuedConnection);
}

void ChangedMarker::rebase()
{
    RomImage scratch = image_;
    store_(scratch);
    baseline_ = std::move(scratch.bytes());
}

void ChangedMarker::refresh()
{
    pending_ = false;
    RomImage scratch = image_;
    store_(scratch);
    // Typing a value and then restoring it gives equal bytes again, and the editor is shown
    // unmarked.
    changed_ = scratch.bytes() != baseline_;
    mark(editor_, title_, changed_);
}

void ChangedMarker::mark(QDialog *editor, const QString &title, bool changed)
{
    editor->setWindowTitle(changed ? title + QStringLiteral(" *") : title);
    // The bold font is applied only when the editor has a push button named "saveButton", and the
    // title mark is set either way.
    if (auto *save = editor->findChild<QPushButton *>(QStringLiteral("saveButton"))) {
        QFont font = save->font();
        font.setBold(changed);
        save->setFont(font);
    }
}

} // namespace talvek
