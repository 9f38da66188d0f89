/*
 * Browses the whole image as tiles from any offset. The offset edit, columns spin, zoom combo and
 * scroll bar all lead into showOffset, which clamps the offset, lays out the view and brings the
 * scroll bar and status back in line. A TileDrawing reads and draws pixels through the view's
 * visible run, and the palette combo gives the same colours to the view and the drawing. Close,
 * Escape and Import first settle unsaved strokes through finish, which can refuse. Save and Import
 * emit imageSaved, and refresh keeps strokes after another window saves.
 */
#include "ui/graphics/c_tile_browser.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/graphics/battle_palettes.h"
#include "core/graphics/tile_canvas.h"
#include "core/graphics/tile_pixels.h"
#include "core/maps/map_picture.h"
#include "core/rom/size_class.h"
#include "ui/common/form_helpers.h"
#include "ui/graphics/tile_browser_view.h"
#include "ui/graphics/tile_drawing.h"
#include "ui/graphics/tile_png_transfer.h"

namespace talvek {

namespace {

// Offsets in the status and file names read as 0x followed by the hex digits.
QString hexOffset(std::int64_t offset)
{
    return QStringLiteral("0x") + form::hex(offset);
}

} // namespace

CTileBrowser::CTileBrowser(const EditorContext &context, QWidget *parent)
    : QDialog(parent), context_(context), drawing_(new TileDrawing(
                                              context_,
                                              [this](const RomImage &image, QPoint pixel) {
                                                  // The reader asks view_ for its run at each call, so
                                                  // drawing follows every scroll and relayout.
                                                  return pixelOfRun(image, view_->visibleRun(), pixel.x(), pixel.y());
                                              },
                                              this)),
      offsetEdit_(new QLineEdit(this)), columnsSpin_(new QSpinBox(this)), zoomCombo_(new QComboBox(this)),
      paletteCombo_(new QComboBox(this)), view_(new TileBrowserView(drawing_->drawing(), this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)), statusLabel_(new QLabel(this)),
      exportButton_(new QPushButton(QStringLiteral("Export PNG..."), this)),
      importButton_(new QPushButton(QStringLiteral("Import PNG..."), this))
{
    setObjectName(QStringLiteral("tileBrowser"));
    setWindowTitle(QStringLiteral("Tile Browser"));
    // Qt::Window makes the browser a separate top-level window.
    setWindowFlags(Qt::Window);
    offsetEdit_->setObjectName(QStringLiteral("offsetEdit"));
    form::makeHexDigitsOnly(offsetEdit_);
    form::fitDigits(offsetEdit_, 7);
    columnsSpin_->setObjectName(QStringLiteral("columnsSpin"));
    // The minimum of 1 keeps rowBytes above 0, which the modulo and divisions below rely on.
    columnsSpin_->setRange(1, 64);
    columnsSpin_->setValue(16);
    zoomCombo_->setObjectName(QStringLiteral("zoomCombo"));
    for (int zoom = 1; zoom <= 4; ++zoom)
        zoomCombo_->addItem(QStringLiteral("%1x").arg(zoom));
    // Zoom is index + 1, so the browser opens at 2x.
    zoomCombo_->setCurrentIndex(1);
    paletteCombo_->setObjectName(QStringLiteral("paletteCombo"));
    scrollBar_->setObjectName(QStringLiteral("scrollBar"));
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    exportButton_->setObjectName(QStringLiteral("exportPngButton"));
    importButton_->setObjectName(QStringLiteral("importPngButton"));
    auto *saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Off, so pressing Enter to finish the offset edit does not also press one of these buttons.
    for (auto *button : {exportButton_, importButton_, saveButton, closeButton})
        button->setAutoDefault(false);

    auto *controls = new QHBoxLayout;
    const std::pair<const char *, QWidget *> labelled[] = {
        {"Offset: 0x", offsetEdit_}, {"Columns:", columnsSpin_}, {"Zoom:", zoomCombo_}, {"Palette:", paletteCombo_}};
    // Each label is the buddy of the control that follows it.
    for (const auto &[text, widget] : labelled) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setBuddy(widget);
        controls->addWidget(label);
        controls->addWidget(widget);
    }
    controls->addStretch();
    auto *tiles = new QHBoxLayout;
    tiles->addWidget(view_);
    tiles->addWidget(scrollBar_);
    tiles->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel_, 1);
    buttons->addWidget(exportButton_);
    buttons->addWidget(importButton_);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(drawing_->controls());
    layout->addLayout(tiles, 1);
    layout->addLayout(buttons);

    // Tab reads the rows as the eye does: the view's controls, then the drawing row, then the tiles.
    setTabOrder(paletteCombo_, findChild<QWidget *>(QStringLiteral("toolCombo")));
    setTabOrder(findChild<QWidget *>(QStringLiteral("toolCombo")), findChild<QWidget *>(QStringLiteral("colorCombo")));
    setTabOrder(findChild<QWidget *>(QStringLiteral("colorCombo")), findChild<QWidget *>(QStringLiteral("undoButton")));
    setTabOrder(findChild<QWidget *>(QStringLiteral("undoButton")), findChild<QWidget *>(QStringLiteral("redoButton")));
    setTabOrder(findChild<QWidget *>(QStringLiteral("redoButton")), view_);
    // Filled before the palette combo is connected; fillPalettes sets the colours itself.
    fillPalettes();
    // Text that editedHex cannot read leaves the view where it was.
    connect(offsetEdit_, &QLineEdit::editingFinished, this, [this] {
        if (const auto typed = form::editedHex(offsetEdit_))
            showOffset(*typed);
    });
    // A new column count or zoom re-lays out the view at the same offset.
    connect(columnsSpin_, &QSpinBox::valueChanged, this, [this] { showOffset(offset_); });
    connect(zoomCombo_, &QComboBox::currentIndexChanged, this, [this] { showOffset(offset_); });
    // The view and the drawing take the same colours, so the pencil draws in the colours on
    // screen.
    connect(paletteCombo_, &QComboBox::currentIndexChanged, this, [this] {
        view_->setColors(colors());
        drawing_->setColors(colors());
    });
    // Mouse input in the view drives the drawing, and each drawn stroke repaints the view.
    connect(view_, &TileBrowserView::pixelPressed, drawing_, &TileDrawing::press);
    connect(view_, &TileBrowserView::pixelDragged, drawing_, &TileDrawing::drag);
    connect(view_, &TileBrowserView::released, drawing_, &TileDrawing::release);
    connect(drawing_, &TileDrawing::drawn, view_, qOverload<>(&QWidget::update));
    // imageSaved is emitted only when the save succeeded.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (drawing_->save(this))
            emit imageSaved();
    });
    // With rowBytes 256 and offset 0x108 (phase 8), moving to row 3 shows 8 + 768 = 0x308.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int row) {
        // Scrolling keeps the offset's place within a row, so tiles that do not start on a row stay whole.
        showOffset(offset_ % rowBytes() + std::int64_t{row} * rowBytes());
    });
    connect(view_, &TileBrowserView::scrollRequested, this, &CTileBrowser::scrollByRows);
    // A page moves one row fewer than fit on screen, at least one, so a row stays in view.
    connect(view_, &TileBrowserView::pageRequested, this,
            [this](int direction) { scrollByRows(direction * std::max(1, view_->visibleRows() - 1)); });
    // Setting the value fires valueChanged, which moves the offset.
    connect(view_, &TileBrowserView::endRequested, this, [this](int direction) {
        scrollBar_->setValue(direction < 0 ? scrollBar_->minimum() : scrollBar_->maximum());
    });
    connect(view_, &TileBrowserView::hovered, this, &CTileBrowser::showStatus);
    // Export needs at least one whole tile on screen, and the file name carries the run's offset.
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        const TileRun run = view_->visibleRun();
        if (run.count > 0)
            exportTilesToPng(context_, this, run, colors(), QStringLiteral("tiles-") + hexOffset(run.offset));
    });
    // finish runs first because the import writes the image itself; cancelling there drops the
    // import.
    connect(importButton_, &QPushButton::clicked, this, [this] {
        // The picture's own count (recorded by Export) and width decide the run written from the offset on screen.
        if (!drawing_->finish(this, QStringLiteral("Save changes to the tiles?")))
            return;
        // After a successful import, the strokes are cleared and other windows are told through
        // imageSaved.
        if (importTilesFromPng(context_, this, {offset_, std::nullopt, std::nullopt, colors()})) {
            drawing_->reset();
            emit imageSaved();
        }
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    showOffset(0);
    view_->setFocus();
}

std::int64_t CTileBrowser::rowBytes() const
{
    // The bytes of one row of tiles on screen: at least kTileBytes, since columns are at least 1.
    return kTileBytes * std::int64_t{columnsSpin_->value()};
}

TileColors CTileBrowser::colors() const
{
    // The combo holds Grey, then the battle palettes (only with the game layout), then the world
    // palettes. So index 1 is battle palette 0, and index kBattlePaletteCount + 1 is world palette
    // 0.
    const int palette = paletteCombo_->currentIndex() - 1; // entry 0 is grey
    if (palette < 0)
        return greyTileColors();
    const int battlePalettes = context_.image.holdsGameLayout() ? kBattlePaletteCount : 0;
    if (palette < battlePalettes)
        return battleTileColors(context_.image, context_.palette, palette);
    return nesTileColors(
        context_.palette,
        maps::worldPalettes(context_.image)[static_cast<std::size_t>(std::clamp(palette - battlePalettes, 0, 3))]);
}

void CTileBrowser::fillPalettes()
{
    // The blocker stops the rebuild from firing the colour change per item; colours are set once
    // at the end.
    const QSignalBlocker blocker(paletteCombo_);
    const int chosen = paletteCombo_->currentIndex();
    paletteCombo_->clear();
    paletteCombo_->addItem(QStringLiteral("Grey"));
    // Battle palettes only where the image holds the game's tables.
    if (context_.image.holdsGameLayout())
        for (int p = 0; p < kBattlePaletteCount; ++p)
            paletteCombo_->addItem(QStringLiteral("Palette %1").arg(p));
    // The world map's background palettes where the image holds the maps.
    if (context_.image.holdsGameLayout()
        && (context_.image.sizeClass() == SizeClass::Ff2 || context_.image.sizeClass() == SizeClass::Combo))
        for (int p = 0; p < 4; ++p)
            paletteCombo_->addItem(QStringLiteral("World palette %1").arg(p));
    // The earlier choice is kept if it still exists. A choice past the new end falls to the last
    // entry, and the first fill's -1 falls to 0 (Grey).
    paletteCombo_->setCurrentIndex(std::clamp(chosen, 0, paletteCombo_->count() - 1));
    // With Grey alone there is nothing to choose.
    paletteCombo_->setEnabled(paletteCombo_->count() > 1);
    view_->setColors(colors());
    drawing_->setColors(colors());
}

void CTileBrowser::showOffset(std::int64_t offset)
{
    // The offset is held in 0 to size - 1; an empty image gives 0.
    offset_ = std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(context_.image.size() - 1, 0));
    form::setHex(offsetEdit_, offset_);
    view_->setLayout(offset_, columnsSpin_->value(), zoomCombo_->currentIndex() + 1);
    updateScrollRange();
    const TileRun run = view_->visibleRun();
    exportButton_->setEnabled(run.count > 0);
    // Import is offered only if the image holds at least one tile's bytes.
    importButton_->setEnabled(context_.image.size() >= kTileBytes);
    showStatus(std::nullopt);
}

