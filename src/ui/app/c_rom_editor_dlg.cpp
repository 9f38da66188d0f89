#include "ui/app/c_rom_editor_dlg.h"
#include "core/image/record_catalog.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>

#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/platform/utf8_path.h"
#include "core/rom/checksum.h"
#include "core/rom/release_identifier.h"
#include "core/rom/rom_file.h"
#include "core/session/emulator_command.h"
#include "core/tables/generic_table.h"
#include "ui/app/c_about.h"
#include "ui/app/c_emulator_dlg.h"
#include "ui/app/c_find_dlg.h"
#include "ui/app/c_history_dlg.h"
#include "ui/common/editor_context.h"
#include "ui/common/opens_at_record.h"
#include "ui/common/resource_loader.h"
#include "ui/common/tab_order.h"
#include "ui/common/ui_services.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_table_editor.h"
#include "ui/editors/c_weapon.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/text/c_text.h"
#include "ui_c_rom_editor_dlg.h"

namespace talvek {
namespace {

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// How many bytes differ between two images, the extra bytes of a longer one included.
std::int64_t differingBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    const std::size_t common = std::min(a.size(), b.size());
    std::int64_t count = static_cast<std::int64_t>(std::max(a.size(), b.size()) - common);
    for (std::size_t i = 0; i < common; ++i)
        count += a[i] != b[i];
    return count;
}

} // namespace

