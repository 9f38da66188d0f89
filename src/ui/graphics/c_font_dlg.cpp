#include "ui/graphics/c_font_dlg.h"

#include <QComboBox>

#include "core/graphics/viewer_pictures.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/tile_png_transfer.h"
#include "ui_c_font_dlg.h"

namespace talvek {

CFontDlg::CFontDlg(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CFontDlg>()), context_(context)
{
    ui->setupUi(this);
    const RomImage &image = context_.image;
    ui->pictureView->setSource(&context_.palette, [&image] { return fontPicture(image); });
    ui->pictureView->setZoom(1);
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        ui->pictureView->setZoom(index + 1);
        adjustSize();
    });
    connect(
        ui->pictureView, &TileCanvasView::pictureFailed, this,
        [this] { context_.services.showMessage(this, QString::fromUtf8(kPictureFailedMessage)); },
        Qt::QueuedConnection);
    connect(ui->saveButton, &QPushButton::clicked, this,
            [this] { context_.services.showMessage(this, QString::fromUtf8(kViewerSaveMessage)); });
    connect(ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The PNG holds the tiles in the colours on screen.
    const auto colors = [this] { return nesTileColors(context_.palette, fontPicture(context_.image).colorSlots); };
    connect(ui->exportPngButton, &QPushButton::clicked, this, [this, colors] {
        exportTilesToPng(context_, this, fontRun(context_.image), colors(), QStringLiteral("font"));
    });
    connect(ui->importPngButton, &QPushButton::clicked, this, [this, colors] {
        if (importTilesFromPng(context_, this, exactRunRequest(fontRun(context_.image), colors())))
            ui->pictureView->update();
    });
    addSaveShortcut(this, ui->saveButton, nullptr);
}

CFontDlg::~CFontDlg() = default;

} // namespace talvek
