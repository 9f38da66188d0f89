#pragma once

#include <optional>
#include <vector>

#include <QPoint>
#include <QWidget>

#include "core/maps/grid_edit.h"
#include "core/maps/map_fields.h"
#include "core/tables/generic_table.h"
#include "ui/common/editor_context.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QUndoStack;

namespace talvek {

class MapCanvas;

// The Map Viewer's Edit mode: a palette of the world's 128 tiles or of a map's 128 blocks, the tools (pencil,
// rectangle, fill, copy and paste of a rectangle; the right button picks), undo and redo of whole strokes, and Save,
// which writes the changed rows or tilemap through the run-length writer and the one whole-image save.
class MapEditPanel : public QWidget {
    Q_OBJECT
public:
    enum class Tool { Pencil, Rectangle, Fill, Copy, Paste, Move };

    MapEditPanel(const EditorContext &context, MapCanvas *canvas, QWidget *parent);

    // Starts painting the world (row 0) or map row - 1, as the image holds it now.
    void start(int row);
    // Ends painting; unsaved strokes are saved or dropped as the user answers. False: Cancel, keep painting.
    [[nodiscard]] bool finish();
    [[nodiscard]] bool hasUnsavedStrokes() const;

    [[nodiscard]] QListWidget *palette() const { return palette_; }
    [[nodiscard]] QComboBox *toolCombo() const { return toolCombo_; }
    [[nodiscard]] QPushButton *saveButton() const { return saveButton_; }
    [[nodiscard]] QUndoStack *undoStack() const { return undoStack_; }
    [[nodiscard]] QTableWidget *triggerTable() const { return triggerTable_; }
    [[nodiscard]] QTableWidget *fieldTable() const { return fieldTable_; }
    [[nodiscard]] QTableWidget *tilesetTable() const { return tilesetTable_; }
    [[nodiscard]] QListWidget *patternList() const { return patternList_; }
    [[nodiscard]] const maps::GridEdit &grid() const { return *grid_; }
    // Applies or takes back a stroke's cells and draws them (the undo stack's commands call it).
    void applyStroke(const std::vector<maps::CellChange> &changes, bool undo);
    // Draws the painted cells over the canvas (after the viewer drew the stored map).
    void redraw();
    // Moves an NPC (slot) or the start point (slot -1) of the painted map; nullopt puts it back as stored.
    void applyMove(int slot, maps::GridEdit::Move to);

signals:
    // The image was saved: the viewer reads it again.
    void saved();

private:
    void paintStarted(QPoint tile);
    void paintMoved(QPoint tile);
    void paintFinished(QPoint tile);
    void pick(QPoint tile);
    void fillPalette();
    void fillTriggers();
    void triggerEdited(int row, int column);
    void fillFields();
    void fillTileset();
    void fillPatterns();
    // A value typed into a row of one of the value tables.
    void fieldEdited(const std::vector<maps::MapField> &fields, QTableWidget *table, int row, int column);
    void editField(const maps::MapField &field, std::int64_t value);
    void setField(const maps::MapField &field, std::int64_t value);
    void patternChosen(int pattern);
    // The image as Save would write the values set here (the tileset drawn with its edits).
    [[nodiscard]] RomImage preview() const;
    // Asks once per map before the first change to an NPC set other maps show too. False: the user said No.
    [[nodiscard]] bool mayChangeNpcSet();
    [[nodiscard]] tables::Labels choicesOf(const maps::MapField &field) const;
    bool save();
    // The cell of a canvas tile: a town's cells are its 32 x 32 blocks, two tiles each way.
    [[nodiscard]] QPoint cellOf(QPoint tile) const;
    [[nodiscard]] std::uint8_t chosenId() const;
    [[nodiscard]] QString name() const;

    EditorContext context_;
    MapCanvas *canvas_;
    std::optional<maps::GridEdit> grid_;
    QListWidget *palette_;
    QComboBox *toolCombo_;
    QPushButton *undoButton_;
    QPushButton *redoButton_;
    QPushButton *saveButton_;
    QUndoStack *undoStack_;
    QTableWidget *triggerTable_;
    QTableWidget *fieldTable_;
    std::vector<maps::MapField> fields_; // the rows of fieldTable_
    QWidget *tilesetPage_;
    QLabel *tilesetScope_;
    QTableWidget *tilesetTable_;
    QListWidget *patternList_;
    std::vector<maps::MapField> tilesetFields_; // the rows of tilesetTable_
    std::vector<maps::CellChange> stroke_;      // the stroke under way
    std::optional<QPoint> strokeStart_;
    bool sharedAccepted_ = false; // the question about a shared tilemap was answered Yes
    bool sharedNpcsAccepted_ = false;
    std::optional<int> moving_;          // the NPC slot (or -1, the start point) the Move tool holds
    std::optional<maps::GridClip> clip_; // the rectangle Copy took
    QLabel *hint_;
    QTabWidget *tabs_;
};

} // namespace talvek
