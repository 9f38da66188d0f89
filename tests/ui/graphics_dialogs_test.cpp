/*
 * Tests the graphics dialogs: the NES colour picker, the battle-palette chooser, the font editor,
 * the tile viewer/editor CGraphic and their PNG export and import. It also tests the PNG encoder
 * and palette colour helpers. The fixture loads NESPalette.pal before each test, and a helper
 * turns a point in a view's client area into widget coordinates through View::origin(). Drawing
 * tests paint on a TileCanvasView, then use the dialog's QUndoStack, Save and Exit. They check
 * that each stroke stays in the canvas until Save, which writes the whole image to the file.
 * Pixels are checked as 2-bit values split over two bit planes 8 bytes apart in each 16-byte tile.
 */
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

#include "core/graphics/png_encoder.h"
#include "core/graphics/viewer_pictures.h"
#include "editor_fixture.h"
#include "ui/graphics/battle_palette_view.h"
#include "ui/graphics/c_battle_palettes.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_graphic.h"
#include "ui/graphics/c_nes_color.h"
#include "ui/graphics/canvas_image.h"
#include "ui/graphics/nes_color_picker_view.h"
#include "ui/graphics/tile_canvas_view.h"

namespace talvek {
namespace {

class GraphicsDialogsTest : public test::EditorFixture {
protected:
    // Every test here needs the NES palette, so a failed load stops the test at once.
    void SetUp() override { ASSERT_TRUE(palette.loadFromFile(std::string(TALVEK_DATA_DIR) + "/NESPalette.pal")); }
    // A left click at a point of the picker's own client coordinates.
    template <typename View>
    static void clickAt(View *view, int x, int y)
    {
        // origin() is the offset of the drawing area inside the view, so tests can give points in
        // the picker's own layout.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, y) + View::origin());
    }
};

TEST_F(GraphicsDialogsTest, NesColorPickerStartsAtTheGivenColourAndPicksOnClick)
{
    CNESColor picker(palette, 0x21);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("NES Colors"));
    EXPECT_EQ(picker.currentColor(), 0x21);
    auto *view = find<NesColorPickerView>(picker, "colorView");
    // A point above the colour grid picks nothing and leaves 0x21.
    clickAt(view, 100, 20);
    EXPECT_EQ(picker.currentColor(), 0x21) << "above the grid";
    // This point is the last cell, colour 0x3F; (8, 40) is the first, colour 0x00.
    clickAt(view, 263, 103);
    EXPECT_EQ(picker.currentColor(), 0x3F);
    clickAt(view, 8, 40);
    EXPECT_EQ(picker.currentColor(), 0x00);
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(24, 56) + NesColorPickerView::origin());
    EXPECT_EQ(picker.currentColor(), 0x00) << "only the left button picks";

