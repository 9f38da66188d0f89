#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QWidget>

#include "core/maps/map_markers.h"

namespace talvek {

// A map drawn tile by tile from a cache of tile pictures (the world's 128 tiles; a town map's 512 x 512
// picture), at 1x to 4x, with an optional 16 x 16 grid and marker layers. Nothing is drawn that the view
// does not show, so the whole world never becomes one picture.
class MapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MapCanvas(QWidget *parent = nullptr);

    // The world: its tile ids and one picture per tile id (kMissing ids drawn as marked).
    void showWorld(std::vector<std::uint8_t> tiles, std::array<QImage, 128> tilePictures);
    // A town map: its whole picture.
    void showTown(QImage picture);
    void setMarkers(std::vector<maps::MapMarker> markers);
    void setLayerShown(maps::MapMarker::Layer layer, bool shown);
    void setZoom(int zoom);
    void setGrid(bool shown);
    // Extra marks per tile (the world's passability): a colour per tile, transparent for none.
    void setTileTint(std::vector<QColor> tint);
    // Painting: the left button sends paint signals instead of clicks, the right button asks to pick.
    void setEditing(bool editing) { editing_ = editing; }
    [[nodiscard]] bool isEditing() const { return editing_; }
    // One world tile changed (painted, undone): only its square is drawn again.
    // A world tile drawn anew (its quarters, palette or pattern changed): every square of that id.
    void setWorldTilePicture(int id, QImage picture);
    void setWorldTile(QPoint tile, std::uint8_t id);
    // The tint over a tile; transparent where none is laid.
    [[nodiscard]] QColor tintAt(QPoint tile) const
    {
        const auto at = static_cast<std::size_t>(tilesAcross_ * tile.y() + tile.x());
        return at < tint_.size() ? tint_[at] : QColor(Qt::transparent);
    }

    [[nodiscard]] int zoom() const { return zoom_; }
    [[nodiscard]] int tilesAcross() const { return tilesAcross_; }
    [[nodiscard]] QSize sizeHint() const override;
    // The tile at a point of the widget, when it is on the map.
    [[nodiscard]] std::optional<QPoint> tileAt(QPoint position) const;
    // The markers at a tile, of the layers shown.
    [[nodiscard]] std::vector<maps::MapMarker> markersAt(QPoint tile) const;
    // The map as shown (zoom 1), with the markers of the shown layers when asked.
    [[nodiscard]] QImage picture(bool withMarkers) const;

signals:
    void tileHovered(QPoint tile);
    void tileClicked(QPoint tile);
    void tileDoubleClicked(QPoint tile);
    void paintStarted(QPoint tile);
    void paintMoved(QPoint tile);
    void paintFinished(QPoint tile);
    void pickRequested(QPoint tile);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintMap(QPainter &painter, const QRect &tiles, int scale, bool grid) const;
    void paintMarkers(QPainter &painter, const QRect &tiles, int scale) const;
    [[nodiscard]] bool layerShown(maps::MapMarker::Layer layer) const;

    int tilesAcross_ = 0;
    int zoom_ = 1;
    bool grid_ = false;
    std::vector<std::uint8_t> worldTiles_;
    std::array<QImage, 128> worldPictures_;
    QImage townPicture_;
    std::vector<QColor> tint_;
    std::vector<maps::MapMarker> markers_;
    std::array<bool, 6> layers_{true, true, true, true, true, false};
    std::optional<QPoint> dragFrom_; // the middle button drags the view
    bool editing_ = false;
    std::optional<QPoint> painting_; // the last tile of a stroke under way
};

} // namespace talvek
