/*
 * Runs the main window. It shares its session, services and save settings with controllers for
 * patches, history, the emulator and editor launching. It keeps the buttons, actions, picture,
 * title and checksums in step with the loaded image. initialise() must run after construction to
 * load the data files and then a ROM, given or chosen. Open, recent files, drops, Exit and close
 * all pass through maySetImageAside() before the image is dropped.
 */
#include "ui/app/c_rom_editor_dlg.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>

#include "core/rom/checksum.h"
#include "core/rom/release_identifier.h"
#include "core/rom/rom_file.h"
#include "core/tables/table_set.h"
#include "ui/app/c_about.h"
#include "ui/common/named_action.h"
#include "ui/common/resource_loader.h"
#include "ui/common/tab_order.h"
#include "ui/common/ui_services.h"
#include "ui_c_rom_editor_dlg.h"

namespace talvek {

CRomEditorDlg::CRomEditorDlg(UiServices &services, DataFileLocator dataFiles, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CRomEditorDlg>()), services_(services), dataFiles_(std::move(dataFiles))
{
    loadResources();
    ui->setupUi(this);
    // A top-level window with minimise and close buttons but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    // Tab reads the buttons row by row, as they stand.
    chainTabOrder(this, {"armorEditorButton", "characterEditorButton", "fontEditorButton", "checkVersionButton",
                         "formationEditorButton", "monsterEditorButton", "shopEditorButton", "aboutButton",
                         "spellsEditorButton", "textEditorButton", "weaponEditorButton", "exitButton"});

    // Every controller gets the same session_ and services_; the launcher also gets saves_, so
    // editors save under these settings.
    patches_ = new PatchController(session_, services_, this);
    history_ = new HistoryController(session_, services_, this);
    emulator_ = new EmulatorController(session_, services_, this);
    launcher_ = new EditorLauncher(session_, services_, saves_, this);
    recentMenu_ = new RecentFilesMenu(this);
    // Patches and history can replace the whole image; adoptReplacedImage then refreshes the
    // picture, the editor buttons and the actions.
    connect(patches_, &PatchController::imageReplaced, this, &CRomEditorDlg::adoptReplacedImage);
    connect(history_, &HistoryController::imageReplaced, this, &CRomEditorDlg::adoptReplacedImage);
    connect(history_, &HistoryController::historyChanged, this, &CRomEditorDlg::updateHistoryActions);
    connect(launcher_, &EditorLauncher::imageMayHaveChanged, this, &CRomEditorDlg::updateImageActions);
    connect(recentMenu_, &RecentFilesMenu::fileChosen, this, [this](const QString &path) {
        if (maySetImageAside())
            loadRom(path);
    });

    auto *menuBar = new QMenuBar(this);
    auto *fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    openRomAction_ = fileMenu->addAction(QStringLiteral("&Open rom"));
    openRomAction_->setObjectName(QStringLiteral("openRomAction"));
    openRomAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    fileMenu->addMenu(recentMenu_);
    saveAction_ =
        namedAction(this, QStringLiteral("Save"), QStringLiteral("saveAction"), QKeySequence(Qt::CTRL | Qt::Key_S));
    fileMenu->addAction(saveAction_);
    fileMenu->addSeparator();
    fileMenu->addActions({patches_->createPatchAction(), patches_->createBpsPatchAction(), patches_->applyPatchAction(),
                          patches_->checkPatchesAction()});
    fileMenu->addSeparator();
    fileMenu->addAction(history_->historyAction());
    fileMenu->addSeparator();
    fileMenu->addActions({emulator_->testInEmulatorAction(), emulator_->emulatorAction()});
    fileMenu->addSeparator();
    auto *exitAction = fileMenu->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("exitAction"));
    auto *editMenu = menuBar->addMenu(QStringLiteral("&Edit"));
    editMenu->addActions({history_->undoAction(), history_->redoAction()});
    editMenu->addSeparator();
    editMenu->addActions({launcher_->findAction(), launcher_->tileBrowserAction(), launcher_->tableEditorAction(),
                          launcher_->mapViewerAction()});
    editMenu->addSeparator();
    editMenu->addAction(history_->recordHistoryAction());
    askSharedChangesAction_ = editMenu->addAction(QStringLiteral("Ask before changing shared entries"));
    askSharedChangesAction_->setObjectName(QStringLiteral("askSharedChangesAction"));
    askSharedChangesAction_->setCheckable(true);
    // Asking is the default when the setting was never stored.
    askSharedChangesAction_->setChecked(QSettings().value(QStringLiteral("askSharedChanges"), true).toBool());
    layout()->setMenuBar(menuBar);

