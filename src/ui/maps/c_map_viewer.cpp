/*
 * Builds a map browser dialog: a filterable list of the world and every town map on the left, a
 * zoomable MapCanvas in a scroll area on the right, and a MapEditPanel in a third splitter pane
 * that appears only in Edit mode. The world and town maps are decoded once into world_ and towns_
 * by refresh(), and every later redraw reads those copies through showMap(). Canvas clicks and
 * double clicks become status text, chest or battle-area signals, or a jump through an entrance.
 * Switching maps, leaving Edit mode and closing all go through MapEditPanel::finish(), and a
 * refused finish puts the previous state back.
 */
#include "ui/maps/c_map_viewer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/maps/map_layout.h"
#include "core/maps/map_picture.h"
#include "ui/common/ui_services.h"
#include "ui/maps/map_canvas.h"
#include "ui/maps/map_edit_panel.h"

namespace talvek {
namespace {

using Layer = maps::MapMarker::Layer;

// Wraps the picture's RGB bytes, three per pixel, in a QImage that does not own them, then copy()
// gives it its own pixels so the result outlives the picture.
QImage toImage(const maps::RgbPicture &picture)
{
    return QImage(picture.rgb.data(), picture.width, picture.height, 3 * picture.width, QImage::Format_RGB888).copy();
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

CMapViewer::CMapViewer(const EditorContext &context, QWidget *parent)
    : QDialog(parent), context_(context), filterEdit_(new QLineEdit(this)), mapList_(new QListWidget(this)),
      zoomCombo_(new QComboBox(this)), gridCheck_(new QCheckBox(QStringLiteral("Grid"), this)),
      passabilityCheck_(new QCheckBox(QStringLiteral("Blocked for"), this)), vehicleCombo_(new QComboBox(this)),
      editCheck_(new QCheckBox(QStringLiteral("Edit"), this)),
      exportButton_(new QPushButton(QStringLiteral("Export PNG..."), this)), scroll_(new QScrollArea(this)),
      canvas_(new MapCanvas), statusLabel_(new QLabel(this)), problemList_(new QListWidget(this))
{
    // The panel starts hidden; setEditing shows it and gives it room taken from the map pane.
    editPanel_ = new MapEditPanel(context_, canvas_, this);
    editPanel_->hide();
    editCheck_->setObjectName(QStringLiteral("editCheck"));
    setWindowTitle(QStringLiteral("Map Viewer"));
    setObjectName(QStringLiteral("CMapViewer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    filterEdit_->setObjectName(QStringLiteral("filterEdit"));
    filterEdit_->setPlaceholderText(QStringLiteral("Filter"));
    filterEdit_->setClearButtonEnabled(true);
    mapList_->setObjectName(QStringLiteral("mapList"));
    zoomCombo_->setObjectName(QStringLiteral("zoomCombo"));
    for (int zoom = 1; zoom <= 4; ++zoom)
        zoomCombo_->addItem(QStringLiteral("%1x").arg(zoom));
    // Index 1 is "2x", so the canvas is set to zoom 2 to match without waiting for a signal.
    zoomCombo_->setCurrentIndex(1);
    canvas_->setZoom(2);
    gridCheck_->setObjectName(QStringLiteral("gridCheck"));
    passabilityCheck_->setObjectName(QStringLiteral("passabilityCheck"));
    vehicleCombo_->setObjectName(QStringLiteral("vehicleCombo"));
    vehicleCombo_->addItems({QStringLiteral("foot"), QStringLiteral("canoe"), QStringLiteral("ship"),
                             QStringLiteral("airship")}); // the bits 1, 2, 4 and 8 of a tile's properties
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    scroll_->setObjectName(QStringLiteral("mapScroll"));
    scroll_->setWidget(canvas_);
    scroll_->setBackgroundRole(QPalette::Dark);
    canvas_->setObjectName(QStringLiteral("mapCanvas"));
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problemList_->setObjectName(QStringLiteral("problemList"));
    problemList_->setMaximumHeight(90);

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    controls->addWidget(zoomCombo_);
    controls->addWidget(gridCheck_);
    const std::pair<Layer, const char *> layers[] = {
        {Layer::Chests, "Chests"}, {Layer::Doors, "Doors"}, {Layer::Entrances, "Entrances"},
        {Layer::Start, "Start"},   {Layer::Npcs, "NPCs"},   {Layer::BattleAreas, "Battle areas"}};
    for (const auto &[layer, name] : layers) {
        auto *check = new QCheckBox(QString::fromLatin1(name), this);
        // "Battle areas" becomes the object name "battleareasCheck", which showMap looks up with
        // findChild to enable it only on the world.
        check->setObjectName(QString::fromLatin1(name).toLower().remove(QLatin1Char(' ')) + QStringLiteral("Check"));
        // Matches the canvas's own default, where only the battle-area layer starts hidden.
        check->setChecked(layer != Layer::BattleAreas); // the areas' outlines on request
        connect(check, &QCheckBox::toggled, this,
                [this, layer = layer](bool on) { canvas_->setLayerShown(layer, on); });
        controls->addWidget(check);
    }
    controls->addWidget(passabilityCheck_);
    controls->addWidget(vehicleCombo_);
    controls->addStretch(1);
    controls->addWidget(editCheck_);
    controls->addWidget(exportButton_);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(filterEdit_);
    leftLayout->addWidget(mapList_);
    // Sized from a sample of the longest list line so the map names are not cut off.
    left->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Map 255 - tilemap 0x00, exterior, 0 chests")));
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(controls);
    rightLayout->addWidget(scroll_, 1);
    rightLayout->addWidget(statusLabel_);
    rightLayout->addWidget(problemList_);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->addWidget(editPanel_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({330, 770});
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(sizeHint());

    connect(filterEdit_, &QLineEdit::textChanged, this, &CMapViewer::applyFilter);
    // A row of -1 comes from clearing the list and is ignored.
    connect(mapList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // In Edit mode, moving to another map must first finish the strokes of the one being
        // painted.
        if (editCheck_->isChecked() && row != editedRow_) {
            if (!editPanel_->finish()) {
                // When finish() refuses (Cancel), the old row is selected again with signals
                // blocked, so this handler does not run a second time.
                const QSignalBlocker blocker(mapList_);
                mapList_->setCurrentRow(editedRow_);
                return;
            }
            // The map is drawn before the panel starts so the panel's strokes go over the new map.
            showMap(row);
            editedRow_ = row;
            editPanel_->start(row);
            return;
        }
        showMap(row);
    });
    connect(editCheck_, &QCheckBox::toggled, this, &CMapViewer::setEditing);
    connect(editPanel_, &MapEditPanel::saved, this, &CMapViewer::refresh);
    // The centre of the view is kept as a fraction of the canvas: with a 2048-pixel-wide canvas, a
    // scroll value of 900 and a 600-pixel viewport, the centre 1200 is 0.586 of the width; at 3x
    // the canvas is 3072 wide, so the scroll becomes 0.586 * 3072 - 300 = 1500.
    connect(zoomCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Keep the middle of the view where it was.
        const double x = (scroll_->horizontalScrollBar()->value() + scroll_->viewport()->width() / 2.0)
                         / std::max(1, canvas_->width());
        const double y = (scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 2.0)
                         / std::max(1, canvas_->height());
        canvas_->setZoom(index + 1);
        scroll_->horizontalScrollBar()->setValue(
            static_cast<int>(x * canvas_->width() - scroll_->viewport()->width() / 2.0));
        scroll_->verticalScrollBar()->setValue(
            static_cast<int>(y * canvas_->height() - scroll_->viewport()->height() / 2.0));
    });
    connect(gridCheck_, &QCheckBox::toggled, canvas_, &MapCanvas::setGrid);
    // Drawing the map again lays the passability tint or leaves it off, since showWorld clears any
    // tint.
    connect(passabilityCheck_, &QCheckBox::toggled, this, [this] { showMap(shownRow()); });
    connect(vehicleCombo_, &QComboBox::currentIndexChanged, this, [this] {
        if (passabilityCheck_->isChecked())
            showMap(shownRow());
    });
    connect(exportButton_, &QPushButton::clicked, this, &CMapViewer::exportPicture);
    connect(canvas_, &MapCanvas::tileHovered, this, &CMapViewer::describeTile);
    // A chest takes priority over a battle area on the same tile. markersAt returns only markers
    // of the layers shown, so a hidden layer is never chosen.
    connect(canvas_, &MapCanvas::tileClicked, this, [this](QPoint tile) {
        describeTile(tile);
        const auto markers = canvas_->markersAt(tile);
        for (const maps::MapMarker &marker : markers)
            if (marker.layer == Layer::Chests) {
                emit chestChosen(marker.target);
                return;
            }
        for (const maps::MapMarker &marker : markers)
            if (marker.layer == Layer::BattleAreas && marker.target < maps::kWorldAreaCount) {
                emit battleAreaChosen(marker.target);
                return;
            }
    });
    connect(canvas_, &MapCanvas::tileDoubleClicked, this, &CMapViewer::tileDoubleClicked);

    // The world is shown first; setCurrentRow(kWorldRow) fires currentRowChanged, which calls
    // showMap.
    refresh();
    mapList_->setCurrentRow(kWorldRow);
}

// Also runs after the edit panel saves, so the list and the map show the written data.
void CMapViewer::refresh()
{
    const RomImage &image = context_.image;
    world_ = maps::decodeWorld(image);
    towns_.clear();
    for (int id = 0; id < maps::kMapCount; ++id)
        towns_.push_back(maps::decodeTownMap(image, id));
    // The row is taken before fillList, because clearing the list loses the current row.
    const int row = shownRow();
    fillList();
    if (row >= 0) {
        // Signals are blocked so the row-change handler does not run finish() on the edit panel;
        // the map is drawn directly instead.
        const QSignalBlocker blocker(mapList_);
        mapList_->setCurrentRow(row);
        showMap(row);
    }
}

// Each list line carries the map's description, the places it is entered from and, for the world,
// the number of decoder problems; the line is also the tooltip so it can be read when cut off.
void CMapViewer::fillList()
{
    const RomImage &image = context_.image;
    // Where each map is entered from: the world's entrance tiles, and the other maps' entrances.
    std::vector<QStringList> from(maps::kMapCount);
    // Each source is added to a map once, however many entrance tiles lead there.
    for (const maps::MapMarker &marker : maps::worldMarkers(image, world_))
        if (marker.target >= 0 && marker.target < maps::kMapCount
            && !from[static_cast<std::size_t>(marker.target)].contains(QStringLiteral("the world")))
            from[static_cast<std::size_t>(marker.target)] << QStringLiteral("the world");
    for (const maps::TownMap &map : towns_)
        for (const maps::Placeholder &p : map.placeholders)
            if (p.resolved && p.kind >= maps::Placeholder::Kind::Entrance1) {
                const QString name = QStringLiteral("map %1").arg(map.id);
                if (!from[static_cast<std::size_t>(p.trigger)].contains(name))
                    from[static_cast<std::size_t>(p.trigger)] << name;
            }
    const QSignalBlocker blocker(mapList_);
    mapList_->clear();
    QString world = QStringLiteral("World map");
    if (!world_.problems.empty())
        world += QStringLiteral(" - %1 problems").arg(world_.problems.size());
    mapList_->addItem(world);
    for (const maps::TownMap &map : towns_) {
        QString line = text(maps::describeTownMap(image, map));
        if (const QStringList &entered = from[static_cast<std::size_t>(map.id)]; !entered.isEmpty())
            line += QStringLiteral(" - entered from ") + entered.join(QStringLiteral(", "));
        mapList_->addItem(line);
        mapList_->item(mapList_->count() - 1)->setToolTip(line);
    }
    // Run again because a refill would otherwise show rows the current filter hides.
    applyFilter();
}

// An empty or blank filter shows every row; otherwise a row stays only when its text contains the
// filter, ignoring case.
void CMapViewer::applyFilter()
{
    const QString filter = filterEdit_->text().trimmed();
    for (int row = 0; row < mapList_->count(); ++row)
        mapList_->item(row)->setHidden(!filter.isEmpty()
                                       && !mapList_->item(row)->text().contains(filter, Qt::CaseInsensitive));
}

int CMapViewer::shownRow() const
{
    return mapList_->currentRow();
}

// Rows 0 to kMapCount are valid: row 0 is the world and row N + 1 is town map N.
void CMapViewer::showMap(int row, std::optional<QPoint> at)
{
    if (row < 0 || row > maps::kMapCount)
        return;
    // The list follows the map when showMap is called from elsewhere, with signals blocked so the
    // row-change handler does not draw the map a second time.
    if (mapList_->currentRow() != row) {
        const QSignalBlocker blocker(mapList_);
        mapList_->setCurrentRow(row);
    }
    const RomImage &image = context_.image;
    problemList_->clear();
    if (row == kWorldRow) {
        // The world's stored rows are joined in row order into one flat array of kWorldSide *
        // kWorldSide ids, the layout the canvas indexes as y * side + x.
        std::vector<std::uint8_t> tiles;
        tiles.reserve(maps::kWorldSide * maps::kWorldSide);
        for (const maps::WorldMap::Row &stored : world_.rows)
            tiles.insert(tiles.end(), stored.ids.begin(), stored.ids.end());
        std::array<QImage, 128> pictures;
        for (int t = 0; t < maps::kWorldTileCount; ++t)
            pictures[static_cast<std::size_t>(t)] = toImage(maps::worldTilePicture(image, t, context_.palette));
        canvas_->showWorld(std::move(tiles), std::move(pictures));
        canvas_->setMarkers(maps::worldMarkers(image, world_));
        if (passabilityCheck_->isChecked()) {
            // The vehicle's bit follows the combo order: foot 1, canoe 2, ship 4, airship 8, so
            // index 2 (ship) tests bit 4.
            const int vehicle = 1 << vehicleCombo_->currentIndex();
            // The tint must be set after showWorld, which clears it. Blocked tiles get a
            // translucent red and the rest stay transparent.
            std::vector<QColor> tint(maps::kWorldSide * maps::kWorldSide, Qt::transparent);
            for (int y = 0; y < maps::kWorldSide; ++y)
                for (int x = 0; x < maps::kWorldSide; ++x)
                    if (const std::uint8_t id = world_.at(x, y);
                        id != maps::kMissing && (maps::worldTileProperties(image, id).blocked & vehicle))
                        tint[static_cast<std::size_t>(maps::kWorldSide * y + x)] = QColor(255, 0, 0, 70);
            canvas_->setTileTint(std::move(tint));
        }
        for (const std::string &problem : world_.problems)
            problemList_->addItem(text(problem));
    } else {
        // Row N + 1 holds town map N, hence the - 1.
        const maps::TownMap &map = towns_[static_cast<std::size_t>(row - 1)];
        canvas_->showTown(toImage(maps::renderTownMap(image, map, context_.palette)));
        canvas_->setMarkers(maps::townMarkers(image, map, context_.table));
        for (const std::string &problem : map.problems)
            problemList_->addItem(text(problem));
    }
    passabilityCheck_->setEnabled(row == kWorldRow);
    vehicleCombo_->setEnabled(row == kWorldRow);
    findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setEnabled(row == kWorldRow);
    problemList_->setVisible(problemList_->count() > 0);
    // The redraw puts the unsaved strokes back over the stored map that was just drawn.
    if (editCheck_->isChecked())
        editPanel_->redraw(); // the strokes not saved yet, over the stored map
    if (at) {
        // Scrolls to the centre of the tile with margins of half the viewport, which puts the tile
        // near the middle of the view: tile (10,4) at zoom 2 has side 32, so the point is
        // (336,144).
        const int side = 16 * canvas_->zoom();
        scroll_->ensureVisible(at->x() * side + side / 2, at->y() * side + side / 2, scroll_->viewport()->width() / 2,
                               scroll_->viewport()->height() / 2);
    }
}

// On, the current row becomes the edited map. Off, the strokes must be finished first, and a
// refusal ticks the box again.
void CMapViewer::setEditing(bool on)
{
    if (on) {
        editedRow_ = shownRow();
        editPanel_->start(editedRow_);
        editPanel_->show();
        // The splitter gave the hidden panel no room: take it from the map.
        if (auto *splitter = qobject_cast<QSplitter *>(editPanel_->parentWidget())) {
            QList<int> sizes = splitter->sizes();
            const int wanted = editPanel_->sizeHint().width();
            if (sizes.size() == 3 && sizes[2] < wanted) {
                // Example: sizes {330, 770, 0} with a wanted width of 250 become {330, 520, 250}.
                sizes[1] -= wanted - sizes[2];
                sizes[2] = wanted;
                splitter->setSizes(sizes);
            }
        }
        return;
    }
    if (!editPanel_->finish()) {
        // Re-ticked with signals blocked so setEditing is not run again by the toggled signal.
        const QSignalBlocker blocker(editCheck_);
        editCheck_->setChecked(true);
        return;
    }
    editPanel_->hide();
    editedRow_ = -1;
    // Drawn again so the stored map replaces any strokes that were dropped.
    showMap(shownRow());
}

bool CMapViewer::finishEditing()
{
    if (editCheck_->isChecked() && !editPanel_->finish())
        return false;
    // Unticking fires toggled, so setEditing(false) runs, calls finish() again, hides the panel
    // and redraws the map.
    editCheck_->setChecked(false);
    return true;
}

void CMapViewer::closeEvent(QCloseEvent *event)
{
    if (!finishEditing()) {
        // Ignoring the event keeps the dialog open when the user cancels.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The status line starts with the tile's coordinates, then the tile id (at least two hex digits)
// and its description, then the labels of the shown markers on that tile.
void CMapViewer::describeTile(QPoint tile)
{
    const RomImage &image = context_.image;
    QString line = QStringLiteral("%1,%2").arg(tile.x()).arg(tile.y());
    if (shownRow() == kWorldRow) {
        const std::uint8_t id = world_.at(tile.x(), tile.y());
        if (id == maps::kMissing)
            line += QStringLiteral("  no tile (the row's data ends before)");
        else
            line += QStringLiteral("  tile 0x%1  %2")
                        .arg(id, 2, 16, QLatin1Char('0'))
                        .arg(text(maps::describeWorldTile(maps::worldTileProperties(image, id))));
    } else {
        const maps::TownMap &map = towns_[static_cast<std::size_t>(shownRow() - 1)];
        // Blocks cover 2 x 2 tiles, kMapSide to a row: tile (5,7) is in block (2,3), at index
        // kMapSide * 3 + 2.
        const std::uint8_t block = map.blocks[static_cast<std::size_t>(maps::kMapSide * (tile.y() / 2) + tile.x() / 2)];
        const std::uint16_t id = map.tileAt(tile.x(), tile.y());
        if (id == maps::kMissingTile)
            line += QStringLiteral("  no tile (the tilemap's data ends before)");
        else
            line += QStringLiteral("  tile 0x%1  block 0x%2")
                        .arg(id, 2, 16, QLatin1Char('0'))
                        .arg(block, 2, 16, QLatin1Char('0'));
    }
    for (const maps::MapMarker &marker : canvas_->markersAt(tile))
        line += QStringLiteral("  ") + text(marker.label);
    statusLabel_->setText(line);
}

// The first shown entrance marker on the tile opens its target map (row target + 1), scrolled to
// the destination tile.
void CMapViewer::tileDoubleClicked(QPoint tile)
{
    for (const maps::MapMarker &marker : canvas_->markersAt(tile))
        if (marker.layer == Layer::Entrances && marker.target >= 0 && marker.target < maps::kMapCount) {
            showMap(marker.target + 1, QPoint(marker.targetX, marker.targetY));
            return;
        }
}

void CMapViewer::exportPicture()
{
    const QFileInfo rom(QString::fromStdString(context_.image.path()));
    const int row = shownRow();
    // Row 0 gives "world" and row N + 1 gives "mapN", so for a ROM named game.rom the file offered
    // for row 4 is game-map3.png beside the ROM.
    const QString name = row == kWorldRow ? QStringLiteral("world") : QStringLiteral("map%1").arg(row - 1);
    const auto path = context_.services.chooseFileToSave(
        this, QStringLiteral("Export PNG"), QStringLiteral("PNG pictures (*.png)"),
        rom.dir().filePath(rom.completeBaseName() + QLatin1Char('-') + name + QStringLiteral(".png")));
    if (!path)
        return;
    // The map as drawn: with the overlays whose boxes are ticked, without the grid.
    const QImage picture = canvas_->picture(true);
    if (!picture.save(*path, "PNG"))
        context_.services.showMessage(this, QStringLiteral("Unable to write %1.").arg(*path));
}

} // namespace talvek
