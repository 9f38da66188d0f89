/*
 * Tests the tile browser opened from the main window. They check that the offset, column count and
 * palette decide which tiles and colours the view draws, that keys, the wheel and the mouse move
 * the offset and name the tile under the pointer, that a PNG export can be imported at another
 * offset and saved, and that drawn pixels reach the ROM only on Save. Each expected pixel is
 * worked out from the ROM bytes by pixelOfTile.
 */
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include "main_window_fixture.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/graphics/tile_browser_view.h"
#include "ui/graphics/tile_drawing.h"

namespace talvek {
namespace {

class TileBrowserTest : public test::MainWindowFixture {
protected:
    // The browser opened from the main window on the sample ROM, 16 columns at 1x, 400 pixels tall.
    CTileBrowser *open(CRomEditorDlg &window)
    {
        // open() sets zoom index 0 and a height of 400 pixels, so every test starts from the same
        // scale and the same number of visible rows.
        window.findChild<QAction *>(QStringLiteral("tileBrowserAction"))->trigger();
        CTileBrowser *browser = window.tileBrowser();
        EXPECT_NE(browser, nullptr);
        EXPECT_TRUE(browser->isVisible());
        find<QComboBox>(*browser, "zoomCombo")->setCurrentIndex(0);
        browser->resize(browser->width(), 400);
        QApplication::processEvents();
        return browser;
    }
    // grab() makes the view render, and the comma operator throws its pixmap away, so picture() is
    // read only after a paint has run.
    static QImage picture(CTileBrowser &browser) { return browser.view()->grab(), browser.view()->picture(); }
    // The 2-bit value of pixel (x, y) of the tile at a file offset, from the bytes.
    [[nodiscard]] int pixelOfTile(std::int64_t at, int x, int y) const
    {
        const auto &bytes = image.bytes();
        // Each tile takes 16 bytes: row y of the low plane is at at + y and of the high plane at
        // at + y + 8, and pixel x is bit 7 - x. For example, x = 2 reads bit 5, which is the 0x20
        // mask the drawing test uses.
        const int low = (bytes[static_cast<std::size_t>(at + y)] >> (7 - x)) & 1;
        const int high = (bytes[static_cast<std::size_t>(at + y + 8)] >> (7 - x)) & 1;
        return high * 2 + low;
    }
    static void typeOffset(CTileBrowser &browser, const QString &hex)
    {
        auto *edit = find<QLineEdit>(browser, "offsetEdit");
        edit->clear();
        QTest::keyClicks(edit, hex);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(TileBrowserTest, OffsetColumnsAndPaletteControlsDecideWhatIsShown)
{
    openSample();
    auto window = startOn(image.path());
    // After this, pixelOfTile and the end-of-file check read the bytes the window holds, not the
    // fixture's copy.
    image = window->image(); // what the window holds
    CTileBrowser *browser = open(*window);

    typeOffset(*browser, QStringLiteral("1C010"));
    EXPECT_EQ(browser->offset(), 0x1C010);
    QImage shown = picture(*browser);
    ASSERT_EQ(shown.width(), 16 * 8);
    // At 16 columns, pixel (12, 7) lies in column 1 of row 0, which is tile 1. Pixel (5, 9) lies
    // in column 0 of row 1, which is tile 16.
    for (const auto &[x, y, tile] : {std::tuple{3, 2, 0}, std::tuple{12, 7, 1}, std::tuple{5, 9, 16}})
        EXPECT_EQ(shown.pixelIndex(x, y), pixelOfTile(0x1C010 + 16 * tile, x % 8, y % 8)) << x << "," << y;
    EXPECT_EQ(shown.color(3), qRgb(255, 255, 255)) << "grey by default";

    find<QSpinBox>(*browser, "columnsSpin")->setValue(4);
    shown = picture(*browser);
    EXPECT_EQ(shown.width(), 32);
    // At 4 columns, pixel (3, 9) is row 1, column 0, so it is tile 4, and its row within the tile
    // is 9 % 8 = 1.
    EXPECT_EQ(shown.pixelIndex(3, 9), pixelOfTile(0x1C010 + 16 * 4, 3, 1)) << "tile 4 starts the second row";

    // Combo index 1 + 5 is checked against battle palette 5, so the battle palettes follow the
    // first entry in order.
    find<QComboBox>(*browser, "paletteCombo")->setCurrentIndex(1 + 5);
    const TileColors battle = battleTileColors(window->image(), window->editorContext().palette, 5);
    shown = picture(*browser);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(shown.color(c),
                  qRgb(battle[static_cast<std::size_t>(c)].red, battle[static_cast<std::size_t>(c)].green,
                       battle[static_cast<std::size_t>(c)].blue));

    // An offset past the end is held at the last byte; no tile fits there, so nothing can be exported.
    typeOffset(*browser, QStringLiteral("FFFFFFF"));
    // The offset is clamped to size - 1, where fewer than 16 bytes remain, so not even one tile
    // can be drawn.
    EXPECT_EQ(browser->offset(), static_cast<std::int64_t>(image.bytes().size()) - 1);
    EXPECT_FALSE(find<QPushButton>(*browser, "exportPngButton")->isEnabled());
}

TEST_F(TileBrowserTest, KeysWheelAndMouseScrollAndName)
{
    openSample();
    auto window = startOn(image.path());
    CTileBrowser *browser = open(*window);
    find<QSpinBox>(*browser, "columnsSpin")->setValue(4); // 64 bytes a row
    // With 64-byte rows, scrolling keeps offset % 64 = 8. Home goes to 0x8 rather than 0, and End
    // stops on a row whose 64 bytes run past the last byte.
    typeOffset(*browser, QStringLiteral("108"));          // not on a row: scrolling keeps the 8
    TileBrowserView *view = browser->view();
    const int rows = view->visibleRows();
    ASSERT_GT(rows, 2);

    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(browser->offset(), 0x108 + 64);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(browser->offset(), 0x108 + 64 * rows);
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(browser->offset(), 0x8);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(browser->offset() % 64, 8);
    EXPECT_GT(browser->offset() + 64, static_cast<std::int64_t>(window->image().size()) - 1);

    QTest::keyClick(view, Qt::Key_Home);
    QWheelEvent wheel(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    // A delta of -120 is one wheel notch down, which moves three rows: 0x8 + 3 * 64 = 0xC8.
    EXPECT_EQ(browser->offset(), 0x8 + 3 * 64) << "three rows a notch";

    // At 1x zoom, the point (19, 11) is column 2 of row 1: 0xC8 + 64 + 2 * 16 = 0x128, and 0x128 /
    // 16 = 18.
    QTest::mouseMove(view, QPoint(8 * 2 + 3, 8 * 1 + 3)); // column 2, row 1
    // 0x8 + 3 rows + 1 row + 2 tiles = 0x128, tile 0x12.
    EXPECT_EQ(find<QLabel>(*browser, "statusLabel")->text(), QStringLiteral("Offset 0x128, tile 18"));
}

TEST_F(TileBrowserTest, ExportedTilesImportElsewhereAfterAQuestion)
{
    openSample();
    auto window = startOn(image.path());
    CTileBrowser *browser = open(*window);
    find<QSpinBox>(*browser, "columnsSpin")->setValue(8);
    typeOffset(*browser, QStringLiteral("24A10"));
    // visibleRun fixes how many tiles the export holds, and the import below writes back the same
    // count.
    const TileRun run = browser->view()->visibleRun();
    ASSERT_GT(run.count, 8);
    const auto png = QString::fromStdString(dir.file("font-part.png"));
    services.fileAnswers = {png};
    click(*browser, "exportPngButton");
    EXPECT_EQ(services.suggestedPaths.back(), QString::fromStdString(dir.file("rom-tiles-0x24A10.png")));

    typeOffset(*browser, QStringLiteral("1000"));
    services.fileAnswers = {png};
    services.yesNoAnswers = {true};
    click(*browser, "importPngButton");
    ASSERT_FALSE(services.questions.empty());
    auto expected = test::sampleBytes();
    // The import overwrites 16 bytes per exported tile at 0x1000 and leaves the rest of the image
    // as it was.
    std::copy_n(expected.begin() + 0x24A10, 16 * run.count, expected.begin() + 0x1000);
    EXPECT_EQ(window->image().bytes(), expected);
    EXPECT_EQ(savedFile(), expected);
    // A title without a mark means the import was saved to the file, not only to the buffer.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek")) << "saved: nothing left unsaved";
}

TEST_F(TileBrowserTest, DrawsInAWorldPaletteSavesAndAsksBeforeTheImageIsSetAside)
{
    openSample();
    auto window = startOn(image.path());
    CTileBrowser *browser = open(*window);
    typeOffset(*browser, QStringLiteral("8010")); // the world's pattern tiles
    auto *palettes = find<QComboBox>(*browser, "paletteCombo");
    const int world = palettes->findText(QStringLiteral("World palette 2"));
    ASSERT_GE(world, 0);
    palettes->setCurrentIndex(world);
    // The lambda reads the window's bytes afresh each time, so later checks see any write the
    // browser has made.
    const auto bytes = [&] { return window->image().bytes(); };
    const std::vector<std::uint8_t> before = bytes();
    // Save with nothing drawn writes nothing.
    find<QPushButton>(*browser, "saveButton")->click();
    EXPECT_EQ(test::readFile(image.path()), before);
    EXPECT_TRUE(services.questions.empty());

    // Tile 1, pixel (2, 3), in the colour after the one it has.
    const int value = (pixelOfTile(0x8010 + 16, 2, 3) + 1) % 4;
    find<QComboBox>(*browser, "colorCombo")->setCurrentIndex(value);
    // The click lands at (10, 3), which is pixel (2, 3) of tile 1 in the top row.
    QTest::mouseClick(browser->view(), Qt::LeftButton, {}, QPoint(8 + 2, 3));
    EXPECT_EQ(picture(*browser).pixelIndex(8 + 2, 3), value);
    EXPECT_EQ(bytes(), before) << "nothing reaches the image before Save";

    // Opening another ROM asks first; Cancel keeps the drawing and the ROM.
    services.saveAnswers = {UiServices::Answer::Cancel};
    // Answering Cancel to the save question must leave both the unsaved strokes and the open ROM
    // in place.
    window->findChild<QAction *>(QStringLiteral("openRomAction"))->trigger();
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to the tiles?");
    EXPECT_TRUE(browser->drawing()->hasUnsavedStrokes());

    find<QPushButton>(*browser, "saveButton")->click();
    auto expected = before;
    const auto row = static_cast<std::size_t>(0x8010 + 16 + 3);
    // Pixel x = 2 is bit 5 of row 3 of tile 1. Bit 0 of the colour goes into the low plane and bit
    // 1 into the high plane, eight bytes later.
    expected[row] = static_cast<std::uint8_t>((expected[row] & ~0x20) | ((value & 1) << 5));
    expected[row + 8] = static_cast<std::uint8_t>((expected[row + 8] & ~0x20) | ((value >> 1) << 5));
    EXPECT_EQ(test::readFile(image.path()), expected);
    EXPECT_FALSE(browser->drawing()->hasUnsavedStrokes());
}

} // namespace
} // namespace talvek