CRomEditorDlg::CRomEditorDlg(UiServices &services, DataFileLocator dataFiles, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CRomEditorDlg>()), services_(services), dataFiles_(std::move(dataFiles))
{
    loadResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    // Tab reads the buttons row by row, as they stand.
    chainTabOrder(this, {"armorEditorButton", "characterEditorButton", "fontEditorButton", "checkVersionButton",
                         "formationEditorButton", "monsterEditorButton", "shopEditorButton", "aboutButton",
                         "spellsEditorButton", "textEditorButton", "weaponEditorButton", "exitButton"});

    auto *menuBar = new QMenuBar(this);
    auto *fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    openRomAction_ = fileMenu->addAction(QStringLiteral("&Open rom"));
    openRomAction_->setObjectName(QStringLiteral("openRomAction"));
    openRomAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu_ = fileMenu->addMenu(QStringLiteral("Recent files"));
    recentMenu_->setObjectName(QStringLiteral("recentFilesMenu"));
    saveAction_ = fileMenu->addAction(QStringLiteral("Save"));
    saveAction_->setObjectName(QStringLiteral("saveAction"));
    saveAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(saveAction_, &QAction::triggered, this, &CRomEditorDlg::saveImage);
    fileMenu->addSeparator();
    createPatchAction_ = fileMenu->addAction(QStringLiteral("Create IPS patch..."));
    createPatchAction_->setObjectName(QStringLiteral("createPatchAction"));
    createBpsPatchAction_ = fileMenu->addAction(QStringLiteral("Create BPS patch..."));
    createBpsPatchAction_->setObjectName(QStringLiteral("createBpsPatchAction"));
    applyPatchAction_ = fileMenu->addAction(QStringLiteral("Apply patch..."));
    applyPatchAction_->setObjectName(QStringLiteral("applyPatchAction"));
    fileMenu->addSeparator();
    historyAction_ = fileMenu->addAction(QStringLiteral("History..."));
    historyAction_->setObjectName(QStringLiteral("historyAction"));
    fileMenu->addSeparator();
    testInEmulatorAction_ = fileMenu->addAction(QStringLiteral("Test in emulator"));
    testInEmulatorAction_->setObjectName(QStringLiteral("testInEmulatorAction"));
    testInEmulatorAction_->setShortcut(QKeySequence(Qt::Key_F5));
    auto *emulatorAction = fileMenu->addAction(QStringLiteral("Emulator..."));
    emulatorAction->setObjectName(QStringLiteral("emulatorAction"));
    connect(testInEmulatorAction_, &QAction::triggered, this, &CRomEditorDlg::testInEmulator);
    connect(emulatorAction, &QAction::triggered, this, &CRomEditorDlg::chooseEmulator);
    fileMenu->addSeparator();
    auto *exitAction = fileMenu->addAction(QStringLiteral("E&xit"));
    exitAction->setObjectName(QStringLiteral("exitAction"));
    auto *editMenu = menuBar->addMenu(QStringLiteral("&Edit"));
    undoAction_ = editMenu->addAction(QStringLiteral("Undo last save"));
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = editMenu->addAction(QStringLiteral("Redo"));
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    redoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    editMenu->addSeparator();
    findAction_ = editMenu->addAction(QStringLiteral("Find..."));
    findAction_->setObjectName(QStringLiteral("findAction"));
    findAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    tileBrowserAction_ = editMenu->addAction(QStringLiteral("Tile Browser"));
    tileBrowserAction_->setObjectName(QStringLiteral("tileBrowserAction"));
    tileBrowserAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    tableEditorAction_ = editMenu->addAction(QStringLiteral("Table Editor..."));
    tableEditorAction_->setObjectName(QStringLiteral("tableEditorAction"));
    tableEditorAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    editMenu->addSeparator();
    recordHistoryAction_ = editMenu->addAction(QStringLiteral("Record restore points on save"));
    recordHistoryAction_->setObjectName(QStringLiteral("recordHistoryAction"));
    recordHistoryAction_->setCheckable(true);
    recordHistoryAction_->setChecked(QSettings().value(QStringLiteral("recordHistory"), true).toBool());
    askSharedChangesAction_ = editMenu->addAction(QStringLiteral("Ask before changing shared entries"));
    askSharedChangesAction_->setObjectName(QStringLiteral("askSharedChangesAction"));
    askSharedChangesAction_->setCheckable(true);
    askSharedChangesAction_->setChecked(QSettings().value(QStringLiteral("askSharedChanges"), true).toBool());
    layout()->setMenuBar(menuBar);

    session_.recordHistory = recordHistoryAction_->isChecked();
    saves_.afterSave = [this] { updateHistoryActions(); }; // the title's "*" and the checksums follow every save
    saves_.askSharedChanges = askSharedChangesAction_->isChecked();
    connect(askSharedChangesAction_, &QAction::toggled, this, [this](bool on) {
        saves_.askSharedChanges = on;
        QSettings().setValue(QStringLiteral("askSharedChanges"), on);
    });
    connect(recordHistoryAction_, &QAction::toggled, this, [this](bool on) {
        session_.recordHistory = on;
        QSettings().setValue(QStringLiteral("recordHistory"), on);
    });
    connect(undoAction_, &QAction::triggered, this, &CRomEditorDlg::undoLastSave);
    connect(redoAction_, &QAction::triggered, this, &CRomEditorDlg::redoSave);
    connect(historyAction_, &QAction::triggered, this, &CRomEditorDlg::showHistory);
    connect(findAction_, &QAction::triggered, this, &CRomEditorDlg::showFind);
    connect(tileBrowserAction_, &QAction::triggered, this, &CRomEditorDlg::showTileBrowser);
    connect(tableEditorAction_, &QAction::triggered, this, [this] { showTableEditor(); });

    ui->pictureFf2Label->setPixmap(QPixmap(QStringLiteral(":/pictures/main_ff2.png")));
    ui->pictureGbaLabel->setPixmap(QPixmap(QStringLiteral(":/pictures/main_gba.png")));
    ui->pictureUnknownLabel->setPixmap(QPixmap(QStringLiteral(":/pictures/tiles.png")));

    connect(openRomAction_, &QAction::triggered, this, [this] {
        if (maySetImageAside())
            openRom(false);
    });
    connect(exitAction, &QAction::triggered, this, &CRomEditorDlg::reject);
    connect(createPatchAction_, &QAction::triggered, this, &CRomEditorDlg::createPatch);
    connect(applyPatchAction_, &QAction::triggered, this, &CRomEditorDlg::applyPatch);
    connect(createBpsPatchAction_, &QAction::triggered, this, &CRomEditorDlg::createBpsPatch);
    setAcceptDrops(true);
    fillRecentFilesMenu();
    connect(ui->exitButton, &QPushButton::clicked, this, &CRomEditorDlg::exitProgram);
    connect(ui->aboutButton, &QPushButton::clicked, this, &CRomEditorDlg::showAbout);
    connect(ui->checkVersionButton, &QPushButton::clicked, this, &CRomEditorDlg::checkVersion);
    for (const auto &editor : kEditors)
        connect(editorButton(editor.kind), &QPushButton::clicked, this,
                [this, kind = editor.kind] { launchEditor(kind); });

    updateEditorButtons();
    updateImageActions();
    ui->exitButton->setFocus();
}

