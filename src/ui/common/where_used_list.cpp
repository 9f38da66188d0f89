/*
 * Shows places in a group box and turns an activated row into a placeChosen signal carrying the
 * place at that row. addTo puts the record list and this box into one column of an editor, enters
 * the box into the Tab chain before Save, and forwards chosen places to goToPlace. showPlaces
 * keeps places_ and the rows in the same order, so a row index maps straight to a place.
 */
#include "ui/common/where_used_list.h"

#include <QDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/search/editor_target.h"
#include "core/tables/generic_table.h"
#include "ui/common/form_helpers.h"

namespace talvek {

WhereUsedList::WhereUsedList(QWidget *parent)
    : QGroupBox(QStringLiteral("Where used"), parent), list_(new QListWidget(this)),
      definitions_(std::make_shared<tables::TableSet>())
{
    setObjectName(QStringLiteral("whereUsedGroup"));
    list_->setObjectName(QStringLiteral("whereUsedList"));
    // Five text lines tall plus the frame on both sides, with 4 pixels to spare.
    list_->setFixedHeight(list_->fontMetrics().height() * 5 + 2 * list_->frameWidth() + 4);
    list_->setMinimumWidth(
        list_->fontMetrics().horizontalAdvance(QStringLiteral("Spoils set 12, drop 5 (monsters 5, 17)")) + 24);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = list_->row(item);
        // The bounds check keeps the placeholder row, which has no place behind it, from indexing
        // places_.
        if (row >= 0 && row < static_cast<int>(places_.size()))
            emit placeChosen(places_[static_cast<std::size_t>(row)]);
    });
}

WhereUsedList *WhereUsedList::addTo(QDialog *editor, QWidget *recordList, const EditorContext &context,
                                    std::function<void(RomImage &)> storeFields)
{
    auto *list = new WhereUsedList(editor);
    // Replaces the empty table set the constructor made with the session's definitions.
    list->definitions_ = context.session.sharedDefinitions();
    auto *column = new QWidget(editor);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // The new column takes the record list's place in its parent layout, at any depth, and only
    // then receives the record list; stretch 1 lets the list, not the box, take spare height.
    recordList->parentWidget()->layout()->replaceWidget(recordList, column, Qt::FindChildrenRecursively);
    columnLayout->addWidget(recordList, 1);
    columnLayout->addWidget(list);
    // Tab reaches it on the bottom row, with the buttons beside it: after the fields, before Save.
    if (auto *save = editor->findChild<QWidget *>(QStringLiteral("saveButton"))) {
        QWidget *before = save->previousInFocusChain();
        while (before != save && before->focusPolicy() == Qt::NoFocus) // setTabOrder ignores those
            before = before->previousInFocusChain();
        // The where-used list then follows that widget, and so comes just before Save.
        QWidget::setTabOrder(before, list->list_);
    }
    connect(list, &WhereUsedList::placeChosen, editor, [editor, context, storeFields](const Place &place) {
        // The last argument tells goToPlace whether storing the fields on screen would change the
        // image; context and storeFields are captured by value for later clicks.
        goToPlace(context, editor, place, fieldsDifferFromImage(context.image, storeFields));
    });
    return list;
}

void WhereUsedList::showPlaces(const std::vector<Place> &places, const QString &subject)
{
    places_ = places;
    list_->clear();
    for (const Place &place : places_) {
        auto *item = new QListWidgetItem(form::fromUtf8(placeLabel(place, *definitions_)), list_);
        item->setToolTip(form::fromUtf8(describePlace(place))); // the command line's words, for xref and diff
        // A record of a defined table (a chest) opens in the Table Editor.
        if (!editorTargetOf(place) && !definitions_->table(place.kind)) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled); // no record uses this shared entry
            item->setToolTip(QStringLiteral("No record uses this entry, so there is nothing to open."));
        }
    }
    if (places_.empty()) {
        auto *none = new QListWidgetItem(QStringLiteral("(not used anywhere)"), list_);
        none->setFlags(Qt::NoItemFlags);
    }
    // Three places for subject "Potion" give "Where used: Potion (3)"; an empty list counts 0 even
    // though a placeholder row shows.
    setTitle(subject.isEmpty() ? QStringLiteral("Where used (%1)").arg(places_.size())
                               : QStringLiteral("Where used: %1 (%2)").arg(subject).arg(places_.size()));
}

} // namespace talvek