void CTileBrowser::refresh()
{
    drawing_->rebase(); // another window saved: what is drawn here stays drawn
    // The palettes are rebuilt because their entries and colours depend on the image.
    fillPalettes();
    showOffset(offset_);
}

void CTileBrowser::updateScrollRange()
{
    // Blocked, so setting the value here does not fire valueChanged and call showOffset again.
    const QSignalBlocker blocker(scrollBar_);
    const std::int64_t phase = offset_ % rowBytes();
    // The last row that still starts inside the image at this phase. With size 0x1000, rowBytes
    // 256 and phase 8: (4096 - 1 - 8) / 256 = 15, so rows run 0 to 15.
    const std::int64_t lastRow = std::max<std::int64_t>(context_.image.size() - 1 - phase, 0) / rowBytes();
    scrollBar_->setRange(0, static_cast<int>(lastRow));
    // One page is the rows the view shows now.
    scrollBar_->setPageStep(view_->visibleRows());
    scrollBar_->setSingleStep(1);
    scrollBar_->setValue(static_cast<int>(offset_ / rowBytes()));
}

void CTileBrowser::scrollByRows(int rows)
{
    // setValue keeps the value within the range, and the change moves the offset through
    // valueChanged.
    scrollBar_->setValue(scrollBar_->value() + rows);
}

