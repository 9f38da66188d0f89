#include "ui/graphics/c_font_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUndoStack>

#include <algorithm>
#include <utility>

#include "core/graphics/tile_canvas.h"
#include "core/graphics/tile_pixels.h"
#include "core/graphics/viewer_pictures.h"
#include "ui/common/done_command.h"
#include "ui/common/save_shortcut.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/tile_png_transfer.h"
#include "ui_c_font_dlg.h"

namespace talvek {

CFontDlg::CFontDlg(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CFontDlg>()), context_(context), drawing_(context.image),
      run_(fontRun(context.image)), colorCombo_(new QComboBox(this)), toolCombo_(new QComboBox(this)),
      undoStack_(new QUndoStack(this))
{
    ui->setupUi(this);
    ui->pictureView->setSource(&context_.palette, [this] { return fontPicture(drawing_); });
    ui->pictureView->setZoom(1);
    connect(ui->zoomCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        ui->pictureView->setZoom(index + 1);
        adjustSize();
    });
    connect(
        ui->pictureView, &TileCanvasView::pictureFailed, this,
        [this] { context_.services.showMessage(this, QString::fromUtf8(kPictureFailedMessage)); },
        Qt::QueuedConnection);

    // Drawing: a colour of the four on screen, the pencil or the fill, undo and redo.
    colorCombo_->setObjectName(QStringLiteral("colorCombo"));
    toolCombo_->setObjectName(QStringLiteral("toolCombo"));
    const auto colors = nesTileColors(context_.palette, fontPicture(context_.image).colorSlots);
    for (int value = 0; value < 4; ++value) {
        QPixmap swatch(16, 16);
        const RgbColor c = colors[static_cast<std::size_t>(value)];
        swatch.fill(QColor(c.red, c.green, c.blue));
        colorCombo_->addItem(QIcon(swatch), QStringLiteral("Colour %1").arg(value));
    }
    colorCombo_->setCurrentIndex(3);
    toolCombo_->addItems({QStringLiteral("Pencil"), QStringLiteral("Fill")});
    auto *undoButton = new QPushButton(QStringLiteral("Undo"), this);
    auto *redoButton = new QPushButton(QStringLiteral("Redo"), this);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    redoButton->setObjectName(QStringLiteral("redoButton"));
    undoButton->setShortcut(QKeySequence::Undo);
    redoButton->setShortcut(QKeySequence::Redo);
    undoButton->setAutoDefault(false);
    redoButton->setAutoDefault(false);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    connect(undoButton, &QPushButton::clicked, undoStack_, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, undoStack_, &QUndoStack::redo);
    connect(undoStack_, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redoButton, &QPushButton::setEnabled);
    auto *drawing = new QHBoxLayout;
    drawing->addWidget(toolCombo_);
    drawing->addWidget(colorCombo_);
    drawing->addWidget(undoButton);
    drawing->addWidget(redoButton);
    drawing->addStretch(1);
    ui->fontLayout->insertLayout(1, drawing);
    // Tab reads the rows as the eye does: the drawing row, then the zoom row.
    setTabOrder(toolCombo_, colorCombo_);
    setTabOrder(colorCombo_, undoButton);
    setTabOrder(undoButton, redoButton);
    setTabOrder(redoButton, ui->zoomCombo);
    connect(ui->pictureView, &TileCanvasView::pixelPressed, this, &CFontDlg::pressed);
    connect(ui->pictureView, &TileCanvasView::pixelDragged, this, &CFontDlg::dragged);
    connect(ui->pictureView, &TileCanvasView::released, this, &CFontDlg::released);

    connect(ui->saveButton, &QPushButton::clicked, this, [this] { (void)save(); });
    connect(ui->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The PNG holds the tiles in the colours on screen.
    const auto screenColors = [this] {
        return nesTileColors(context_.palette, fontPicture(context_.image).colorSlots);
    };
    connect(ui->exportPngButton, &QPushButton::clicked, this, [this, screenColors] {
        exportTilesToPng(context_, this, fontRun(context_.image), screenColors(), QStringLiteral("font"));
    });
    connect(ui->importPngButton, &QPushButton::clicked, this, [this, screenColors] {
        if (importTilesFromPng(context_, this, exactRunRequest(fontRun(context_.image), screenColors()))) {
            drawing_ = context_.image; // the import saved the image: strokes before it are gone
            undoStack_->clear();
            ui->pictureView->update();
        }
    });
    addSaveShortcut(this, ui->saveButton, nullptr);
}

std::vector<std::uint8_t> CFontDlg::tiles(const RomImage &image) const
{
    const auto first = image.bytes().begin() + run_.offset;
    return {first, first + std::int64_t{kTileBytes} * run_.count};
}

void CFontDlg::putTiles(const std::vector<std::uint8_t> &bytes)
{
    std::ranges::copy(bytes, drawing_.bytes().begin() + run_.offset);
    ui->pictureView->update();
}

bool CFontDlg::hasUnsavedDrawing() const
{
    return tiles(drawing_) != tiles(context_.image);
}

void CFontDlg::pressed(QPoint pixel, Qt::MouseButton button)
{
    const auto at = pixelOfRun(drawing_, run_, pixel.x(), pixel.y());
    if (!at)
        return;
    if (button == Qt::RightButton) {
        colorCombo_->setCurrentIndex(pixelValue(drawing_, *at));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    strokeBefore_ = tiles(drawing_);
    if (toolCombo_->currentIndex() == 1)
        fillTilePixels(drawing_, run_, pixel.x(), pixel.y(), colorCombo_->currentIndex());
    else
        setPixelValue(drawing_, *at, colorCombo_->currentIndex());
    ui->pictureView->update();
}

void CFontDlg::dragged(QPoint pixel)
{
    if (strokeBefore_.empty() || toolCombo_->currentIndex() != 0)
        return;
    if (const auto at = pixelOfRun(drawing_, run_, pixel.x(), pixel.y())) {
        setPixelValue(drawing_, *at, colorCombo_->currentIndex());
        ui->pictureView->update();
    }
}

void CFontDlg::released()
{
    if (strokeBefore_.empty())
        return;
    std::vector<std::uint8_t> before = std::exchange(strokeBefore_, {});
    std::vector<std::uint8_t> after = tiles(drawing_);
    if (after != before)
        undoStack_->push(new DoneCommand(
            QStringLiteral("Draw"), [this, before] { putTiles(before); }, [this, after] { putTiles(after); }));
}

bool CFontDlg::save()
{
    const std::vector<std::uint8_t> beforeStore = context_.image.bytes();
    const std::vector<std::uint8_t> drawn = tiles(drawing_);
    std::ranges::copy(drawn, context_.image.bytes().begin() + run_.offset);
    const bool saved = saveWholeImage(context_, this, &beforeStore);
    undoStack_->setClean();
    return saved;
}

void CFontDlg::reject()
{
    if (hasUnsavedDrawing()) {
        switch (context_.services.askSaveDiscardCancel(this, QStringLiteral("Save changes to the font?"))) {
        case UiServices::Answer::Cancel: return;
        case UiServices::Answer::Yes:
            if (!save())
                return;
            break;
        case UiServices::Answer::No: break;
        }
    }
    QDialog::reject();
}

CFontDlg::~CFontDlg() = default;

} // namespace talvek
