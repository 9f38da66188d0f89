/*
 * Pencil and fill editing of 2-bit tiles on drawing_, a private copy of the image, each stroke one
 * undo entry. press starts a stroke, draw records each touched tile's bytes as they were before
 * it, drag extends only pencil strokes, and release compares before with after and pushes a
 * command that puts either set back. changed_ holds the tiles that differ from context_.image;
 * save copies those into the image, while reset and rebase realign the copy when the image changes
 * under it.
 */
#include "ui/graphics/tile_drawing.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QUndoStack>

#include "ui/common/done_command.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/tile_canvas_view.h"

namespace talvek {

// The tool and colour combos and the buttons belong to the parent widget; controls_ has no parent
// until the viewer adds it to a layout.
TileDrawing::TileDrawing(const EditorContext &context, Locate locate, QWidget *parent)
    : QObject(parent), context_(context), locate_(std::move(locate)), drawing_(context.image),
      toolCombo_(new QComboBox(parent)), colorCombo_(new QComboBox(parent)), undoStack_(new QUndoStack(this)),
      controls_(new QHBoxLayout)
{
    toolCombo_->setObjectName(QStringLiteral("toolCombo"));
    colorCombo_->setObjectName(QStringLiteral("colorCombo"));
    toolCombo_->addItems({QStringLiteral("Pencil"), QStringLiteral("Fill")});
    for (int value = 0; value < 4; ++value)
        colorCombo_->addItem(QStringLiteral("Colour %1").arg(value));
    // Drawing starts in colour 3.
    colorCombo_->setCurrentIndex(3);
    auto *undoButton = new QPushButton(QStringLiteral("Undo"), parent);
    auto *redoButton = new QPushButton(QStringLiteral("Redo"), parent);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    redoButton->setObjectName(QStringLiteral("redoButton"));
    undoButton->setShortcut(QKeySequence::Undo);
    redoButton->setShortcut(QKeySequence::Redo);
    for (QPushButton *button : {undoButton, redoButton}) {
        button->setAutoDefault(false);
        // Disabled until the stack reports something to undo or redo; without auto-default, Enter
        // in the dialog does not press them.
        button->setEnabled(false);
    }
    connect(undoButton, &QPushButton::clicked, undoStack_, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, undoStack_, &QUndoStack::redo);
    connect(undoStack_, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    connect(undoStack_, &QUndoStack::canRedoChanged, redoButton, &QPushButton::setEnabled);
    controls_->addWidget(toolCombo_);
    controls_->addWidget(colorCombo_);
    controls_->addWidget(undoButton);
    controls_->addWidget(redoButton);
    controls_->addStretch(1);
}

void TileDrawing::attach(TileCanvasView *view)
{
    connect(view, &TileCanvasView::pixelPressed, this, &TileDrawing::press);
    connect(view, &TileCanvasView::pixelDragged, this, &TileDrawing::drag);
    connect(view, &TileCanvasView::released, this, &TileDrawing::release);
    connect(this, &TileDrawing::drawn, view, qOverload<>(&QWidget::update));
}

void TileDrawing::setColors(const TileColors &colors)
{
    for (int value = 0; value < 4; ++value) {
        QPixmap swatch(16, 16);
        // Item k's icon is colour k, so the combo index is the pixel value drawn.
        const RgbColor c = colors[static_cast<std::size_t>(value)];
        swatch.fill(QColor(c.red, c.green, c.blue));
        colorCombo_->setItemIcon(value, QIcon(swatch));
    }
}

TileDrawing::Tile TileDrawing::tileOf(const RomImage &image, std::int64_t tile) const
{
    Tile bytes{};
    // tile must be a byte offset with a whole tile inside the image.
    std::copy_n(image.bytes().begin() + tile, kTileBytes, bytes.begin());
    return bytes;
}

void TileDrawing::draw(const TilePixel &pixel, bool fill)
{
    // try_emplace keeps only the first copy, so a tile crossed many times in one stroke is undone
    // to its state before the stroke.
    strokeBefore_.try_emplace(pixel.tile, tileOf(drawing_, pixel.tile));
    // Index 1 of the tool combo is Fill; the colour index is the 2-bit pixel value.
    if (fill)
        fillTilePixels(drawing_, pixel, colorCombo_->currentIndex());
    else
        setPixelValue(drawing_, pixel, colorCombo_->currentIndex());
    emit drawn();
}

void TileDrawing::press(QPoint pixel, Qt::MouseButton button)
{
    const auto at = locate_(drawing_, pixel);
    if (!at)
        return;
    if (button == Qt::RightButton) {
        // The right button picks the pixel's colour and starts no stroke.
        colorCombo_->setCurrentIndex(pixelValue(drawing_, *at));
        return;
    }
    if (button != Qt::LeftButton)
        return;
    stroking_ = true;
    strokeBefore_.clear();
    draw(*at, toolCombo_->currentIndex() == 1);
}

void TileDrawing::drag(QPoint pixel)
{
    // Only the pencil continues on a drag; a fill acts once, at the press.
    if (!stroking_ || toolCombo_->currentIndex() != 0)
        return;
    if (const auto at = locate_(drawing_, pixel))
        draw(*at, false);
}

void TileDrawing::release()
{
    // A release with no stroke under way, such as after a press outside the tiles, does nothing.
    if (!std::exchange(stroking_, false))
        return;
    std::map<std::int64_t, Tile> before = std::exchange(strokeBefore_, {});
    std::map<std::int64_t, Tile> after;
    for (const auto &[tile, bytes] : before)
        after[tile] = tileOf(drawing_, tile);
    // A stroke that rewrote pixels with their own values leaves no undo entry.
    if (after == before)
        return;
    // drawing_ already holds these bytes; writing them again is how changed_ is brought up to
    // date.
    putTiles(after); // notes which tiles now differ from the image
    undoStack_->push(new DoneCommand(
        QStringLiteral("Draw"), [this, before] { putTiles(before); }, [this, after] { putTiles(after); }));
}

void TileDrawing::putTiles(const std::map<std::int64_t, Tile> &tiles)
{
    for (const auto &[tile, bytes] : tiles) {
        std::ranges::copy(bytes, drawing_.bytes().begin() + tile);
        // A tile drawn back to the image's bytes leaves changed_, so undoing every stroke leaves
        // nothing unsaved.
        if (bytes == tileOf(context_.image, tile))
            changed_.erase(tile);
        else
            changed_[tile] = true;
    }
    emit drawn();
}

bool TileDrawing::save(QWidget *parent)
{
    // Like every editor's Save, it saves the whole image, bytes changed elsewhere (a colour square) included.
    const std::vector<std::uint8_t> beforeStore = context_.image.bytes();
    // Only the tiles in changed_ are copied from the drawing; the rest of the image keeps its own
    // bytes.
    for (const auto &[tile, unused] : changed_)
        std::copy_n(drawing_.bytes().begin() + tile, kTileBytes, context_.image.bytes().begin() + tile);
    changed_.clear();
    undoStack_->setClean();
    return saveWholeImage(context_, parent, &beforeStore);
}

bool TileDrawing::finish(QWidget *parent, const QString &question)
{
    if (!hasUnsavedStrokes())
        return true;
    // Yes saves and passes on the save's result, No drops the strokes, Cancel stops the caller.
    switch (context_.services.askSaveDiscardCancel(parent, question)) {
    case UiServices::Answer::Cancel: return false;
    case UiServices::Answer::Yes: return save(parent);
    case UiServices::Answer::No: reset(); return true;
    }
    return true;
}

void TileDrawing::rebase()
{
    // With nothing drawn, or an image of another size, the drawn tiles are dropped rather than
    // laid over it.
    if (changed_.empty() || drawing_.size() != context_.image.size()) {
        reset();
        return;
    }
    std::map<std::int64_t, Tile> drawn;
    for (const auto &[tile, unused] : changed_)
        drawn[tile] = tileOf(drawing_, tile);
    // The new image is taken, then the drawn tiles go back over it; putTiles rebuilds changed_,
    // leaving out any that now equal the image.
    drawing_ = context_.image;
    changed_.clear();
    putTiles(drawn);
}

void TileDrawing::reset()
{
    drawing_ = context_.image;
    changed_.clear();
    strokeBefore_.clear();
    stroking_ = false;
    // The undo entries hold tiles of the copy being dropped, so they are cleared too.
    undoStack_->clear();
    emit drawn();
}

} // namespace talvek
