#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "core/graphics/tile_run.h"
#include "core/rom/rom_image.h"
#include "ui/common/editor_context.h"

class QComboBox;
class QUndoStack;

namespace Ui {
class CFontDlg;
}

namespace talvek {

// "Font Editor": the 146 font tiles, drawn with a pencil or a fill in the four colours on screen (the right
// button picks a pixel's colour), each stroke one undo entry; Save writes the changed tiles through the one
// whole-image save.
class CFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFontDlg(const EditorContext &context, QWidget *parent = nullptr);
    ~CFontDlg() override;

    [[nodiscard]] QUndoStack *undoStack() const { return undoStack_; }
    [[nodiscard]] bool hasUnsavedDrawing() const;
    // Puts the font's bytes of a stroke in (the undo stack's commands call it).
    void putTiles(const std::vector<std::uint8_t> &bytes);

    void reject() override;

private:
    void pressed(QPoint pixel, Qt::MouseButton button);
    void dragged(QPoint pixel);
    void released();
    [[nodiscard]] std::vector<std::uint8_t> tiles(const RomImage &image) const;
    bool save();

    std::unique_ptr<Ui::CFontDlg> ui;
    EditorContext context_;
    RomImage drawing_; // the image with the strokes not saved yet
    TileRun run_;
    QComboBox *colorCombo_;
    QComboBox *toolCombo_;
    QUndoStack *undoStack_;
    std::vector<std::uint8_t> strokeBefore_; // the font's bytes when the stroke under way began
};

// What both viewers' Save buttons say: they draw nothing themselves, so nothing is saved here.
inline constexpr char kViewerSaveMessage[] =
    "This window shows the tiles; it does not change the ROM, so there is nothing to save here.\n\n"
    "To change the tiles, use Export PNG..., paint the picture in a pixel editor and bring it back with "
    "Import PNG..., which writes the tiles and saves the ROM.";
inline constexpr char kPictureFailedMessage[] = "The picture could not be created.";

} // namespace talvek