    click(picker, "okButton");
    // OK accepts, and the picker keeps the colour last picked.
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_F(GraphicsDialogsTest, NesColorPickerEscapeGivesNoResult)
{
    CNESColor picker(palette, 0x4A);
    picker.show();
    clickAt(find<NesColorPickerView>(picker, "colorView"), 24, 40);
    // Escape rejects even after a pick, so the caller ignores the colour.
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    CNESColor high(palette, 0x4A);
    // 0x4A is past 0x3F, yet the picker reports it unchanged until the user picks.
    EXPECT_EQ(high.currentColor(), 0x4A) << "a high byte is kept unless the user picks";
}

TEST_F(GraphicsDialogsTest, BattlePaletteChooserShowsNumbersInHexAndPicks)
{
    openSample();
    CBattlePalettes chooser(image, palette, 0x2A);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Battle Palettes"));
    // Numbers are shown as two hex digits.
    EXPECT_EQ(find<QLabel>(chooser, "originalPaletteValue")->text(), QStringLiteral("2A"));
    EXPECT_EQ(find<QLabel>(chooser, "currentPaletteValue")->text(), QStringLiteral("2A"));
    EXPECT_EQ(chooser.currentPalette(), 0x2A);

    auto *view = find<BattlePaletteView>(chooser, "paletteView");
    // A click between squares changes nothing.
    clickAt(view, 90, 100);
    EXPECT_EQ(chooser.currentPalette(), 0x2A) << "a gap";
    clickAt(view, 104, 72);
    EXPECT_EQ(chooser.currentPalette(), 0x10);
    EXPECT_EQ(find<QLabel>(chooser, "currentPaletteValue")->text(), QStringLiteral("10"));
    // The original value stays 2A while the current one follows each pick.
    EXPECT_EQ(find<QLabel>(chooser, "originalPaletteValue")->text(), QStringLiteral("2A"));
    // The far corner of the grid is palette 0x7F, the last one the chooser offers.
    clickAt(view, 535, 327);
    EXPECT_EQ(chooser.currentPalette(), 0x7F);
    EXPECT_EQ(find<QLabel>(chooser, "currentPaletteValue")->text(), QStringLiteral("7F"));

    click(chooser, "cancelButton");
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    CBattlePalettes again(image, palette, 0x2A);
    click(again, "okButton");
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.currentPalette(), 0x2A);
    // Neither Cancel nor OK writes to the image; the caller reads currentPalette.
    EXPECT_EQ(image.bytes(), test::sampleBytes()) << "the chooser writes nothing";
}

TEST_F(GraphicsDialogsTest, BattlePaletteChooserShowsANumberPastTheArrays)
{
    openSample();
    // 0xC8 is past the 0x7F palettes the grid offers, yet it is shown as the original value.
    CBattlePalettes chooser(image, palette, 0xC8);
    EXPECT_EQ(find<QLabel>(chooser, "originalPaletteValue")->text(), QStringLiteral("C8"));
    chooser.show();
    const QImage shown = chooser.grab().toImage();
    const QPoint square = QPoint(128 + 4, 8 + 4) + BattlePaletteView::origin();
    // The square drawn at this point takes its colour from image byte 0x1710 + 0xC8, so a palette
    // number past the grid still reads its colours from the image.
    EXPECT_EQ(shown.pixelColor(square), nesColor(palette, image.bytes()[0x1710 + 0xC8]));
}

