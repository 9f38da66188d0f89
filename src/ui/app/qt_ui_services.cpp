/*
 * Implements UiServices with modal Qt windows: each method builds a message box, file dialog or
 * picker on the stack, runs it with exec, and turns the outcome into the interface's optional,
 * list, bool, Answer or index. All four file choosers run through runFileDialog, which switches to
 * the detail view and sizes it before it opens. Where a method takes a caption, an empty one falls
 * back to applicationTitle.
 */
#include "ui/app/qt_ui_services.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include "ui/graphics/c_battle_palettes.h"
#include "ui/graphics/c_nes_color.h"

namespace talvek {

namespace {

// Where the desktop offers no file dialog of its own, Qt's opens as a bare list, or with the size and date
// columns cut off: it opens with the details, each column as wide as its contents.
std::optional<QString> runFileDialog(QFileDialog &dialog)
{
    dialog.setViewMode(QFileDialog::Detail);
    // The tree view is looked up by its object name in Qt's own dialog, and when none is found no
    // column or size setup is done.
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        // Column 0 takes whatever width is left, and every later column fits its contents.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The size only grows: the dialog is at least 860 by 480, and a larger one keeps its size.
        dialog.resize(std::max(dialog.width(), 860), std::max(dialog.height(), 480));
    }
    // A cancel and an accept with nothing selected both give nullopt, and otherwise only the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString applicationTitle()
{
    return QStringLiteral("Talvek");
}

void QtUiServices::showMessage(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? applicationTitle() : caption, text, QMessageBox::Ok,
                    parent);
    box.exec();
}

std::optional<QString> QtUiServices::chooseRomToOpen(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // No "All files" entry is offered, so only .nes and .gba names are listed.
    dialog.setNameFilters({QStringLiteral("Nintendo Entertainment System roms (*.nes)"),
                           QStringLiteral("Game Boy Advanced roms (*.gba)")});
    return runFileDialog(dialog);
}

std::optional<QString> QtUiServices::chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter)
{
    QFileDialog dialog(parent, caption, {}, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return runFileDialog(dialog);
}

QStringList QtUiServices::chooseFilesToOpen(QWidget *parent, const QString &caption, const QString &filter)
{
    QFileDialog dialog(parent, caption, {}, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // runFileDialog is used here only to run the dialog and detect a cancel; its single file is
    // dropped and the whole selection is returned.
    if (!runFileDialog(dialog))
        return {};
    return dialog.selectedFiles();
}

std::optional<QString> QtUiServices::chooseFileToSave(QWidget *parent, const QString &caption, const QString &filter,
                                                      const QString &suggestedPath)
{
    // The suggested path is passed as the dialog's starting location, so its folder opens with its
    // file name already filled in.
    QFileDialog dialog(parent, caption, suggestedPath, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runFileDialog(dialog);
}

bool QtUiServices::askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so pressing Enter does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

UiServices::Answer QtUiServices::askYesNoCancel(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? applicationTitle() : caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Unlike askYesNo, Yes is the default here.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result, such as closing the box, counts as Cancel.
    default: return Answer::Cancel;
    }
}

UiServices::Answer QtUiServices::askSaveDiscardCancel(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    // Escape counts as Cancel, and Save and Discard map to Yes and No.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return Answer::Yes;
    case QMessageBox::Discard: return Answer::No;
    default: return Answer::Cancel;
    }
}

// Roles follow position: with three buttons k=0 is Accept and the default, k=1 is Action, and k=2
// is Reject and the escape button. A single button is tested against the last-button case first,
// so it gets the Reject role.
int QtUiServices::askChoice(QWidget *parent, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton *> added;
    for (int k = 0; k < buttons.size(); ++k)
        added.push_back(box.addButton(buttons[k], k + 1 == buttons.size() ? QMessageBox::RejectRole
                                                  : k == 0                ? QMessageBox::AcceptRole
                                                                          : QMessageBox::ActionRole));
    if (!added.empty()) {
        // addButton returns a QAbstractButton, while setDefaultButton takes a QPushButton, hence
        // the cast.
        box.setDefaultButton(qobject_cast<QPushButton *>(added.front()));
        box.setEscapeButton(added.back());
    }
    box.exec();
    const auto chosen = std::ranges::find(added, box.clickedButton());
    // A close without a clicked button found in the list yields the last index, and with no
    // buttons at all that is -1.
    return chosen == added.end() ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(chosen - added.begin());
}

// The result is exec's code, such as QDialog::Accepted.
int QtUiServices::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace talvek

namespace talvek {

std::optional<int> QtUiServices::pickNesColor(QWidget *parent, const NesPalette &palette, int startColor)
{
    // The picker opens on startColor, and its colour is returned only when it is accepted.
    CNESColor picker(palette, startColor, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.currentColor();
}

std::optional<int> QtUiServices::pickBattlePalette(QWidget *parent, const RomImage &image, const NesPalette &palette,
                                                   int originalPalette)
{
    // The chooser opens on originalPalette, and its palette is returned only when it is accepted.
    CBattlePalettes chooser(image, palette, originalPalette, parent);
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.currentPalette();
}

} // namespace talvek