    saves_.afterSave = [this] { updateHistoryActions(); }; // the title's "*" and the checksums follow every save
    // saves_ starts from the stored choice; the toggle handler below keeps both in step.
    saves_.askSharedChanges = askSharedChangesAction_->isChecked();
    // Lets a save made inside an editor point the history window at that save, over the given
    // widget.
    saves_.showSaveInHistory = [this](QWidget *over, std::size_t point, const QString &note) {
        history_->showSaveOver(over, point, note);
    };
    connect(askSharedChangesAction_, &QAction::toggled, this, [this](bool on) {
        saves_.askSharedChanges = on;
        QSettings().setValue(QStringLiteral("askSharedChanges"), on);
    });
    connect(saveAction_, &QAction::triggered, this, &CRomEditorDlg::saveImage);

    ui->pictureFf2Label->setPixmap(QPixmap(QStringLiteral(":/pictures/main_ff2.png")));
    ui->pictureGbaLabel->setPixmap(QPixmap(QStringLiteral(":/pictures/main_gba.png")));
    ui->pictureUnknownLabel->setPixmap(QPixmap(QStringLiteral(":/pictures/tiles.png")));

    connect(openRomAction_, &QAction::triggered, this, [this] {
        if (maySetImageAside())
            openRom(false);
    });
    // Exit and closing the window both go through reject(), which asks about unsaved changes
    // first.
    connect(exitAction, &QAction::triggered, this, &CRomEditorDlg::reject);
    setAcceptDrops(true);
    connect(ui->exitButton, &QPushButton::clicked, this, &CRomEditorDlg::exitProgram);
    connect(ui->aboutButton, &QPushButton::clicked, this, &CRomEditorDlg::showAbout);
    connect(ui->checkVersionButton, &QPushButton::clicked, this, &CRomEditorDlg::checkVersion);
    // kEditors drives both this wiring and the enabling in updateEditorButtons; each button
    // launches its own kind.
    for (const auto &editor : kEditors)
        connect(editorButton(editor.kind), &QPushButton::clicked, this,
                [this, kind = editor.kind] { launchEditor(kind); });

    updateEditorButtons();
    updateImageActions();
    ui->exitButton->setFocus();
}

CRomEditorDlg::~CRomEditorDlg() = default;

// Returns false only when no path was given and the startup chooser was cancelled; a given path
// that fails to load still returns true.
bool CRomEditorDlg::initialise(const std::optional<QString> &romPath)
{
    loadDataFiles();
    if (romPath)
        loadRom(*romPath);
    else if (!openRom(true))
        return false;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ui->exitButton->setFocus();
    return true;
}

void CRomEditorDlg::loadDataFiles()
{
    for (const DataFileProblem &problem : session_.loadDataFiles(dataFiles_))
        services_.showMessage(this, QString::fromStdString(problem.message));
}

// The result says whether the program can go on, not whether a ROM loaded. At startup a cancel
// returns false; later a cancel returns true and keeps the current image.
bool CRomEditorDlg::openRom(bool atStartup)
{
    const auto chosen = services_.chooseRomToOpen(this);
    if (!chosen)
        return !atStartup;
    loadRom(*chosen);
    return true;
}

