/*
 * Edits either the world map or one town tilemap of the ROM image held in the editor context, as a
 * side panel next to a MapCanvas. start() builds a GridEdit for the chosen row and fills the
 * palette and the trigger, value and tileset tables. The canvas's paint signals run paintStarted,
 * paintMoved and paintFinished, which ask the GridEdit for cell changes and push them onto the
 * undo stack as DoneCommand pairs. Table edits go through fieldEdited, editField and setField, and
 * are drawn from preview(), a copy of the image with pending values applied. save() writes
 * everything into a copy first and only then into the context's image and to disk.
 */
#include "ui/maps/map_edit_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include "core/maps/map_layout.h"
#include "core/maps/map_markers.h"
#include "core/maps/map_picture.h"
#include "core/maps/town_map.h"
#include "core/tables/generic_table.h"
#include "ui/common/done_command.h"
#include "ui/common/ui_services.h"
#include "ui/maps/map_canvas.h"

namespace talvek {
namespace {

// Shown by start() on every session; a copy or "make a copy" step replaces it with its own message
// until the next start.
const QString kPickHint = QStringLiteral("Right click on the map picks its tile.");

// Negative width or height mean the picture's full size, so toImage(picture) converts the whole
// picture. For example, world tile 0x11 of a 16-per-row sheet is cut at x 16, y 16, 16 x 16.
QImage toImage(const maps::RgbPicture &picture, int x = 0, int y = 0, int width = -1, int height = -1)
{
    // The QImage only wraps the picture's bytes, at 3 bytes a pixel, without owning them. copy()
    // makes an image that stays valid after the picture is gone.
    const QImage whole(picture.rgb.data(), picture.width, picture.height, 3 * picture.width, QImage::Format_RGB888);
    return whole.copy(x, y, width < 0 ? picture.width : width, height < 0 ? picture.height : height);
}

} // namespace

// Every widget is parented to this panel or to tilesetPage_, so Qt deletes them with it. The
// tables start with no rows; their rows come from the fill functions.
MapEditPanel::MapEditPanel(const EditorContext &context, MapCanvas *canvas, QWidget *parent)
    : QWidget(parent), context_(context), canvas_(canvas), palette_(new QListWidget(this)),
      toolCombo_(new QComboBox(this)), undoButton_(new QPushButton(QStringLiteral("Undo"), this)),
      redoButton_(new QPushButton(QStringLiteral("Redo"), this)),
      saveButton_(new QPushButton(QStringLiteral("Save"), this)), undoStack_(new QUndoStack(this)),
      triggerTable_(new QTableWidget(0, 3, this)), fieldTable_(new QTableWidget(0, 2, this)),
      tilesetPage_(new QWidget(this)), tilesetScope_(new QLabel(tilesetPage_)),
      tilesetTable_(new QTableWidget(0, 2, tilesetPage_)), patternList_(new QListWidget(tilesetPage_)),
      hint_(new QLabel(kPickHint, this)), tabs_(new QTabWidget(this))
{
    // Shared setup for the two label/value tables: rows are one text line plus 6 pixels, labels
    // fit their text and values take the rest.
    for (QTableWidget *table : {fieldTable_, tilesetTable_}) {
        table->setHorizontalHeaderLabels({QStringLiteral("Value of"), QStringLiteral("Value")});
        table->verticalHeader()->setVisible(false);
        table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    }
    tilesetTable_->setObjectName(QStringLiteral("tilesetTable"));
    // Its labels say a lot in words; its values are short numbers.
    tilesetTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tilesetTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // With no wrapping and middle elision, a long label stays on one row and keeps both its start
    // and its end readable.
    tilesetTable_->setWordWrap(false);
    tilesetTable_->setTextElideMode(Qt::ElideMiddle);
    tilesetScope_->setObjectName(QStringLiteral("tilesetScope"));
    tilesetScope_->setWordWrap(true);
    patternList_->setObjectName(QStringLiteral("patternList"));
    patternList_->setViewMode(QListView::IconMode);
    patternList_->setMovement(QListView::Static);
    patternList_->setResizeMode(QListView::Adjust);
    // Each 8 x 8 pattern is shown at twice its size in an 18-pixel grid cell; see fillPatterns.
    patternList_->setIconSize(QSize(16, 16));
    patternList_->setGridSize(QSize(18, 18));
    patternList_->setToolTip(QStringLiteral("The pattern table: click an 8 x 8 tile to put it in the quarter chosen "
                                            "in the table above."));
    auto *tilesetLayout = new QVBoxLayout(tilesetPage_);
    tilesetLayout->setContentsMargins(2, 2, 2, 2);
    tilesetLayout->addWidget(tilesetScope_);
    // The value table gets twice the spare height of the pattern list.
    tilesetLayout->addWidget(tilesetTable_, 2);
    tilesetLayout->addWidget(patternList_, 1);
    fieldTable_->setObjectName(QStringLiteral("fieldTable"));
    fieldTable_->setToolTip(QStringLiteral("The map's music, NPCs, chest contents and exit, or the world's entrances: "
                                           "the same values as in the Table Editor, saved with the map. Type a "
                                           "name of the list or a number."));
    triggerTable_->setObjectName(QStringLiteral("triggerTable"));
    triggerTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Placeholder"), QStringLiteral("At"), QStringLiteral("Trigger byte")});
    triggerTable_->verticalHeader()->setVisible(false);
    triggerTable_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    triggerTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    triggerTable_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    triggerTable_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    triggerTable_->setToolTip(QStringLiteral("Trigger bytes 7 to 14 of the map's properties, one per placeholder in "
                                             "reading order: a chest's id, a door's value, an entrance's target map."));
    setObjectName(QStringLiteral("mapEditPanel"));
    palette_->setObjectName(QStringLiteral("tilePalette"));
    palette_->setViewMode(QListView::IconMode);
    palette_->setMovement(QListView::Static);
    palette_->setResizeMode(QListView::Adjust);
    palette_->setIconSize(QSize(32, 32));
    palette_->setGridSize(QSize(36, 36));
    // Wide enough for four 36-pixel grid columns plus 24 pixels, so the palette never shrinks
    // below four icons per row.
    palette_->setMinimumWidth(4 * 36 + 24);
    toolCombo_->setObjectName(QStringLiteral("toolCombo"));
    // paintStarted and paintFinished cast currentIndex() straight to Tool, so these entries must
    // stay in the order of that enum.
    toolCombo_->addItems({QStringLiteral("Pencil"), QStringLiteral("Rectangle"), QStringLiteral("Fill"),
                          QStringLiteral("Copy a rectangle"), QStringLiteral("Paste"),
                          QStringLiteral("Move NPCs and start")});
    toolCombo_->setToolTip(QStringLiteral("Copy a rectangle: drag over the cells to copy. Paste: click where the "
                                          "copy's top left corner goes."));
    undoButton_->setObjectName(QStringLiteral("undoButton"));
    redoButton_->setObjectName(QStringLiteral("redoButton"));
    saveButton_->setObjectName(QStringLiteral("mapSaveButton"));
    undoButton_->setShortcut(QKeySequence::Undo);
    redoButton_->setShortcut(QKeySequence::Redo);
    saveButton_->setShortcut(QKeySequence::Save);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(undoButton_);
    buttons->addWidget(redoButton_);
    buttons->addWidget(saveButton_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Tool"), this));
    tools->addWidget(toolCombo_, 1);
    layout->addLayout(tools);
    layout->addLayout(buttons);
    hint_->setObjectName(QStringLiteral("editHint"));
    hint_->setWordWrap(true);
    layout->addWidget(hint_);
    layout->addWidget(palette_, 1);
    // Trigger bytes and values share the room under the palette.
    tabs_->setObjectName(QStringLiteral("mapDataTabs"));
    tabs_->addTab(triggerTable_, QStringLiteral("Trigger bytes"));
    tabs_->addTab(fieldTable_, QStringLiteral("Values"));
    tabs_->addTab(tilesetPage_, QStringLiteral("Tileset"));
    tabs_->setMaximumHeight(330);
    tabs_->setUsesScrollButtons(false);
    layout->addWidget(tabs_);

    // The buttons follow the stack's canUndo/canRedo, which are only signalled on a change; that
    // is why they start disabled at the end.
    connect(undoButton_, &QPushButton::clicked, undoStack_, &QUndoStack::undo);
    connect(redoButton_, &QPushButton::clicked, undoStack_, &QUndoStack::redo);
    connect(undoStack_, &QUndoStack::canUndoChanged, undoButton_, &QPushButton::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redoButton_, &QPushButton::setEnabled);
    // The result only matters to finish(), which calls save() itself.
    connect(saveButton_, &QPushButton::clicked, this, [this] { (void)save(); });
    connect(canvas_, &MapCanvas::paintStarted, this, &MapEditPanel::paintStarted);
    connect(canvas_, &MapCanvas::paintMoved, this, &MapEditPanel::paintMoved);
    connect(canvas_, &MapCanvas::paintFinished, this, &MapEditPanel::paintFinished);
    connect(canvas_, &MapCanvas::pickRequested, this, &MapEditPanel::pick);
    // cellChanged is also emitted when a table is filled, so every fill function blocks the
    // table's signals while it writes rows.
    connect(triggerTable_, &QTableWidget::cellChanged, this, &MapEditPanel::triggerEdited);
    connect(fieldTable_, &QTableWidget::cellChanged, this,
            [this](int row, int column) { fieldEdited(fields_, fieldTable_, row, column); });
    connect(tilesetTable_, &QTableWidget::cellChanged, this,
            [this](int row, int column) { fieldEdited(tilesetFields_, tilesetTable_, row, column); });
    // A new palette choice reloads the tileset page for that tile or block id.
    connect(palette_, &QListWidget::currentRowChanged, this, [this] { fillTileset(); });
    connect(patternList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { patternChosen(patternList_->row(item)); });
    undoButton_->setEnabled(false);
    redoButton_->setEnabled(false);
}

// Row 0 opens the world map, and row n opens tilemap n - 1. Undo history, the stroke in progress
// and both "shared by other maps" answers are reset, so each session asks again. fillPalette
// selects row 0, which also fills the tileset page through currentRowChanged. A world opens on its
// Values tab, a town on its trigger bytes.
void MapEditPanel::start(int row)
{
    grid_ = row == 0 ? maps::GridEdit::world(context_.image) : maps::GridEdit::tilemapOf(context_.image, row - 1);
    undoStack_->clear();
    stroke_.clear();
    strokeStart_.reset();
    sharedAccepted_ = false;
    sharedNpcsAccepted_ = false;
    moving_.reset();
    clip_.reset(); // a world's tiles are not a town's blocks
    hint_->setText(kPickHint);
    fillPalette();
    fillTriggers();
    fillFields();
    tabs_->setCurrentWidget(grid_->isWorld() ? static_cast<QWidget *>(fieldTable_) : triggerTable_);
    canvas_->setEditing(true);
}

// False when no map is open.
bool MapEditPanel::hasUnsavedStrokes() const
{
    return grid_ && grid_->changed();
}

// Returns false, keeping the session open, when the user cancels or a requested save fails. "No"
// drops the pending changes, because the GridEdit holding them is released.
bool MapEditPanel::finish()
{
    if (hasUnsavedStrokes()) {
        switch (context_.services.askSaveDiscardCancel(this, QStringLiteral("Save changes to %1?").arg(name()))) {
        case UiServices::Answer::Cancel: return false;
        case UiServices::Answer::Yes:
            if (!save())
                return false;
            break;
        case UiServices::Answer::No: break;
        }
    }
    grid_.reset();
    undoStack_->clear();
    canvas_->setEditing(false);
    return true;
}

// Used in questions such as "Save changes to map 12?".
QString MapEditPanel::name() const
{
    return grid_ && !grid_->isWorld() ? QStringLiteral("map %1").arg(grid_->map()) : QStringLiteral("the world map");
}

// A palette row is the id it paints, which chosenId() and pick() rely on. World tiles are cut from
// a sheet of 16 per row of 16-pixel squares and scaled to 32; tile 0x23 sits at x 48, y 32. Town
// blocks are 32 x 32, also 16 per row, so block 0x25 sits at x 160, y 64.
void MapEditPanel::fillPalette()
{
    palette_->clear();
    const RomImage &image = context_.image;
    if (grid_->isWorld()) {
        const maps::RgbPicture tiles = maps::worldTileset(image, context_.palette);
        for (int t = 0; t < maps::kWorldTileCount; ++t) {
            auto *item = new QListWidgetItem(
                QIcon(QPixmap::fromImage(toImage(tiles, 16 * (t % 16), 16 * (t / 16), 16, 16).scaled(32, 32))),
                QString());
            item->setToolTip(
                QStringLiteral("Tile 0x%1  %2")
                    .arg(t, 2, 16, QLatin1Char('0'))
                    .arg(QString::fromStdString(maps::describeWorldTile(maps::worldTileProperties(image, t)))));
            palette_->addItem(item);
        }
    } else {
        const maps::TownMap map = maps::decodeTownMap(image, grid_->map());
        const maps::RgbPicture blocks = maps::blockTileset(image, map, context_.palette);
        for (int b = 0; b < 0x80; ++b) {
            QStringList kinds;
            for (int q = 0; q < 4; ++q) {
                const std::uint8_t tile = maps::blockQuarter(image, map.interior, static_cast<std::uint8_t>(b), q);
                // The seven placeholder tile values from kFirstPlaceholder are: +0 chest, +1 door,
                // +2 locked door, +3 to +6 entrance. This matches kKinds in fillTriggers.
                if (tile >= maps::kFirstPlaceholder && tile < maps::kFirstPlaceholder + 7)
                    kinds << (tile == maps::kFirstPlaceholder       ? QStringLiteral("chest")
                              : tile == maps::kFirstPlaceholder + 1 ? QStringLiteral("door")
                              : tile == maps::kFirstPlaceholder + 2 ? QStringLiteral("locked door")
                                                                    : QStringLiteral("entrance"));
            }
            auto *item = new QListWidgetItem(
                QIcon(QPixmap::fromImage(toImage(blocks, 32 * (b % 16), 32 * (b / 16), 32, 32))), QString());
            item->setToolTip(QStringLiteral("Block 0x%1").arg(b, 2, 16, QLatin1Char('0'))
                             + (kinds.isEmpty() ? QString()
                                                : QStringLiteral(" (placeholder: ") + kinds.join(QStringLiteral(", "))
                                                      + QLatin1Char(')')));
            if (!kinds.isEmpty())
                item->setBackground(QColor(255, 215, 0, 120)); // holds a chest, door or entrance placeholder
            palette_->addItem(item);
        }
    }
    palette_->setCurrentRow(0);
}

// A town cell is a 2 x 2 block of canvas tiles, so tile (5,3) falls in block (2,1). The world
// edits one tile per cell.
QPoint MapEditPanel::cellOf(QPoint tile) const
{
    return grid_->isWorld() ? tile : QPoint(tile.x() / 2, tile.y() / 2);
}

// currentRow() is -1 with nothing selected; that case paints id 0.
std::uint8_t MapEditPanel::chosenId() const
{
    return static_cast<std::uint8_t>(std::max(0, palette_->currentRow()));
}

// Pencil, fill and paste change the grid as they return their changes; paintFinished's takeBack
// relies on this when it reverts them with apply(..., true). strokeStart_ marks a stroke in
// progress for paintMoved and paintFinished.
void MapEditPanel::paintStarted(QPoint tile)
{
    if (!grid_)
        return;
    const QPoint cell = cellOf(tile);
    stroke_.clear();
    strokeStart_ = cell;
    switch (static_cast<Tool>(toolCombo_->currentIndex())) {
    case Tool::Pencil: stroke_ = grid_->pencil(cell.x(), cell.y(), chosenId()); break;
    case Tool::Fill: stroke_ = grid_->fill(cell.x(), cell.y(), chosenId()); break;
    case Tool::Rectangle:
    // No redraw here; nothing has changed yet.
    case Tool::Copy: return; // drawn or copied when the button is let go
    case Tool::Paste:
        if (clip_)
            stroke_ = grid_->paste(cell.x(), cell.y(), *clip_);
        break;
    // Clearing strokeStart_ keeps paintMoved and the stroke half of paintFinished out of a move.
    // Only towns have movable markers. The first NPC or start marker under the tile is taken; -1
    // stands for the start point, otherwise the slot is the marker's target.
    case Tool::Move:
        strokeStart_.reset();
        if (grid_->isWorld())
            return;
        for (const maps::MapMarker &marker : canvas_->markersAt(tile))
            if (marker.layer == maps::MapMarker::Layer::Npcs || marker.layer == maps::MapMarker::Layer::Start) {
                moving_ = marker.layer == maps::MapMarker::Layer::Start ? -1 : marker.target;
                return;
            }
        return;
    }
    redraw();
}

// Only the pencil draws while dragging. Joining the last cell to the new one with line() leaves no
// gaps when the mouse skips cells between events.
void MapEditPanel::paintMoved(QPoint tile)
{
    if (!grid_ || !strokeStart_ || static_cast<Tool>(toolCombo_->currentIndex()) != Tool::Pencil)
        return;
    const QPoint cell = cellOf(tile);
    const auto more = grid_->line(strokeStart_->x(), strokeStart_->y(), cell.x(), cell.y(), chosenId());
    strokeStart_ = cell; // the pencil's last cell
    stroke_.insert(stroke_.end(), more.begin(), more.end());
    if (!more.empty())
        redraw();
}

// A pending move is handled first, and std::exchange clears it so it ends once. The position is
// stored as the raw canvas tile, not cellOf(tile). The start point moves without asking, but an
// NPC moves only after mayChangeNpcSet agrees.
void MapEditPanel::paintFinished(QPoint tile)
{
    if (grid_ && moving_) {
        const int slot = *std::exchange(moving_, std::nullopt);
        const maps::GridEdit::Move before = slot < 0 ? grid_->startMove() : grid_->npcMove(slot);
        const maps::GridEdit::Move after = std::pair{tile.x(), tile.y()};
        if (slot >= 0 && !mayChangeNpcSet())
            return;
        applyMove(slot, after);
        // The first lambda puts the marker back at its old place, and the second sets the new one.
        undoStack_->push(new DoneCommand(
            slot < 0 ? QStringLiteral("Move the start point") : QStringLiteral("Move NPC slot %1").arg(slot),
            [this, slot, before] { applyMove(slot, before); }, [this, slot, after] { applyMove(slot, after); }));
        return;
    }
    if (!grid_ || !strokeStart_)
        return;
    const QPoint cell = cellOf(tile);
    // Rectangle and copy use the press cell and the release cell. A copy fills clip_ and leaves
    // stroke_ empty, so it returns below without an undo entry.
    switch (static_cast<Tool>(toolCombo_->currentIndex())) {
    case Tool::Rectangle:
        stroke_ = grid_->rectangle(strokeStart_->x(), strokeStart_->y(), cell.x(), cell.y(), chosenId());
        break;
    case Tool::Copy:
        clip_ = grid_->copy(strokeStart_->x(), strokeStart_->y(), cell.x(), cell.y());
        hint_->setText(QStringLiteral("Copied %1 x %2 %3. Choose Paste and click where its top left corner goes.")
                           .arg(clip_->width)
                           .arg(clip_->height)
                           .arg(grid_->isWorld() ? QStringLiteral("tiles") : QStringLiteral("blocks")));
        break;
    default: break;
    }
    strokeStart_.reset();
    // Emptying stroke_ here leaves the member ready for the next press.
    std::vector<maps::CellChange> stroke = std::exchange(stroke_, {});
    if (stroke.empty())
        return;
    // Reverts the already applied stroke, for a cancelled question or a placeholder problem.
    const auto takeBack = [&] {
        grid_->apply(stroke, true);
        redraw();
    };
    if (!grid_->isWorld()) {
        // Asked once per session once accepted. For example, users {3, 7, 12} give "used by 3 maps
        // (3, 7, 12)".
        const std::vector<int> users = grid_->mapsSharing(context_.image);
        if (users.size() > 1 && !sharedAccepted_) {
            QStringList names;
            for (const int user : users)
                names << QString::number(user);
            const QString question = QStringLiteral("Tilemap 0x%1 is used by %2 maps (%3). Change it for all of them?")
                                         .arg(grid_->tilemap(), 2, 16, QLatin1Char('0'))
                                         .arg(users.size())
                                         .arg(names.join(QStringLiteral(", ")));
            // A copy is offered only when a free pointer and the room for one more tilemap are there.
            if (const auto copy = grid_->copyTarget(context_.image)) {
                // The answer is the index of the chosen button; anything other than 0 or 1 counts
                // as Cancel and reverts the stroke.
                switch (context_.services.askChoice(this, question,
                                                    {QStringLiteral("Change all of them"),
                                                     QStringLiteral("Make a copy for this map"),
                                                     QStringLiteral("Cancel")})) {
                case 0: break;
                case 1:
                    // As the hint says, the copy only takes effect when the map is saved.
                    grid_->makeCopy(*copy);
                    hint_->setText(QStringLiteral("Map %1 gets tilemap 0x%2 of its own when saved.")
                                       .arg(grid_->map())
                                       .arg(*copy, 2, 16, QLatin1Char('0')));
                    break;
                default: takeBack(); return;
                }
            } else if (!context_.services.askYesNo(this, question)) {
                takeBack();
                return;
            }
            sharedAccepted_ = true;
        }
        // Checked after every town stroke, so placeholders the stroke would leave invalid are
        // reverted together with the message.
        if (const auto problem = grid_->placeholderProblem(context_.image)) {
            takeBack();
            context_.services.showMessage(this, QString::fromStdString(*problem));
            return;
        }
    }
    // The stroke is captured by value in both lambdas; applyStroke(stroke, true) reverts it, and
    // false applies it again.
    const QString text = QStringLiteral("Paint %1 cells").arg(stroke.size());
    undoStack_->push(new DoneCommand(
        text, [this, stroke] { applyStroke(stroke, true); }, [this, stroke] { applyStroke(stroke, false); }));
}

// Selects the palette entry of the clicked cell, skipping ids beyond the palette's count.
void MapEditPanel::pick(QPoint tile)
{
    if (!grid_)
        return;
    const QPoint cell = cellOf(tile);
    if (const std::uint8_t id = grid_->at(cell.x(), cell.y()); id < palette_->count())
        palette_->setCurrentRow(id);
}

void MapEditPanel::applyStroke(const std::vector<maps::CellChange> &changes, bool undo)
{
    if (!grid_)
        return;
    grid_->apply(changes, undo);
    redraw();
}

// A negative slot means the start point, matching paintStarted's -1.
void MapEditPanel::applyMove(int slot, maps::GridEdit::Move to)
{
    if (!grid_)
        return;
    if (slot < 0)
        grid_->setStartMove(to);
    else
        grid_->setNpcMove(slot, to);
    redraw();
}

// Reads the edits from the GridEdit and leaves the image untouched.
void MapEditPanel::redraw()
{
    if (!grid_)
        return;
    const RomImage &image = context_.image;
    if (grid_->isWorld()) {
        // Only the squares that differ from what the canvas was given are drawn again.
        const int side = grid_->side();
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                canvas_->setWorldTile({x, y}, grid_->at(x, y));
        return;
    }
    // Rebuilds the town from the image's map with the grid's cells, then overlays the trigger
    // bytes and pending moves before rendering.
    maps::TownMap town = maps::withBlocks(image, maps::decodeTownMap(image, grid_->map()), grid_->cells());
    // The markers name the trigger bytes Save will write.
    const auto placed = grid_->placeholders(image, grid_->map());
    // Placeholders are paired by position in reading order; any beyond the shorter list keep their
    // values.
    for (std::size_t k = 0; k < placed.size() && k < town.placeholders.size(); ++k)
        town.placeholders[k].trigger = placed[k].trigger;
    grid_->applyMoves(town);
    canvas_->showTown(toImage(maps::renderTownMap(image, town, context_.palette)));
    canvas_->setMarkers(maps::townMarkers(image, town, context_.table));
    fillTriggers();
    fillFields(); // the chests' rows follow the painted placeholders
}

// The trigger tab is hidden for the world map and for no open map.
void MapEditPanel::fillTriggers()
{
    const QSignalBlocker blocker(triggerTable_);
    triggerTable_->setRowCount(0);
    tabs_->setTabVisible(tabs_->indexOf(triggerTable_), grid_ && !grid_->isWorld());
    if (!grid_ || grid_->isWorld())
        return;
    // Indexed by the placeholder kind: 0 chest, 1 door, 2 locked door, 3 to 6 entrance.
    static const char *const kKinds[] = {"chest",    "door",     "locked door", "entrance",
                                         "entrance", "entrance", "entrance"};
    const auto placed = grid_->placeholders(context_.image, grid_->map());
    triggerTable_->setRowCount(static_cast<int>(placed.size()));
    for (int row = 0; row < static_cast<int>(placed.size()); ++row) {
        const maps::PaintedPlaceholder &p = placed[static_cast<std::size_t>(row)];
        // A label reads like "9 locked door (new)" for row 2, since the first placeholder uses
        // trigger byte 7.
        auto *kind = new QTableWidgetItem(QStringLiteral("%1 %2%3")
                                              .arg(row + 7)
                                              .arg(QString::fromLatin1(kKinds[static_cast<int>(p.kind)]))
                                              .arg(p.added ? QStringLiteral(" (new)") : QString()));
        kind->setFlags(kind->flags() & ~Qt::ItemIsEditable);
        auto *at = new QTableWidgetItem(QStringLiteral("%1,%2").arg(p.x).arg(p.y));
        at->setFlags(at->flags() & ~Qt::ItemIsEditable);
        triggerTable_->setItem(row, 0, kind);
        triggerTable_->setItem(row, 1, at);
        // Only the digits are uppercased, so 10 shows as "0x0A".
        triggerTable_->setItem(
            row, 2,
            new QTableWidgetItem(QStringLiteral("0x")
                                 + QStringLiteral("%1").arg(p.trigger, 2, 16, QLatin1Char('0')).toUpper()));
    }
}

// Only the trigger column is editable. Input may be hex with a "0x" prefix or decimal: "0x1f"
// gives 31, "200" gives 200, and "300" is refused. The redraw at the end refills the table either
// way, so refused text is replaced by the stored byte.
void MapEditPanel::triggerEdited(int row, int column)
{
    if (!grid_ || grid_->isWorld() || column != 2)
        return;
    const auto placed = grid_->placeholders(context_.image, grid_->map());
    if (row < 0 || row >= static_cast<int>(placed.size()))
        return;
    QString typed = triggerTable_->item(row, column)->text().trimmed();
    bool ok = false;
    const int value = typed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? typed.mid(2).toInt(&ok, 16)
                                                                                  : typed.toInt(&ok, 10);
    // The byte is keyed by map and placeholder position, not by row.
    if (ok && value >= 0 && value <= 0xFF)
        grid_->setTrigger(grid_->map(), placed[static_cast<std::size_t>(row)].x,
                          placed[static_cast<std::size_t>(row)].y, static_cast<std::uint8_t>(value));
    else
        context_.services.showMessage(this, QStringLiteral("A trigger byte is 0 to 255 (0x00 to 0xFF)."));
    redraw();
}

// Values come from GridEdit::fieldValue, so pending edits show before saving. The whole tab widget
// is hidden only for a world map with no fields.
void MapEditPanel::fillFields()
{
    const QSignalBlocker blocker(fieldTable_);
    fields_.clear();
    if (grid_)
        fields_ = maps::mapFields(context_.image, context_.session.definitions(),
                                  grid_->isWorld() ? std::nullopt : std::optional<int>(grid_->map()), *grid_);
    fieldTable_->setRowCount(static_cast<int>(fields_.size()));
    tabs_->setTabVisible(tabs_->indexOf(fieldTable_), !fields_.empty());
    tabs_->setVisible(!fields_.empty() || (grid_ && !grid_->isWorld()));
    for (int row = 0; row < static_cast<int>(fields_.size()); ++row) {
        const maps::MapField &field = fields_[static_cast<std::size_t>(row)];
        auto *label = new QTableWidgetItem(QString::fromStdString(field.label));
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        const QString help =
            QString::fromStdString(field.table->title + ", " + field.field->label)
            + (field.sharedBy.empty() ? QString() : QStringLiteral(" (shared by %1 maps)").arg(field.sharedBy.size()));
        label->setToolTip(help);
        fieldTable_->setItem(row, 0, label);
        // Safe to use grid_ here: fields_ is only filled when a map is open.
        const std::int64_t value = grid_->fieldValue(context_.image, *field.field, field.record);
        // Choice fields show the list's label for their number; other fields show the number.
        auto *cell = new QTableWidgetItem(QString::fromStdString(tables::cellText(
            *field.field, value, tables::isChoice(*field.field) ? choicesOf(field) : tables::Labels{})));
        cell->setToolTip(cell->text() + QStringLiteral("\n") + help);
        fieldTable_->setItem(row, 1, cell);
    }
}

// A field's own list is used if it has one; otherwise its reference is.
tables::Labels MapEditPanel::choicesOf(const maps::MapField &field) const
{
    const std::string &list = !field.field->list.empty() ? field.field->list : field.field->ref;
    return tables::labelsOf(context_.session.definitions(), *field.table, list, context_.image, context_.table);
}

// On a refused entry both tables are refilled, putting back the stored value over the typed text.
void MapEditPanel::fieldEdited(const std::vector<maps::MapField> &fields, QTableWidget *table, int row, int column)
{
    if (!grid_ || column != 1 || row < 0 || row >= static_cast<int>(fields.size()))
        return;
    // Taken by value: editField refills fields_ and tilesetFields_, one of which is the vector
    // passed in.
    const maps::MapField field = fields[static_cast<std::size_t>(row)];
    const auto typed =
        tables::readTypedCell(*field.field, tables::isChoice(*field.field) ? choicesOf(field) : tables::Labels{},
                              table->item(row, column)->text().toStdString());
    if (!typed.value) {
        context_.services.showMessage(
            this, QStringLiteral("%1: %2. It keeps its value.")
                      .arg(QString::fromStdString(field.label), QString::fromStdString(typed.refusal)));
        fillFields();
        fillTileset();
        return;
    }
    editField(field, *typed.value);
}

// The value is read through the grid before and after setField, so an entry that changes nothing,
// such as retyping the same value, adds no undo step.
void MapEditPanel::editField(const maps::MapField &field, std::int64_t value)
{
    // A field shared by several maps needs the same consent as changing the NPC set.
    if (!field.sharedBy.empty() && !mayChangeNpcSet()) {
        fillFields();
        return;
    }
    const std::int64_t before = grid_->fieldValue(context_.image, *field.field, field.record);
    setField(field, value);
    const std::int64_t after = grid_->fieldValue(context_.image, *field.field, field.record);
    if (after != before)
        undoStack_->push(new DoneCommand(
            QStringLiteral("Set %1").arg(QString::fromStdString(field.label)),
            [this, field, before] { setField(field, before); }, [this, field, after] { setField(field, after); }));
}

// Asks once per session and remembers a yes. With one map or none using the set, it agrees without
// asking. The set number is the low 7 bits of the map's first property byte: 0x85 names set 0x05.
bool MapEditPanel::mayChangeNpcSet()
{
    if (sharedNpcsAccepted_)
        return true;
    const std::vector<int> users = grid_->mapsSharingNpcs(context_.image);
    if (users.size() > 1) {
        QStringList names;
        for (const int user : users)
            names << QString::number(user);
        if (!context_.services.askYesNo(
                this, QStringLiteral("NPC set 0x%1 is used by %2 maps (%3). Change it for all of them?")
                          .arg(context_.image.game(maps::kMapProperties + maps::kMapPropertySize * grid_->map()) & 0x7F,
                               2, 16, QLatin1Char('0'))
                          .arg(users.size())
                          .arg(names.join(QStringLiteral(", ")))))
            return false;
    }
    sharedNpcsAccepted_ = true;
    return true;
}

// The value goes into the GridEdit, not the image. Tileset tables are recognised by their key.
void MapEditPanel::setField(const maps::MapField &field, std::int64_t value)
{
    if (!grid_)
        return;
    grid_->setFieldValue(context_.image, *field.field, field.record, value);
    fillFields();
    fillTileset();
    // A tileset edit shows at once: in the palette, and on the map drawn from the preview.
    const std::string &table = field.table->key;
    if (table.ends_with("_tiles") || table.ends_with("_blocks") || table == "town_tile_properties") {
        const int chosen = palette_->currentRow();
        {
            // Refilling the palette resets its selection; blocking signals keeps that from
            // reloading the tileset page before the old row is chosen again.
            const QSignalBlocker blocker(palette_);
            fillPalette();
            palette_->setCurrentRow(chosen);
        }
        // The world only repaints the edited tile's picture, while a town is rendered again.
        if (grid_->isWorld())
            canvas_->setWorldTilePicture(field.record,
                                         toImage(maps::worldTilePicture(preview(), field.record, context_.palette)));
        else
            redraw();
    }
}

// The context's image stays unchanged until save(); this copy carries the pending field values for
// drawing.
RomImage MapEditPanel::preview() const
{
    RomImage drawn = context_.image;
    if (grid_)
        grid_->applyFields(drawn);
    return drawn;
}

// Values are shown as plain numbers, without choice labels.
void MapEditPanel::fillTileset()
{
    const QSignalBlocker blocker(tilesetTable_);
    tilesetFields_.clear();
    tilesetTable_->setRowCount(0);
    if (!grid_)
        return;
    const maps::TilesetFields tileset =
        maps::tilesetFields(context_.image, context_.session.definitions(),
                            grid_->isWorld() ? std::nullopt : std::optional<int>(grid_->map()), chosenId(), *grid_);
    tilesetFields_ = tileset.fields;
    tilesetScope_->setText(QString::fromStdString(tileset.scope));
    tilesetTable_->setRowCount(static_cast<int>(tilesetFields_.size()));
    for (int row = 0; row < static_cast<int>(tilesetFields_.size()); ++row) {
        const maps::MapField &field = tilesetFields_[static_cast<std::size_t>(row)];
        auto *label = new QTableWidgetItem(QString::fromStdString(field.label));
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        label->setToolTip(QString::fromStdString(field.label + "\n" + field.table->title + ", " + field.field->label));
        tilesetTable_->setItem(row, 0, label);
        tilesetTable_->setItem(row, 1,
                               new QTableWidgetItem(QString::fromStdString(tables::cellText(
                                   *field.field, grid_->fieldValue(context_.image, *field.field, field.record), {}))));
    }
    fillPatterns();
}

// Fills the pattern list from preview(), so it shows the pending edits.
void MapEditPanel::fillPatterns()
{
    patternList_->clear();
    if (!grid_)
        return;
    const RomImage drawn = preview();
    // The pattern tiles the chosen entry is drawn from, in its palette.
    std::array<std::int64_t, 256> patterns{};
    std::array<std::uint8_t, 4> colors{};
    if (grid_->isWorld()) {
        // Each 8 x 8 pattern takes 16 bytes, so pattern 0x10 starts 0x100 bytes after
        // kWorldPatterns.
        for (int k = 0; k < 256; ++k)
            patterns[static_cast<std::size_t>(k)] = maps::kWorldPatterns + 16 * k;
        // The low 2 bits of the chosen tile's attribute byte pick one of the world palettes.
        colors = maps::worldPalettes(drawn)[drawn.game(maps::kWorldAttributes + chosenId()) & 3];
    } else {
        const maps::TownMap town = maps::decodeTownMap(drawn, grid_->map());
        patterns = maps::townPatternTable(town);
        // The palette comes from the chosen block's top-left quarter.
        const std::uint8_t tile = maps::blockQuarter(drawn, town.interior, chosenId(), 0);
        colors = maps::townPalettes(
            drawn, town)[static_cast<std::size_t>(maps::tilePalette(drawn, town.interior, tile, town.fill))];
    }
    for (int k = 0; k < 256; ++k) {
        maps::RgbPicture tile{16, 16, std::vector<std::uint8_t>(16 * 16 * 3)};
        const std::int64_t at = patterns[static_cast<std::size_t>(k)];
        // The same pattern goes in all four quarters of a 16 x 16 tile, and only the top-left 8 x
        // 8 is kept and scaled to 16.
        maps::drawTile(tile, 0, 0, drawn, {at, at, at, at}, colors, context_.palette);
        auto *item =
            new QListWidgetItem(QIcon(QPixmap::fromImage(toImage(tile, 0, 0, 8, 8).scaled(16, 16))), QString());
        item->setToolTip(QStringLiteral("Pattern tile 0x%1").arg(k, 2, 16, QLatin1Char('0')));
        patternList_->addItem(item);
    }
}

void MapEditPanel::patternChosen(int pattern)
{
    // Only a tile's quarters are pattern tiles (a block's are 16 x 16 tiles).
    const int row = tilesetTable_->currentRow();
    // A row of the tileset table must be selected; that is the quarter the pattern goes to.
    if (!grid_ || row < 0 || row >= static_cast<int>(tilesetFields_.size()))
        return;
    const maps::MapField field = tilesetFields_[static_cast<std::size_t>(row)];
    const bool quarter = field.field->name == "top_left" || field.field->name == "top_right"
                         || field.field->name == "bottom_left" || field.field->name == "bottom_right";
    // Only the four quarter fields, and none in a "_blocks" table, take a pattern number from 0 to
    // 255.
    if (!quarter || field.table->key.ends_with("_blocks"))
        return;
    editField(field, pattern);
    // editField rebuilds the table, which loses the selection, so the row is selected again for
    // the next click.
    tilesetTable_->setCurrentCell(row, 1);
}

// With no open map there is nothing to save, so it reports success.
bool MapEditPanel::save()
{
    if (!grid_)
        return true;
    RomImage changed = context_.image;
    // The GridEdit writes into a copy; when it refuses, the context's image is left as it was.
    if (const auto refusal = grid_->save(changed)) {
        context_.services.showMessage(this, QString::fromStdString(*refusal));
        return false;
    }
    // The bytes from before the change are handed to saveWholeImage along with the new image.
    const std::vector<std::uint8_t> beforeStore = context_.image.bytes();
    context_.image.bytes() = changed.bytes();
    const bool written = saveWholeImage(context_, this, &beforeStore);
    // The value table is refilled afterwards so it shows the stored values.
    undoStack_->setClean();
    fillFields();
    emit saved();
    return written;
}

} // namespace talvek
