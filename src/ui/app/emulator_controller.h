#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

class QAction;
class QWidget;

namespace talvek {

class Session;
class UiServices;

// File > "Test in emulator" (F5) and "Emulator...": the image in memory goes to a temporary copy and the
// emulator command the user set starts on it. The ROM file is not touched.
class EmulatorController : public QObject {
    Q_OBJECT
public:
    EmulatorController(Session &session, UiServices &services, QWidget *window);

    void updateActions();
    // Asks for the command first when none is set. A program that cannot start, or that ends with an error, is
    // reported when it does; nothing waits for it.
    void testInEmulator();
    // Asks for the emulator command; false when cancelled.
    bool chooseEmulator();
    // The temporary copy the last "Test in emulator" wrote.
    [[nodiscard]] const QString &copyPath() const { return copyPath_; }

    [[nodiscard]] QAction *testInEmulatorAction() const { return testInEmulatorAction_; }
    [[nodiscard]] QAction *emulatorAction() const { return emulatorAction_; }

private:
    // Starts the emulator's program on the copy; its failures are reported when they happen.
    void start(const QString &program, const QStringList &arguments);

    Session &session_;
    UiServices &services_;
    QWidget *window_;
    QAction *testInEmulatorAction_;
    QAction *emulatorAction_;
    QString copyPath_;
    QPointer<QProcess> emulator_; // the emulator started last, while it runs
};

} // namespace talvek
