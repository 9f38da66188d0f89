#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/rom/rom_file.h"
#include "scripted_ui_services.h"
#include "test_support.h"
#include "ui/common/editor_context.h"
#include "ui/graphics/color_swatches_view.h"

// Failing comparisons of texts print the text, not its UTF-16 units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace talvek::test {

// A "Which save changed this?" answer without the save's time and summary: "Save 2 last changed "HP".".
inline std::string withoutTime(const std::string &answer)
{
    if (answer.rfind("Save ", 0) != 0)
        return answer;
    const auto open = answer.find(" (");
    const auto close = answer.find(')', open);
    const auto lineEnd = answer.find('\n');
    return answer.substr(0, open)
           + answer.substr(close + 1, lineEnd == std::string::npos ? lineEnd : lineEnd - close - 1);
}

// An editor's surroundings: a sample image saved to a temporary ROM file, the shipped tables and
// palette, and scripted services.
class EditorFixture : public ::testing::Test {
protected:
    void openSample(SampleKind kind = SampleKind::Standard) { openBytes(sampleBytes(kind)); }

    void openBytes(const std::vector<std::uint8_t> &bytes)
    {
        session.open(readRomFile(dir.write("rom.nes", bytes)).value());
    }

    [[nodiscard]] EditorContext context() { return {session, services, saves, navigation}; }
    [[nodiscard]] std::vector<std::uint8_t> savedFile() const { return readFile(image.path()); }

    template <typename Widget>
    static Widget *find(QWidget &parent, const char *name)
    {
        auto *widget = parent.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void type(QWidget &parent, const char *editName, const QString &text)
    {
        auto *edit = find<QLineEdit>(parent, editName);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static QString text(QWidget &parent, const char *editName) { return find<QLineEdit>(parent, editName)->text(); }
    static void click(QWidget &parent, const char *buttonName)
    {
        QTest::mouseClick(find<QPushButton>(parent, buttonName), Qt::LeftButton);
    }
    // A user's choice in a drop-down (emits activated, as a click in the list does).
    static void choose(QWidget &parent, const char *comboName, int position)
    {
        auto *combo = find<QComboBox>(parent, comboName);
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }
    // A left click on a colour-square widget at a point of its dialog's own client coordinates.
    static void clickSwatch(QWidget &dialog, const char *name, int x, int y)
    {
        auto *swatches = find<ColorSwatchesView>(dialog, name);
        QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint(x, y) - swatches->clientTopLeft());
    }
    static void selectRow(QWidget &parent, const char *listName, int row)
    {
        find<QListWidget>(parent, listName)->setCurrentRow(row);
    }

    TempDir dir;
    // Names of either set are decoded with the standard DTE table, as the sample images are written.
    Session session = [] {
        Session made;
        const TextTable plain = TextTable::loadFromFile(std::string(TALVEK_DATA_DIR) + "/StandardTable.tbl").value();
        made.textTables() = {plain, shippedDteTable(), plain, shippedDteTable()};
        return made;
    }();
    RomImage &image = session.image();
    TextTable &table = session.textTables().standardDte;
    TextTable &plainTable = session.textTables().standard;
    NesPalette &palette = session.palette();
    ScriptedUiServices services;
    // The question before changing a shared entry is off, as a user who knows sets it; the tests of that
    // question turn it on.
    SaveState saves{false, {}, false, {}};
    EditorNavigation navigation;
};

} // namespace talvek::test
