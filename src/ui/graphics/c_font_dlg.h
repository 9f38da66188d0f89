#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "core/graphics/tile_run.h"
#include "core/rom/rom_image.h"
#include "ui/common/editor_context.h"
#include "ui/graphics/tile_drawing.h"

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

    [[nodiscard]] QUndoStack *undoStack() const;
    [[nodiscard]] bool hasUnsavedDrawing() const;

    void reject() override;

private:
    std::unique_ptr<Ui::CFontDlg> ui;
    EditorContext context_;
    TileDrawing *drawing_;
};

inline constexpr char kPictureFailedMessage[] = "The picture could not be created.";

} // namespace talvek
