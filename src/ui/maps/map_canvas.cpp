/*
 * Draws one map, either the world from its tile ids and a picture per id or a town from a single
 * prebuilt picture, at 16 pixels per tile times a zoom of 1 to 4. paintMap draws tiles, tint and
 * grid, and paintMarkers draws the marker layers; paintEvent limits both to the tiles in the dirty
 * rectangle, and picture() runs the same two methods at scale 1 into an image. The mouse handlers
 * turn presses, moves and releases into signals: clicks and hovers when viewing, paint and pick
 * signals in edit mode, and middle-button drags that scroll the enclosing QScrollArea. showWorld
 * and showTown reset the tint, so a tint must be set after them.
 */
#include "ui/maps/map_canvas.h"

#include <utility>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "core/maps/map_layout.h"
#include "core/maps/marker_picture.h"

namespace talvek {
namespace {

// The side of a tile in pixels at zoom 1.
constexpr int kTile = 16;

QColor layerColor(maps::MapMarker::Layer layer)
{
    const RgbColor color = maps::markerColor(layer);
    return {color.red, color.green, color.blue};
}

// A 16-pixel checkerboard of 4-pixel cells in magenta and dark purple, drawn where a world row's
// data ends before a tile.
QImage missingTile()
{
    QImage tile(kTile, kTile, QImage::Format_RGB888);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            tile.setPixelColor(x, y, ((x / 4 + y / 4) & 1) ? QColor(0xFF, 0, 0xFF) : QColor(0x40, 0, 0x40));
    return tile;
}

} // namespace

MapCanvas::MapCanvas(QWidget *parent) : QWidget(parent)
{
    // Mouse tracking gives move events without a button held, so tileHovered follows the pointer.
    setMouseTracking(true);
    // paintEvent fills the dirty rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapCanvas::showWorld(std::vector<std::uint8_t> tiles, std::array<QImage, 128> tilePictures)
{
    worldTiles_ = std::move(tiles);
    worldPictures_ = std::move(tilePictures);
    // A null town picture is what makes paintMap take the world branch.
    townPicture_ = {};
    tilesAcross_ = maps::kWorldSide;
    tint_.clear();
    // The canvas sits in a scroll area without a layout, so it is resized to its hint by hand for
    // the scroll bars to follow the new size.
    updateGeometry();
    resize(sizeHint());
    update();
}

void MapCanvas::showTown(QImage picture)
{
    worldTiles_.clear();
    townPicture_ = std::move(picture);
    tilesAcross_ = maps::kTownTileSide;
    tint_.clear();
    updateGeometry();
    resize(sizeHint());
    update();
}

void MapCanvas::setMarkers(std::vector<maps::MapMarker> markers)
{
    markers_ = std::move(markers);
    update();
}

void MapCanvas::setLayerShown(maps::MapMarker::Layer layer, bool shown)
{
    layers_[static_cast<std::size_t>(layer)] = shown;
    update();
}

bool MapCanvas::layerShown(maps::MapMarker::Layer layer) const
{
    return layers_[static_cast<std::size_t>(layer)];
}

void MapCanvas::setZoom(int zoom)
{
    // Zoom is kept between 1 and 4; a 0 becomes 1 and a 7 becomes 4.
    zoom_ = std::clamp(zoom, 1, 4);
    updateGeometry();
    resize(sizeHint());
    update();
}

void MapCanvas::setGrid(bool shown)
{
    grid_ = shown;
    update();
}

void MapCanvas::setTileTint(std::vector<QColor> tint)
{
    tint_ = std::move(tint);
    update();
}

QSize MapCanvas::sizeHint() const
{
    // Square: at zoom 2 each tile is 32 pixels, so a map of N tiles across is 32 * N pixels on
    // each side.
    return {tilesAcross_ * kTile * zoom_, tilesAcross_ * kTile * zoom_};
}

std::optional<QPoint> MapCanvas::tileAt(QPoint position) const
{
    const int side = kTile * zoom_;
    const QPoint tile(position.x() / side, position.y() / side);
    // The negative test comes first because integer division rounds toward zero: x = -5 at 32
    // pixels per tile would otherwise give tile 0.
    if (position.x() < 0 || position.y() < 0 || tile.x() >= tilesAcross_ || tile.y() >= tilesAcross_)
        return std::nullopt;
    return tile;
}

// Markers are rectangles in tile units; a tile counts when the rectangle contains it and the
// marker's layer is shown.
std::vector<maps::MapMarker> MapCanvas::markersAt(QPoint tile) const
{
    std::vector<maps::MapMarker> found;
    for (const maps::MapMarker &marker : markers_)
        if (QRect(marker.x, marker.y, marker.width, marker.height).contains(tile) && layerShown(marker.layer))
            found.push_back(marker);
    return found;
}

void MapCanvas::paintMap(QPainter &painter, const QRect &tiles, int scale, bool grid) const
{
    const int side = kTile * scale;
    if (!townPicture_.isNull()) {
        // The town picture is at 16 pixels per tile, so the tile range is cut from it and scaled
        // to the current side.
        const QRect source(tiles.x() * kTile, tiles.y() * kTile, tiles.width() * kTile, tiles.height() * kTile);
        painter.drawImage(QRect(tiles.x() * side, tiles.y() * side, tiles.width() * side, tiles.height() * side),
                          townPicture_, source);
    } else {
        static const QImage missing = missingTile();
        for (int y = tiles.top(); y <= tiles.bottom(); ++y)
            for (int x = tiles.left(); x <= tiles.right(); ++x) {
                const std::uint8_t id = worldTiles_[static_cast<std::size_t>(tilesAcross_ * y + x)];
                // The & 0x7F keeps any id inside the 128 pictures; kMissing draws the
                // checkerboard.
                const QImage &picture = id == maps::kMissing ? missing : worldPictures_[id & 0x7F];
                painter.drawImage(QRect(x * side, y * side, side, side), picture);
            }
    }
    if (!tint_.empty())
        for (int y = tiles.top(); y <= tiles.bottom(); ++y)
            for (int x = tiles.left(); x <= tiles.right(); ++x)
                if (const QColor &c = tint_[static_cast<std::size_t>(tilesAcross_ * y + x)]; c.alpha() > 0)
                    painter.fillRect(QRect(x * side, y * side, side, side), c);
    if (grid) {
        painter.setPen(QColor(0, 0, 0, 90));
        // The lines run to right() + 1 and bottom() + 1 so the far edges of the last tiles are
        // closed.
        for (int x = tiles.left(); x <= tiles.right() + 1; ++x)
            painter.drawLine(x * side, tiles.top() * side, x * side, (tiles.bottom() + 1) * side);
        for (int y = tiles.top(); y <= tiles.bottom() + 1; ++y)
            painter.drawLine(tiles.left() * side, y * side, (tiles.right() + 1) * side, y * side);
    }
}

void MapCanvas::paintMarkers(QPainter &painter, const QRect &tiles, int scale) const
{
    const int side = kTile * scale;
    for (const maps::MapMarker &marker : markers_) {
        const QRect covered(marker.x, marker.y, marker.width, marker.height);
        if (!layerShown(marker.layer) || !tiles.intersects(covered))
            continue;
        // The box is inset by one pixel on every side so neighbouring markers stay apart; the pen
        // grows with the scale.
        const QRect box(marker.x * side + 1, marker.y * side + 1, marker.width * side - 2, marker.height * side - 2);
        QColor fill = layerColor(marker.layer);
        painter.setPen(QPen(fill, std::max(1, scale)));
        if (marker.layer == maps::MapMarker::Layer::BattleAreas) {
            painter.drawRect(box); // an outline: the map stays visible inside
        } else if (marker.layer == maps::MapMarker::Layer::Npcs || marker.layer == maps::MapMarker::Layer::Start) {
            // NPCs and the start point are circles, inset 2 more pixels inside their box.
            painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        } else {
            fill.setAlpha(70);
            painter.fillRect(box, fill);
            painter.drawRect(box);
        }
    }
}

void MapCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (tilesAcross_ == 0)
        return;
    const int side = kTile * zoom_;
    const QRect area = event->rect();
    // The dirty rectangle becomes an inclusive range of tiles, clipped to the map: at 32 pixels a
    // tile, pixels 40 to 100 across give tiles 1 to 3.
    const QRect tiles =
        QRect(QPoint(area.left() / side, area.top() / side), QPoint(area.right() / side, area.bottom() / side))
            .intersected(QRect(0, 0, tilesAcross_, tilesAcross_));
    if (tiles.isEmpty())
        return;
    paintMap(painter, tiles, zoom_, grid_);
    paintMarkers(painter, tiles, zoom_);
}

QImage MapCanvas::picture(bool withMarkers) const
{
    // One pixel per map pixel (zoom 1); the tint set by setTileTint is drawn too, since paintMap
    // draws it.
    QImage image(tilesAcross_ * kTile, tilesAcross_ * kTile, QImage::Format_RGB888);
    QPainter painter(&image);
    const QRect all(0, 0, tilesAcross_, tilesAcross_);
    paintMap(painter, all, 1, false); // the picture is the map, without the grid

    if (withMarkers)
        paintMarkers(painter, all, 1);
    return image;
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (dragFrom_) {
        // The canvas is the scroll area's widget, so its parent is the viewport and the viewport's
        // parent is the QScrollArea.
        if (auto *scroll = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
            const QPoint delta = event->globalPosition().toPoint() - *dragFrom_;
            // Scrolling against the mouse motion makes the map follow the hand.
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() - delta.x());
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - delta.y());
        }
        // The start point moves on at each event, so each delta is only the motion since the last
        // event.
        dragFrom_ = event->globalPosition().toPoint();
        return;
    }
    const auto tile = tileAt(event->position().toPoint());
    // paintMoved is sent only on entering a new tile, not for every pixel of motion within one.
    if (tile && painting_ && *tile != *painting_) {
        painting_ = *tile;
        emit paintMoved(*tile);
    }
    if (tile)
        emit tileHovered(*tile);
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    // The middle button starts a drag wherever it is pressed, even off the map.
    if (event->button() == Qt::MiddleButton) {
        dragFrom_ = event->globalPosition().toPoint();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const auto tile = tileAt(event->position().toPoint());
    if (!tile)
        return;
    if (editing_ && event->button() == Qt::LeftButton) {
        painting_ = *tile;
        emit paintStarted(*tile);
    } else if (editing_ && event->button() == Qt::RightButton) {
        emit pickRequested(*tile);
    } else if (event->button() == Qt::LeftButton) {
        emit tileClicked(*tile);
    }
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        dragFrom_.reset();
        unsetCursor();
    }
    if (event->button() == Qt::LeftButton && painting_) {
        // The stroke is cleared first; released off the map, it ends at the last tile it painted.
        const QPoint last = *std::exchange(painting_, std::nullopt);
        emit paintFinished(tileAt(event->position().toPoint()).value_or(last));
    }
}

void MapCanvas::setWorldTilePicture(int id, QImage picture)
{
    // Ids outside 0 to 127 are ignored; the whole canvas is redrawn because the id may appear
    // anywhere.
    if (id < 0 || id >= static_cast<int>(worldPictures_.size()))
        return;
    worldPictures_[static_cast<std::size_t>(id)] = std::move(picture);
    update();
}

void MapCanvas::setWorldTile(QPoint tile, std::uint8_t id)
{
    const auto at = static_cast<std::size_t>(tilesAcross_ * tile.y() + tile.x());
    // A negative coordinate wraps to a huge index after the cast and fails the size test, and a
    // town map has no tiles, so both return; an unchanged id returns too.
    if (at >= worldTiles_.size() || worldTiles_[at] == id)
        return;
    worldTiles_[at] = id;
    const int side = kTile * zoom_;
    update(tile.x() * side, tile.y() * side, side, side);
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks are ignored while editing so painting never jumps to another map.
    if (event->button() == Qt::LeftButton && !editing_)
        if (const auto tile = tileAt(event->position().toPoint()))
            emit tileDoubleClicked(*tile);
}

} // namespace talvek
