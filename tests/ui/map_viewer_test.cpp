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

#include "main_window_fixture.h"
#include "ui/editors/c_table_editor.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/maps/map_canvas.h"

namespace talvek {
namespace {

class MapViewerTest : public test::MainWindowFixture {
protected:
    // Moves the mouse over a tile of the canvas (scrolled into view first) and returns the status line.
    static QString hover(CMapViewer &viewer, QPoint tile)
    {
        MapCanvas *canvas = viewer.canvas();
        const int side = 16 * canvas->zoom();
        const QPoint centre(tile.x() * side + side / 2, tile.y() * side + side / 2);
        viewer.scrollArea()->ensureVisible(centre.x(), centre.y());
        // Sent straight to the canvas: a moved system cursor reports nothing when it is already there.
        QMouseEvent move(QEvent::MouseMove, centre, canvas->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        return viewer.statusLabel()->text();
    }
    static QPoint centreOf(const MapCanvas &canvas, QPoint tile)
    {
        const int side = 16 * canvas.zoom();
        return {tile.x() * side + side / 2, tile.y() * side + side / 2};
    }
};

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
    EXPECT_EQ(viewer->mapList()->count(), 257);
    EXPECT_EQ(viewer->mapList()->item(0)->text(), QStringLiteral("World map"));
    EXPECT_EQ(
        viewer->mapList()->item(10)->text(),
        QStringLiteral(
            "Map 9 - tilemap 0x83, interior, 5 chests, 0 NPCs, song 0x0C - entered from the world, map 5, map 6"));
    EXPECT_TRUE(viewer->mapList()->item(11)->text().contains(QStringLiteral("tilemap 0x06 (shared by 2)")));

    // The world at 2x: 8,192 pixels each way, drawn tile by tile; entrance 0 is the town at 100,110.
    EXPECT_EQ(viewer->canvas()->width(), 8192);
    EXPECT_EQ(hover(*viewer, {100, 110}),
              QStringLiteral("100,110  tile 0x10  entrance 0  entrance 0: to map 1 at 0,0"));
    EXPECT_EQ(hover(*viewer, {0, 0}), QStringLiteral("0,0  tile 0x00  blocked for foot, canoe"));
    EXPECT_FALSE(viewer->problemList()->isVisible());

    // Where a vehicle is blocked: tile 0x00 (at 0,0) blocks the party on foot and the canoe, not the airship.
    viewer->findChild<QCheckBox *>(QStringLiteral("passabilityCheck"))->setChecked(true);
    EXPECT_GT(viewer->canvas()->tintAt({0, 0}).alpha(), 0);
    viewer->findChild<QComboBox *>(QStringLiteral("vehicleCombo"))->setCurrentIndex(3);
    EXPECT_EQ(viewer->canvas()->tintAt({0, 0}).alpha(), 0);
    viewer->findChild<QComboBox *>(QStringLiteral("vehicleCombo"))->setCurrentIndex(0);
    viewer->findChild<QCheckBox *>(QStringLiteral("passabilityCheck"))->setChecked(false);
    EXPECT_EQ(viewer->canvas()->tintAt({0, 0}).alpha(), 0);

    // Scrolling: arrow keys, and a drag with the middle button.
    QScrollBar *across = viewer->scrollArea()->horizontalScrollBar();
    QScrollBar *down = viewer->scrollArea()->verticalScrollBar();
    across->setValue(1000);
    down->setValue(1000);
    viewer->scrollArea()->setFocus();
    QTest::keyClick(viewer->scrollArea(), Qt::Key_Right);
    QTest::keyClick(viewer->scrollArea(), Qt::Key_Down);
    EXPECT_GT(across->value(), 1000);
    EXPECT_GT(down->value(), 1000);
    const int x0 = across->value();
    const int y0 = down->value();
    MapCanvas *canvas = viewer->canvas();
    const QPointF from(x0 + 300, y0 + 200);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseMove, from - QPointF(120, 70), Qt::NoButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, from - QPointF(120, 70), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(across->value(), x0 + 120) << "the map follows the hand";
    EXPECT_EQ(down->value(), y0 + 70);

