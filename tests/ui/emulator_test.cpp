/*
 * Tests the main window's test-in-emulator action. The first F5 asks for a command and remembers
 * it in QSettings; the command then runs with %f replaced by the path of a copy of the current
 * buffer. The tests also cover start failures, non-zero exit codes, a second F5 while a process
 * still runs, and the command dialog's Browse button. Shell scripts written to the temporary
 * directory take the emulator's place and record what they were given.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "scripted_ui_services.h"
#include "test_support.h"
#include "ui/app/c_emulator_dlg.h"
#include "ui/app/c_rom_editor_dlg.h"

namespace talvek {
namespace {

class EmulatorTest : public ::testing::Test {
protected:
    // The command setting is removed before and after each test, so every test starts with it
    // unset and leaves none behind.
    void SetUp() override { QSettings().remove(QStringLiteral("emulatorCommand")); }
    void TearDown() override { QSettings().remove(QStringLiteral("emulatorCommand")); }

    // The window takes its ROM through the scripted open answer, so the file is written and queued
    // before initialise runs.
    std::unique_ptr<CRomEditorDlg> startOn(const std::vector<std::uint8_t> &bytes)
    {
        services.openAnswers.push_back(QString::fromStdString(dir.write(romName(), bytes)));
        auto window = std::make_unique<CRomEditorDlg>(services, DataFileLocator({TALVEK_DATA_DIR}));
        EXPECT_TRUE(window->initialise());
        return window;
    }

    // The copy for the emulator is named after the ROM in one folder per user: each test's ROM has a name of
    // its own, so tests run side by side never hand each other's copy to their stand-in.
    static std::string romName()
    {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".nes";
    }

    // A stand-in emulator: records its arguments and a copy of the file it was given, then exits with code.
    std::string standIn(int code)
    {
        // The script writes its arguments one per line to args.txt, loops to its last argument and
        // copies that file to seen.nes. It then prints a line on standard error and exits with the
        // given code; owner permissions make it executable.
        dir.writeText("emu.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.file("args.txt")
                                    + "'\nfor last; do :; done\ncp \"$last\" '" + dir.file("seen.nes")
                                    + "'\necho 'mapper not supported' >&2\nexit " + std::to_string(code) + "\n");
        std::filesystem::permissions(dir.file("emu.sh"), std::filesystem::perms::owner_all);
        return dir.file("emu.sh");
    }

    test::TempDir dir;
    test::ScriptedUiServices services;
};

TEST_F(EmulatorTest, F5AsksForTheCommandOnceThenRunsItOnACopyOfTheBuffer)
{
    const auto bytes = test::sampleBytes();
    auto window = startOn(bytes);
    // This changes the buffer without saving, so the copy seen must come from the buffer and not
    // from the file.
    window->image().bytes()[0x30010 + 6] = 77; // an edit not saved yet
    const std::string emulator = standIn(0);
    // The script's path is single-quoted so it stays one argument; --fullscreen is passed on, and
    // %f becomes the copy's path.
    services.onDialog = [&](QDialog &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("commandCombo"))
            ->setEditText(QString::fromStdString("'" + emulator + "' --fullscreen %f"));
        return QDialog::Accepted;
    };
    window->testInEmulatorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(dir.file("seen.nes"))), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QProcess *>().isEmpty(), 5000); // ended and cleaned up
    EXPECT_EQ(test::readFile(dir.file("seen.nes")), window->image().bytes()) << "the buffer, edit included";
    EXPECT_EQ(test::readFile(dir.file(romName())), bytes) << "the ROM is not touched";
    const auto args = test::readFile(dir.file("args.txt"));
    // The arguments arrive in order, with %f replaced by emulatorCopyPath rather than the ROM's
    // own path.
    EXPECT_EQ(std::string(args.begin(), args.end()),
              "--fullscreen\n" + window->emulatorCopyPath().toStdString() + "\n");
    EXPECT_TRUE(services.messages.empty());

    // Set once: the next F5 asks nothing.
    services.onDialog = nullptr;
    services.events.clear();
    std::filesystem::remove(dir.file("seen.nes"));
    window->testInEmulatorAction()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(dir.file("seen.nes"))), 5000);
    EXPECT_TRUE(std::ranges::find(services.events, "dialog emulatorDialog") == services.events.end());
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QProcess *>().isEmpty(), 5000); // ended and cleaned up
}

TEST_F(EmulatorTest, UnsetCancelledMissingAndFailingEmulatorsAreReported)
{
    auto window = startOn(test::sampleBytes());
    window->testInEmulatorAction()->trigger(); // unset, and the question cancelled: nothing runs
    EXPECT_EQ(services.events.back(), "dialog emulatorDialog");
    EXPECT_TRUE(services.messages.empty());

    // A command naming no existing program fails to start. The message quotes the program and ends
    // by pointing at File > Emulator....
    QSettings().setValue(QStringLiteral("emulatorCommand"), QStringLiteral("/no/such/emulator %f"));
    window->testInEmulatorAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(services.messages.size(), std::size_t{1}, 5000);
    EXPECT_EQ(services.messages[0].text.rfind("The emulator \"/no/such/emulator\" could not be started: ", 0), 0u)
        << services.messages[0].text;
    EXPECT_TRUE(services.messages[0].text.ends_with("Choose another one in File > Emulator..."));

    // A script exiting with code 3 yields a message with the code followed by what the script
    // wrote to standard error.
    QSettings().setValue(QStringLiteral("emulatorCommand"), QString::fromStdString("'" + standIn(3) + "' %f"));
    window->testInEmulatorAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(services.messages.size(), std::size_t{2}, 5000);
    EXPECT_EQ(services.messages[1].text, "The emulator ended with exit code 3.\nmapper not supported");
}

// F5 while the emulator still runs asks before starting another; an emulator the user ends with a signal is
// no crash to report.
TEST_F(EmulatorTest, ARunningEmulatorIsAskedAboutAndEndingItIsNoCrash)
{
    auto window = startOn(test::sampleBytes());
    // slow.sh replaces itself with sleep 30, so the process keeps running until something ends it.
    dir.writeText("slow.sh", "#!/bin/sh\nexec sleep 30\n");
    std::filesystem::permissions(dir.file("slow.sh"), std::filesystem::perms::owner_all);
    QSettings().setValue(QStringLiteral("emulatorCommand"), QString::fromStdString("'" + dir.file("slow.sh") + "' %f"));
    window->testInEmulatorAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(window->findChildren<QProcess *>().size(), 1, 5000);
    auto *running = window->findChildren<QProcess *>().front();
    QTRY_COMPARE_WITH_TIMEOUT(running->state(), QProcess::Running, 5000);

    // The scripted No to the question leaves the running process as the only one.
    services.yesNoAnswers = {false};
    window->testInEmulatorAction()->trigger();
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions[0].text, "The emulator is still running. Start another one?");
    EXPECT_EQ(window->findChildren<QProcess *>().size(), 1) << "No starts nothing";

    // Ending the process with a signal removes it from the window without any message, unlike the
    // non-zero exit above.
    running->terminate(); // the user closes it
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<QProcess *>().isEmpty(), 5000);
    EXPECT_TRUE(services.messages.empty()) << services.messages.front().text;
}

TEST_F(EmulatorTest, BrowseQuotesTheChosenProgramAndAddsTheFile)
{
    CEmulatorDlg dialog(services, QStringLiteral("fceux %f"));
    EXPECT_EQ(dialog.command().toStdString(), "fceux %f");
    // A chosen path containing a space is put in double quotes, and %f is added after it.
    services.fileAnswers.push_back(QStringLiteral("/opt/My Emulators/mesen"));
    dialog.findChild<QPushButton *>(QStringLiteral("browseButton"))->click();
    EXPECT_EQ(dialog.command().toStdString(), "\"/opt/My Emulators/mesen\" %f");
}

} // namespace
} // namespace talvek