CRomEditorDlg::~CRomEditorDlg() = default;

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
    // Order matters: the user sees the failures in this order.
    const std::pair<const TableFile &, TextTable &> tables[] = {
        {kStandardTableFile, session_.textTables().standard},
        {kStandardDteTableFile, session_.textTables().standardDte},
        {kPrototypeTableFile, session_.textTables().prototype},
        {kPrototypeDteTableFile, session_.textTables().prototypeDte},
    };
    for (const auto &[file, table] : tables) {
        const auto path = dataFiles_.find(file.fileName);
        TextTable::LineIssues lineIssues;
        auto loaded = path ? TextTable::loadFromFile(utf8Of(*path), &lineIssues) : std::nullopt;
        if (loaded)
            table = std::move(*loaded);
        else
            services_.showMessage(this, QString::fromUtf8(file.failureMessage));
        if (!lineIssues.empty())
            services_.showMessage(this, fromUtf8(tableLineIssuesMessage(file.fileName, lineIssues)));
    }
    const auto palettePath = dataFiles_.find(kPaletteFileName);
    if (!palettePath || !session_.palette().loadFromFile(utf8Of(*palettePath)))
        services_.showMessage(this, QString::fromUtf8(kPaletteLoadFailedMessage));
}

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
    if (!loaded) {
        services_.showMessage(this, QString::fromUtf8(kOpenFailedMessage));
        return false;
    }
    session_.image() = std::move(*loaded);
    loadDefinitions(path);
    openedBytes_ = session_.image().bytes();
    session_.onDisk() = session_.image().bytes();
    saves_.historyWarningShown = false;
    showPictureFor(session_.image().sizeClass());
    ui->pathLabel->setText(path);
    ui->pathLabel->setToolTip(path);
    updateEditorButtons();
    updateImageActions();
    rememberRecentFile(path);
    return true;
}

void CRomEditorDlg::updateImageActions()
{
    createPatchAction_->setEnabled(session_.image().isLoaded());
    createBpsPatchAction_->setEnabled(session_.image().isLoaded());
    applyPatchAction_->setEnabled(session_.image().isLoaded());
    ui->checkVersionButton->setEnabled(session_.image().isLoaded());
    historyAction_->setEnabled(session_.image().isLoaded());
    testInEmulatorAction_->setEnabled(session_.image().isLoaded());
    findAction_->setEnabled(session_.image().isLoaded() && session_.image().holdsGameLayout());
    tileBrowserAction_->setEnabled(session_.image().isLoaded());
    tableEditorAction_->setEnabled(session_.image().isLoaded() && session_.image().holdsGameLayout()
                                   && session_.image().sizeClass() != SizeClass::Gba);
    if (findWindow_ && findWindow_->isVisible())
        findWindow_->refresh(session_.names());
    if (tileBrowser_ && tileBrowser_->isVisible())
        tileBrowser_->refresh();
    updateHistoryActions();
}

bool CRomEditorDlg::hasUnsavedBytes() const
{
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
    if (!hasUnsavedBytes())
        return true;
    const bool saved = saveWholeImage(editorContext(), this);
    updateImageActions();
    return saved;
}

