/*
 * Draws three 16-pixel squares in the NES colours of the chosen battle palette of the image, and
 * turns a left click into a colour through a hit test the owner supplies. Nothing is drawn until
 * setSource is called; setGeometryRule says where the widget lies in the client coordinates the
 * hit test expects.
 */
#include "ui/graphics/color_swatches_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/graphics/battle_palettes.h"
#include "ui/graphics/canvas_image.h"

namespace talvek {

ColorSwatchesView::ColorSwatchesView(QWidget *parent) : QWidget(parent)
{
    setFixedSize(48, 16);
}

void ColorSwatchesView::setSource(const RomImage *image, const NesPalette *palette)
{
    image_ = image;
    nesPalette_ = palette;
    update();
}

void ColorSwatchesView::setGeometryRule(QPoint clientTopLeft, HitTest hitTest)
{
    clientTopLeft_ = clientTopLeft;
    hitTest_ = std::move(hitTest);
}

void ColorSwatchesView::setBattlePalette(int palette)
{
    palette_ = palette;
    update();
}

void ColorSwatchesView::paintEvent(QPaintEvent *)
{
    if (!image_ || !nesPalette_)
        return;
    QPainter painter(this);
    // Read afresh on each paint, so a repaint always shows what the image holds at that moment.
    const auto colors = readBattlePalette(*image_, palette_);
    for (int k = 0; k < 3; ++k)
        painter.fillRect(16 * k, 0, 16, 16, nesColor(*nesPalette_, colors[static_cast<std::size_t>(k)]));
}

void ColorSwatchesView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !hitTest_)
        return;
    // Adding clientTopLeft_ moves the click into client coordinates: (5, 3) in the widget with a
    // top-left of (100, 40) is tested at (105, 43).
    const QPoint client = event->position().toPoint() + clientTopLeft_;
    if (const auto color = hitTest_(client.x(), client.y()))
        emit colorClicked(*color);
}

} // namespace talvek
