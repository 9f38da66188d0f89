/*
 * Asks for the command line that starts an emulator. An editable combo offers the emulators found
 * on PATH and in /usr/games, and Browse fills in a chosen program. The caller reads the typed text
 * through command().
 */
#include "ui/app/c_emulator_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/session/emulator_command.h"
#include "ui/common/ui_services.h"

namespace talvek {

CEmulatorDlg::CEmulatorDlg(UiServices &services, const QString &command, QWidget *parent)
    : QDialog(parent), services_(services), commandCombo_(new QComboBox(this))
{
    setObjectName(QStringLiteral("emulatorDialog"));
    setWindowTitle(QStringLiteral("Emulator"));
    commandCombo_->setObjectName(QStringLiteral("commandCombo"));
    // Editable so any command line can be typed; NoInsert keeps typed text out of the suggestion
    // list.
    commandCombo_->setEditable(true);
    commandCombo_->setInsertPolicy(QComboBox::NoInsert);
    // Only the emulators installed here are offered; Browse finds any other.
    for (const std::string &suggestion : availableEmulatorCommands(qgetenv("PATH").toStdString(), {"/usr/games"}))
        commandCombo_->addItem(QString::fromStdString(suggestion));
    // Set after the suggestions are added, so the current command shows even when it matches none
    // of them.
    commandCombo_->setEditText(command);
    commandCombo_->setMinimumContentsLength(48);

    auto *browseButton = new QPushButton(QStringLiteral("Browse..."), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    // Not auto-default, so Enter in the combo reaches OK rather than Browse.
    browseButton->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(commandCombo_, 1);
    row->addWidget(browseButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Command line of the emulator (%f stands for the ROM file; without it "
                                                "the file is added at the end):"),
                                 this));
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &CEmulatorDlg::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CEmulatorDlg::command() const
{
    // Stray spaces around the command are dropped; a blank entry gives an empty string.
    return commandCombo_->currentText().trimmed();
}

void CEmulatorDlg::browse()
{
    // The program is quoted so paths with spaces survive, and %f is appended for the ROM file,
    // e.g. "/opt/emu" %f; cancelling leaves the text as it was.
    if (const auto program =
            services_.chooseFileToOpen(this, QStringLiteral("Choose the emulator"), QStringLiteral("All files (*)")))
        commandCombo_->setEditText(QStringLiteral("\"%1\" %f").arg(*program));
}

} // namespace talvek
