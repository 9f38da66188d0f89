/*
 * Keeps the recent list in QSettings under "recentFiles" and rebuilds the menu from it after
 * construction and after each remember, so the menu shows the stored list at those points.
 */
#include "ui/app/recent_files_menu.h"

#include <QSettings>

namespace talvek {

RecentFilesMenu::RecentFilesMenu(QWidget *parent) : QMenu(QStringLiteral("Recent files"), parent)
{
    setObjectName(QStringLiteral("recentFilesMenu"));
    fill();
}

void RecentFilesMenu::remember(const QString &path)
{
    QSettings settings;
    QStringList files = settings.value(QStringLiteral("recentFiles")).toStringList();
    // Removing before prepending keeps each path once: reopening the third entry moves it to the
    // top, and the list does not grow.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kCount)
        files.removeLast();
    settings.setValue(QStringLiteral("recentFiles"), files);
    fill();
}

void RecentFilesMenu::fill()
{
    clear();
    const QStringList files = QSettings().value(QStringLiteral("recentFiles")).toStringList();
    for (const QString &file : files)
        connect(addAction(file), &QAction::triggered, this, [this, file] { emit fileChosen(file); });
    // An empty list disables the menu.
    setEnabled(!files.isEmpty());
}

} // namespace talvek
