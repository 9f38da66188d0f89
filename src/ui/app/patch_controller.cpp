/*
 * Carries out the four patch actions on the session's image: IPS and BPS patches are made from the
 * bytes held at opening to the bytes now, a chosen patch file is applied to the image in memory,
 * and several patch files are checked against it. imageOpened has to run after each open, since
 * openedBytes_ is the base both create actions diff against and stays empty until it runs. Each
 * action returns at once when no image is loaded. The errors it catches become messages through
 * UiServices. A successful apply replaces the image and emits imageReplaced, and writing the ROM
 * is left to a later save.
 */
#include "ui/app/patch_controller.h"

#include <span>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/patch/patch_check.h"
#include "core/rom/rom_file.h"
#include "core/session/session.h"
#include "ui/common/named_action.h"
#include "ui/common/ui_services.h"

namespace talvek {
namespace {

// How many bytes differ between two images, the extra bytes of a longer one included.
std::int64_t differingBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    // Only the shared prefix is compared byte by byte, and the tail of the longer image counts in
    // full: a 10-byte and a 12-byte image differing at two of the first 10 bytes give 2 + 2 = 4.
    const std::size_t common = std::min(a.size(), b.size());
    std::int64_t count = static_cast<std::int64_t>(std::max(a.size(), b.size()) - common);
    for (std::size_t i = 0; i < common; ++i)
        count += a[i] != b[i];
    return count;
}

} // namespace

// The controller takes the window as its Qt parent and is deleted with it.
PatchController::PatchController(Session &session, UiServices &services, QWidget *window)
    : QObject(window), session_(session), services_(services), window_(window),
      createPatchAction_(namedAction(this, QStringLiteral("Create IPS patch..."), QStringLiteral("createPatchAction"))),
      createBpsPatchAction_(
          namedAction(this, QStringLiteral("Create BPS patch..."), QStringLiteral("createBpsPatchAction"))),
      applyPatchAction_(namedAction(this, QStringLiteral("Apply patch..."), QStringLiteral("applyPatchAction"))),
      checkPatchesAction_(namedAction(this, QStringLiteral("Check patches..."), QStringLiteral("checkPatchesAction")))
{
    connect(checkPatchesAction_, &QAction::triggered, this, &PatchController::checkPatches);
    connect(createPatchAction_, &QAction::triggered, this, &PatchController::createPatch);
    connect(createBpsPatchAction_, &QAction::triggered, this, &PatchController::createBpsPatch);
    connect(applyPatchAction_, &QAction::triggered, this, &PatchController::applyPatch);
}

void PatchController::imageOpened()
{
    // The bytes are kept in a vector of the controller's own, so later edits to the image leave
    // this base as it was and a patch covers every change since opening, saved or not.
    openedBytes_ = session_.image().bytes();
}

void PatchController::updateActions()
{
    // All four actions depend only on whether an image is loaded.
    for (QAction *action : {createPatchAction_, createBpsPatchAction_, applyPatchAction_, checkPatchesAction_})
        action->setEnabled(session_.image().isLoaded());
}

void PatchController::createPatch()
{
    // The lambda runs only after a path has been chosen, so a cancelled dialog never builds the
    // patch.
    writePatch(QStringLiteral("Create IPS patch"), QStringLiteral("IPS patches (*.ips)"), QStringLiteral("ips"),
               [this] { return ips::createPatch(openedBytes_, session_.image().bytes()); });
}

void PatchController::createBpsPatch()
{
    writePatch(QStringLiteral("Create BPS patch"), QStringLiteral("BPS patches (*.bps)"), QStringLiteral("bps"),
               [this] { return bps::createPatch(openedBytes_, session_.image().bytes()); });
}

void PatchController::writePatch(const QString &caption, const QString &filter, const QString &extension,
                                 const std::function<std::vector<std::uint8_t>()> &makePatch)
{
    if (!session_.image().isLoaded())
        return;
    // game.ips beside game.nes is offered; a name typed without an extension gets the patch's own.
    const QFileInfo rom(QString::fromStdString(session_.image().path()));
    // The suggestion sits beside the ROM: /games/x.nes gives /games/x.ips, and completeBaseName
    // keeps everything before the last dot, so a.b.nes gives a.b.ips.
    auto path = services_.chooseFileToSave(window_, caption, filter,
                                           rom.dir().filePath(rom.completeBaseName() + QLatin1Char('.') + extension));
    if (!path)
        return;
    // A typed "hack" becomes "hack.ips", while "hack.txt" already has a suffix and stays as typed.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QLatin1Char('.') + extension;
    try {
        // The patch is built inside the try, so an exception from makePatch is caught below just
        // like a failed write.
        if (const auto saved = saveRomFile(path->toStdString(), makePatch()); !saved) {
            services_.showMessage(
                window_, QStringLiteral("Unable to write the patch (%1).").arg(QString::fromStdString(saved.reason)));
            return;
        }
        services_.showMessage(window_, QStringLiteral("The patch was written to %1.").arg(*path));
    } catch (const std::runtime_error &error) { // a change IPS cannot address
        services_.showMessage(window_, QString::fromUtf8(error.what()));
    }
}

