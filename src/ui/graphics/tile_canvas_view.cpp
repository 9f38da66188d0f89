/*
 * Draws a TileCanvas built on demand by the owner's callback, converted through canvasImage with
 * the NES palette and scaled 1x to 3x without smoothing. Presses, left drags and releases come out
 * in picture pixels for TileDrawing::attach to turn into strokes. The widget's size is the
 * picture's size times zoom: setZoom fixes it, setSource asks the layout again.
 */
#include "ui/graphics/tile_canvas_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/graphics/canvas_image.h"

namespace talvek {

TileCanvasView::TileCanvasView(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TileCanvasView::setSource(const NesPalette *palette, std::function<TileCanvas()> picture)
{
    palette_ = palette;
    picture_ = std::move(picture);
    updateGeometry();
    update();
}

void TileCanvasView::setZoom(int zoom)
{
    zoom_ = std::clamp(zoom, 1, 3);
    // A fixed size stops layouts from stretching the picture.
    setFixedSize(sizeHint());
    update();
}

QImage TileCanvasView::currentImage() const
{
    if (!picture_ || !palette_)
        return {};
    return canvasImage(picture_(), *palette_);
}

QSize TileCanvasView::sizeHint() const
{
    if (!picture_)
        return {128 * zoom_, 128 * zoom_};
    // Builds the whole canvas just to learn its size; with no callback it is a 128-pixel square
    // per zoom step.
    const TileCanvas canvas = picture_();
    return {canvas.width * zoom_, canvas.height * zoom_};
}

void TileCanvasView::paintEvent(QPaintEvent *)
{
    const QImage image = currentImage();
    if (image.isNull()) {
        // Only a source that yields no image emits pictureFailed; with no source at all the view
        // stays blank quietly.
        if (picture_)
            emit pictureFailed();
        return;
    }
    QPainter painter(this);
    // Nearest-neighbour scaling keeps each tile pixel a sharp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, image.width() * zoom_, image.height() * zoom_), image);
}

void TileCanvasView::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // At zoom 3 a press at (10, 7) is picture pixel (3, 2).
    emit pixelPressed({at.x() / zoom_, at.y() / zoom_}, event->button());
}

void TileCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    if (const QPoint at = event->position().toPoint(); event->buttons() & Qt::LeftButton)
        emit pixelDragged({at.x() / zoom_, at.y() / zoom_});
}

void TileCanvasView::mouseReleaseEvent(QMouseEvent *)
{
    emit released();
}

} // namespace talvek