bool CRomEditorDlg::maySetImageAside()
{
    if (!hasUnsavedBytes())
        return true;
    const QString name = QFileInfo(QString::fromStdString(session_.image().path())).fileName();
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
    const std::span<const std::uint8_t> file = session_.onDisk();
    const auto hex = [](std::uint32_t crc) { return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')); };
    ui->crcLabel->setText(QStringLiteral("CRC32 %1").arg(hex(crc32Of(file))));
    ui->crcLabel->setToolTip(QStringLiteral("CRC32 of the whole file: %1\nCRC32 without the 16-byte header: %2")
                                 .arg(hex(crc32Of(file)))
                                 .arg(hex(crc32WithoutHeader(file))));
}

void CRomEditorDlg::updateHistoryActions()
{
    showFileChecksums();
    HistoryStore store(session_.image().path());
    std::string error;
    const bool known = session_.image().isLoaded() && store.load(&error, false);
    undoAction_->setEnabled(known && store.head() > 0);
    redoAction_->setEnabled(known && store.head() < store.points().size());
    if (historyWindow_ && session_.image().isLoaded())
        historyWindow_->showHistoryOf(session_.image().path());
    updateSaveState();
}

bool CRomEditorDlg::mayDropUnsavedBytes(const QString &what)
{
    if (session_.image().bytes() == session_.onDisk())
        return true;
    return services_.askYesNo(this, QStringLiteral("The image in memory has changes that are not saved (an applied "
                                                   "patch or changed colours). Discard them and %1?")
                                        .arg(what));
}

void CRomEditorDlg::adoptWrittenImage(std::vector<std::uint8_t> bytes)
{
    session_.onDisk() = bytes;
    // The size may change with the save undone: the image is classified again, as on opening.
    session_.image() = RomImage(std::move(bytes), session_.image().path());
    showPictureFor(session_.image().sizeClass());
    updateEditorButtons();
    updateHistoryActions();
}

void CRomEditorDlg::undoLastSave()
{
    moveThroughHistory(false);
}

void CRomEditorDlg::redoSave()
{
    moveThroughHistory(true);
}

void CRomEditorDlg::moveThroughHistory(bool forward)
{
    if (!session_.image().isLoaded()
        || !mayDropUnsavedBytes(forward ? QStringLiteral("redo the save") : QStringLiteral("undo the last save")))
        return;
    auto report = forward ? talvek::redoSave(session_.image().path()) : talvek::undoLastSave(session_.image().path());
    if (report.outcome != SaveOutcome::Saved) {
        services_.showMessage(
            this, (forward ? QStringLiteral("Nothing was redone: %1.") : QStringLiteral("Nothing was undone: %1."))
                      .arg(fromUtf8(report.error)));
        updateHistoryActions();
        return;
    }
    adoptWrittenImage(std::move(report.written));
}

void CRomEditorDlg::showHistory()
{
    if (!session_.image().isLoaded())
        return;
    if (!historyWindow_) {
        historyWindow_ = new CHistoryDlg(session_, this);
        connect(historyWindow_, &CHistoryDlg::revertRequested, this, &CRomEditorDlg::revertToBeforeSave);
    }
    historyWindow_->showHistoryOf(session_.image().path());
    historyWindow_->show();
    historyWindow_->raise();
}

void CRomEditorDlg::revertToBeforeSave(int number)
{
    QWidget *parent = historyWindow_ && historyWindow_->isVisible() ? static_cast<QWidget *>(historyWindow_) : this;
    const QString name = QFileInfo(QString::fromStdString(session_.image().path())).fileName();
    if (!services_.askYesNo(parent, QStringLiteral("Revert %1 to its content before save %2?%3\n\nThe revert is saved "
                                                   "with a restore point of its own, so it can be undone.")
                                        .arg(name)
                                        .arg(number)
                                        .arg(laterSavesTakenBack(number))))
        return;
    if (!mayDropUnsavedBytes(QStringLiteral("revert")))
        return;
    const auto summarize = session_.recordHistory ? session_.restorePointSummarizer() : ChangeSummarizer();
    auto report = revertToBefore(session_.image().path(), static_cast<std::size_t>(number), false, summarize);
    if (report.outcome != SaveOutcome::Saved && report.changedOutside
        && services_.askYesNo(parent, QStringLiteral("%1.\n\nRevert anyway? The bytes of the saves are put back "
                                                     "and the other changes stay.")
                                          .arg(fromUtf8(report.error))))
        report = revertToBefore(session_.image().path(), static_cast<std::size_t>(number), true, summarize);
    if (report.outcome != SaveOutcome::Saved) {
        services_.showMessage(parent, QStringLiteral("Nothing was reverted: %1.").arg(fromUtf8(report.error)));
        updateHistoryActions();
        return;
    }
    adoptWrittenImage(std::move(report.written));
}

QString CRomEditorDlg::laterSavesTakenBack(int number) const
{
    HistoryStore store(session_.image().path());
    std::string error;
    if (!store.load(&error))
        return {};
    // The saves after it that are applied now go back too; an undone save is not in the file to take back.
    constexpr int kListed = 10;
    QStringList lines;
    const int last = static_cast<int>(store.head());
    for (int n = number + 1; n <= last && lines.size() < kListed; ++n)
        lines << QStringLiteral("%1  %2").arg(n).arg(
            fromUtf8(store.points()[static_cast<std::size_t>(n - 1)].point.summary));
    if (lines.isEmpty())
        return {};
    if (const int more = last - number - kListed; more > 0)
        lines << QStringLiteral("and %1 more").arg(more);
    return QStringLiteral("\n\nIt also takes back the later saves:\n") + lines.join(QLatin1Char('\n'));
}

void CRomEditorDlg::rememberRecentFile(const QString &path)
{
    QSettings settings;
    QStringList files = settings.value(QStringLiteral("recentFiles")).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    settings.setValue(QStringLiteral("recentFiles"), files);
    fillRecentFilesMenu();
}

void CRomEditorDlg::fillRecentFilesMenu()
{
    recentMenu_->clear();
    const QStringList files = QSettings().value(QStringLiteral("recentFiles")).toStringList();
    for (const QString &file : files)
        connect(recentMenu_->addAction(file), &QAction::triggered, this, [this, file] {
            if (maySetImageAside())
                loadRom(file);
        });
    recentMenu_->setEnabled(!files.isEmpty());
}

void CRomEditorDlg::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
}

