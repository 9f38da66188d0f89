/*
 * Exports a tile run to PNG and imports one back, using the services' dialogs and messages. Export
 * suggests a name beside the ROM, for a ROM game.nes and what "font" it is game-font.png, and
 * reports a write failure or a runtime_error as a message. Import reads the chosen file, matches
 * it to the request with importTilesPng, stops on an error or when no tile changes, asks before
 * writing, then applies the tiles and saves the whole image.
 */
#include "ui/graphics/tile_png_transfer.h"

#include <QDir>
#include <QFileInfo>

#include "core/rom/rom_file.h"
#include "ui/common/editor_context.h"
#include "ui/common/ui_services.h"

namespace talvek {

void exportTilesToPng(const EditorContext &context, QWidget *parent, const TileRun &run, const TileColors &colors,
                      const QString &what)
{
    const QFileInfo rom(QString::fromStdString(context.image.path()));
    auto path = context.services.chooseFileToSave(
        parent, QStringLiteral("Export PNG"), QString::fromLatin1(kPngFilter),
        rom.dir().filePath(rom.completeBaseName() + QLatin1Char('-') + what + QStringLiteral(".png")));
    if (!path)
        return;
    // A name typed without a suffix, "tiles", becomes "tiles.png"; any other suffix is kept.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QStringLiteral(".png");
    try {
        if (const auto saved = saveRomFile(path->toStdString(), exportTilesPng(context.image, run, colors)); !saved)
            context.services.showMessage(
                parent, QStringLiteral("Unable to write %1 (%2).").arg(*path, QString::fromStdString(saved.reason)));
    } catch (const std::runtime_error &error) {
        context.services.showMessage(parent, QString::fromUtf8(error.what()));
    }
}

TileImportRequest exactRunRequest(const TileRun &run, const TileColors &colors)
{
    // The import covers exactly the run shown, with its columns and colours.
    return {run.offset, run.count, run.columns, colors};
}

bool importTilesFromPng(const EditorContext &context, QWidget *parent, const TileImportRequest &request)
{
    const auto path =
        context.services.chooseFileToOpen(parent, QStringLiteral("Import PNG"), QString::fromLatin1(kPngFilter));
    if (!path)
        return false;
    const auto file = readRomFile(path->toStdString());
    if (!file) {
        context.services.showMessage(parent, QStringLiteral("Unable to read %1.").arg(*path));
        return false;
    }
    TileImport import;
    // A TileImportError becomes a message and nothing is written.
    try {
        import = importTilesPng(context.image, file->bytes(), request);
    } catch (const TileImportError &error) {
        context.services.showMessage(
            parent, QStringLiteral("The picture was not imported: %1.").arg(QString::fromUtf8(error.what())));
        return false;
    }
    // When nothing changes, no question is asked and the image stays untouched.
    if (import.changedTiles == 0) {
        context.services.showMessage(parent, QStringLiteral("The picture changes no tile: nothing to write."));
        return false;
    }
    if (!context.services.askYesNo(parent,
                                   QStringLiteral("The picture changes %1 of the %2 tiles. Write them to the ROM?")
                                       .arg(import.changedTiles)
                                       .arg(import.run.count)))
        return false;
    // The image is written only after the user says yes.
    applyTileImport(context.image, import);
    saveWholeImage(context, parent);
    return true;
}

} // namespace talvek