void CTileBrowser::showStatus(std::optional<std::int64_t> tileOffset)
{
    if (tileOffset) {
        // An offset inside a tile reports the tile it falls in, counted from offset 0.
        statusLabel_->setText(
            QStringLiteral("Offset %1, tile %2").arg(hexOffset(*tileOffset)).arg(*tileOffset / kTileBytes));
        return;
    }
    const TileRun run = view_->visibleRun();
    // A run of 0 tiles means no whole tile fits after the offset.
    statusLabel_->setText(run.count > 0
                              ? QStringLiteral("%1 tiles from offset %2").arg(run.count).arg(hexOffset(run.offset))
                              : QStringLiteral("No whole tile from offset %1").arg(hexOffset(run.offset)));
}

bool CTileBrowser::finishDrawing()
{
    return drawing_->finish(this, QStringLiteral("Save changes to the tiles?"));
}

void CTileBrowser::closeEvent(QCloseEvent *event)
{
    // Only a visible window asks about unsaved strokes; if the user cancels, the close is ignored.
    if (isVisible() && !finishDrawing()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape goes through the same finish as Close.
void CTileBrowser::reject()
{
    if (finishDrawing())
        QDialog::reject();
}

void CTileBrowser::resizeEvent(QResizeEvent *event)
{
    // A new size changes the visible rows, so the page step and the status follow.
    QDialog::resizeEvent(event);
    updateScrollRange();
    showStatus(std::nullopt);
}

} // namespace talvek
