/*
 * Links each widget found to the previous one found, so a missing name is skipped without breaking
 * the chain between the others.
 */
#include "ui/common/tab_order.h"

#include <QWidget>

namespace talvek {

void chainTabOrder(QWidget *dialog, std::initializer_list<const char *> names)
{
    QWidget *previous = nullptr;
    for (const char *name : names) {
        auto *widget = dialog->findChild<QWidget *>(QString::fromLatin1(name));
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace talvek
