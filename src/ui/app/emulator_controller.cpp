/*
 * Runs the image in memory in an external emulator and leaves the ROM file alone. testInEmulator
 * writes the bytes to a copy in a fixed temporary folder and builds a program and arguments from
 * the command stored in QSettings under "emulatorCommand". start then launches that as a QProcess
 * that nothing waits on. The process reports its own failures later through its signals and
 * deletes itself when it ends or fails to start. emulator_ tracks only the last process, so that a
 * second launch can ask first.
 */
#include "ui/app/emulator_controller.h"

#include <memory>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QWidget>

#include "core/rom/rom_file.h"
#include "core/session/emulator_command.h"
#include "core/session/session.h"
#include "ui/app/c_emulator_dlg.h"
#include "ui/common/named_action.h"
#include "ui/common/ui_services.h"

namespace talvek {
namespace {

QString emulatorCommand()
{
    // The setting is read fresh on each call, so a change made in the Emulator dialog applies to
    // the next launch. The result is empty when no command was ever set.
    return QSettings().value(QStringLiteral("emulatorCommand")).toString();
}

} // namespace

EmulatorController::EmulatorController(Session &session, UiServices &services, QWidget *window)
    : QObject(window), session_(session), services_(services), window_(window),
      testInEmulatorAction_(namedAction(this, QStringLiteral("Test in emulator"),
                                        QStringLiteral("testInEmulatorAction"), QKeySequence(Qt::Key_F5))),
      emulatorAction_(namedAction(this, QStringLiteral("Emulator..."), QStringLiteral("emulatorAction")))
{
    connect(testInEmulatorAction_, &QAction::triggered, this, &EmulatorController::testInEmulator);
    connect(emulatorAction_, &QAction::triggered, this, &EmulatorController::chooseEmulator);
}

void EmulatorController::updateActions()
{
    testInEmulatorAction_->setEnabled(session_.image().isLoaded());
}

bool EmulatorController::chooseEmulator()
{
    CEmulatorDlg dialog(services_, emulatorCommand(), window_);
    // The setting is written only on Accepted, so a cancelled dialog keeps the old command.
    if (services_.runDialog(dialog) != QDialog::Accepted)
        return false;
    QSettings().setValue(QStringLiteral("emulatorCommand"), dialog.command());
    return true;
}

void EmulatorController::testInEmulator()
{
    if (!session_.image().isLoaded())
        return;
    // With no command set, the user is asked for one, and cancelling that question cancels the
    // test.
    if (emulatorCommand().trimmed().isEmpty() && !chooseEmulator())
        return;
    // emulator_ is a QPointer and turns null once its process is deleted, so only a process that
    // is still alive and running brings up the question.
    if (emulator_ && emulator_->state() != QProcess::NotRunning
        && !services_.askYesNo(window_, QStringLiteral("The emulator is still running. Start another one?")))
        return;

    // A fixed folder per user, so copies do not pile up; the ROM's own name, so the emulator shows it.
    const QString folder = QDir::temp().filePath(QStringLiteral("talvek-emulator"));
    QDir().mkpath(folder);
    // The copy is named after the ROM's file only: game.nes becomes talvek-emulator/game.nes in
    // the temp folder. Two ROMs with the same file name therefore share one copy path.
    copyPath_ = QDir(folder).filePath(QFileInfo(QString::fromStdString(session_.image().path())).fileName());
    if (const auto saved = saveRomFile(copyPath_.toStdString(), session_.image().bytes()); !saved) {
        services_.showMessage(window_, QStringLiteral("Unable to write the copy for the emulator: %1 (%2)")
                                           .arg(copyPath_, QString::fromStdString(saved.reason)));
        return;
    }
    EmulatorCommandError error;
    // parseEmulatorCommand puts the copy's path into the user's command. A command it cannot parse
    // yields no launch, and the reason is left in error.
    const auto launch = parseEmulatorCommand(emulatorCommand().toStdString(), copyPath_.toStdString(), &error);
    if (!launch) {
        services_.showMessage(
            window_, QStringLiteral("Cannot start the emulator: %1.").arg(QString::fromStdString(error.message)));
        return;
    }
    QStringList arguments;
    for (const std::string &argument : launch->arguments)
        arguments << QString::fromStdString(argument);
    start(QString::fromStdString(launch->program), arguments);
}

void EmulatorController::start(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice()); // an unread pipe would stop a talkative emulator
    auto errors = std::make_shared<QByteArray>();
    // The buffer is shared through a pointer, so the lambda can grow it across calls. Only the
    // last 2000 bytes are kept: after 2500 bytes have been read, bytes 500 to 2499 remain.
    connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        *errors += process->readAllStandardError();
        if (errors->size() > 2000)
            *errors = errors->right(2000); // the last lines say why it ended
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError failure) {
        // A failed start emits no finished signal, so it is reported and cleaned up here. Other
        // errors, such as a crash, are followed by finished, which reports them.
        if (failure != QProcess::FailedToStart)
            return;
        services_.showMessage(window_,
                              QStringLiteral("The emulator \"%1\" could not be started: %2\n\nChoose another one in "
                                             "File > Emulator...")
                                  .arg(process->program(), process->errorString()));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [this, process, errors](int exitCode, QProcess::ExitStatus status) {
        // On a crash exit the code is the signal: one the user sent (closing a terminal, kill) is no failure.
        const bool crashed = status == QProcess::CrashExit && !endedByUser(exitCode);
        // A normal exit with code 0, or a crash from a signal the user sent, passes without a
        // message. Any other ending shows the last error output that was kept.
        if (crashed || (status == QProcess::NormalExit && exitCode != 0))
            services_.showMessage(
                window_, QStringLiteral("The emulator ended with %1.\n%2")
                             .arg(crashed ? QStringLiteral("a crash") : QStringLiteral("exit code %1").arg(exitCode),
                                  QString::fromLocal8Bit(errors->trimmed())));
        process->deleteLater();
    });
    // The process is stored before start, so the pointer tracks even one that fails at once. It
    // goes null when deleteLater runs.
    emulator_ = process;
    process->start();
}

} // namespace talvek
