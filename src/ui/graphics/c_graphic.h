#pragma once

#include <array>
#include <memory>

#include <QDialog>

#include "core/graphics/tile_canvas.h"
#include "ui/common/editor_context.h"
#include "ui/graphics/tile_drawing.h"

class QUndoStack;

namespace Ui {
class CGraphic;
}

namespace talvek {

// "Graphics Editor": a tile block handed by its opener, in battle palette 0x17, drawn as the Font Editor draws
// (pencil, fill, pick, undo); Save writes the changed tiles through the one whole-image save. Export PNG and
// Import PNG carry the block out to a pixel editor and back.
class CGraphic : public QDialog {
    Q_OBJECT
public:
    // Caller kinds: 0 character, 1 monster, 2 spells, 3 weapons editor (the group box caption).
    CGraphic(const EditorContext &context, TileBlock block, int callerKind, QWidget *parent = nullptr);
    ~CGraphic() override;

    [[nodiscard]] static QString captionForCaller(int callerKind);
    [[nodiscard]] QUndoStack *undoStack() const;
    void reject() override;

private:
    std::unique_ptr<Ui::CGraphic> ui;
    EditorContext context_;
    std::array<std::uint8_t, 4> colorSlots_;
    TileDrawing *drawing_;
};

} // namespace talvek
