/*
 * Edits a tile block handed over by the caller. The block's size is clamped, the TileDrawing reads
 * pixels through pixelOfBlock, and the picture is rebuilt from the drawing with colour slots read
 * once at open. Save goes through the drawing, and Exit asks through finish. PNG export and import
 * are enabled only when the block's rows lie back to back in memory, so the block can be described
 * as one TileRun.
 */
#include "ui/graphics/c_graphic.h"

#include <QComboBox>

#include "core/graphics/tile_pixels.h"
#include "core/graphics/viewer_pictures.h"
#include "ui/common/editor_context.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/tile_png_transfer.h"
#include "ui_c_graphic.h"

namespace talvek {

CGraphic::CGraphic(const EditorContext &context, TileBlock block, int callerKind, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CGraphic>()), context_(context),
      colorSlots_(blockPictureSlots(context.image)) // read once, when the viewer opens
{
    // More than 16 x 16 tiles would not fit the 128 x 128 picture.
    block.columns = std::clamp(block.columns, 0, 16);
    // Negative sizes become 0; the drawing, the picture and the PNG run below all use the clamped
    // block.
    block.rows = std::clamp(block.rows, 0, 16);
    drawing_ = new TileDrawing(
        context_,
        [block](const RomImage &image, QPoint pixel) { return pixelOfBlock(image, block, pixel.x(), pixel.y()); },
        this);
    ui->setupUi(this);
    ui->pictureGroup->setTitle(captionForCaller(callerKind));
    ui->pictureView->setSource(&context_.palette,
                               [block, this] { return blockPicture(drawing_->drawing(), block, colorSlots_); });
    drawing_->setColors(nesTileColors(context_.palette, colorSlots_));
    ui->graphicLayout->insertLayout(1, drawing_->controls());
    setTabOrder(findChild<QWidget *>(QStringLiteral("redoButton")), ui->zoomCombo);
    drawing_->attach(ui->pictureView);
    ui->pictureView->setZoom(1);
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        ui->pictureView->setZoom(index + 1);
        adjustSize();
    });
    connect(
        ui->pictureView, &TileCanvasView::pictureFailed, this,
        [this] { context_.services.showMessage(this, QString::fromUtf8(kPictureFailedMessage)); },
        Qt::QueuedConnection);
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { (void)drawing_->save(this); });
    connect(ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The block as a run: its rows lie one after another when they are 16 bytes a tile apart.
    const TileRun run{block.start, block.columns * block.rows, std::max(block.columns, 1)};
    // With 16-byte tiles, a 4-column block runs only if its stride is 64. In that case a 4 x 2
    // block becomes the run {start, 8 tiles, 4 wide}. max(columns, 1) keeps the width above 0 even
    // for an empty block, whose buttons are disabled anyway.
    const bool runnable = block.columns > 0 && block.rows > 0 && block.stride == kTileBytes * block.columns;
    ui->exportPngButton->setEnabled(runnable);
    ui->importPngButton->setEnabled(runnable);
    connect(ui->exportPngButton, &QPushButton::clicked, this, [this, run] {
        exportTilesToPng(context_, this, run, nesTileColors(context_.palette, colorSlots_), QStringLiteral("sprite"));
    });
    connect(ui->importPngButton, &QPushButton::clicked, this, [this, run] {
        // exactRunRequest asks the PNG to fill exactly this run in the viewer's colours.
        if (importTilesFromPng(context_, this, exactRunRequest(run, nesTileColors(context_.palette, colorSlots_))))
            drawing_->reset(); // the import saved the image: strokes before it are gone
    });
    addSaveShortcut(this, ui->saveButton, nullptr);
}

CGraphic::~CGraphic() = default;

QUndoStack *CGraphic::undoStack() const
{
    return drawing_->undoStack();
}

void CGraphic::reject()
{
    if (drawing_->finish(this, QStringLiteral("Save changes to the graphics?")))
        QDialog::reject();
}

QString CGraphic::captionForCaller(int callerKind)
{
    // Any kind outside 0 to 3 gives an empty caption.
    switch (callerKind) {
    case 0: return QStringLiteral("Sprite");
    case 1: return QStringLiteral("Monster Editor");
    case 2: return QStringLiteral("Spells Editor");
    case 3: return QStringLiteral("Weapons Editor");
    default: return {};
    }
}

} // namespace talvek
