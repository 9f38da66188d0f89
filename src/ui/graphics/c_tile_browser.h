#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>

#include "core/graphics/tile_run.h"
#include "ui/common/editor_context.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;

namespace talvek {

class TileBrowserView;
class TileDrawing;

// "Tile Browser": any part of the image as 2-bit-per-pixel tiles, from a hexadecimal offset, with columns,
// zoom and a battle or world-map palette (or grey); scrolled through the whole image by the bar, the wheel and
// the keys; the offset and tile under the mouse in the status line; the tiles on screen drawn on as in the Font
// editor and saved, exported to a PNG and imported from one (saved whole, after a question).
class CTileBrowser : public QDialog {
    Q_OBJECT
public:
    CTileBrowser(const EditorContext &context, QWidget *parent = nullptr);

    // Shows the tiles from this offset (clamped into the image).
    void showOffset(std::int64_t offset);
    // The image changed (a save, another ROM): the view, the scroll range and the palette list follow.
    void refresh();
    [[nodiscard]] std::int64_t offset() const { return offset_; }
    [[nodiscard]] TileBrowserView *view() const { return view_; }
    [[nodiscard]] TileDrawing *drawing() const { return drawing_; }
    // Before the image is set aside (another ROM, the program's end): unsaved strokes are saved or dropped as
    // the user answers. False: Cancel.
    [[nodiscard]] bool finishDrawing();

signals:
    // An import wrote the image and saved it.
    void imageSaved();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Escape

private:
    [[nodiscard]] std::int64_t rowBytes() const;
    [[nodiscard]] TileColors colors() const;
    void updateScrollRange();
    void scrollByRows(int rows);
    void showStatus(std::optional<std::int64_t> tileOffset);
    void fillPalettes();

    EditorContext context_;
    TileDrawing *drawing_; // before view_, which shows its image
    std::int64_t offset_ = 0;
    QLineEdit *offsetEdit_;
    QSpinBox *columnsSpin_;
    QComboBox *zoomCombo_;
    QComboBox *paletteCombo_;
    TileBrowserView *view_;
    QScrollBar *scrollBar_;
    QLabel *statusLabel_;
    QPushButton *exportButton_;
    QPushButton *importButton_;
};

} // namespace talvek
