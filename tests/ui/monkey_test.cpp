// A random user: opens editors (and the Map Viewer's Edit mode) from the main window and clicks, ticks, types
// and paints at random, and checks every Save against the image map. Bounded in time (TALVEK_MONKEY_SECONDS, 30 by
// default); TALVEK_MONKEY_SEED replays one session. On a failure it prints the seed and the actions that led there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include "core/image/image_map.h"
#include "scripted_ui_services.h"
#include "test_support.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/graphics/color_swatches_view.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/maps/map_canvas.h"
#include "ui/maps/map_edit_panel.h"

namespace talvek {
namespace {

// A random user for one session. It holds the seeded engine, the scripted services and the window,
// plus onDisk_, the file as it stood after the last checked Save. Every new Save is compared
// against that copy byte by byte.
class Monkey {
public:
    // The file is read once at the start, so the first check has a baseline.
    Monkey(unsigned seed, test::ScriptedUiServices &services, CRomEditorDlg &window)
        : random_(seed), services_(services), window_(window), onDisk_(test::readFile(window.image().path()))
    {
    }

    // Opens a number of editors one after another and acts in each.
    void run(int editors)
    {
        // Every dialog goes through this hook. The outer one is shown and exercised; nested ones,
        // with depth_ above 0, are closed at once, so the random actions stay in one editor.
        services_.onDialog = [this](QDialog &dialog) {
            if (depth_ > 0)
                return int(QDialog::Rejected); // a window opened from an editor (sprites): looked at, closed
            ++depth_;
            dialog.show(); // laid out, so rows can be clicked
            actIn(dialog);
            --depth_;
            return int(QDialog::Rejected);
        };
        // Stops once a failure is recorded, so the report ends at the first one.
        for (int e = 0; e < editors && !failed(); ++e) {
            // About one turn in five goes to the Map Viewer, when the image offers it.
            if (random_() % 5 == 0 && window_.mapViewerAction()->isEnabled()) {
                paintMaps();
                continue;
            }
            // The kind is added to unsynced_ before the launch, so any Save inside the editor may
            // write that editor's regions.
            current_ = kEditors[random_() % kEditors.size()].kind;
            unsynced_.insert(current_);
            log("open " + std::string(editorInfo(current_).caption));
            window_.launchEditor(current_);
        }
        // Cleared so that later dialogs are no longer driven by this Monkey.
        services_.onDialog = nullptr;
    }

    // Any recorded failure text counts as failed.
    [[nodiscard]] bool failed() const { return !failure_.empty(); }
    [[nodiscard]] std::string report() const { return failure_ + "\nactions:\n" + actions_.str(); }

private:
    // Acts in one editor dialog: picks actions at random, runs each, and stops early on exit or
    // failure.
    void actIn(QDialog &dialog)
    {
        // Between 5 and 44 actions per editor.
        const int count = 5 + static_cast<int>(random_() % 40);
        for (int a = 0; a < count && !failed(); ++a) {
            // Percent bands: 3 exit, 12 save, 15 pick a row, 25 type a number, 12 tick, 13 choose,
            // 8 colour square, 4 other button, 8 plain text.
            const unsigned what = random_() % 100;
            if (what < 3) {
                log("exit");
                if (auto *exit = dialog.findChild<QPushButton *>(QStringLiteral("exitButton")))
                    answeringSaveQuestion([exit] { exit->click(); });
                return;
            }
            if (what < 15)
                save(dialog);
            else if (what < 30)
                pickRow(dialog);
            else if (what < 55)
                typeInto(dialog);
            else if (what < 67)
                tick(dialog);
            else if (what < 80)
                choose(dialog);
            else if (what < 88)
                clickSquare(dialog);
            else if (what < 92)
                clickOtherButton(dialog);
            else
                typeText(dialog);
        }
        // A closing Save, so every editor session ends with a check.
        save(dialog);
    }

