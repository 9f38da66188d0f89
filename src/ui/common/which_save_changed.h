#pragma once

#include <functional>

#include <QObject>

#include "core/history/field_blame.h"
#include "ui/common/editor_context.h"

class QDialog;
class QWidget;

namespace talvek {

inline constexpr char kWhichSaveChangedText[] = "Which save changed this?";

// "Which save changed this?" in an editor: Ctrl+B on the focused field, or the entry of a field's context
// menu. The bits the field keeps are found by storing the record with the field set to other values and
// comparing the images; the newest save of the history that changed them is shown in a History window.
class WhichSaveChanged : public QObject {
    Q_OBJECT
public:
    // store writes the fields on screen into the image it is given.
    static WhichSaveChanged *attach(QDialog *dialog, const EditorContext &context,
                                    std::function<void(RomImage &)> store);

    // Answers for one field (a number, a list or a box of the dialog); a message for anything else.
    void ask(QWidget *field);
    // The bits of the image the field keeps; none for a widget that is not a field. The field shows what it
    // showed before, signals blocked throughout.
    [[nodiscard]] FieldBits bitsOf(QWidget *field) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WhichSaveChanged(QDialog *dialog, const EditorContext &context, std::function<void(RomImage &)> store);

    QDialog *dialog_;
    EditorContext context_;
    std::function<void(RomImage &)> store_;
};

// The caption a field stands under in its dialog ("Defense"), from its label or its own text.
[[nodiscard]] QString fieldCaption(const QWidget *field);

} // namespace talvek