bool CRomEditorDlg::loadRom(const QString &givenPath)
{
    // The full path: what the label shows, the recent files keep and the saves write, wherever we started.
    const QString path = QFileInfo(givenPath).absoluteFilePath();
    auto loaded = readRomFile(path.toStdString());
    // On a failed read the current image, path label and recent list stay as they were.
    if (!loaded) {
        services_.showMessage(this, QString::fromUtf8(kOpenFailedMessage));
        return false;
    }
    // The image is replaced first so the definitions and the patch controller see the new ROM.
    // onDisk is taken after imageOpened(), so whatever the image holds then counts as saved.
    session_.image() = std::move(*loaded);
    loadDefinitions(path);
    patches_->imageOpened();
    session_.onDisk() = session_.image().bytes();
    // Each newly opened ROM may show its history warning once again.
    saves_.historyWarningShown = false;
    showPictureFor(session_.image().sizeClass());
    ui->pathLabel->setText(path);
    ui->pathLabel->setToolTip(path);
    updateEditorButtons();
    updateImageActions();
    // Remembered only after a successful read, so the recent list holds files that opened.
    recentMenu_->remember(path);
    return true;
}

void CRomEditorDlg::updateImageActions()
{
    ui->checkVersionButton->setEnabled(session_.image().isLoaded());
    patches_->updateActions();
    emulator_->updateActions();
    launcher_->updateActions();
    updateHistoryActions();
}

void CRomEditorDlg::adoptReplacedImage()
{
    showPictureFor(session_.image().sizeClass());
    updateEditorButtons();
    updateImageActions();
}

bool CRomEditorDlg::hasUnsavedBytes() const
{
    // Unsaved means the image differs byte for byte from the copy last read or saved; with no
    // image loaded nothing is unsaved.
    return session_.image().isLoaded() && session_.image().bytes() != session_.onDisk();
}

void CRomEditorDlg::updateSaveState()
{
    const bool unsaved = hasUnsavedBytes();
    setWindowTitle(unsaved ? QStringLiteral("Talvek *") : QStringLiteral("Talvek"));
    saveAction_->setEnabled(unsaved);
}

bool CRomEditorDlg::saveImage()
{
    // Nothing to write counts as success, so maySetImageAside lets the caller go on.
    if (!hasUnsavedBytes())
        return true;
    // The actions are refreshed whether or not the save worked.
    const bool saved = saveWholeImage(launcher_->editorContext(), this);
    updateImageActions();
    return saved;
}

bool CRomEditorDlg::maySetImageAside()
{
    // An editor still drawing can refuse to finish, which cancels the change of image.
    if (!launcher_->finishDrawing())
        return false;
    if (!hasUnsavedBytes())
        return true;
    const QString name = QFileInfo(QString::fromStdString(session_.image().path())).fileName();
    // Yes goes on only if the save works; No drops the changes; Cancel keeps the image.
    switch (services_.askYesNoCancel(this, QStringLiteral("Save changes to %1?").arg(name))) {
    case UiServices::Answer::Yes: return saveImage();
    case UiServices::Answer::No: return true;
    case UiServices::Answer::Cancel: break;
    }
    return false;
}

void CRomEditorDlg::reject()
{
    if (maySetImageAside())
        QDialog::reject();
}

