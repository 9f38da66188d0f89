/*
 * Drives the Map Viewer from the fixture's main window, which is opened on a sample image written
 * to a temporary file. The viewer tests read the map list, hover tiles and read the status line,
 * toggle overlays and follow clicks into the Table Editor. The Edit mode tests paint, copy, paste,
 * move, change fields and save. Mouse input goes either through QTest or as QMouseEvents sent
 * straight to the canvas, at tile centres worked out as 16 pixels per tile times the canvas zoom.
 * Dialogs and questions are answered through the fixture's scripted services, which are set before
 * the action that raises them. Each Edit test checks the bytes read back from the file as well as
 * the widgets.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "main_window_fixture.h"
#include "ui/editors/c_table_editor.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/maps/map_canvas.h"
#include "ui/maps/map_edit_panel.h"
#include <QPushButton>
#include <QUndoStack>

namespace talvek {
namespace {

// Shared helpers for the tests below: converting a tile to a canvas point, and a start-up that
// leaves the world map open in Edit mode.
class MapViewerTest : public test::MainWindowFixture {
protected:
    // Moves the mouse over a tile of the canvas (scrolled into view first) and returns the status line.
    static QString hover(CMapViewer &viewer, QPoint tile)
    {
        MapCanvas *canvas = viewer.canvas();
        // A tile is 16 pixels at zoom 1, so at zoom 2 a side is 32 and tile 100,110 centres at 100
        // * 32 + 16 = 3216, 110 * 32 + 16 = 3536.
        const int side = 16 * canvas->zoom();
        const QPoint centre(tile.x() * side + side / 2, tile.y() * side + side / 2);
        // The centre stays in canvas coordinates. Scrolling only moves the viewport over the
        // canvas, so the event below needs no offset for the scroll position.
        viewer.scrollArea()->ensureVisible(centre.x(), centre.y());
        // Sent straight to the canvas: a moved system cursor reports nothing when it is already there.
        QMouseEvent move(QEvent::MouseMove, centre, canvas->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent is synchronous, so the status label read on the next line already reflects
        // this move.
        QApplication::sendEvent(canvas, &move);
        return viewer.statusLabel()->text();
    }
    // Computes the same centre as hover, but without scrolling or sending anything. Callers pass
    // the result to QTest clicks on the canvas.
    static QPoint centreOf(const MapCanvas &canvas, QPoint tile)
    {
        const int side = 16 * canvas.zoom();
        return {tile.x() * side + side / 2, tile.y() * side + side / 2};
    }

    // The main window on a copy of the sample (file `rom`), its Map Viewer in Edit mode on the world.
    struct Editing {
        // Path of the temporary copy. Tests read it back to see what Save wrote.
        std::string rom;
        // Owns the main window; the viewer and panel pointers below are taken from it.
        std::unique_ptr<CRomEditorDlg> window;
        CMapViewer *viewer = nullptr;
        MapEditPanel *panel = nullptr;
    };
    // The window is shown before the viewer action runs, and the panel pointer is read only after
    // Edit is ticked, when the tests expect the panel to be visible.
    Editing startEditing()
    {
        Editing editing;
        // dir.write returns the written file's path, which is kept for rereading after Save.
        editing.rom = dir.write("rom.nes", test::sampleBytes());
        editing.window = startOn(editing.rom);
        editing.window->show();
        editing.window->mapViewerAction()->trigger();
        editing.viewer = editing.window->mapViewer();
        editing.viewer->editCheck()->setChecked(true);
        editing.panel = editing.viewer->editPanel();
        return editing;
    }
};

// A tour of the viewer on the world map without editing: the list rows, the status line, the
// passability tint, scrolling, battle areas, entrances and the filter.
TEST_F(MapViewerTest, ListsEveryMapAndDrawsTheWorldWithItsEntrances)
{
    auto window = startOn(dir.write("rom.nes", test::sampleBytes()));
    window->show();
    ASSERT_TRUE(window->mapViewerAction()->isEnabled());
    window->mapViewerAction()->trigger();
    CMapViewer *viewer = window->mapViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Map Viewer"));
    // 257 rows: the world map first, then one row per numbered map. Row 10 holds map 9, so row n
    // holds map n - 1, and row 2 is map 1.
    EXPECT_EQ(viewer->mapList()->count(), 257);
    EXPECT_EQ(viewer->mapList()->item(0)->text(), QStringLiteral("World map"));
    EXPECT_EQ(
        viewer->mapList()->item(10)->text(),
        QStringLiteral(
            "Map 9 - tilemap 0x83, interior, 5 chests, 0 NPCs, song 0x0C - entered from the world, map 5, map 6"));
    // A tilemap used by more than one map says how many share it. The filter check at the end of
    // this test counts these rows.
    EXPECT_TRUE(viewer->mapList()->item(11)->text().contains(QStringLiteral("tilemap 0x06 (shared by 2)")));

    // The world at 2x: 8,192 pixels each way, drawn tile by tile; entrance 0 is the town at 100,110.
    EXPECT_EQ(viewer->canvas()->width(), 8192);
    // The status line gives the coordinates, the tile byte in hex, and then what else lies on the
    // tile: here the entrance number and where it leads.
    EXPECT_EQ(hover(*viewer, {100, 110}),
              QStringLiteral("100,110  tile 0x10  entrance 0  entrance 0: to map 1 at 0,0"));
    // A tile with no entrance lists instead the vehicles it blocks.
    EXPECT_EQ(hover(*viewer, {0, 0}), QStringLiteral("0,0  tile 0x00  blocked for foot, canoe"));
    // The world decodes without problems, so the problem list stays hidden; map 13 in the next
    // test shows the opposite case.
    EXPECT_FALSE(viewer->problemList()->isVisible());

    // Where a vehicle is blocked: tile 0x00 (at 0,0) blocks the party on foot and the canoe, not the airship.
    viewer->findChild<QCheckBox *>(QStringLiteral("passabilityCheck"))->setChecked(true);
    // A nonzero tint alpha means the tile is drawn as blocked for the vehicle that is selected,
    // here the combo's default entry.
    EXPECT_GT(viewer->canvas()->tintAt({0, 0}).alpha(), 0);
    // Index 3 selects a vehicle this tile does not block, so the tint goes to zero alpha.
    viewer->findChild<QComboBox *>(QStringLiteral("vehicleCombo"))->setCurrentIndex(3);
    EXPECT_EQ(viewer->canvas()->tintAt({0, 0}).alpha(), 0);
    viewer->findChild<QComboBox *>(QStringLiteral("vehicleCombo"))->setCurrentIndex(0);
    // Unticking the overlay clears the tint even for the default vehicle, which the tile does
    // block.
    viewer->findChild<QCheckBox *>(QStringLiteral("passabilityCheck"))->setChecked(false);
    EXPECT_EQ(viewer->canvas()->tintAt({0, 0}).alpha(), 0);

    // Scrolling: arrow keys, and a drag with the middle button.
    QScrollBar *across = viewer->scrollArea()->horizontalScrollBar();
    QScrollBar *down = viewer->scrollArea()->verticalScrollBar();
    // The view starts away from the top-left edge, so both the arrow keys and the drag have room
    // to scroll further.
    across->setValue(1000);
    down->setValue(1000);
    viewer->scrollArea()->setFocus();
    QTest::keyClick(viewer->scrollArea(), Qt::Key_Right);
    QTest::keyClick(viewer->scrollArea(), Qt::Key_Down);
    EXPECT_GT(across->value(), 1000);
    EXPECT_GT(down->value(), 1000);
    // Remembers where the keys left the view; the drag below is measured from this point.
    const int x0 = across->value();
    const int y0 = down->value();
    MapCanvas *canvas = viewer->canvas();
    // The point is offset by the scroll values, so it lies inside the visible part of the canvas
    // in canvas coordinates.
    const QPointF from(x0 + 300, y0 + 200);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    // The hand moves 120 left and 70 up, so the view must scroll 120 right and 70 down, as checked
    // below.
    send(QEvent::MouseMove, from - QPointF(120, 70), Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, from - QPointF(120, 70), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(across->value(), x0 + 120) << "the map follows the hand";
    EXPECT_EQ(down->value(), y0 + 70);

    // With their overlay, the battle areas name their encounter group, and a click opens it in the Table Editor.
    viewer->findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setChecked(true);
    // The expected group is read from the image byte at 0x2C210 + 27, so the check holds for
    // whatever value the sample holds there.
    const int group = window->image().game(0x2C210 + 27);
    // On a mismatch, the whole status line is streamed into the failure message.
    EXPECT_TRUE(hover(*viewer, {90, 100}).endsWith(QStringLiteral("area 27: battle group %1").arg(group)))
        << hover(*viewer, {90, 100}).toStdString();
    std::string table;
    int row = -1;
    // Every dialog the viewer opens goes through this hook. It records the table key and grid row
    // the Table Editor was opened on, and it returns Rejected so the test goes on without a user.
    services.onDialog = [&](QDialog &dialog) {
        if (auto *editor = dynamic_cast<CTableEditor *>(&dialog)) {
            table = editor->currentTable()->key;
            row = dialog.findChild<QTableWidget *>(QStringLiteral("tableGrid"))->currentRow();
        }
        return QDialog::Rejected;
    };
    // With the overlay on, a single left click on a battle area opens world_encounters at the
    // area's row.
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {90, 100}));
    EXPECT_EQ(table, "world_encounters");
    EXPECT_EQ(row, 27);
    // Restores the default overlays before the entrance double-click.
    viewer->findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setChecked(false);

    // A double-click on an entrance opens the map it leads to.
    QTest::mouseDClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {100, 110}));
    // Entrance 0 leads to map 1, which is list row 2. Its canvas is 1024 pixels wide, which is 32
    // tiles of 32 pixels each.
    EXPECT_EQ(viewer->mapList()->currentRow(), 2);
    EXPECT_EQ(viewer->canvas()->width(), 1024);

    // The filter keeps the rows that contain its text.
    QTest::keyClicks(viewer->filterEdit(), QStringLiteral("SHARED BY 2)"));
    int shown = 0;
    // Counts the rows that are not hidden. The filter hides rows rather than removing them, so
    // count() still covers all 257.
    for (int row = 0; row < viewer->mapList()->count(); ++row)
        shown += !viewer->mapList()->item(row)->isHidden();
    EXPECT_EQ(shown, 2);
}

// Map 13's short tilemap appears in the problem list and as marked tiles. Then a chest click opens
// the Table Editor, and the file must stay byte for byte the same.
TEST_F(MapViewerTest, MarksWhatDoesNotDecodeAndOpensAChestInTheTableEditor)
{
    auto window = startOn(dir.write("rom.nes", test::sampleBytes()));
    window->show();
    window->showMapViewer();
    CMapViewer *viewer = window->mapViewer();

    viewer->mapList()->setCurrentRow(14); // map 13: its tilemap stops after 200 blocks
    // Exactly one problem is listed, and the list becomes visible now that it has an entry.
    ASSERT_EQ(viewer->problemList()->count(), 1);
    EXPECT_EQ(viewer->problemList()->item(0)->text(),
              QStringLiteral("tilemap 0x08: decodes to 200 blocks (256 expected); the rest is marked"));
    EXPECT_TRUE(viewer->problemList()->isVisible());
    // Blocks are 2 by 2 tiles in a 16 by 16 grid. Tile 31,31 is therefore block 15,15, which is
    // index 255 and past the 200 blocks that decode.
    EXPECT_EQ(hover(*viewer, {31, 31}), QStringLiteral("31,31  no tile (the tilemap's data ends before)"));
    // The marked area is drawn in one fixed colour, checked here at the far corner pixel of the
    // picture.
    EXPECT_EQ(viewer->canvas()->picture(false).pixelColor(511, 511), QColor(0x40, 0x00, 0x40));

    // Map 1's first chest (block 12,11: tile 24,22) gives chest id 1, a Potion.
    viewer->mapList()->setCurrentRow(2);
    // The chest's id and contents are appended to the status line, so only its end is compared.
    EXPECT_TRUE(hover(*viewer, {24, 22}).endsWith(QStringLiteral("chest 0 (id 1): Potion")))
        << hover(*viewer, {24, 22}).toStdString();
    std::string table;
    int row = -1;
    services.onDialog = [&](QDialog &dialog) {
        if (auto *editor = dynamic_cast<CTableEditor *>(&dialog)) {
            table = editor->currentTable()->key;
            row = dialog.findChild<QTableWidget *>(QStringLiteral("tableGrid"))->currentRow();
        }
        return QDialog::Rejected;
    };
    // A click on the chest opens the treasures table on the chest's id, row 1.
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {24, 22}));
    EXPECT_EQ(table, "treasures");
    EXPECT_EQ(row, 1);

    // Switching overlays off leaves the bare map; nothing the viewer does writes a byte.
    viewer->findChild<QCheckBox *>(QStringLiteral("chestsCheck"))->setChecked(false);
    // markersAt lists the overlay markers drawn on a tile; with chests unticked, none remain
    // there.
    EXPECT_TRUE(viewer->canvas()->markersAt({24, 22}).empty());
    // The file is compared whole with the bytes it was written from.
    EXPECT_EQ(test::readFile(window->image().path()), test::sampleBytes());
}

// On a GBA sample the action is disabled, and showMapViewer creates no viewer, so mapViewer stays
// null.
TEST_F(MapViewerTest, IsOfferedOnlyWhereTheMapsAreKnown)
{
    auto window = startOn(dir.write("rom.gba", test::sampleBytes(SampleKind::Gba)));
    EXPECT_FALSE(window->mapViewerAction()->isEnabled());
    window->showMapViewer();
    EXPECT_EQ(window->mapViewer(), nullptr);
}

// A stroke of the left button over the canvas, from tile to tile.
void stroke(MapCanvas &canvas, QPoint from, QPoint to)
{
    // Tile centres are computed as in centreOf.
    const int side = 16 * canvas.zoom();
    const auto at = [side](QPoint tile) { return QPointF(tile.x() * side + side / 2, tile.y() * side + side / 2); };
    const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, point, canvas.mapToGlobal(point), button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
    // One move is sent per tile, all along the row of from, so the canvas sees each tile in turn.
    // If to.x is not past from.x, no move is sent and the stroke is a single click.
    for (int x = from.x() + 1; x <= to.x(); ++x)
        send(QEvent::MouseMove, at({x, from.y()}), Qt::NoButton, Qt::LeftButton);
    // The release is sent at to even when to.y differs from from.y. The Copy test relies on this
    // to mark a rectangle two rows high.
    send(QEvent::MouseButtonRelease, at(to), Qt::LeftButton, Qt::NoButton);
}

// Edit mode on the world, then map 10's shared tilemap, a switch away with unsaved changes, a new
// chest trigger on map 1 and the Move tool, each checked in the saved file.
TEST_F(MapViewerTest, EditModePaintsUndoesAndSavesOnlyThePaintedRows)
{
    Editing editing = startEditing();
    const std::string &rom = editing.rom;
    auto &window = editing.window;
    CMapViewer *viewer = editing.viewer;
    MapEditPanel *panel = editing.panel;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width()) << "the splitter gives the panel room";
    // The world offers 128 palette entries; map 10 below offers the same number.
    EXPECT_EQ(panel->palette()->count(), 128);

    // The image bytes are kept so the test can show that strokes stay out of the image until Save.
    const std::vector<std::uint8_t> before = window->image().bytes();
    panel->palette()->setCurrentRow(0x31);
    // One stroke paints tiles 10, 11 and 12 of row 20 with tile 0x31.
    stroke(*viewer->canvas(), {10, 20}, {12, 20});
    EXPECT_EQ(panel->undoStack()->count(), 1) << "one entry per stroke";
    EXPECT_EQ(panel->grid().at(11, 20), 0x31);
    // Undo takes back the whole stroke. With nothing left on the stack, the panel reports no
    // unsaved strokes.
    panel->undoStack()->undo();
    EXPECT_NE(panel->grid().at(11, 20), 0x31);
    EXPECT_FALSE(panel->hasUnsavedStrokes());
    // Redo brings back all three tiles; checking 12,20 shows that the end of the stroke came back
    // too.
    panel->undoStack()->redo();
    EXPECT_EQ(panel->grid().at(12, 20), 0x31);
    EXPECT_EQ(window->image().bytes(), before) << "nothing is written before Save";

    // The right button picks the tile under it.
    QTest::mouseClick(viewer->canvas(), Qt::RightButton, {}, centreOf(*viewer->canvas(), {0, 0}));
    // The palette row index is the tile value, so picking tile 0,0 selects the row equal to
    // grid.at(0, 0).
    EXPECT_EQ(panel->palette()->currentRow(), panel->grid().at(0, 0));

    panel->saveButton()->click();
    // Both images are reread and decoded, so the comparison covers what Save wrote to disk and not
    // just the panel's grid.
    const RomImage saved(test::readFile(rom), "rom.nes");
    const maps::WorldMap world = maps::decodeWorld(saved);
    const maps::WorldMap old = maps::decodeWorld(RomImage(before, "b.nes"));
    // All 65,536 tiles are checked: only the three painted ones may differ from the old world.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(world.at(x, y), y == 20 && x >= 10 && x <= 12 ? 0x31 : old.at(x, y)) << x << "," << y;
    EXPECT_FALSE(panel->hasUnsavedStrokes());

    // Map 10 shares its tilemap with map 11: the first stroke asks, No takes it back.
    viewer->mapList()->setCurrentRow(11);
    EXPECT_EQ(panel->palette()->count(), 128);
    // Block 3,3 covers tile 6,6, since a block is 2 by 2 tiles, so the one-tile stroke at 6,6
    // changes this block.
    const std::uint8_t block = panel->grid().at(3, 3);
    // Any block but the current one, kept below 0x40: for block 0x3F the value wraps to 0.
    const int other = (block + 1) % 0x40;
    panel->palette()->setCurrentRow(other);
    // Answer index 2 picks the third of the buttons checked below, Cancel, so the grid keeps its
    // old block.
    services.choiceAnswers = {2};
    stroke(*viewer->canvas(), {6, 6}, {6, 6});
    ASSERT_EQ(services.questions.size(), 1u);
    EXPECT_EQ(services.questions.back().text, "Tilemap 0x06 is used by 2 maps (10, 11). Change it for all of them?");
    EXPECT_EQ(services.choiceButtons.back(),
              (QStringList{QStringLiteral("Change all of them"), QStringLiteral("Make a copy for this map"),
                           QStringLiteral("Cancel")}));
    EXPECT_EQ(panel->grid().at(3, 3), block);
    // Index 0, Change all of them, lets the same stroke through.
    services.choiceAnswers = {0};
    stroke(*viewer->canvas(), {6, 6}, {6, 6});
    EXPECT_EQ(panel->grid().at(3, 3), other);

    // Leaving it unsaved asks; Discard drops the stroke.
    services.saveAnswers = {UiServices::Answer::No};
    const auto beforeLeaving = test::readFile(rom);
    // Row 0 is the world map, so isWorld confirms that the switch happened.
    viewer->mapList()->setCurrentRow(0);
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to map 10?");
    EXPECT_EQ(test::readFile(rom), beforeLeaving);
    EXPECT_TRUE(panel->grid().isWorld());

    // Map 1: a chest painted before its placeholders takes trigger byte 7, which the table sets.
    viewer->mapList()->setCurrentRow(2);
    // Takes the first palette row whose tooltip mentions a chest; that row is the block to paint.
    int chest = -1;
    for (int row = 0; row < panel->palette()->count() && chest < 0; ++row)
        if (panel->palette()->item(row)->toolTip().contains(QStringLiteral("chest")))
            chest = row;
    ASSERT_GE(chest, 0);
    // The row count is taken before the stroke, so the new chest shows up as exactly one more row.
    const int placeholders = panel->triggerTable()->rowCount();
    panel->palette()->setCurrentRow(chest);
    stroke(*viewer->canvas(), {0, 0}, {0, 0});
    ASSERT_EQ(panel->triggerTable()->rowCount(), placeholders + 1);
    // The new chest is listed first, with trigger byte 7, and marked as new.
    EXPECT_TRUE(panel->triggerTable()->item(0, 0)->text().startsWith(QStringLiteral("7 chest (new)")));
    // Column 2 takes the trigger's value in hex, and Save writes it.
    panel->triggerTable()->item(0, 2)->setText(QStringLiteral("0x21"));
    panel->saveButton()->click();
    // The checked offset is 0x2010 + 16 * 1 + 7 = 0x2027, and it must hold the typed value 0x21.
    EXPECT_EQ(test::readFile(rom)[0x2010 + 16 * 1 + 7], 0x21);
    // After Save, the table still shows the saved value.
    EXPECT_EQ(panel->triggerTable()->item(0, 2)->text(), QStringLiteral("0x21"));

    // The Move tool drags an NPC and the start point; their other bits stay (movement, fill).
    const maps::TownMap town = maps::decodeTownMap(window->image(), 1);
    ASSERT_FALSE(town.npcs.empty());
    const maps::Npc npc = town.npcs.front();
    // File offset of the NPC's record. The coordinates checked below are at its next two bytes.
    const std::int64_t record = maps::npcRecord(town, npc.slot);
    const std::vector<std::uint8_t> stored = test::readFile(rom);
    panel->toolCombo()->setCurrentIndex(static_cast<int>(MapEditPanel::Tool::Move));
    // Two Yes answers are queued for the yes/no questions that the moves may raise.
    services.yesNoAnswers = {true, true};
    const int entries = panel->undoStack()->count();
    // Presses over from and releases over to, with no moves in between. Each position is scrolled
    // into view first so the press lands on the visible canvas.
    const auto drag = [&](QPoint from, QPoint to) {
        const int side = 16 * viewer->canvas()->zoom();
        viewer->scrollArea()->ensureVisible(from.x() * side, from.y() * side);
        QTest::mousePress(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), from));
        QTest::mouseRelease(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), to));
    };
    // Moves the first NPC to 3,5 and the start point to 7,9; each drag adds one undo entry.
    drag({npc.x, npc.y}, {3, 5});
    drag({town.startX, town.startY}, {7, 9});
    EXPECT_EQ(panel->undoStack()->count(), entries + 2);
    panel->saveButton()->click();
    const std::vector<std::uint8_t> moved = test::readFile(rom);
    // Only the low five bits change. The top three, masked by 0xE0, must be as stored: for a
    // stored byte 0xA7 and x = 3, the expected byte is 0xA0 | 3 = 0xA3.
    EXPECT_EQ(moved[static_cast<std::size_t>(record + 1)], (stored[static_cast<std::size_t>(record + 1)] & 0xE0) | 3);
    EXPECT_EQ(moved[static_cast<std::size_t>(record + 2)], (stored[static_cast<std::size_t>(record + 2)] & 0xE0) | 5);
    // The start point's byte at 0x3010 + 1 keeps its top bits in the same way, while the byte at
    // 0x3110 + 1 is compared whole with 9.
    EXPECT_EQ(moved[0x3010 + 1], (stored[0x3010 + 1] & 0xE0) | 7);
    EXPECT_EQ(moved[0x3110 + 1], 9);
}

// Copy marks a rectangle without changing anything. Paste then lays it down as one undo entry. An
// unsaved paste makes Open ROM ask first.
TEST_F(MapViewerTest, CopiesARectangleAndPastesItAsOneStroke)
{
    Editing editing = startEditing();
    auto &window = editing.window;
    CMapViewer *viewer = editing.viewer;
    MapEditPanel *panel = editing.panel;
    const maps::GridEdit before = panel->grid();
    // A piece of the continent, to paste onto the sea in the corner.
    int left = 0;
    while (before.at(left, 100) == before.at(2, 3))
        ++left;

    panel->toolCombo()->setCurrentIndex(static_cast<int>(MapEditPanel::Tool::Copy));
    // With Copy, the press at left,100 and the release at left+2,101 mark the corners of a 3 by 2
    // rectangle.
    stroke(*viewer->canvas(), {left, 100}, {left + 2, 101});
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("editHint"))->text(),
              QStringLiteral("Copied 3 x 2 tiles. Choose Paste and click where its top left corner goes."));
    EXPECT_EQ(panel->undoStack()->count(), 0) << "a copy changes nothing";
    panel->toolCombo()->setCurrentIndex(static_cast<int>(MapEditPanel::Tool::Paste));
    // A single click with Paste puts the rectangle's top-left corner at 2,3.
    stroke(*viewer->canvas(), {2, 3}, {2, 3});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(panel->grid().at(2 + x, 3 + y), before.at(left + x, 100 + y)) << x << "," << y;
    // All six pasted tiles form one undo entry.
    EXPECT_EQ(panel->undoStack()->count(), 1);

    // Opening another ROM asks about the unsaved stroke first; Cancel keeps painting.
    services.saveAnswers = {UiServices::Answer::Cancel};
    window->findChild<QAction *>(QStringLiteral("openRomAction"))->trigger();
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    // The question names the world map, because that is where the unsaved paste is.
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to the world map?");
    EXPECT_TRUE(panel->hasUnsavedStrokes());

    // A single undo restores every cell of the grid to its state before the paste.
    panel->undoStack()->undo();
    EXPECT_EQ(panel->grid().cells(), before.cells());
}

// The field table beside the map sets entrances, chest contents and music. A refused value adds no
// undo entry and writes nothing.
TEST_F(MapViewerTest, SetsChestContentsMusicAndEntrancesBesideTheMap)
{
    Editing editing = startEditing();
    const std::string &rom = editing.rom;
    auto &window = editing.window;
    CMapViewer *viewer = editing.viewer;
    MapEditPanel *panel = editing.panel;
    QTableWidget *fields = panel->fieldTable();
    // Finds a field row by the label in column 0, or returns -1 if none matches.
    const auto rowOf = [&](const QString &label) {
        for (int row = 0; row < fields->rowCount(); ++row)
            if (fields->item(row, 0)->text() == label)
                return row;
        return -1;
    };

    // The world: entrance 0 leads to another map.
    const int entrance = rowOf(QStringLiteral("Entrance 0 map"));
    ASSERT_GE(entrance, 0);
    // Editing a field counts as an unsaved change, just as a stroke does.
    fields->item(entrance, 1)->setText(QStringLiteral("7"));
    EXPECT_TRUE(panel->hasUnsavedStrokes());
    panel->saveButton()->click();
    // The new target map of entrance 0 is saved at 0x3490.
    EXPECT_EQ(test::readFile(rom)[0x3490], 7);

    // Map 1: a chest's contents and the music; a value out of range is refused and changes nothing.
    viewer->mapList()->setCurrentRow(2);
    const maps::TownMap town = maps::decodeTownMap(window->image(), 1);
    // The first chest placeholder of map 1; the earlier test shows that map 1 has a chest.
    const maps::Placeholder chest =
        *std::ranges::find(town.placeholders, maps::Placeholder::Kind::Chest, &maps::Placeholder::kind);
    // The label gives the trigger as two upper-case hex digits: trigger 0xa becomes "Chest 0x0A
    // contents".
    const int contents =
        rowOf(QStringLiteral("Chest 0x%1 contents")
                  .arg(QString::number(chest.trigger, 16).rightJustified(2, QLatin1Char('0')).toUpper()));
    ASSERT_GE(contents, 0);
    fields->item(contents, 1)->setText(QStringLiteral("5"));
    // 999 is refused for the music field: one message is shown, and the undo stack holds only the
    // chest change.
    fields->item(rowOf(QStringLiteral("Music")), 1)->setText(QStringLiteral("999"));
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(panel->undoStack()->count(), 1);
    const std::vector<std::uint8_t> before = test::readFile(rom);
    panel->saveButton()->click();
    const std::vector<std::uint8_t> after = test::readFile(rom);
    // The chest contents are stored at 0x0C10 plus the trigger.
    EXPECT_EQ(after[0x0C10 + chest.trigger], 5);
    int differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        differing += after[i] != before[i];
    // Exactly one byte changes, or none if the chest already held 5. This also shows that the
    // refused music wrote nothing.
    EXPECT_EQ(differing, before[0x0C10 + chest.trigger] == 5 ? 0 : 1);
}

// Choosing "Make a copy for this map" gives map 10 its own tilemap and leaves map 11 with the old
// one.
TEST_F(MapViewerTest, MakesACopyOfASharedTilemapForOneMap)
{
    Editing editing = startEditing();
    const std::string &rom = editing.rom;
    auto &window = editing.window;
    CMapViewer *viewer = editing.viewer;
    MapEditPanel *panel = editing.panel;
    viewer->mapList()->setCurrentRow(11);
    // Map 11 is decoded before the change so its blocks can be compared afterwards.
    const maps::TownMap other = maps::decodeTownMap(window->image(), 11);
    const std::uint8_t block = panel->grid().at(3, 3);
    panel->palette()->setCurrentRow((block + 1) % 0x40);
    // Index 1 is "Make a copy for this map".
    services.choiceAnswers = {1};
    stroke(*viewer->canvas(), {6, 6}, {6, 6});
    panel->saveButton()->click();

    const RomImage saved(test::readFile(rom), "rom.nes");
    const maps::TownMap copy = maps::decodeTownMap(saved, 10);
    // After the copy, map 10 uses a tilemap id other than the shared 0x06, and the painted block
    // is at index 3 * 16 + 3.
    EXPECT_NE(copy.tilemapId, 0x06);
    EXPECT_EQ(copy.blocks[3 * 16 + 3], (block + 1) % 0x40);
    const maps::TownMap kept = maps::decodeTownMap(saved, 11);
    EXPECT_EQ(kept.tilemapId, 0x06);
    EXPECT_EQ(kept.blocks, other.blocks) << "the other map keeps the tilemap as it was";
    // Map 10 is now the only user of its tilemap.
    EXPECT_EQ(maps::mapsSharingTilemap(saved, 10), std::vector<int>{10});
}

// The tileset tab changes a quarter of the selected tile from the pattern list. The canvas redraws
// at once, but the image changes only at Save.
TEST_F(MapViewerTest, TheTilesetTabSetsAQuarterFromThePatternTableAndDrawsItAtOnce)
{
    Editing editing = startEditing();
    const std::string &rom = editing.rom;
    auto &window = editing.window;
    CMapViewer *viewer = editing.viewer;
    MapEditPanel *panel = editing.panel;
    const std::uint8_t tile = panel->grid().at(0, 0);
    // Selects the tile at 0,0 in the palette, so the tileset tab shows that tile's quarters.
    panel->palette()->setCurrentRow(tile);
    QTableWidget *tileset = panel->tilesetTable();
    int quarter = -1;
    for (int row = 0; row < tileset->rowCount(); ++row)
        if (tileset->item(row, 0)->text() == QStringLiteral("Top-left quarter"))
            quarter = row;
    ASSERT_GE(quarter, 0);
    ASSERT_EQ(panel->patternList()->count(), 256);
    // The quarter's current pattern, read from the image at 0x0110 + tile.
    const std::uint8_t old = window->image().game(0x0110 + tile);
    // Picks whichever of 0x21 and 0x22 differs from the current pattern, so the change always
    // shows.
    const int pattern = old == 0x21 ? 0x22 : 0x21;

    // A grab of the canvas taken before the change, to show that the redraw needs no Save.
    const QImage before = viewer->canvas()->grab().toImage();
    tileset->setCurrentCell(quarter, 1);
    panel->patternList()->setCurrentRow(pattern);
    // setCurrentRow does not emit itemClicked, so the signal is emitted by hand, as a click would.
    emit panel->patternList()->itemClicked(panel->patternList()->item(pattern));
    EXPECT_EQ(tileset->item(quarter, 1)->text(), pattern == 0x21 ? QStringLiteral("0x21") : QStringLiteral("0x22"));
    EXPECT_NE(viewer->canvas()->grab().toImage(), before) << "the map shows the new quarter before Save";
    EXPECT_EQ(window->image().game(0x0110 + tile), old) << "nothing reaches the image before Save";

    panel->saveButton()->click();
    EXPECT_EQ(test::readFile(rom)[0x0110 + tile], pattern);
    panel->undoStack()->undo();
    // Undoing after Save makes the panel differ from the file again, so it counts as unsaved.
    EXPECT_TRUE(panel->hasUnsavedStrokes());
}

// For the sample and for a randomised image, Save is clicked on every map row in Edit mode without
// any stroke.
TEST_F(MapViewerTest, SaveInEditModeWithoutAStrokeWritesNothing)
{
    for (const auto &bytes : {test::sampleBytes(), test::randomisedSample(SampleKind::Standard, 3)}) {
        const std::string rom = dir.write("untouched.nes", bytes);
        auto window = startOn(rom);
        window->mapViewerAction()->trigger();
        CMapViewer *viewer = window->mapViewer();
        viewer->editCheck()->setChecked(true);
        for (int row = 0; row < viewer->mapList()->count(); ++row) {
            viewer->mapList()->setCurrentRow(row);
            viewer->editPanel()->saveButton()->click();
        }
        // No row change asked about saving, since nothing was ever unsaved.
        EXPECT_TRUE(services.saveQuestions.empty());
        EXPECT_EQ(test::readFile(rom), bytes);
        // The viewer is closed before the next image is opened in the same loop.
        viewer->close();
    }
}

} // namespace
} // namespace talvek
