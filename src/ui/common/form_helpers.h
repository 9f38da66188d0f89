#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QString;
class QWidget;

namespace talvek::form {

// Digits only, as the number edits of the editors accept, and wide enough for their largest value.
void makeDigitsOnly(QLineEdit *edit, int digits = 3);
// Widens an edit (at least; never narrower than the layout makes it) to show a number of that many digits.
void fitDigits(QLineEdit *edit, int digits);
void setDecimal(QLineEdit *edit, std::int64_t value);
// The values a number box can store, as its Save clamps them: the tooltip says so ("0 to 255"), and a typed
// number outside them shows the clamped value as soon as the box loses focus, as Save would store it.
void setRange(QLineEdit *edit, std::int64_t low, std::int64_t high);
// The same for each box named by its object name within parent.
void setRanges(QWidget *parent, std::initializer_list<const char *> names, std::int64_t low, std::int64_t high);
// The leading decimal integer of the edit's text; no number reads 0.
[[nodiscard]] std::int64_t decimalOf(const QLineEdit *edit);
// The same, but only when the user typed in the edit or its text differs from what setDecimal last showed:
// what the user did not change is not written back.
[[nodiscard]] std::optional<std::int64_t> editedDecimal(const QLineEdit *edit);

// A check box whose stored state Save keeps unless the user changes it: showChecked shows a state;
// changedChecked is the box's state when it differs from the one shown, or nothing.
void showChecked(QAbstractButton *box, bool checked);
[[nodiscard]] std::optional<bool> changedChecked(const QAbstractButton *box);

// "used by N": how many records reach a shared value.
[[nodiscard]] QString usedBy(int users);
// Shows what each entry of an "Index N" drop-down holds as the entry's tooltip ("Index 19: 19000"). With
// usersOf, the open list shows the value and its use beside each entry, "Index 19  (19000, used by 10)", or
// "Unused" where no record uses it, so a free entry can be picked instead of a shared one; the closed
// drop-down still reads "Index 19".
void describeEntries(QComboBox *combo, const std::function<QString(int)> &valueOf,
                     const std::function<int(int)> &usersOf = {});

// Selects a list position, or nothing when the stored byte has no entry.
void selectPosition(QComboBox *combo, std::optional<int> position);
// The selected position, or nothing when no entry is selected.
[[nodiscard]] std::optional<int> positionOf(const QComboBox *combo);

[[nodiscard]] QString fromUtf8(const std::string &text);

// The text of a multi-line edit exactly as typed, line breaks as LF: unlike toPlainText, non-breaking
// spaces stay non-breaking.
[[nodiscard]] QString rawPlainText(const QPlainTextEdit *edit);

// "%X": upper-case hexadecimal without prefix or leading zeros.
[[nodiscard]] QString hex(std::int64_t value);
// A hexadecimal edit: digits and A to F only, kept in upper case; setHex shows a value, editedHex reads it
// back only when the user changed it (like editedDecimal).
void makeHexDigitsOnly(QLineEdit *edit);
void setHex(QLineEdit *edit, std::int64_t value);
[[nodiscard]] std::optional<std::int64_t> editedHex(const QLineEdit *edit);
// Keeps an edit in upper case as the user types, like an upper-case edit control.
void makeUpperCase(QLineEdit *edit);

} // namespace talvek::form
