/*
 * Starts the editor. The command line is described once, then read one of two ways: --help and
 * --version are answered by a core application alone, so they need no display, while any other run
 * builds the full Qt application, the UI services and the main dialog. The optional ROM path from
 * the command line goes to the dialog's initialisation before its event loop runs.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>

#include "core/platform/executable_path.h"
#include "ui/app/application_identity.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/app/qt_ui_services.h"

namespace {

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Edit the game data of a NES ROM image."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("ROM"),
                                 QStringLiteral("The ROM image to open; asked for when not given."),
                                 QStringLiteral("[ROM]"));
}

// --help and --version answer in any terminal, without a display to open windows on.
bool asksOnlyForText(int argc, char **argv)
{
    // Only exact spellings match, so a combined or abbreviated form takes the full application
    // path instead.
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"-h", "--help", "--help-all", "-?", "-v", "--version"})
            if (qstrcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    describeOptions(parser);
    if (asksOnlyForText(argc, argv)) {
        // A QCoreApplication is enough to print text and opens no display connection.
        QCoreApplication textOnly(argc, argv);
        talvek::setApplicationIdentity();
        // This is set after the identity, so the printed text names the program talvek whatever
        // the identity set.
        QCoreApplication::setApplicationName(QStringLiteral("talvek"));
        parser.process(textOnly); // prints and exits
        return 0;
    }

    QApplication application(argc, argv);
    talvek::setApplicationIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.talvek.Talvek"));
    parser.process(application); // an unknown option ends the program with a message

    talvek::QtUiServices services;
    // Data files are located from the executable's own path.
    talvek::CRomEditorDlg mainWindow(services, talvek::DataFileLocator::forExecutable(talvek::executablePath()));
    const QStringList positional = parser.positionalArguments();
    const std::optional<QString> romPath =
        positional.isEmpty() ? std::nullopt : std::optional<QString>(positional.first());
    // A false result ends the program with status 0 and never enters the dialog's loop.
    if (!mainWindow.initialise(romPath))
        return 0;
    mainWindow.exec();
    return 0;
}
