/*
 * Gives a grid cell's line-edit editor a case-insensitive completer over the names set for its
 * column.
 */
#include "ui/editors/choice_cell_delegate.h"

#include <QCompleter>
#include <QLineEdit>

namespace talvek {

QWidget *ChoiceCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto names = choices_.find(index.column());
    // Columns without names, and editors that are not line edits, get the default editor
    // unchanged.
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && names != choices_.end()) {
        auto *completer = new QCompleter(names->second, edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchStartsWith);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        edit->setCompleter(completer);
    }
    return editor;
}

} // namespace talvek
