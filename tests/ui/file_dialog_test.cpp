/*
 * Checks the save dialog that QtUiServices opens. It first stores Qt's own file-dialog setting as
 * the bare list, then asks for a save path next to two files in a temporary folder. A zero-delay
 * timer inspects the modal dialog once chooseFileToSave has started its event loop, then cancels
 * it, so the call returns with no choice.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "test_support.h"
#include "ui/app/qt_ui_services.h"

namespace talvek {
namespace {

// The file dialogs open with the details, every column as wide as what it shows: whole sizes and dates, even
// when an earlier run of any Qt program left Qt's file dialog in its bare list.
TEST(FileDialogTest, ShowsWholeSizesAndDatesAndSuggestsTheName)
{
    // Writes the list mode into Qt's shared settings, so the details view must come from the
    // service rather than from what a previous run left behind.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .setValue(QStringLiteral("FileDialog/viewMode"), QStringLiteral("List"));
    test::TempDir dir;
    // 262160 bytes gives a size long enough to show whether the size column is cut off.
    dir.write("game.ips", std::vector<std::uint8_t>(262160, 0));
    dir.write("another patch with a long name.ips", std::vector<std::uint8_t>(12, 0));
    QtUiServices services;
    bool inspected = false;
    // chooseFileToSave blocks in the dialog's own event loop, so this check can only run from a
    // timer that fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible()) << "the details view, not the bare list";
        // The folder model fills in the background: wait up to five seconds for both files to
        // appear before measuring widths.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }, 5000));
        QApplication::processEvents();
        // Starts at column 1 because column 0 holds the names; only the visible size, type and
        // date columns are measured against the text they show.
        for (int column = 1; column < view->header()->count(); ++column) {
            if (view->isColumnHidden(column))
                continue;
            for (int row = 0; row < 2; ++row) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                const QString shown = index.data().toString();
                EXPECT_GE(view->columnWidth(column), view->fontMetrics().horizontalAdvance(shown))
                    << shown.toStdString();
            }
        }
        // The suggested path's file name, game.ips, must be filled in as the name to save under.
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral("game.ips"));
        inspected = true;
        dialog->reject();
    });
    const auto chosen =
        services.chooseFileToSave(nullptr, QStringLiteral("Create patch"), QStringLiteral("IPS patches (*.ips)"),
                                  QString::fromStdString((dir.path() / "game.ips").string()));
    EXPECT_TRUE(inspected);
    // Rejecting the dialog gives no path, so the optional comes back empty.
    EXPECT_FALSE(chosen.has_value());
}

} // namespace
} // namespace talvek