void PatchController::applyPatch()
{
    if (!session_.image().isLoaded())
        return;
    const auto path = services_.chooseFileToOpen(window_, QStringLiteral("Apply patch"),
                                                 QStringLiteral("Patches (*.ips *.bps);;All files (*)"));
    if (!path)
        return;
    const auto patch = readRomFile(path->toStdString());
    if (!patch) {
        services_.showMessage(window_, QStringLiteral("Unable to read the patch."));
        return;
    }
    // The BPS header is tested first, and any other file, whatever it holds, goes to the IPS path.
    if (bps::looksLikeBps(patch->bytes())) {
        try {
            adoptPatchedImage(bps::applyPatch(session_.image().bytes(), patch->bytes()));
        } catch (const bps::PatchError &error) {
            services_.showMessage(
                window_, QStringLiteral("The patch was not applied: %1.").arg(QString::fromUtf8(error.what())));
        }
        return;
    }
    try {
        // The IPS result carries more than the patched bytes, and only its bytes member is
        // adopted.
        adoptPatchedImage(ips::applyPatch(session_.image().bytes(), patch->bytes()).bytes);
    } catch (const ips::PatchError &error) {
        services_.showMessage(window_, QString::fromUtf8(error.what()));
    }
}

// All files are read before anything is checked, and a single unreadable file stops the whole
// check with no report.
void PatchController::checkPatches()
{
    if (!session_.image().isLoaded())
        return;
    const QStringList paths = services_.chooseFilesToOpen(window_, QStringLiteral("Check patches"),
                                                          QStringLiteral("Patches (*.ips *.bps);;All files (*)"));
    if (paths.isEmpty())
        return;
    std::vector<NamedPatch> patches;
    for (const QString &path : paths) {
        const auto patch = readRomFile(path.toStdString());
        if (!patch) {
            services_.showMessage(window_, QStringLiteral("Unable to read the patch %1.").arg(path));
            return;
        }
        // Each patch is labelled by its file name without the directory, as the report lines name
        // it.
        patches.push_back({QFileInfo(path).fileName().toStdString(), patch->bytes()});
    }
    const RomImage &image = session_.image();
    PatchCheckReport report;
    try {
        const TextTable none;
        // Text table names are looked up only for an image that holds the game layout, and any
        // other image is checked with an empty table.
        report = talvek::checkPatches(
            image, patches, image.holdsGameLayout() ? session_.textTables().namesFor(image) : none, session_.catalog());
    } catch (const PatchCheckError &error) {
        services_.showMessage(window_,
                              QStringLiteral("The patches were not checked: %1.").arg(QString::fromUtf8(error.what())));
        return;
    }

    // The dialog lives on the stack, and its widgets are its children, so they are freed with it
    // when runDialog returns.
    QDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("checkPatchesDialog"));
    dialog.setWindowTitle(QStringLiteral("Check patches"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *verdict = new QLabel(report.collides ? QStringLiteral("Some of these patches change the same place to "
                                                                "different values (the \"collision\" lines).")
                                               : QStringLiteral("No two of these patches change a place to different "
                                                                "values."),
                               &dialog);
    verdict->setObjectName(QStringLiteral("verdictLabel"));
    layout->addWidget(verdict);
    auto *lines = new QPlainTextEdit(&dialog);
    lines->setObjectName(QStringLiteral("reportText"));
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList text;
    for (const std::string &line : report.lines)
        text << QString::fromStdString(line);
    // An empty report still shows a line, so the window never opens blank.
    lines->setPlainText(text.isEmpty() ? QStringLiteral("(the patches change nothing)") : text.join(QLatin1Char('\n')));
    lines->setMinimumSize(720, 360);
    layout->addWidget(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role, so clicking it emits rejected and closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    services_.runDialog(dialog);
}

// The differing count has to be taken before the assignment below, because afterwards the old
// bytes are gone from the session's image.
void PatchController::adoptPatchedImage(std::vector<std::uint8_t> applied)
{
    // What differs afterwards, not what the patch wrote: a patch may write bytes that were already so.
    const auto differing = differingBytes(session_.image().bytes(), applied);
    // The patch may change the size: the image is classified again, as on opening.
    session_.image() = RomImage(std::move(applied), session_.image().path());
    // The signal goes out before the message, so slots connected directly update the views before
    // the box appears.
    emit imageReplaced();
    // The count picks the wording: 0 says nothing changed, 1 gives "changed 1 byte", 5 gives
    // "changed 5 bytes".
    services_.showMessage(window_,
                          differing == 0
                              ? QStringLiteral("The patch changed nothing: the image already holds its bytes.")
                              : QStringLiteral("The patch changed %1 %2. File > Save (Ctrl+S) writes them to the ROM.")
                                    .arg(differing)
                                    .arg(differing == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")));
}

} // namespace talvek