TEST_F(GraphicsDialogsTest, FontEditorShowsTheFontAndDrawsIt)
{
    openSample();
    CFontDlg dialog(context());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Font Editor"));
    auto *view = find<TileCanvasView>(dialog, "pictureView");
    const QImage picture = view->currentImage();
    // The font is 16 by 10 tiles of 8 by 8 pixels, 128 x 80.
    ASSERT_EQ(picture.size(), QSize(128, 80));
    const TileCanvas expected = fontPicture(image);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(picture.pixelIndex(x, y), expected.pixel(x, y));
    EXPECT_EQ(picture.color(0), nesColor(palette, 0x0F).rgb());
    EXPECT_EQ(picture.color(3), nesColor(palette, 0x20).rgb());
    // Zoom index 0 is 1x and index 1 doubles the view to 256 x 160; the stroke below uses view
    // coordinates at 2x.
    EXPECT_EQ(view->size(), QSize(128, 80)) << "unscaled by default";

    find<QComboBox>(dialog, "zoomCombo")->setCurrentIndex(1);
    EXPECT_EQ(view->size(), QSize(256, 160));

    // Save without a stroke writes nothing.
    click(dialog, "saveButton");
    // Saving with nothing drawn shows no message and changes no byte.
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(savedFile(), test::sampleBytes());

    // A pencil stroke in colour 3 over tile 2's blank top row (pixels 16 to 19 at 2x), undone and redone.
    const std::int64_t tile1 = 0x24A10 + 2 * 16;
    ASSERT_EQ(image.at(tile1), 0);
    ASSERT_EQ(image.at(tile1 + 8), 0);
    find<QComboBox>(dialog, "colorCombo")->setCurrentIndex(3);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2 * 16 + 1, 1));
    // The move event is sent with no button as its trigger but the left button held, as a real
    // drag reports it.
    QMouseEvent move(QEvent::MouseMove, QPointF(2 * 19 + 1, 1), view->mapToGlobal(QPointF(2 * 19 + 1, 1)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(2 * 19 + 1, 1));
    EXPECT_EQ(view->currentImage().pixelIndex(19, 0), 3);
    // Font pixel 16 is bit 7 of tile 2's row and 19 is bit 4; pixels 17 and 18 stay 0 because the
    // drag went straight from 16 to 19.
    EXPECT_EQ(view->currentImage().pixelIndex(17, 0), 0) << "the drag jumped from pixel 16 to 19";
    EXPECT_EQ(image.bytes(), test::sampleBytes()) << "nothing reaches the image before Save";
    EXPECT_TRUE(dialog.hasUnsavedDrawing());
    // Undoing the only stroke leaves nothing unsaved; redo brings it back for the save.
    dialog.undoStack()->undo();
    EXPECT_FALSE(dialog.hasUnsavedDrawing());
    dialog.undoStack()->redo();

    // The right button picks a pixel's colour.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(2 * 20, 2 * 20));
    EXPECT_EQ(find<QComboBox>(dialog, "colorCombo")->currentIndex(), expected.pixel(20, 20));

    click(dialog, "saveButton");
    auto drawn = test::sampleBytes();
    // Colour 3 sets both planes: bit 7 plus bit 4 is 0x90 in each plane byte.
    drawn[static_cast<std::size_t>(tile1)] = 0x90; // pixels 0 and 3 of the row, both planes
    drawn[static_cast<std::size_t>(tile1 + 8)] = 0x90;
    EXPECT_EQ(savedFile(), drawn) << "only the drawn bits";

    // Leaving with a stroke unsaved asks; Discard leaves the file as it was.
    find<QComboBox>(dialog, "toolCombo")->setCurrentIndex(1);
    find<QComboBox>(dialog, "colorCombo")->setCurrentIndex((view->currentImage().pixelIndex(17, 4) + 1) % 4);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2 * 16 + 3, 2 * 4));
    // The scripted No answers the save question with Discard.
    services.saveAnswers = {UiServices::Answer::No};
    click(dialog, "exitButton");
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to the font?");
    // The file still holds only the first saved stroke.
    EXPECT_EQ(savedFile(), drawn);
}

TEST_F(GraphicsDialogsTest, GraphicViewerCaptionsByCallerKind)
{
    openSample();
    // Kinds 0 to 3 each have a group caption; kind 7 has none, so it gets an empty title.
    const std::pair<int, const char *> cases[] = {
        {0, "Sprite"}, {1, "Monster Editor"}, {2, "Spells Editor"}, {3, "Weapons Editor"}, {7, ""}};
    for (const auto &[kind, caption] : cases) {
        CGraphic viewer(context(), characterSpriteBlock(image), kind);
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Graphics Editor"));
        EXPECT_EQ(find<QGroupBox>(viewer, "pictureGroup")->title(), QString::fromLatin1(caption));
    }
}

TEST_F(GraphicsDialogsTest, GraphicViewerReadsItsPaletteWhenItOpens)
{
    openSample();
    CGraphic viewer(context(), characterSpriteBlock(image), 0);
    // The viewer reads its colours when it opens; a later change to the palette bytes must not
    // recolour the picture.
    const QRgb before = find<TileCanvasView>(viewer, "pictureView")->currentImage().color(1);
    image.setGame(0x1727, 0x30); // palette 0x17, colour 1, changed while the viewer is open
    EXPECT_EQ(find<TileCanvasView>(viewer, "pictureView")->currentImage().color(1), before);
    click(viewer, "saveButton");
    EXPECT_TRUE(services.messages.empty()) << "nothing drawn, nothing to say";
    // Save writes the whole image even with nothing drawn, and says nothing.
    EXPECT_EQ(savedFile(), image.bytes()) << "Save saves the whole image, as every editor's Save does";
}