    // The Map Viewer in Edit mode: maps chosen, strokes of every tool, trigger bytes typed, Saves.
    void paintMaps()
    {
        log("open the Map Viewer");
        window_.mapViewerAction()->trigger();
        CMapViewer *viewer = window_.mapViewer();
        // Set before Edit is ticked, since map regions may be written from here on.
        mapsUnsynced_ = true;
        viewer->editCheck()->setChecked(true);
        MapEditPanel *panel = viewer->editPanel();
        MapCanvas *canvas = viewer->canvas();
        const int count = 5 + static_cast<int>(random_() % 30);
        for (int a = 0; a < count && !failed(); ++a) {
            mapsUnsynced_ = true; // the painting from here on
            const unsigned what = random_() % 100;
            if (what < 10) {
                // Any list row, the world included. Changing rows may ask to save unsaved edits.
                const int row = static_cast<int>(random_() % viewer->mapList()->count());
                log("map row " + std::to_string(row));
                answeringSaveQuestion([viewer, row] { viewer->mapList()->setCurrentRow(row); });
            } else if (what < 20) {
                saveMaps(*panel);
            } else if (what < 28 && panel->triggerTable()->isVisibleTo(viewer) && panel->triggerTable()->rowCount()) {
                const int row = static_cast<int>(random_() % panel->triggerTable()->rowCount());
                const QString value = QString::number(random_() % 300);
                log("trigger " + std::to_string(row) + " " + value.toStdString());
                panel->triggerTable()->item(row, 2)->setText(value);
            } else {
                // A random tool and a random palette entry, then two random tiles within the
                // canvas.
                panel->toolCombo()->setCurrentIndex(static_cast<int>(random_() % panel->toolCombo()->count()));
                panel->palette()->setCurrentRow(static_cast<int>(random_() % panel->palette()->count()));
                // The tile count across is used for both coordinates of each point.
                const int side = canvas->tilesAcross();
                const QPoint from(static_cast<int>(random_() % side), static_cast<int>(random_() % side));
                const QPoint to(static_cast<int>(random_() % side), static_cast<int>(random_() % side));
                // Both yes/no answers for the stroke share one random value.
                services_.yesNoAnswers.assign(2, random_() % 2 == 0);
                log("stroke " + panel->toolCombo()->currentText().toStdString() + " " + std::to_string(from.x()) + ","
                    + std::to_string(from.y()) + " to " + std::to_string(to.x()) + "," + std::to_string(to.y()));
                const int pixels = 16 * canvas->zoom();
                const auto send = [&](QEvent::Type type, QPoint tile, Qt::MouseButtons held) {
                    // One pixel in from the tile's top-left corner, which lies inside the tile at
                    // any zoom.
                    const QPointF at(tile.x() * pixels + 1, tile.y() * pixels + 1);
                    QMouseEvent event(type, at, canvas->mapToGlobal(at),
                                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
                    QApplication::sendEvent(canvas, &event);
                };
                send(QEvent::MouseButtonPress, from, Qt::LeftButton);
                // A single move jumps straight to the end tile, unlike the tile-by-tile stroke in
                // the viewer tests.
                send(QEvent::MouseMove, to, Qt::LeftButton);
                send(QEvent::MouseButtonRelease, to, Qt::NoButton);
                // One stroke in four is undone at once.
                if (random_() % 4 == 0) {
                    log("undo");
                    panel->undoStack()->undo();
                }
            }
        }
        // Set again before the closing Save, so its writes are allowed.
        mapsUnsynced_ = true;
        saveMaps(*panel);
        log("close the Map Viewer");
        // Closing may ask about the unsaved changes left by the last actions.
        answeringSaveQuestion([viewer] { viewer->close(); });
    }

    // Saves and checks the file. When nothing was reported and the file equals the image, a second
    // Save must leave the file byte for byte the same.
    void saveMaps(MapEditPanel &panel)
    {
        log("save the map");
        const std::size_t messages = services_.messages.size();
        panel.saveButton()->click();
        // A new message means the Save refused or warned, so the file may lag behind the image.
        const bool reported = services_.messages.size() > messages;
        const auto file = test::readFile(window_.image().path());
        check(file, reported);
        if (failed() || reported || file != window_.image().bytes())
            return;
        log("save the map again");
        panel.saveButton()->click();
        if (test::readFile(window_.image().path()) != file)
            fail("a Save of the map right after a Save changed the file");
    }

    // Picks at random an enabled child of the given type that is visible within the dialog, or
    // returns null if there is none.
    template <typename Widget>
    Widget *any(QDialog &dialog)
    {
        QList<Widget *> widgets;
        for (Widget *widget : dialog.findChildren<Widget *>())
            if (widget->isEnabled() && widget->isVisibleTo(&dialog))
                widgets << widget;
        return widgets.isEmpty() ? nullptr : widgets[static_cast<int>(random_() % widgets.size())];
    }

    // A row chosen by a click, as a user does (typed values ask first), or set directly, as Find does.
    void pickRow(QDialog &dialog)
    {
        // Half the time the row is set directly; otherwise a mouse click in the viewport picks it,
        // which may ask to save first.
        if (auto *list = any<QListWidget>(dialog); list && list->count() > 0) {
            const int row = static_cast<int>(random_() % list->count());
            if (random_() % 2 == 0) {
                log("row " + list->objectName().toStdString() + " " + std::to_string(row));
                list->setCurrentRow(row);
                return;
            }
            log("click row " + list->objectName().toStdString() + " " + std::to_string(row));
            // Scrolled into view so the item's rectangle lies in the viewport and the click lands
            // on it.
            list->scrollToItem(list->item(row));
            const QPoint at = list->visualItemRect(list->item(row)).center();
            answeringSaveQuestion([list, at] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); });
        }
    }

