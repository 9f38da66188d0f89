#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include <QObject>
#include <QPoint>

#include "core/graphics/tile_pixels.h"
#include "core/rom/rom_image.h"
#include "ui/common/editor_context.h"

class QComboBox;
class QHBoxLayout;
class QUndoStack;
class QWidget;

namespace talvek {

class TileCanvasView;

// Drawing on tiles shown by a viewer, in the four colours on screen: a pencil (click and drag), a fill inside
// one tile, the right button picks a pixel's colour, each stroke one undo entry. Strokes change a copy of the
// image; save() puts the changed bytes into the image through the one whole-image save.
class TileDrawing : public QObject {
    Q_OBJECT
public:
    // Where a pixel of the viewer's picture lies in the image, if it shows one.
    using Locate = std::function<std::optional<TilePixel>(const RomImage &image, QPoint pixel)>;

    TileDrawing(const EditorContext &context, Locate locate, QWidget *parent);

    // The tool, colour, Undo and Redo controls, for the viewer's layout.
    [[nodiscard]] QHBoxLayout *controls() const { return controls_; }
    void setColors(const TileColors &colors);
    // The image as drawn: what the viewer shows.
    [[nodiscard]] const RomImage &drawing() const { return drawing_; }
    [[nodiscard]] bool hasUnsavedStrokes() const { return !changed_.empty(); }
    [[nodiscard]] QUndoStack *undoStack() const { return undoStack_; }

    // Draws with the mouse over a viewer's picture and repaints it after each change.
    void attach(TileCanvasView *view);
    // The viewer's mouse, in picture pixels.
    void press(QPoint pixel, Qt::MouseButton button);
    void drag(QPoint pixel);
    void release();

    // Writes the strokes into the image and saves it; false when the save was refused or failed.
    bool save(QWidget *parent);
    // Before the viewer closes or shows other tiles: Save, Discard or Cancel when there are strokes (false:
    // Cancel, or a save that failed).
    [[nodiscard]] bool finish(QWidget *parent, const QString &question);
    // The image was written under the viewer by its own import: strokes are dropped.
    void reset();
    // The image changed under the viewer (another window's save): the drawn tiles stay drawn over it.
    void rebase();

signals:
    // The drawing changed: the viewer repaints.
    void drawn();

private:
    using Tile = std::array<std::uint8_t, kTileBytes>;
    void draw(const TilePixel &pixel, bool fill);
    [[nodiscard]] Tile tileOf(const RomImage &image, std::int64_t tile) const;
    void putTiles(const std::map<std::int64_t, Tile> &tiles);

    EditorContext context_;
    Locate locate_;
    RomImage drawing_;
    QComboBox *toolCombo_;
    QComboBox *colorCombo_;
    QUndoStack *undoStack_;
    QHBoxLayout *controls_;
    std::map<std::int64_t, Tile> strokeBefore_; // tiles the stroke under way touched, as they were
    std::map<std::int64_t, bool> changed_;      // tiles whose bytes differ from the image
    bool stroking_ = false;
};

} // namespace talvek