TEST_F(GraphicsDialogsTest, GraphicsEditorDrawsTheSpriteAndSavesOnlyTheDrawnTile)
{
    openSample();
    const TileBlock block = characterSpriteBlock(image);
    CGraphic editor(context(), block, 0);
    auto *view = find<TileCanvasView>(editor, "pictureView");
    // x 9 is in tile 1 (x 8 to 15) at column 1, which is bit 7 - 1 = 6 of the row byte.
    const int old = view->currentImage().pixelIndex(9, 2); // tile 1, row 2, bit 6
    // The next colour mod 4 is always unlike the old one, so the click is a change.
    find<QComboBox>(editor, "colorCombo")->setCurrentIndex((old + 1) % 4);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(9, 2));
    EXPECT_EQ(view->currentImage().pixelIndex(9, 2), (old + 1) % 4);
    EXPECT_EQ(image.bytes(), test::sampleBytes()) << "nothing reaches the image before Save";
    // A single click pushes one undo command.
    ASSERT_EQ(editor.undoStack()->count(), 1);

    click(editor, "saveButton");
    const int value = (old + 1) % 4;
    auto expected = test::sampleBytes();
    // Tile 1's row 2 is at block.start + 16 + 2; the low bit of the value goes to plane 0 and the
    // high bit to plane 1, 8 bytes on.
    const auto row = static_cast<std::size_t>(block.start + 16 + 2);
    expected[row] = static_cast<std::uint8_t>((expected[row] & ~0x40) | ((value & 1) << 6));
    expected[row + 8] = static_cast<std::uint8_t>((expected[row + 8] & ~0x40) | ((value >> 1) << 6));
    EXPECT_EQ(savedFile(), expected);

    // Undo after Save is a change again; closing asks, Discard keeps the file.
    editor.undoStack()->undo();
    services.saveAnswers = {UiServices::Answer::No};
    click(editor, "exitButton");
    ASSERT_EQ(services.saveQuestions.size(), 1u);
    EXPECT_EQ(services.saveQuestions.back(), "Save changes to the graphics?");
    EXPECT_EQ(savedFile(), expected);
}