void CRomEditorDlg::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    if (maySetImageAside())
        loadRom(urls.constFirst().toLocalFile());
}

void CRomEditorDlg::createPatch()
{
    writePatch(QStringLiteral("Create IPS patch"), QStringLiteral("IPS patches (*.ips)"), QStringLiteral("ips"),
               [this] { return ips::createPatch(openedBytes_, session_.image().bytes()); });
}

void CRomEditorDlg::createBpsPatch()
{
    writePatch(QStringLiteral("Create BPS patch"), QStringLiteral("BPS patches (*.bps)"), QStringLiteral("bps"),
               [this] { return bps::createPatch(openedBytes_, session_.image().bytes()); });
}

void CRomEditorDlg::writePatch(const QString &caption, const QString &filter, const QString &extension,
                               const std::function<std::vector<std::uint8_t>()> &makePatch)
{
    if (!session_.image().isLoaded())
        return;
    // game.ips beside game.nes is offered; a name typed without an extension gets the patch's own.
    const QFileInfo rom(QString::fromStdString(session_.image().path()));
    auto path = services_.chooseFileToSave(this, caption, filter,
                                           rom.dir().filePath(rom.completeBaseName() + QLatin1Char('.') + extension));
    if (!path)
        return;
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QLatin1Char('.') + extension;
    try {
        if (const auto saved = saveRomFile(path->toStdString(), makePatch()); !saved) {
            services_.showMessage(
                this, QStringLiteral("Unable to write the patch (%1).").arg(QString::fromStdString(saved.reason)));
            return;
        }
        services_.showMessage(this, QStringLiteral("The patch was written to %1.").arg(*path));
    } catch (const std::runtime_error &error) { // a change IPS cannot address
        services_.showMessage(this, QString::fromUtf8(error.what()));
    }
}

void CRomEditorDlg::applyPatch()
{
    if (!session_.image().isLoaded())
        return;
    const auto path = services_.chooseFileToOpen(this, QStringLiteral("Apply patch"),
                                                 QStringLiteral("Patches (*.ips *.bps);;All files (*)"));
    if (!path)
        return;
    const auto patch = readRomFile(path->toStdString());
    if (!patch) {
        services_.showMessage(this, QStringLiteral("Unable to read the patch."));
        return;
    }
    if (bps::looksLikeBps(patch->bytes())) {
        try {
            adoptPatchedImage(bps::applyPatch(session_.image().bytes(), patch->bytes()));
        } catch (const bps::PatchError &error) {
            services_.showMessage(this, QStringLiteral("The patch was not applied: %1.").arg(fromUtf8(error.what())));
        }
        return;
    }
    try {
        adoptPatchedImage(ips::applyPatch(session_.image().bytes(), patch->bytes()).bytes);
    } catch (const ips::PatchError &error) {
        services_.showMessage(this, QString::fromUtf8(error.what()));
    }
}

