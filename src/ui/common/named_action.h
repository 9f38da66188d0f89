#pragma once

#include <QAction>
#include <QKeySequence>

namespace talvek {

// An action with the object name tests and shots find it by, and its shortcut when it has one.
inline QAction *namedAction(QObject *parent, const QString &text, const QString &name,
                            const QKeySequence &shortcut = {})
{
    auto *action = new QAction(text, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

} // namespace talvek