    // Runs an action that may ask "Save changes to ...?", answered at random; a Save so answered is checked
    // as the Save button's is.
    void answeringSaveQuestion(const std::function<void()> &act)
    {
        static constexpr UiServices::Answer kAnswers[] = {UiServices::Answer::Yes, UiServices::Answer::No,
                                                          UiServices::Answer::Cancel};
        // Yes, No or Cancel, each a third of the time.
        const UiServices::Answer answer = kAnswers[random_() % 3];
        services_.saveAnswers = {answer};
        const bool yes = random_() % 2 == 0;
        // Eight equal yes/no answers, for whatever questions the action's Save asks.
        services_.yesNoAnswers.assign(8, yes);
        const std::size_t asked = services_.saveQuestions.size();
        const std::size_t messages = services_.messages.size();
        const std::size_t questions = services_.questions.size();
        act();
        services_.saveAnswers.clear();
        // No save question was asked, so there is nothing to check.
        if (services_.saveQuestions.size() == asked)
            return;
        log(answer == UiServices::Answer::Yes  ? "  answered Save"
            : answer == UiServices::Answer::No ? "  answered Discard"
                                               : "  answered Cancel");
        // Only Yes saves, so only then is the file checked.
        if (answer != UiServices::Answer::Yes)
            return;
        // Counted as reported by the same rule as in save.
        const bool reported = services_.messages.size() > messages || (services_.questions.size() > questions && !yes);
        const auto file = test::readFile(window_.image().path());
        check(file, reported);
        // Only a clean Save resets the sets. From then on only the current editor, and no map
        // region, may write until the next change.
        if (!failed() && !reported && file == window_.image().bytes()) {
            unsynced_ = {current_};
            mapsUnsynced_ = false;
        }
    }

    // What a user might type into a number box: small and large numbers, signs, hex, letters, nothing.
    QString randomNumberText()
    {
        // Values at and just past byte and word limits, negatives, the empty text, hex, and stray
        // letters.
        static const char *const samples[] = {"0",     "1",       "7",        "15",         "99",   "100",   "101",
                                              "255",   "256",     "999",      "4095",       "9999", "65535", "65536",
                                              "99999", "9999999", "10000000", "4294967296", "-1",   "-300",  "",
                                              "abc",   "0x1F",    "12a",      " 5"};
        // A third of the time, any number below 100000 instead.
        if (random_() % 3 == 0)
            return QString::number(random_() % 100000);
        return QString::fromLatin1(samples[random_() % std::size(samples)]);
    }