void CRomEditorDlg::adoptPatchedImage(std::vector<std::uint8_t> applied)
{
    // What differs afterwards, not what the patch wrote: a patch may write bytes that were already so.
    const auto differing = differingBytes(session_.image().bytes(), applied);
    // The patch may change the size: the image is classified again, as on opening.
    session_.image() = RomImage(std::move(applied), session_.image().path());
    showPictureFor(session_.image().sizeClass());
    updateEditorButtons();
    updateImageActions();
    services_.showMessage(this, differing == 0
                                    ? QStringLiteral("The patch changed nothing: the image already holds its bytes.")
                                    : QStringLiteral("The patch changed %1 %2. File > Save (Ctrl+S) writes them to the "
                                                     "ROM.")
                                          .arg(differing)
                                          .arg(differing == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")));
}

void CRomEditorDlg::showPictureFor(SizeClass sizeClass)
{
    ui->pictureFf2Label->setVisible(sizeClass == SizeClass::Ff2 || sizeClass == SizeClass::Combo);
    ui->pictureGbaLabel->setVisible(sizeClass == SizeClass::Gba);
    ui->pictureUnknownLabel->setVisible(sizeClass == SizeClass::Unknown);
}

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

void CRomEditorDlg::showFind()
{
    if (!session_.image().isLoaded())
        return;
    if (!findWindow_) {
        findWindow_ = new CFindDlg(session_.image(), this);
        connect(findWindow_, &CFindDlg::placeChosen, this, [this](const Place &place) {
            openPlace(place);
            // Back to the results, with the names as the editor left them.
            if (session_.image().isLoaded())
                showFind();
        });
    }
    findWindow_->refresh(session_.names());
    findWindow_->show();
    findWindow_->raise();
    findWindow_->activateWindow();
    findWindow_->searchEdit()->setFocus();
    findWindow_->searchEdit()->selectAll();
}

void CRomEditorDlg::showTileBrowser()
{
    if (!session_.image().isLoaded())
        return;
    if (!tileBrowser_) {
        tileBrowser_ = new CTileBrowser(editorContext(), this);
        connect(tileBrowser_, &CTileBrowser::imageSaved, this, [this] {
            updateImageActions();
            updateSaveState();
        });
    }
    tileBrowser_->refresh();
    tileBrowser_->show();
    tileBrowser_->raise();
    tileBrowser_->activateWindow();
}

void CRomEditorDlg::loadDefinitions(const QString &romPath)
{
    const tables::LoadedTables loaded =
        tables::loadTables({dataFiles_.directories(), tables::userDefinitionFolder(), romPath.toStdString()},
                           reservedForHandWrittenKinds());
    session_.useDefinitions(loaded.set);
    if (!loaded.errors.empty()) {
        QStringList lines{QStringLiteral("Some table definitions cannot be used; the other tables work as usual.")};
        for (const std::string &error : loaded.errors)
            lines << fromUtf8(error);
        services_.showMessage(this, lines.join(QStringLiteral("\n\n")));
    }
}

void CRomEditorDlg::showTableEditor(const std::string &key, int record)
{
    if (!tableEditorAction_->isEnabled())
        return;
    const auto definitions = session_.sharedDefinitions();
    CTableEditor editor(editorContext(), definitions, this);
    const auto all = definitions->tables();
    for (std::size_t t = 0; t < all.size(); ++t)
        if (all[t]->key == key) {
            editor.selectTable(static_cast<int>(t));
            editor.selectRecord(record);
        }
    services_.runDialog(editor);
    updateImageActions();
    updateSaveState();
}

bool CRomEditorDlg::chooseEmulator()
{
    CEmulatorDlg dialog(services_, QSettings().value(QStringLiteral("emulatorCommand")).toString(), this);
    if (services_.runDialog(dialog) != QDialog::Accepted)
        return false;
    QSettings().setValue(QStringLiteral("emulatorCommand"), dialog.command());
    return true;
}

void CRomEditorDlg::testInEmulator()
{
    if (!session_.image().isLoaded())
        return;
    if (QSettings().value(QStringLiteral("emulatorCommand")).toString().trimmed().isEmpty() && !chooseEmulator())
        return;
    if (emulator_ && emulator_->state() != QProcess::NotRunning
        && !services_.askYesNo(this, QStringLiteral("The emulator is still running. Start another one?")))
        return;
    const std::string command = QSettings().value(QStringLiteral("emulatorCommand")).toString().toStdString();

    // A fixed folder per user, so copies do not pile up; the ROM's own name, so the emulator shows it.
    const QString folder = QDir::temp().filePath(QStringLiteral("talvek-emulator"));
    QDir().mkpath(folder);
    emulatorCopyPath_ = QDir(folder).filePath(QFileInfo(QString::fromStdString(session_.image().path())).fileName());
    if (const auto saved = saveRomFile(emulatorCopyPath_.toStdString(), session_.image().bytes()); !saved) {
        services_.showMessage(this, QStringLiteral("Unable to write the copy for the emulator: %1 (%2)")
                                        .arg(emulatorCopyPath_, QString::fromStdString(saved.reason)));
        return;
    }
    EmulatorCommandError error;
    const auto launch = parseEmulatorCommand(command, emulatorCopyPath_.toStdString(), &error);
    if (!launch) {
        services_.showMessage(this, QStringLiteral("Cannot start the emulator: %1.").arg(fromUtf8(error.message)));
        return;
    }
    auto *process = new QProcess(this);
    process->setProgram(fromUtf8(launch->program));
    QStringList arguments;
    for (const std::string &argument : launch->arguments)
        arguments << fromUtf8(argument);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice()); // an unread pipe would stop a talkative emulator
    auto errors = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        *errors += process->readAllStandardError();
        if (errors->size() > 2000)
            *errors = errors->right(2000); // the last lines say why it ended
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError failure) {
        if (failure != QProcess::FailedToStart)
            return;
        services_.showMessage(this,
                              QStringLiteral("The emulator \"%1\" could not be started: %2\n\nChoose another one in "
                                             "File > Emulator...")
                                  .arg(process->program(), process->errorString()));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [this, process, errors](int exitCode, QProcess::ExitStatus status) {
        // On a crash exit the code is the signal: one the user sent (closing a terminal, kill) is no failure.
        const bool crashed = status == QProcess::CrashExit && !endedByUser(exitCode);
        if (crashed || (status == QProcess::NormalExit && exitCode != 0))
            services_.showMessage(
                this, QStringLiteral("The emulator ended with %1.\n%2")
                          .arg(crashed ? QStringLiteral("a crash") : QStringLiteral("exit code %1").arg(exitCode),
                               QString::fromLocal8Bit(errors->trimmed())));
        process->deleteLater();
    });
    emulator_ = process;
    process->start();
}

