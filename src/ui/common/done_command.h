#pragma once

#include <functional>
#include <utility>

#include <QUndoCommand>

namespace talvek {

// An undo entry for a change the editor has made already when it pushes it: the first redo (QUndoStack::push
// calls it) does nothing; later ones put the change back.
class DoneCommand : public QUndoCommand {
public:
    DoneCommand(const QString &text, std::function<void()> undo, std::function<void()> redo)
        : undo_(std::move(undo)), redo_(std::move(redo))
    {
        setText(text);
    }
    void undo() override { undo_(); }
    void redo() override
    {
        if (!std::exchange(firstRedo_, false))
            redo_();
    }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
    bool firstRedo_ = true;
};

} // namespace talvek
