#include "ui/common/which_save_changed.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <stdexcept>

#include "core/history/history_store.h"
#include "ui/common/ui_services.h"

namespace talvek {
namespace {

constexpr int kMostListEntriesTried = 256;

// A control the user can change now: shown, enabled and not read-only.
bool isField(const QWidget *widget)
{
    if (!widget || !widget->isEnabled() || !widget->isVisibleTo(widget->window()))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isCheckable() && !button->autoExclusive();
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

bool isHexEdit(const QLineEdit *edit)
{
    const auto *validator = qobject_cast<const QRegularExpressionValidator *>(edit->validator());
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
        for (int bit = 0; bit < 24; ++bit)
            texts << QString::number(1LL << bit, base).toUpper();
        return texts;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString changed = text;
        changed[i] = text[i] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        texts << changed;
    }
    return texts;
}

// Gives the field each of its other values in turn and calls visit; the field then shows what it showed.
void forEachOtherValue(QWidget *field, const std::function<void()> &visit)
{
    const QSignalBlocker blocker(field);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QString text = edit->text();
        const bool modified = edit->isModified();
        for (const QString &other : otherTexts(edit)) {
            edit->setText(other);
            visit();
        }
        edit->setText(text);
        edit->setModified(modified);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const int shown = combo->currentIndex();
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
        return {};
    }
    if (auto *form = qobject_cast<QFormLayout *>(holder))
        return labelText(form->labelForField(const_cast<QWidget *>(field)));
    return index > 0 ? labelText(holder->itemAt(index - 1)->widget()) : QString();
}

} // namespace

QString fieldCaption(const QWidget *field)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(field))
        if (const QString text = captionText(button->text()); !text.isEmpty())
            return text;
    if (const QString label = labelBeside(field); !label.isEmpty())
        return label;
    if (const auto *group = qobject_cast<const QGroupBox *>(field->parentWidget()))
        return captionText(group->title());
    return captionText(field->accessibleName());
}

WhichSaveChanged::WhichSaveChanged(QDialog *dialog, const EditorContext &context, std::function<void(RomImage &)> store)
    : QObject(dialog), dialog_(dialog), context_(context), store_(std::move(store))
{
}

WhichSaveChanged *WhichSaveChanged::attach(QDialog *dialog, const EditorContext &context,
                                           std::function<void(RomImage &)> store)
{
    auto *which = new WhichSaveChanged(dialog, context, std::move(store));
    auto *action = new QAction(QString::fromUtf8(kWhichSaveChangedText), dialog);
    action->setObjectName(QStringLiteral("whichSaveChangedAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    dialog->addAction(action);
    connect(action, &QAction::triggered, which, [which, dialog] { which->ask(dialog->focusWidget()); });
    for (QWidget *child : dialog->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QComboBox *>(child)
            || qobject_cast<QAbstractButton *>(child))
            child->installEventFilter(which); // whether it is a field is asked when its menu opens
    return which;
}

bool WhichSaveChanged::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (event->type() != QEvent::ContextMenu || !isField(field))
        return QObject::eventFilter(watched, event);
    auto *edit = qobject_cast<QLineEdit *>(field);
    QMenu *menu = edit ? edit->createStandardContextMenu() : new QMenu(field);
    if (edit)
        menu->addSeparator();
    QAction *which = menu->addAction(QString::fromUtf8(kWhichSaveChangedText));
    which->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    const QAction *chosen = menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    delete menu;
    if (chosen == which)
        ask(field);
    return true;
}

FieldBits WhichSaveChanged::bitsOf(QWidget *field) const
{
    FieldBits bits;
    if (!isField(field) || !dialog_->isAncestorOf(field))
        return bits;
    RomImage shown = context_.image;
    store_(shown);
    forEachOtherValue(field, [&] {
        RomImage other = context_.image;
        try {
            store_(other);
        } catch (const std::exception &) {
            return; // a value the record cannot keep tells nothing
        }
        addDifferingBits(bits, shown.bytes(), other.bytes());
    });
    return bits;
}

void WhichSaveChanged::ask(QWidget *field)
{
    const auto tell = [this](const QString &text) { context_.services.showMessage(dialog_, text); };
    if (!isField(field) || !dialog_->isAncestorOf(field)) {
        tell(QStringLiteral("Click in one of the fields first: \"%1\" (Ctrl+B) then names the save that last "
                            "changed it.")
                 .arg(QString::fromUtf8(kWhichSaveChangedText)));
        return;
    }
    const QString caption = fieldCaption(field);
    const QString name = caption.isEmpty() ? QStringLiteral("this field") : QStringLiteral("\"%1\"").arg(caption);
    const FieldBits bits = bitsOf(field);
    if (bits.empty()) {
        tell(QStringLiteral("Other values in %1 change no byte of the image as it stands, so no save can be "
                            "traced to it.")
                 .arg(name));
        return;
    }
    HistoryStore store(context_.image.path());
    std::string error;
    if (!store.load(&error)) {
        tell(QString::fromStdString(error));
        return;
    }
    const auto point = lastSaveChangingBits(store, bits);
    if (!point) {
        tell(QStringLiteral("No save the history holds changed %1.").arg(name));
        return;
    }
    const RestorePoint &save = store.points()[*point].point;
    const QString note =
        QStringLiteral("Save %1 (%2) last changed %3.")
            .arg(*point + 1)
            .arg(QDateTime::fromSecsSinceEpoch(save.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .arg(name);
    if (context_.saves.showSaveInHistory)
        context_.saves.showSaveInHistory(dialog_, *point, note);
    else
        tell(note + QLatin1Char('\n') + QString::fromStdString(save.summary));
}

} // namespace talvek
