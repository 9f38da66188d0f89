/*
 * Shows every NES colour as a square, plus one square for the current colour, placed by the
 * nes_color_picker geometry. A left click on a colour square makes that colour current and emits
 * currentColorChanged.
 */
#include "ui/graphics/nes_color_picker_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/graphics/picker_geometry.h"
#include "core/rom/nes_palette.h"
#include "ui/graphics/canvas_image.h"

namespace talvek {

NesColorPickerView::NesColorPickerView(QWidget *parent) : QWidget(parent) {}

void NesColorPickerView::setCurrentColor(int color)
{
    current_ = color;
    update();
}

void NesColorPickerView::paintEvent(QPaintEvent *)
{
    if (!palette_)
        return;
    QPainter painter(this);
    // Painting adds origin() and clicks subtract it, so colorSquare and colorAt work in the same
    // coordinates.
    painter.translate(origin());
    auto fill = [&](SquareRect square, int color) {
        painter.fillRect(square.x, square.y, SquareRect::kSize, SquareRect::kSize, nesColor(*palette_, color));
    };
    for (int color = 0; color < NesPalette::kColorCount; ++color)
        fill(nes_color_picker::colorSquare(color), color);
    fill(nes_color_picker::kCurrentSquare, current_);
}

void NesColorPickerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint() - origin();
    // colorAt gives no colour for points between or outside the squares, and then nothing changes.
    if (const auto color = nes_color_picker::colorAt(point.x(), point.y())) {
        setCurrentColor(*color);
        emit currentColorChanged(*color);
    }
}

} // namespace talvek
