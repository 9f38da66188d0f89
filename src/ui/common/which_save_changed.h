#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "core/history/field_blame.h"
#include "ui/common/editor_context.h"

class QDialog;
class QWidget;

namespace talvek {

inline constexpr char kWhichSaveChangedText[] = "Which save changed this?";

// A control of an editor as a field of the image: the bits it keeps and the caption it stands under.
struct TracedField {
    FieldBits bits;
    QString caption;
};
// What a widget of an editor is as a field; none when it is not one.
using FieldTracer = std::function<std::optional<TracedField>(QWidget *widget)>;

// "Which save changed this?" in an editor: Ctrl+B on the focused field, or the entry of a field's context
// menu. The newest save of the history that changed the field's bits is shown in a History window over the
// editor.
class WhichSaveChanged : public QObject {
    Q_OBJECT
public:
    static WhichSaveChanged *attach(QDialog *dialog, const EditorContext &context, FieldTracer tracer);

    // Offers the entry in the context menus of widget and the widgets in it (controls made after attach).
    void offerIn(QWidget *widget);
    // The field widget is, or is inside of; none when it is in no field.
    [[nodiscard]] std::optional<TracedField> trace(QWidget *widget) const;
    // Answers for the field widget is in; a message when it is in none.
    void ask(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WhichSaveChanged(QDialog *dialog, const EditorContext &context, FieldTracer tracer);
    // The answer for a field already traced (a field's menu traces it to offer the entry).
    void answer(const std::optional<TracedField> &traced);

    QDialog *dialog_;
    EditorContext context_;
    FieldTracer tracer_;
};

// A control the user can change now: a number, name, list or box that is shown, enabled and not read-only.
[[nodiscard]] bool isEditableControl(const QWidget *widget);

// The tracer of an editor whose store writes the controls on screen into the image it is given: the bits of
// an editable control are found by storing it with other values (each power of two, every list entry, the box
// toggled, each name character changed) and comparing the images. The control shows what it showed before,
// its signals blocked throughout.
[[nodiscard]] FieldTracer storedFieldTracer(const RomImage &image, std::function<void(RomImage &)> store);

// The caption a control stands under in its dialog ("Defense"), from its label or its own text.
[[nodiscard]] QString fieldCaption(const QWidget *field);

} // namespace talvek
