/*
 * Makes the platform's standard Save key sequence click the Save button and, when a record list is
 * given, hands the keyboard focus back to that list after each click.
 */
#include "ui/common/save_shortcut.h"

#include <QDialog>
#include <QPushButton>
#include <QShortcut>

namespace talvek {

void addSaveShortcut(QDialog *dialog, QPushButton *saveButton, QWidget *recordList)
{
    auto *shortcut = new QShortcut(QKeySequence::Save, dialog);
    QObject::connect(shortcut, &QShortcut::activated, saveButton, &QPushButton::click);
    if (recordList)
        QObject::connect(saveButton, &QPushButton::clicked, recordList, [recordList] { recordList->setFocus(); });
}

} // namespace talvek