    // With their overlay, the battle areas name their encounter group, and a click opens it in the Table Editor.
    viewer->findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setChecked(true);
    const int group = window->image().game(0x2C210 + 27);
    EXPECT_TRUE(hover(*viewer, {90, 100}).endsWith(QStringLiteral("area 27: battle group %1").arg(group)))
        << hover(*viewer, {90, 100}).toStdString();
    std::string table;
    int row = -1;
    services.onDialog = [&](QDialog &dialog) {
        if (auto *editor = dynamic_cast<CTableEditor *>(&dialog)) {
            table = editor->currentTable()->key;
            row = dialog.findChild<QTableWidget *>(QStringLiteral("tableGrid"))->currentRow();
        }
        return QDialog::Rejected;
    };
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {90, 100}));
    EXPECT_EQ(table, "world_encounters");
    EXPECT_EQ(row, 27);
    viewer->findChild<QCheckBox *>(QStringLiteral("battleareasCheck"))->setChecked(false);

    // A double-click on an entrance opens the map it leads to.
    QTest::mouseDClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {100, 110}));
    EXPECT_EQ(viewer->mapList()->currentRow(), 2);
    EXPECT_EQ(viewer->canvas()->width(), 1024);

    // The filter keeps the rows that contain its text.
    QTest::keyClicks(viewer->filterEdit(), QStringLiteral("SHARED BY 2)"));
    int shown = 0;
    for (int row = 0; row < viewer->mapList()->count(); ++row)
        shown += !viewer->mapList()->item(row)->isHidden();
    EXPECT_EQ(shown, 2);
}

TEST_F(MapViewerTest, MarksWhatDoesNotDecodeAndOpensAChestInTheTableEditor)
{
    auto window = startOn(dir.write("rom.nes", test::sampleBytes()));
    window->show();
    window->showMapViewer();
    CMapViewer *viewer = window->mapViewer();

    viewer->mapList()->setCurrentRow(14); // map 13: its tilemap stops after 200 blocks
    ASSERT_EQ(viewer->problemList()->count(), 1);
    EXPECT_EQ(viewer->problemList()->item(0)->text(),
              QStringLiteral("tilemap 0x08: decodes to 200 blocks (256 expected); the rest is marked"));
    EXPECT_TRUE(viewer->problemList()->isVisible());
    EXPECT_EQ(hover(*viewer, {31, 31}), QStringLiteral("31,31  no tile (the tilemap's data ends before)"));
    EXPECT_EQ(viewer->canvas()->picture(false).pixelColor(511, 511), QColor(0x40, 0x00, 0x40));

    // Map 1's first chest (block 12,11: tile 24,22) gives chest id 1, a Potion.
    viewer->mapList()->setCurrentRow(2);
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
    QTest::mouseClick(viewer->canvas(), Qt::LeftButton, {}, centreOf(*viewer->canvas(), {24, 22}));
    EXPECT_EQ(table, "treasures");
    EXPECT_EQ(row, 1);

    // Switching overlays off leaves the bare map; nothing the viewer does writes a byte.
    viewer->findChild<QCheckBox *>(QStringLiteral("chestsCheck"))->setChecked(false);
    EXPECT_TRUE(viewer->canvas()->markersAt({24, 22}).empty());
    EXPECT_EQ(test::readFile(window->image().path()), test::sampleBytes());
}

TEST_F(MapViewerTest, IsOfferedOnlyWhereTheMapsAreKnown)
{
    auto window = startOn(dir.write("rom.gba", test::sampleBytes(SampleKind::Gba)));
    EXPECT_FALSE(window->mapViewerAction()->isEnabled());
    window->showMapViewer();
    EXPECT_EQ(window->mapViewer(), nullptr);
}

} // namespace
} // namespace talvek
