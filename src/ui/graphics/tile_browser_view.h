#pragma once

#include <cstdint>
#include <optional>

#include <QImage>
#include <QWidget>

#include "core/graphics/tile_run.h"

namespace talvek {

class RomImage;

// The tiles of an image from a byte offset, `columns` to a row, as many rows as the widget is tall, each
// pixel zoom x zoom screen pixels. Tiles past the end of the image stay blank. Read from the image on
// every paint, so the view always shows what the image holds.
class TileBrowserView : public QWidget {
    Q_OBJECT
public:
    explicit TileBrowserView(const RomImage &image, QWidget *parent = nullptr);

    void setLayout(std::int64_t offset, int columns, int zoom);
    void setColors(const TileColors &colors);
    [[nodiscard]] int visibleRows() const;
    // The run on screen: from the offset, the visible cells that lie inside the image (count 0 when none).
    [[nodiscard]] TileRun visibleRun() const;
    // The picture the last paint drew, unscaled.
    [[nodiscard]] QImage picture() const { return picture_; }
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void scrollRequested(int rows);    // the wheel or a key moved by this many rows (negative: up)
    void pageRequested(int direction); // Page Up (-1) or Page Down (+1)
    void endRequested(int direction);  // Home (-1) or End (+1)
    void hovered(std::optional<std::int64_t> tileOffset);
    // The mouse over the tiles, in their own pixels: a button pressed, the left one dragged, let go.
    void pixelPressed(QPoint pixel, Qt::MouseButton button);
    void pixelDragged(QPoint pixel);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] QPoint pictureAt(QPoint at) const;

    const RomImage &image_;
    std::int64_t offset_ = 0;
    int columns_ = 16;
    int zoom_ = 2;
    TileColors colors_ = greyTileColors();
    QImage picture_;
    int wheelRemainder_ = 0;
};

} // namespace talvek
