/*
 * Qt form helpers the editors use for number boxes, check boxes and "Index N" drop-downs. Each set
 * or show call records the shown value in a dynamic property on the control, and the edited and
 * changed readers compare the control against it, so Save writes back only what the user touched.
 * describeEntries stores per-entry text under a private item role, which DescribedEntryDelegate
 * puts in place of the item text in the open list, while the closed drop-down keeps its own item
 * text.
 */
#include "ui/common/form_helpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

#include <algorithm>

#include "core/text/number_parsing.h"

namespace talvek::form {

namespace {
// What the editor last showed in a control, to tell the user's changes from it.
constexpr char kShownProperty[] = "talvekShown";

// An entry's text in the open list of an "Index N" drop-down: its value and use beside the index.
constexpr int kDescriptionRole = Qt::UserRole + 17;

class DescribedEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only items carrying a description change; other items keep the text the base class set.
        if (const QVariant described = index.data(kDescriptionRole); described.isValid())
            option->text = described.toString();
    }
};
} // namespace

void makeDigitsOnly(QLineEdit *edit, int digits)
{
    // The validator is parented to the edit, so it is deleted with it; it also accepts an empty
    // box.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    fitDigits(edit, digits);
}

void fitDigits(QLineEdit *edit, int digits)
{
    // The text, the line edit's own side margins (2 pixels each) and the style's frame around them.
    const QFontMetrics metrics(edit->font());
    const QMargins margins = edit->textMargins();
    // Measures a string of that many "8"s, for example "888" for 3 digits, plus the text margins
    // and 4 pixels.
    const int text =
        metrics.horizontalAdvance(QString(digits, QLatin1Char('8'))) + margins.left() + margins.right() + 4;
    QStyleOptionFrame option;
    option.initFrom(edit);
    // A frameless edit adds no frame width.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const int width =
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, metrics.height()), edit).width();
    // Both limits are only ever raised, so a wider minimum or maximum already set stays.
    edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
    edit->setMaximumWidth(std::max(edit->maximumWidth(), width));
}

void setRange(QLineEdit *edit, std::int64_t low, std::int64_t high)
{
    edit->setToolTip(QStringLiteral("%1 to %2").arg(low).arg(high));
    // Runs each time editing finishes (Return or focus loss).
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, low, high] {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return; // an empty box stores nothing new
        // A typed 300 with range 0 to 255 becomes 255. setText clears isModified, but the text
        // then differs from the shown property unless the clamp lands on the shown value, in which
        // case edited() reports nothing, as nothing changed.
        const std::int64_t value = parseLeadingDecimal(text.toStdString());
        if (value < low || value > high)
            edit->setText(QString::number(std::clamp(value, low, high))); // still the user's typing, clamped
    });
}

void setRanges(QWidget *parent, std::initializer_list<const char *> names, std::int64_t low, std::int64_t high)
{
    // A name with no matching QLineEdit child is skipped.
    for (const char *name : names)
        if (auto *edit = parent->findChild<QLineEdit *>(QString::fromLatin1(name)))
            setRange(edit, low, high);
}

void setDecimal(QLineEdit *edit, std::int64_t value)
{
    edit->setText(QString::number(value));
    // Records the text exactly as set, the value edited() compares against.
    edit->setProperty(kShownProperty, edit->text());
}

std::int64_t decimalOf(const QLineEdit *edit)
{
    return parseLeadingDecimal(edit->text().toStdString());
}

namespace {

// Typed in (even the same number again) or given other text since the editor showed its value.
bool edited(const QLineEdit *edit)
{
    const QVariant shown = edit->property(kShownProperty);
    // A box never shown through setDecimal or setHex counts as edited; isModified catches retyping
    // the same number.
    return edit->isModified() || !shown.isValid() || shown.toString() != edit->text();
}

} // namespace

std::optional<std::int64_t> editedDecimal(const QLineEdit *edit)
{
    return edited(edit) ? std::optional<std::int64_t>(decimalOf(edit)) : std::nullopt;
}

void makeHexDigitsOnly(QLineEdit *edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), edit));
    // makeUpperCase turns typed lower-case hex letters to upper case.
    makeUpperCase(edit);
}

void setHex(QLineEdit *edit, std::int64_t value)
{
    edit->setText(hex(value));
    edit->setProperty(kShownProperty, edit->text());
}

std::optional<std::int64_t> editedHex(const QLineEdit *edit)
{
    return edited(edit) ? std::optional<std::int64_t>(parseLeadingHex(edit->text().toStdString())) : std::nullopt;
}

void showChecked(QAbstractButton *box, bool checked)
{
    box->setChecked(checked);
    // Stores a bool, which changedChecked reads back with toBool.
    box->setProperty(kShownProperty, checked);
}

std::optional<bool> changedChecked(const QAbstractButton *box)
{
    const QVariant shown = box->property(kShownProperty);
    // A box never shown through showChecked always reports its state.
    if (shown.isValid() && shown.toBool() == box->isChecked())
        return std::nullopt;
    return box->isChecked();
}

QString usedBy(int users)
{
    return QStringLiteral("used by %1").arg(users);
}

void describeEntries(QComboBox *combo, const std::function<QString(int)> &valueOf,
                     const std::function<int(int)> &usersOf)
{
    int widest = 0;
    for (int entry = 0; entry < combo->count(); ++entry) {
        const QString value = valueOf(entry);
        // The tooltip is set for every entry, with or without usersOf.
        combo->setItemData(entry, combo->itemText(entry) + QStringLiteral(": ") + value, Qt::ToolTipRole);
        if (!usersOf)
            continue;
        const int users = usersOf(entry);
        const QString described =
            QStringLiteral("%1  (%2, %3)")
                .arg(combo->itemText(entry), value, users ? usedBy(users) : QStringLiteral("Unused"));
        combo->setItemData(entry, described, kDescriptionRole);
        // Measured in the view's font, so the open list can be widened to fit below.
        widest = std::max(widest, combo->view()->fontMetrics().horizontalAdvance(described));
    }
    if (usersOf) {
        // The delegate is installed once; a second call keeps the existing one.
        if (!dynamic_cast<DescribedEntryDelegate *>(combo->itemDelegate()))
            combo->setItemDelegate(new DescribedEntryDelegate(combo));
        // Adds two scroll-bar widths beyond the widest description.
        combo->view()->setMinimumWidth(widest + 2 * combo->view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
}

void selectPosition(QComboBox *combo, std::optional<int> position)
{
    // A position at or past count, or no position, clears the selection with index -1.
    combo->setCurrentIndex(position && *position < combo->count() ? *position : -1);
}

std::optional<int> positionOf(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    // Index -1, no selection, maps to nothing.
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

QString hex(std::int64_t value)
{
    // For example 255 reads "FF"; a negative value keeps its minus sign.
    return QString::number(value, 16).toUpper();
}

void makeUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        // setText moves the cursor to the end and clears the modified flag, so both are restored;
        // setText does not emit textEdited, so this does not recurse.
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setModified(true); // still the user's edit
        edit->setCursorPosition(cursor);
    });
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QString rawPlainText(const QPlainTextEdit *edit)
{
    QString text = edit->document()->toRawText();
    // toRawText keeps Qt's paragraph separator for line breaks; each becomes LF.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace talvek::form
