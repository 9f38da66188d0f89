/*
 * Declares the UiServices implementation for real Qt windows, where every call blocks in a modal
 * dialog or message box until it is answered.
 */
#pragma once

#include "ui/common/ui_services.h"

namespace talvek {

// The real dialogs: QMessageBox, QFileDialog and QDialog::exec.
class QtUiServices : public UiServices {
public:
    // An empty caption stands for the application title.
    void showMessage(QWidget *parent, const QString &text, const QString &caption = {}) override;
    std::optional<QString> chooseRomToOpen(QWidget *parent) override;
    // Returns the dialog's exec result code.
    int runDialog(QDialog &dialog) override;
    std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &caption, const QString &filter) override;
    // Returns an empty list on cancel.
    QStringList chooseFilesToOpen(QWidget *parent, const QString &caption, const QString &filter) override;
    std::optional<QString> chooseFileToSave(QWidget *parent, const QString &caption, const QString &filter,
                                            const QString &suggestedPath) override;
    bool askYesNo(QWidget *parent, const QString &text, const QString &caption = {}) override;
    Answer askYesNoCancel(QWidget *parent, const QString &text, const QString &caption = {}) override;
    Answer askSaveDiscardCancel(QWidget *parent, const QString &text) override;
    // Returns the index of the clicked entry in buttons, and a close without a click gives the
    // last index.
    int askChoice(QWidget *parent, const QString &text, const QStringList &buttons) override;
    std::optional<int> pickNesColor(QWidget *parent, const NesPalette &palette, int startColor) override;
    std::optional<int> pickBattlePalette(QWidget *parent, const RomImage &image, const NesPalette &palette,
                                         int originalPalette) override;
};

} // namespace talvek
