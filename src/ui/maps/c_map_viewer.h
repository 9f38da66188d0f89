#pragma once

#include <vector>

#include <QDialog>

#include "core/maps/map_markers.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "ui/common/editor_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace talvek {

class MapCanvas;
class MapEditPanel;

// "Map Viewer" (Edit > "Maps...", Ctrl+M): the world map and every map id as the game draws them, with
// overlays of chests, doors, entrances, the start point and NPCs, passability and battle areas on the world, the tile
// under the mouse in words and the problems the decoder found. It reads the image and never writes it.
class CMapViewer : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWorldRow = 0; // the list's first row; map N is row N + 1

    CMapViewer(const EditorContext &context, QWidget *parent);

    // Reads the image again (after a save or a patch), keeping the map shown.
    void refresh();
    // Shows the world (row 0) or map N (row N + 1), scrolled to a tile when given.
    void showMap(int row, std::optional<QPoint> at = std::nullopt);

    [[nodiscard]] QListWidget *mapList() const { return mapList_; }
    [[nodiscard]] QLineEdit *filterEdit() const { return filterEdit_; }
    [[nodiscard]] MapCanvas *canvas() const { return canvas_; }
    [[nodiscard]] QLabel *statusLabel() const { return statusLabel_; }
    [[nodiscard]] QListWidget *problemList() const { return problemList_; }
    [[nodiscard]] QScrollArea *scrollArea() const { return scroll_; }
    [[nodiscard]] QCheckBox *editCheck() const { return editCheck_; }
    [[nodiscard]] MapEditPanel *editPanel() const { return editPanel_; }
    [[nodiscard]] QSize sizeHint() const override { return {1100, 760}; }
    // Leaves Edit mode, unsaved strokes saved or dropped as the user answers. False: Cancel.
    [[nodiscard]] bool finishEditing();

signals:
    // A chest was clicked: the Table Editor opens at that chest id.
    void chestChosen(int chestId);
    // A battle area of the world was clicked (with its overlay shown): the Table Editor opens at that area.
    void battleAreaChosen(int area);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fillList();
    void setEditing(bool on);
    void applyFilter();
    void describeTile(QPoint tile);
    void tileDoubleClicked(QPoint tile);
    void exportPicture();
    [[nodiscard]] int shownRow() const;

    EditorContext context_;
    maps::WorldMap world_;
    std::vector<maps::TownMap> towns_;
    QLineEdit *filterEdit_;
    QListWidget *mapList_;
    QComboBox *zoomCombo_;
    QCheckBox *gridCheck_;
    QCheckBox *passabilityCheck_;
    QComboBox *vehicleCombo_;
    QCheckBox *editCheck_;
    QPushButton *exportButton_;
    QScrollArea *scroll_;
    MapCanvas *canvas_;
    QLabel *statusLabel_;
    QListWidget *problemList_;
    MapEditPanel *editPanel_ = nullptr;
    int editedRow_ = -1; // the map being painted
};

} // namespace talvek
