#pragma once

#include <QMenu>

namespace talvek {

// File > "Recent files": the last ROMs opened, newest first, kept in the settings.
class RecentFilesMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int kCount = 5;

    explicit RecentFilesMenu(QWidget *parent);
    // Puts path first, dropping the oldest beyond kCount.
    void remember(const QString &path);

signals:
    void fileChosen(const QString &path);

private:
    void fill();
};

} // namespace talvek