void CRomEditorDlg::showFileChecksums()
{
    if (!session_.image().isLoaded()) {
        ui->crcLabel->clear();
        return;
    }
    // The sums are of the bytes on disk, not of unsaved edits.
    const std::span<const std::uint8_t> file = session_.onDisk();
    // Eight lowercase hex digits, zero-padded: 0x1a2b gives 00001a2b.
    const auto hex = [](std::uint32_t crc) { return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')); };
    ui->crcLabel->setText(QStringLiteral("CRC32 %1").arg(hex(crc32Of(file))));
    ui->crcLabel->setToolTip(QStringLiteral("CRC32 of the whole file: %1\nCRC32 without the 16-byte header: %2")
                                 .arg(hex(crc32Of(file)))
                                 .arg(hex(crc32WithoutHeader(file))));
}

void CRomEditorDlg::updateHistoryActions()
{
    showFileChecksums();
    history_->updateActions();
    updateSaveState();
}

void CRomEditorDlg::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL counts, and only a local file is accepted.
    if (!urls.isEmpty() && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void CRomEditorDlg::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    // The drop is accepted before asking about unsaved changes; a cancel there just keeps the
    // current ROM.
    if (maySetImageAside())
        loadRom(urls.constFirst().toLocalFile());
}

void CRomEditorDlg::showPictureFor(SizeClass sizeClass)
{
    ui->pictureFf2Label->setVisible(sizeClass == SizeClass::Ff2 || sizeClass == SizeClass::Combo);
    ui->pictureGbaLabel->setVisible(sizeClass == SizeClass::Gba);
    ui->pictureUnknownLabel->setVisible(sizeClass == SizeClass::Unknown);
}

// Only the kinds listed return true; any other kind's button stays disabled.
bool CRomEditorDlg::editorAvailable(EditorKind kind)
{
    // Each editor joins here as it is built.
    switch (kind) {
    case EditorKind::Armor:
    case EditorKind::Character:
    case EditorKind::Font:
    case EditorKind::Text:
    case EditorKind::Weapon:
    case EditorKind::Spells:
    case EditorKind::Monster:
    case EditorKind::Shop:
    case EditorKind::Formation: return true;
    }
    return false;
}

QPushButton *CRomEditorDlg::editorButton(EditorKind kind) const
{
    switch (kind) {
    case EditorKind::Armor: return ui->armorEditorButton;
    case EditorKind::Character: return ui->characterEditorButton;
    case EditorKind::Monster: return ui->monsterEditorButton;
    case EditorKind::Spells: return ui->spellsEditorButton;
    case EditorKind::Weapon: return ui->weaponEditorButton;
    case EditorKind::Text: return ui->textEditorButton;
    case EditorKind::Shop: return ui->shopEditorButton;
    case EditorKind::Font: return ui->fontEditorButton;
    case EditorKind::Formation: return ui->formationEditorButton;
    }
    return nullptr;
}

void CRomEditorDlg::updateEditorButtons()
{
    // An editor needs an image; one that is not built yet stays disabled.
    for (const auto &editor : kEditors)
        editorButton(editor.kind)->setEnabled(session_.image().isLoaded() && editorAvailable(editor.kind));
}

void CRomEditorDlg::loadDefinitions(const QString &romPath)
{
    // Definitions are looked up in the data directories, the user definition folder and by the
    // ROM's path. Every error is gathered into one message, with blank lines between them.
    const auto errors =
        session_.loadDefinitions({dataFiles_.directories(), tables::userDefinitionFolder(), romPath.toStdString()});
    if (errors.empty())
        return;
    QStringList lines{QStringLiteral("Some table definitions cannot be used; the other tables work as usual.")};
    for (const std::string &error : errors)
        lines << QString::fromStdString(error);
    services_.showMessage(this, lines.join(QStringLiteral("\n\n")));
}

void CRomEditorDlg::checkVersion()
{
    // Shows a message only when identifyRelease returns one.
    if (const auto message = identifyRelease(session_.image()))
        services_.showMessage(this, QString::fromStdString(message->text), QString::fromStdString(message->caption));
}

void CRomEditorDlg::showAbout()
{
    // The ROM size picks the About picture. Running the box through services_ lets another
    // UiServices handle it without showing it.
    CAbout about(session_.image().size(), this);
    services_.runDialog(about);
}

void CRomEditorDlg::exitProgram()
{
    if (!maySetImageAside())
        return;
    // Unlike reject(), Exit also releases the image before closing.
    session_.image().release();
    QDialog::reject();
}

} // namespace talvek
