/*
 * Edits the font tiles through a TileDrawing whose pixel reader maps a picture pixel into the
 * font's tile run, shown in a zoomable picture view. Strokes stay in the drawing until Save. Exit
 * asks through finish before closing. An import resets the drawing, since the import has already
 * saved the image.
 */
#include "ui/graphics/c_font_dlg.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "core/graphics/tile_canvas.h"
#include "core/graphics/tile_pixels.h"
#include "core/graphics/viewer_pictures.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/tile_png_transfer.h"
#include "ui_c_font_dlg.h"

namespace talvek {

CFontDlg::CFontDlg(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CFontDlg>()), context_(context)
{
    // The run is computed once and copied into the reader, so every later pixel read uses this
    // run.
    const TileRun run = fontRun(context.image);
    drawing_ = new TileDrawing(
        context_, [run](const RomImage &image, QPoint pixel) { return pixelOfRun(image, run, pixel.x(), pixel.y()); },
        this);
    ui->setupUi(this);
    // The picture is built from the drawing, not the image, so unsaved strokes show.
    ui->pictureView->setSource(&context_.palette, [this] { return fontPicture(drawing_->drawing()); });
    ui->pictureView->setZoom(1);
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Combo index 0 is 1x; the dialog resizes to the new picture size.
        ui->pictureView->setZoom(index + 1);
        adjustSize();
    });
    // Queued, so the message is shown from the event loop rather than inside the view call that
    // failed.
    connect(
        ui->pictureView, &TileCanvasView::pictureFailed, this,
        [this] { context_.services.showMessage(this, QString::fromUtf8(kPictureFailedMessage)); },
        Qt::QueuedConnection);

    // The PNG and the pencil use the colours on screen.
    const auto screenColors = [this] {
        // The colours come from the font's colour slots as the image holds them at each call.
        return nesTileColors(context_.palette, fontPicture(context_.image).colorSlots);
    };
    drawing_->setColors(screenColors());
    ui->fontLayout->insertLayout(1, drawing_->controls());
    // Relies on the drawing controls holding a child named "redoButton"; zoom follows it in tab
    // order.
    setTabOrder(findChild<QWidget *>(QStringLiteral("redoButton")), ui->zoomCombo);
    drawing_->attach(ui->pictureView);

    connect(ui->saveButton, &QPushButton::clicked, this, [this] { (void)drawing_->save(this); });
    connect(ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->exportPngButton, &QPushButton::clicked, this, [this, screenColors] {
        exportTilesToPng(context_, this, fontRun(context_.image), screenColors(), QStringLiteral("font"));
    });
    connect(ui->importPngButton, &QPushButton::clicked, this, [this, screenColors] {
        if (importTilesFromPng(context_, this, exactRunRequest(fontRun(context_.image), screenColors())))
            drawing_->reset(); // the import saved the image: strokes before it are gone
    });
    addSaveShortcut(this, ui->saveButton, nullptr);
}

QUndoStack *CFontDlg::undoStack() const
{
    return drawing_->undoStack();
}

bool CFontDlg::hasUnsavedDrawing() const
{
    return drawing_->hasUnsavedStrokes();
}

void CFontDlg::reject()
{
    // When finish returns false (the user cancelled), the dialog stays open.
    if (drawing_->finish(this, QStringLiteral("Save changes to the font?")))
        QDialog::reject();
}

CFontDlg::~CFontDlg() = default;

} // namespace talvek
