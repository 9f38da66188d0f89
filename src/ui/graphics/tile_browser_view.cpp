/*
 * Shows part of the image as a grid of tiles, decoding the visible run with tilesToPicture on
 * every paint and scaling it by zoom. Wheel, keys and mouse become signals; the owner answers a
 * scroll, page or end request by calling setLayout with a new offset. Mouse positions divided by
 * zoom give picture pixels for drawing, and divided by the tile's screen size give the hovered
 * tile's byte offset.
 */
#include "ui/graphics/tile_browser_view.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "core/graphics/tile_canvas.h"
#include "core/rom/rom_image.h"

namespace talvek {

TileBrowserView::TileBrowserView(const RomImage &image, QWidget *parent) : QWidget(parent), image_(image)
{
    setObjectName(QStringLiteral("tileView"));
    // Strong focus lets the arrow, page, Home and End keys reach keyPressEvent after a click or
    // Tab.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking sends moves with no button held, so hovered follows the pointer all the time.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // paintEvent fills its whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TileBrowserView::setLayout(std::int64_t offset, int columns, int zoom)
{
    // Only columns or zoom change sizeHint, so only they make the layout recompute; a new offset
    // just repaints.
    const bool resized = columns != columns_ || zoom != zoom_;
    offset_ = offset;
    columns_ = std::clamp(columns, 1, kMaxTileColumns);
    zoom_ = std::clamp(zoom, 1, 8);
    if (resized)
        updateGeometry();
    update();
}

void TileBrowserView::setColors(const TileColors &colors)
{
    colors_ = colors;
    update();
}

int TileBrowserView::visibleRows() const
{
    // Rounds up so a partly visible last row counts: at zoom 2 a row is 16 pixels, and a height of
    // 100 gives (100 + 15) / 16 = 7 rows. It is never below 1.
    return std::max(1, (height() + 8 * zoom_ - 1) / (8 * zoom_));
}

TileRun TileBrowserView::visibleRun() const
{
    // An offset outside the image shows no tiles; otherwise only whole tiles left after the offset
    // count, since the division drops a partial one.
    const std::int64_t available = offset_ >= 0 && offset_ < image_.size() ? (image_.size() - offset_) / kTileBytes : 0;
    return {offset_, static_cast<int>(std::min<std::int64_t>(available, std::int64_t{visibleRows()} * columns_)),
            columns_};
}

QSize TileBrowserView::sizeHint() const
{
    // Wide enough for every column; the height asks for 24 rows, but the Expanding vertical policy
    // lets the layout give more or fewer.
    return {8 * zoom_ * columns_, 8 * zoom_ * 24};
}

void TileBrowserView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const TileRun run = visibleRun();
    if (run.count == 0) {
        // An empty picture tells picture() callers that nothing is shown.
        picture_ = {};
        return;
    }
    const IndexedPicture tiles = tilesToPicture(image_, run, colors_);
    QImage image(tiles.width, tiles.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const RgbColor &color : colors_)
        table.push_back(qRgb(color.red, color.green, color.blue));
    image.setColorTable(table);
    // Copied row by row because QImage scan lines are padded to 32-bit boundaries.
    for (int y = 0; y < tiles.height; ++y)
        std::copy_n(tiles.indices.begin() + static_cast<std::ptrdiff_t>(y) * tiles.width, tiles.width,
                    image.scanLine(y));
    picture_ = image;
    // Cells of the last row past the image's end stay the background colour.
    const int full = run.count / run.columns;
    const int rest = run.count % run.columns;
    // With 37 tiles in 16 columns, two full rows are drawn at once, then 5 cells of the third row;
    // the other 11 cells keep the fill.
    const QRect fullRows(0, 0, tiles.width, 8 * full);
    painter.drawImage(QRect(0, 0, fullRows.width() * zoom_, fullRows.height() * zoom_), image, fullRows);
    if (rest > 0) {
        const QRect partial(0, 8 * full, 8 * rest, 8);
        painter.drawImage(QRect(0, 8 * full * zoom_, partial.width() * zoom_, 8 * zoom_), image, partial);
    }
}

void TileBrowserView::wheelEvent(QWheelEvent *event)
{
    // Three rows per notch of a wheel; a touchpad's small steps add up.
    wheelRemainder_ += event->angleDelta().y();
    // 120 units make one notch; a touchpad sending 40 at a time scrolls on every third event. A
    // forward turn (positive) scrolls up, three rows a notch.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        emit scrollRequested(-3 * notches);
    event->accept();
}

void TileBrowserView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: emit scrollRequested(-1); break;
    case Qt::Key_Down: emit scrollRequested(1); break;
    case Qt::Key_PageUp: emit pageRequested(-1); break;
    case Qt::Key_PageDown: emit pageRequested(1); break;
    case Qt::Key_Home: emit endRequested(-1); break;
    case Qt::Key_End: emit endRequested(1); break;
    // Other keys go to QWidget unaccepted, so the dialog still sees Escape and the like.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

QPoint TileBrowserView::pictureAt(QPoint at) const
{
    // Left of or above the tiles is off the picture, not its first pixel.
    return {at.x() < 0 ? -1 : at.x() / zoom_, at.y() < 0 ? -1 : at.y() / zoom_};
}

void TileBrowserView::mousePressEvent(QMouseEvent *event)
{
    // A click gives the view focus, so the keys work afterwards.
    setFocus();
    emit pixelPressed(pictureAt(event->position().toPoint()), event->button());
}

void TileBrowserView::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}

void TileBrowserView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton)
        emit pixelDragged(pictureAt(at));
    const int column = at.x() / (8 * zoom_);
    const int row = at.y() / (8 * zoom_);
    // Row 2, column 3 with 16 columns is the tile at offset_ + 35 tiles' worth of bytes.
    const std::int64_t tile = offset_ + kTileBytes * (std::int64_t{row} * columns_ + column);
    // No tile when the pointer is left of or above the grid, right of the last column, or the tile
    // would not lie wholly inside the image.
    if (at.x() < 0 || at.y() < 0 || column >= columns_ || tile + kTileBytes > image_.size())
        emit hovered(std::nullopt);
    else
        emit hovered(tile);
}

void TileBrowserView::leaveEvent(QEvent *)
{
    // Leaving clears what the status line shows.
    emit hovered(std::nullopt);
}

} // namespace talvek
