#pragma once

#include <map>

#include <QStringList>
#include <QStyledItemDelegate>

namespace talvek {

// The Table Editor's grid cells: a column whose values name entries of a list completes what is typed from
// those names (in any case, from their start), so a name is chosen rather than guessed.
class ChoiceCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setChoices(int column, QStringList names) { choices_[column] = std::move(names); }
    void clearChoices() { choices_.clear(); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::map<int, QStringList> choices_;
};

} // namespace talvek