    void typeInto(QDialog &dialog)
    {
        QList<QLineEdit *> edits;
        // Skips disabled, read-only and hidden edits, and those whose parent is a combo box.
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            if (edit->isEnabled() && !edit->isReadOnly() && edit->isVisibleTo(&dialog)
                && !qobject_cast<QComboBox *>(edit->parentWidget()))
                edits << edit;
        if (edits.isEmpty())
            return;
        QLineEdit *edit = edits[static_cast<int>(random_() % edits.size())];
        const QString text = randomNumberText();
        log("type " + edit->objectName().toStdString() + " \"" + text.toStdString() + "\"");
        // Selects everything and deletes it, so the typed text replaces the old value rather than
        // adding to it.
        edit->selectAll();
        edit->del();
        QTest::keyClicks(edit, text);
    }

    void typeText(QDialog &dialog)
    {
        // Plain words, a line break, brace codes, lone and unknown braces, non-ASCII letters and a
        // long run.
        static const char *const samples[] = {"Potion",
                                              "Hello\nworld",
                                              "{7F}{00}",
                                              "x",
                                              "",
                                              "The Echo Herb costs 530 gil.",
                                              "ÄÖÜ",
                                              "{",
                                              "}",
                                              "{ZZ}",
                                              "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
        if (auto *box = any<QPlainTextEdit>(dialog); box && !box->isReadOnly()) {
            const QString text = QString::fromUtf8(samples[random_() % std::size(samples)]);
            log("text " + box->objectName().toStdString() + " \"" + text.toStdString() + "\"");
            box->setPlainText(text);
        }
    }

    void tick(QDialog &dialog)
    {
        if (auto *box = any<QCheckBox>(dialog)) {
            log("tick " + box->objectName().toStdString());
            // click() toggles the box and emits its signals as a user's click would.
            box->click();
        }
    }

    void choose(QDialog &dialog)
    {
        if (auto *combo = any<QComboBox>(dialog); combo && combo->count() > 0) {
            const int position = static_cast<int>(random_() % combo->count());
            log("choose " + combo->objectName().toStdString() + " " + std::to_string(position));
            combo->setCurrentIndex(position);
            // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so
            // it is emitted by hand.
            emit combo->activated(position);
        }
    }

    // A click anywhere on a colour-square widget, the picker answering with a random colour or Cancel.
    void clickSquare(QDialog &dialog)
    {
        if (auto *squares = any<ColorSwatchesView>(dialog)) {
            // std::max(1, ...) avoids a modulo by zero on a widget with no size yet.
            const QPoint at(static_cast<int>(random_() % std::max(1, squares->width())),
                            static_cast<int>(random_() % std::max(1, squares->height())));
            // One time in five the picker answers Cancel, an empty optional; otherwise it answers
            // a colour below 64.
            services_.colorAnswers.assign(4, random_() % 5 == 0 ? std::optional<int>()
                                                                : std::optional<int>(random_() % 64));
            log("square " + squares->objectName().toStdString() + " at " + std::to_string(at.x()) + ","
                + std::to_string(at.y()));
            QTest::mouseClick(squares, Qt::LeftButton, {}, at);
        }
    }

    // Buttons other than Save and Exit (palette choice, sprites, help); a palette chosen may lie past the
    // palette arrays.
    void clickOtherButton(QDialog &dialog)
    {
        QList<QPushButton *> buttons;
        // Skips disabled buttons, buttons with no object name, and Save and Exit, which have their
        // own actions.
        for (QPushButton *button : dialog.findChildren<QPushButton *>())
            if (button->isEnabled() && button->objectName() != QStringLiteral("saveButton")
                && button->objectName() != QStringLiteral("exitButton") && !button->objectName().isEmpty())
                buttons << button;
        if (buttons.isEmpty())
            return;
        QPushButton *button = buttons[static_cast<int>(random_() % buttons.size())];
        services_.paletteAnswers.assign(2, std::optional<int>(random_() % 256));
        log("click " + button->objectName().toStdString());
        button->click();
    }

    void save(QDialog &dialog)
    {
        auto *saveButton = dialog.findChild<QPushButton *>(QStringLiteral("saveButton"));
        // Editors without an enabled Save button are left alone.
        if (!saveButton || !saveButton->isEnabled())
            return;
        const bool yes = random_() % 2 == 0;
        services_.yesNoAnswers.assign(8, yes);
        log(std::string("save (questions answered ") + (yes ? "Yes)" : "No)"));
        const std::size_t messages = services_.messages.size();
        const std::size_t questions = services_.questions.size();
        saveButton->click();
        // A message, or a question answered No (a shared entry kept, a long text not written), may leave
        // the file behind the image.
        const bool reported = services_.messages.size() > messages || (services_.questions.size() > questions && !yes);
        const auto file = test::readFile(window_.image().path());
        check(file, reported);
        // Goes on only after a clean Save: nothing reported, and the file equals the image.
        if (failed() || reported || file != window_.image().bytes())
            return;

        // Saved: the file holds the buffer, and the next Save has nothing left to change (but with "Prefer
        // DTE" cleared, the Text editor's Save encodes the text on screen again, by design).
        unsynced_ = {current_};
        mapsUnsynced_ = false;
        if (auto *preferDte = dialog.findChild<QCheckBox *>(QStringLiteral("preferDteCheck"));
            preferDte && !preferDte->isChecked())
            return;
        log("save again");
        saveButton->click();
        // Counts as a failure only when the second Save showed no new message.
        if (const auto again = test::readFile(window_.image().path());
            services_.messages.size() == messages && again != file)
            fail("a Save right after a Save changed the file: " + differences(file, again));
    }

    // Three rules: a Save without a report leaves the file equal to the image, the file size never
    // changes, and each changed byte lies in a region that some editor used may write. When every
    // byte passes, onDisk_ becomes the new baseline.
    void check(const std::vector<std::uint8_t> &file, bool reported)
    {
        if (!reported && file != window_.image().bytes())
            fail("after a Save without a message the file differs from the image in memory");
        // Returns after a size failure, since the byte loop below indexes both vectors by the
        // file's size.
        if (file.size() != onDisk_.size()) {
            fail("a Save changed the size of the file");
            return;
        }
        // Every byte the Save changed lies in a region of the editors used since the file last held the buffer.
        const ImageMap map(window_.image(), window_.session().catalog());
        std::vector<MapRegion> writable;
        for (const EditorKind kind : unsynced_)
            for (const MapRegion &region : map.writableBy(kind))
                writable.push_back(region);
        // The Map Viewer writes the grids, trigger bytes, NPC records and start points.
        static const std::set<std::string> kMapKinds{"world_map", "tilemaps",    "map_properties",
                                                     "npc_sets",  "single_npcs", "map_layouts"};
        if (mapsUnsynced_)
            for (const MapRegion &region : map.regions())
                if (kMapKinds.contains(region.kind))
                    writable.push_back(region);
        for (std::size_t i = 0; i < file.size(); ++i) {
            // Unchanged bytes pass; each changed byte must lie within one of the collected
            // writable regions.
            if (file[i] == onDisk_[i] || allWithin({static_cast<std::int64_t>(i)}, writable))
                continue;
            // The report names the first offending byte's region, or says it lies in none.
            const MapRegion *region = map.regionAt(static_cast<std::int64_t>(i));
            std::ostringstream what;
            what << "byte 0x" << std::hex << i << " changed " << int(onDisk_[i]) << " -> " << int(file[i]) << " ("
                 << (region ? region->name : "in no region") << "), outside what the editors used may write";
            fail(what.str());
            return;
        }
        // Reached only when every byte passed, so a failing Save leaves the baseline where it was.
        onDisk_ = file;
    }

    // Lists at most eight differing offsets, each with its old and new value and its region.
    std::string differences(const std::vector<std::uint8_t> &before, const std::vector<std::uint8_t> &after) const
    {
        const ImageMap map(window_.image(), window_.session().catalog());
        std::ostringstream what;
        int shown = 0;
        for (std::size_t i = 0; i < std::min(before.size(), after.size()) && shown < 8; ++i)
            if (before[i] != after[i]) {
                const MapRegion *region = map.regionAt(static_cast<std::int64_t>(i));
                // std::hex stays set on the stream, so every offset and value prints in hex; only
                // the separator before the first differs.
                what << std::hex << (shown++ ? ", 0x" : "0x") << i << " " << int(before[i]) << "->" << int(after[i])
                     << " (" << (region ? region->name : "no region") << ")";
            }
        return what.str();
    }

    // Each action is logged on its own indented line for the report.
    void log(const std::string &action) { actions_ << "  " << action << '\n'; }
    // Keeps only the text of the first failure.
    void fail(const std::string &why)
    {
        if (failure_.empty())
            failure_ = why;
    }

    // Seeded from the session's seed, so a replay repeats every random choice.
    std::mt19937 random_;
    test::ScriptedUiServices &services_;
    CRomEditorDlg &window_;
    // The file as the last passing check saw it.
    std::vector<std::uint8_t> onDisk_;
    // Editors used since the file last matched the image; their writable regions are allowed.
    std::set<EditorKind> unsynced_;
    // Whether the map regions are allowed, by the same rule as unsynced_.
    bool mapsUnsynced_ = false;
    // The editor opened last; after a clean Save it is the only one left in unsynced_.
    EditorKind current_ = EditorKind::Armor;
    // Nesting depth of dialogs inside the hook.
    int depth_ = 0;
    std::ostringstream actions_;
    std::string failure_;
};

// Seed modulo 4 picks the image. Seeds 1, 2, 3 and 4 give the combo sample, a randomised standard
// image, a randomised combo image and the standard sample.
std::vector<std::uint8_t> imageOfSession(unsigned seed)
{
    switch (seed % 4) {
    case 0: return test::sampleBytes(SampleKind::Standard);
    case 1: return test::sampleBytes(SampleKind::Combo);
    case 2: return test::randomisedSample(SampleKind::Standard, seed);
    default: return test::randomisedSample(SampleKind::Combo, seed);
    }
}

TEST(Monkey, EverySaveWritesOnlyWhereTheOpenEditorsMay)
{
    const char *secondsSetting = std::getenv("TALVEK_MONKEY_SECONDS");
    const char *seedSetting = std::getenv("TALVEK_MONKEY_SEED");
    // atoi gives 0 for text that is not a number, which still allows the one session that always
    // runs.
    const auto budget = std::chrono::seconds(secondsSetting ? std::atoi(secondsSetting) : 30);
    const unsigned firstSeed = seedSetting ? static_cast<unsigned>(std::strtoul(seedSetting, nullptr, 10)) : 1;
    const auto start = std::chrono::steady_clock::now();
    int sessions = 0;
    // The first session always runs. More follow only while no seed was given and the time budget
    // lasts.
    for (unsigned seed = firstSeed;
         sessions == 0 || (!seedSetting && std::chrono::steady_clock::now() - start < budget); ++seed, ++sessions) {
        test::TempDir dir;
        test::ScriptedUiServices services;
        // The file's path is queued as the answer to an open-file request.
        services.openAnswers.push_back(QString::fromStdString(dir.write("rom.nes", imageOfSession(seed))));
        CRomEditorDlg window(services, DataFileLocator({TALVEK_DATA_DIR}));
        ASSERT_TRUE(window.initialise());
        Monkey monkey(seed, services, window);
        monkey.run(6);
        // The message names the seed and the logged actions; setting TALVEK_MONKEY_SEED to it runs
        // this session alone.
        ASSERT_FALSE(monkey.failed()) << "TALVEK_MONKEY_SEED=" << seed << " replays this session: " << monkey.report();
    }
    std::cout << "[ monkey   ] " << sessions << " sessions from seed " << firstSeed << '\n';
}

} // namespace
} // namespace talvek
