/*
 * Answers which recorded save last changed the bits behind an editor's field. A FieldTracer maps a
 * widget to those bits; storedFieldTracer finds them by storing the image with the shown value and
 * again with each other value and collecting the bits that differ. WhichSaveChanged filters
 * context menus on the dialog and its children to add an entry, and a Ctrl+B action traces the
 * focused widget. answer loads the ROM's history, asks lastSaveChangingBits for the newest save
 * touching those bits, and shows it in a History window when the context offers one, else in a
 * message.
 */
#include "ui/common/which_save_changed.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <stdexcept>

#include "core/history/history_store.h"
#include "core/platform/file_system.h"
#include "ui/common/ui_services.h"

namespace talvek {

bool isEditableControl(const QWidget *widget)
{
    // isVisibleTo the window checks the whole parent chain, so a control inside a hidden panel is
    // never a field even while the window itself is not shown.
    if (!widget || !widget->isEnabled() || !widget->isVisibleTo(widget->window()))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isCheckable() && !button->autoExclusive();
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

namespace {

// Caps the combo entries tried per field, so a long list costs at most 256 stores.
constexpr int kMostListEntriesTried = 256;

bool isHexEdit(const QLineEdit *edit)
{
    const auto *validator = qobject_cast<const QRegularExpressionValidator *>(edit->validator());
    // A field counts as hex when its validator's pattern names the A-F range; any other is written
    // in decimal.
    return validator && validator->regularExpression().pattern().contains(QStringLiteral("A-F"));
}

// Texts that together set every bit a number can keep (each power of two, clamped where the field clamps);
// for a name, each character changed in turn.
QStringList otherTexts(const QLineEdit *edit)
{
    const QString text = edit->text();
    static const QRegularExpression number(QStringLiteral("^[0-9A-Fa-f]*$"));
    QStringList texts;
    if (number.match(text).hasMatch()) {
        const int base = isHexEdit(edit) ? 16 : 10;
        texts << QStringLiteral("0");
        // Gives 0 and the 24 powers of two from 1 to 0x800000; bit 4 is written "10" in hex and
        // "16" in decimal.
        for (int bit = 0; bit < 24; ++bit)
            texts << QString::number(1LL << bit, base).toUpper();
        return texts;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString changed = text;
        // Each position flips to 'A', or from 'A' to 'B': "Cat" yields "Aat", "CAt" and "CaA".
        changed[i] = text[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        texts << changed;
    }
    return texts;
}

// Gives the field each of its other values in turn and calls visit; the field then shows what it showed.
void forEachOtherValue(QWidget *field, const std::function<void()> &visit)
{
    // Signals stay blocked so no slot reacts to the trial values; the blocker unblocks them when
    // the function returns.
    const QSignalBlocker blocker(field);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QString text = edit->text();
        // setText resets the modified flag, so the flag is saved and put back along with the text.
        const bool modified = edit->isModified();
        for (const QString &other : otherTexts(edit)) {
            edit->setText(other);
            visit();
        }
        edit->setText(text);
        edit->setModified(modified);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const int shown = combo->currentIndex();
        // The shown entry is skipped because it is the value already stored in the baseline image.
        for (int i = 0; i < std::min(combo->count(), kMostListEntriesTried); ++i)
            if (i != shown) {
                combo->setCurrentIndex(i);
                visit();
            }
        combo->setCurrentIndex(shown);
    } else if (auto *box = qobject_cast<QAbstractButton *>(field)) {
        box->setChecked(!box->isChecked());
        visit();
        box->setChecked(!box->isChecked());
    }
}

// The layout holding widget, searched through nested layouts, and the widget's index in it.
QLayout *layoutHolding(QLayout *layout, const QWidget *widget, int *index)
{
    // Depth-first: a widget in a nested layout is returned with that inner layout and its index
    // there.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            *index = i;
            return layout;
        }
        if (item->layout())
            if (QLayout *found = layoutHolding(item->layout(), widget, index))
                return found;
    }
    return nullptr;
}

QString captionText(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A label's caption when it is one ("HP:"), not a value or a note beside a field ("used by 3", "~").
QString labelText(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->text().trimmed().endsWith(QLatin1Char(':')) ? captionText(label->text()) : QString();
}

// The label beside the field in its layout: left of it in a grid row, its row's label in a form, the widget
// before it in a box.
QString labelBeside(const QWidget *field)
{
    QWidget *parent = field->parentWidget();
    int index = -1;
    QLayout *holder = parent && parent->layout() ? layoutHolding(parent->layout(), field, &index) : nullptr;
    if (!holder)
        return {};
    if (auto *grid = qobject_cast<QGridLayout *>(holder)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // The nearest caption to the left ("HP:"), past other controls of the row and joining marks ("~").
        for (int left = column - 1; left >= 0; --left)
            if (QLayoutItem *item = grid->itemAtPosition(row, left))
                if (const QString caption = labelText(item->widget()); !caption.isEmpty())
                    return caption;
        // No caption to the left gives an empty result, leaving fieldCaption to try a group title
        // or the accessible name.
        return {};
    }
    if (auto *form = qobject_cast<QFormLayout *>(holder))
        return labelText(form->labelForField(const_cast<QWidget *>(field)));
    // In a box layout only the item just before the field is tried; a field at index 0 has no
    // caption there.
    return index > 0 ? labelText(holder->itemAt(index - 1)->widget()) : QString();
}

} // namespace

QString fieldCaption(const QWidget *field)
{
    // Sources in order: a button's own text, the label beside the field, the title of a directly
    // enclosing group box, then the accessible name.
    if (const auto *button = qobject_cast<const QAbstractButton *>(field))
        if (const QString text = captionText(button->text()); !text.isEmpty())
            return text;
    if (const QString label = labelBeside(field); !label.isEmpty())
        return label;
    if (const auto *group = qobject_cast<const QGroupBox *>(field->parentWidget()))
        return captionText(group->title());
    return captionText(field->accessibleName());
}

FieldTracer storedFieldTracer(const RomImage &image, std::function<void(RomImage &)> store)
{
    // image is captured by reference, so every trace reads the image as it is at that moment, and
    // the image must outlive the tracer.
    return [&image, store = std::move(store)](QWidget *control) -> std::optional<TracedField> {
        if (!isEditableControl(control))
            return std::nullopt;
        TracedField traced{{}, fieldCaption(control)};
        // shown holds the values now on screen and is the baseline every trial is compared with.
        RomImage shown = image;
        store(shown);
        forEachOtherValue(control, [&] {
            RomImage other = image;
            try {
                store(other);
            } catch (const std::exception &) {
                return; // a value the record cannot keep tells nothing
            }
            // For a field kept in one byte, the trials 0, 1, 2, 4 … 128 together differ from the
            // baseline in each of its eight bits, whatever value is shown; every trial's
            // differences go into traced.bits.
            addDifferingBits(traced.bits, shown.bytes(), other.bytes());
        });
        return traced;
    };
}

WhichSaveChanged::WhichSaveChanged(QDialog *dialog, const EditorContext &context, FieldTracer tracer)
    : QObject(dialog), dialog_(dialog), context_(context), tracer_(std::move(tracer))
{
}

WhichSaveChanged *WhichSaveChanged::attach(QDialog *dialog, const EditorContext &context, FieldTracer tracer)
{
    auto *which = new WhichSaveChanged(dialog, context, std::move(tracer));
    auto *action = new QAction(QString::fromUtf8(kWhichSaveChangedText), dialog);
    action->setObjectName(QStringLiteral("whichSaveChangedAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // WidgetWithChildrenShortcut makes Ctrl+B fire only while this dialog or one of its children
    // has focus, so open editors do not compete for it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dialog->addAction(action);
    // With nothing focused, trace gets null and the user is told to click in a field.
    connect(action, &QAction::triggered, which, [which, dialog] { which->ask(dialog->focusWidget()); });
    which->offerIn(dialog);
    return which;
}

void WhichSaveChanged::offerIn(QWidget *widget)
{
    // Whether a widget is in a field is asked when its menu is opened.
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

std::optional<TracedField> WhichSaveChanged::trace(QWidget *widget) const
{
    // The first widget up the chain that the tracer accepts wins; the walk stops before the dialog
    // and at any widget outside it.
    for (; widget && widget != dialog_ && dialog_->isAncestorOf(widget); widget = widget->parentWidget())
        if (auto traced = tracer_(widget))
            return traced;
    return std::nullopt;
}

bool WhichSaveChanged::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::ContextMenu || !widget || widget == dialog_)
        return QObject::eventFilter(watched, event);
    const auto traced = trace(widget);
    if (!traced)
        return QObject::eventFilter(watched, event);
    // The control's own entries (a line or text box's Copy and Paste) stay, the question below them.
    QMenu *menu = nullptr;
    // The nearest line or text edit up the chain lends its standard menu; the walk stops at the
    // dialog.
    for (QWidget *inside = widget; inside && !menu; inside = inside->parentWidget()) {
        if (auto *edit = qobject_cast<QLineEdit *>(inside))
            menu = edit->createStandardContextMenu();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(inside))
            menu = text->createStandardContextMenu();
        if (inside == dialog_)
            break;
    }
    if (!menu)
        menu = new QMenu(widget);
    else
        menu->addSeparator();
    QAction *which = menu->addAction(QString::fromUtf8(kWhichSaveChangedText));
    which->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    const QAction *chosen = menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    // Deleted in both cases: a standard context menu belongs to its caller, and the plain one
    // would otherwise stay on as a child of widget.
    delete menu;
    if (chosen == which)
        answer(traced);
    // The event is consumed even when nothing is chosen, so the widget's own menu does not open as
    // well.
    return true;
}

void WhichSaveChanged::ask(QWidget *widget)
{
    answer(trace(widget));
}

void WhichSaveChanged::answer(const std::optional<TracedField> &traced)
{
    const auto tell = [this](const QString &text) { context_.services.showMessage(dialog_, text); };
    if (!traced) {
        tell(QStringLiteral("Click in one of the fields first: \"%1\" (Ctrl+B) then names the save that last "
                            "changed it.")
                 .arg(QString::fromUtf8(kWhichSaveChangedText)));
        return;
    }
    const QString name =
        traced->caption.isEmpty() ? QStringLiteral("this field") : QStringLiteral("\"%1\"").arg(traced->caption);
    // Empty bits mean no trial value changed the image, so no save can be matched.
    if (traced->bits.empty()) {
        tell(QStringLiteral("Other values in %1 change no byte of the image as it stands, so no save can be "
                            "traced to it.")
                 .arg(name));
        return;
    }
    // The history is loaded afresh from the ROM's path on each question, so saves made since the
    // editor opened count.
    HistoryStore store(context_.image.path());
    std::string error;
    if (!store.load(&error)) {
        tell(QString::fromStdString(error));
        return;
    }
    const auto point = lastSaveChangingBits(store, traced->bits);
    if (!point) {
        tell(QStringLiteral("No save the history holds changed %1.").arg(name));
        return;
    }
    const RestorePoint &save = store.points()[*point].point;
    // point is an index into the history, shown to the user counted from 1.
    const QString note = QStringLiteral("Save %1 (%2) last changed %3.")
                             .arg(*point + 1)
                             .arg(QString::fromStdString(platform::localTimeText(save.time)))
                             .arg(name);
    // With a History window hook the save is shown there with the note; otherwise a message joins
    // the note and the save's summary.
    if (context_.saves.showSaveInHistory)
        context_.saves.showSaveInHistory(dialog_, *point, note);
    else
        tell(note + QLatin1Char('\n') + QString::fromStdString(save.summary));
}

} // namespace talvek