// Export PNG then Import PNG of the same file writes nothing; an edited pixel comes back as its two bits,
// after a question, through the one save; a picture of the wrong size is refused with nothing written.
TEST_F(GraphicsDialogsTest, ViewersExportAndImportTheirTilesAsPng)
{
    openSample();
    CFontDlg font(context());
    // The chosen name has no extension; export adds .png, as the next read shows.
    services.fileAnswers = {QString::fromStdString(dir.file("typed-without-extension"))};
    click(font, "exportPngButton");
    ASSERT_EQ(services.suggestedPaths.size(), 1u);
    // The suggested name is expected to be rom-font.png in the temp folder.
    EXPECT_EQ(services.suggestedPaths[0], QString::fromStdString(dir.file("rom-font.png")));
    const auto fontPng = test::readFile(dir.file("typed-without-extension.png"));
    ASSERT_FALSE(fontPng.empty());
    services.fileAnswers = {QString::fromStdString(dir.file("typed-without-extension.png"))};
    click(font, "importPngButton");
    // Importing the just-exported PNG finds no tile changed and asks nothing.
    EXPECT_EQ(services.messages.back().text, "The picture changes no tile: nothing to write.");
    EXPECT_TRUE(services.questions.empty());

    // The sprite viewer's PNG, one pixel edited by a pixel editor (re-saved by Qt as 32-bit RGBA).
    CGraphic sprite(context(), characterSpriteBlock(image), 0);
    const auto spritePath = QString::fromStdString(dir.file("sprite.png"));
    services.fileAnswers = {spritePath};
    click(sprite, "exportPngButton");
    QImage edited(spritePath);
    ASSERT_EQ(edited.size(), QSize(32, 32));
    ASSERT_EQ(edited.format(), QImage::Format_Indexed8);
    // Colour index values 0 to 3 map to table entries, so a new index gives the RGB colour that
    // import must match back to it.
    const int value = (edited.pixelIndex(9, 2) + 1) % 4; // tile 1, row 2, bit 6
    const QRgb newColor = edited.color(value);
    // Saved as 32-bit colour, so import has to map RGB values back to palette indices, not read
    // indices.
    edited = edited.convertToFormat(QImage::Format_ARGB32);
    edited.setPixel(9, 2, newColor);
    ASSERT_TRUE(edited.save(spritePath));

    services.fileAnswers = {spritePath};
    // The question is answered No, so nothing is written.
    services.yesNoAnswers = {false};
    click(sprite, "importPngButton");
    ASSERT_EQ(services.questions.size(), 1u);
    // Only tile 1 differs, out of the 16 tiles in 32 x 32.
    EXPECT_EQ(services.questions[0].text, "The picture changes 1 of the 16 tiles. Write them to the ROM?");
    EXPECT_EQ(image.bytes(), test::sampleBytes()) << "No writes nothing";

    services.fileAnswers = {spritePath};
    services.yesNoAnswers = {true};
    click(sprite, "importPngButton");
    auto expected = test::sampleBytes();
    // The sprite block starts at 0x1C010; tile 1, row 2 and the two planes follow the same layout
    // as in the drawing test.
    const std::size_t row = 0x1C010 + 16 + 2;
    expected[row] = static_cast<std::uint8_t>((expected[row] & ~0x40) | ((value & 1) << 6));
    expected[row + 8] = static_cast<std::uint8_t>((expected[row + 8] & ~0x40) | ((value >> 1) << 6));
    EXPECT_EQ(image.bytes(), expected);
    // Yes writes the tile to the image and saves the whole image to the file.
    EXPECT_EQ(savedFile(), expected) << "saved whole";

    // The font's picture is not the sprite's size.
    services.fileAnswers = {QString::fromStdString(dir.file("typed-without-extension.png"))};
    click(sprite, "importPngButton");
    // The font PNG's 128 x 80 does not fit the sprite's 32 x 32, so nothing is imported.
    EXPECT_EQ(services.messages.back().text,
              "The picture was not imported: the picture is 128 x 80 pixels; these tiles need 32 x 32.");
    EXPECT_EQ(savedFile(), expected);
}

TEST_F(GraphicsDialogsTest, PaletteRedMeansRedInFillsAndInBitmaps)
{
    NesPalette red;
    // 0x0F is made pure red so the test can see whether both drawing paths read the same palette
    // entry.
    red.setColor(0x0F, {0xFF, 0, 0});
    TileCanvas canvas(8, 8);
    canvas.colorSlots = {0x0F, 0x0F, 0x0F, 0x0F};
    EXPECT_EQ(canvasImage(canvas, red).pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(nesColor(red, 0x0F), QColor(255, 0, 0));
    // nesColor masks off the high bits: 0x4F gives the same colour as 0x0F.
    EXPECT_EQ(nesColor(red, 0x4F), QColor(255, 0, 0)) << "high bytes are masked";
}

TEST_F(GraphicsDialogsTest, PngEncoderWritesWhatQtReadsBack)
{
    openSample();
    const TileCanvas font = fontPicture(image);
    // The encoder's bytes are decoded by Qt's own PNG reader and compared pixel by pixel with
    // canvasImage's rendering of the same canvas.
    const auto png = encodePng(font, palette);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    ASSERT_EQ(decoded.size(), QSize(128, 80));
    const QImage expected = canvasImage(font, palette);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(decoded.pixel(x, y), expected.pixel(x, y));
}

} // namespace
} // namespace talvek