void CRomEditorDlg::openPlace(const Place &place)
{
    if (session_.definitions().table(place.kind))
        showTableEditor(place.kind, place.index);
    else if (const auto target = editorTargetOf(place))
        launchEditor(target->kind, target);
}

void CRomEditorDlg::launchEditor(EditorKind kind, std::optional<EditorTarget> target)
{
    // A "Where used" row closes its editor and names the next place: the loop opens it.
    for (;;) {
        if (const auto refusal = editorRefusal(kind, session_.image())) {
            services_.showMessage(this, fromUtf8(*refusal));
            return;
        }
        navigation_.next.reset();
        runEditor(kind, target);
        if (!navigation_.next)
            return;
        const Place next = *std::exchange(navigation_.next, std::nullopt);
        if (session_.definitions().table(next.kind)) {
            showTableEditor(next.kind, next.index);
            return;
        }
        target = editorTargetOf(next);
        if (!target)
            return;
        kind = target->kind;
    }
}

void CRomEditorDlg::runEditor(EditorKind kind, const std::optional<EditorTarget> &target)
{
    const EditorContext context = editorContext();
    std::unique_ptr<QDialog> editor;
    switch (kind) {
    case EditorKind::Armor: editor = std::make_unique<CArmor>(context, this); break;
    case EditorKind::Character: editor = std::make_unique<CCharacter>(context, this); break;
    case EditorKind::Font: editor = std::make_unique<CFontDlg>(context, this); break;
    case EditorKind::Text: editor = std::make_unique<CText>(context, this); break;
    case EditorKind::Weapon: editor = std::make_unique<CWeapon>(context, this); break;
    case EditorKind::Spells: editor = std::make_unique<CSpell>(context, this); break;
    case EditorKind::Monster: editor = std::make_unique<CMonster>(context, this); break;
    case EditorKind::Shop: editor = std::make_unique<CShop>(context, this); break;
    case EditorKind::Formation: editor = std::make_unique<CFormation>(context, this); break;
    }
    if (auto *selectable = dynamic_cast<OpensAtRecord *>(editor.get()); selectable && target)
        selectable->openAt(*target);
    services_.runDialog(*editor);
    updateHistoryActions();
}

EditorContext CRomEditorDlg::editorContext()
{
    return {session_, services_, saves_, navigation_};
}

void CRomEditorDlg::checkVersion()
{
    if (const auto message = identifyRelease(session_.image()))
        services_.showMessage(this, fromUtf8(message->text), fromUtf8(message->caption));
}

void CRomEditorDlg::showAbout()
{
    CAbout about(session_.image().size(), this);
    services_.runDialog(about);
}

void CRomEditorDlg::exitProgram()
{
    if (!maySetImageAside())
        return;
    session_.image().release();
    QDialog::reject();
}

} // namespace talvek
