// talvek_bench: how long the editors take on the sample image, in one run so the ratios are fair.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "core/graphics/viewer_pictures.h"
#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/image/image_diff.h"
#include "core/image/record_json.h"
#include "core/maps/grid_edit.h"
#include "core/maps/map_picture.h"
#include "core/maps/tiled_map.h"
#include "core/patch/bps_patch.h"
#include "core/records/armor_record.h"
#include "core/records/spell_record.h"
#include "core/records/weapon_record.h"
#include "core/rom/rom_file.h"
#include "core/sample/sample_image_builder.h"
#include "core/search/cross_references.h"
#include "core/search/text_search.h"
#include "core/text/keyword_list.h"
#include "core/text/po_file.h"
#include "core/text/script_export.h"
#include "core/text/script_import.h"
#include "core/text/text_groups.h"
#include "ui/app/c_find_dlg.h"
#include "ui/common/editor_context.h"
#include "ui/common/ui_services.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_graphic.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/graphics/tile_browser_view.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/maps/map_canvas.h"
#include "ui/maps/map_edit_panel.h"
#include "ui/text/c_text.h"

namespace {

using namespace talvek;

// Answers nothing and shows nothing.
class QuietServices : public UiServices {
public:
    // Every prompt returns at once without showing a window, so editor code run by the benchmarks
    // never waits on a user: file choosers give nothing, yes/no questions answer yes, the
    // three-way save question answers No, and a choice takes entry 0.
    void showMessage(QWidget *, const QString &, const QString &) override {}
    std::optional<QString> chooseRomToOpen(QWidget *) override { return std::nullopt; }
    std::optional<QString> chooseFileToOpen(QWidget *, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFileToSave(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool askYesNo(QWidget *, const QString &, const QString &) override { return true; }
    Answer askYesNoCancel(QWidget *, const QString &, const QString &) override { return Answer::Yes; }
    Answer askSaveDiscardCancel(QWidget *, const QString &) override { return Answer::No; }
    int askChoice(QWidget *, const QString &, const QStringList &) override { return 0; }
    // Reports the dialog as rejected without running it, so code that opens a sub-dialog carries
    // on as if the user cancelled.
    int runDialog(QDialog &) override { return QDialog::Rejected; }
    std::optional<int> pickNesColor(QWidget *, const NesPalette &, int) override { return std::nullopt; }
    std::optional<int> pickBattlePalette(QWidget *, const RomImage &, const NesPalette &, int) override
    {
        return std::nullopt;
    }
};

// Shared state for every benchmark: the sample image built from the DTE table, written to a file
// in the temp folder and opened from that file, so editors and savers work against a real file
// whose bytes match the session.
struct Fixture {
    Fixture()
    {
        // The data folder comes from a build-time macro; each value() is taken unchecked.
        const std::string data = TALVEK_DATA_DIR;
        // dte and plain are references into the session's standard tables, so these assignments
        // fill those tables, and the same tables are then copied into the prototype slots.
        dte = TextTable::loadFromFile(data + "/StandardDTETable.tbl").value();
        plain = TextTable::loadFromFile(data + "/StandardTable.tbl").value();
        session.textTables().prototypeDte = dte;
        session.textTables().prototype = plain;
        // Loads into the session's palette through the reference member.
        palette.loadFromFile(data + "/NESPalette.pal");
        // A fixed name in the temp folder, so every run uses the same file and the destructor
        // knows what to remove.
        path = (std::filesystem::temp_directory_path() / "talvek-bench.nes").string();
        // The image is built with the DTE table, saved, then read back and opened, so the session
        // holds exactly what is on disk. A failed save shows up as a failed read on the next line.
        const auto bytes = SampleImageBuilder(dte).build(SampleKind::Standard);
        (void)saveRomFile(path, bytes);
        session.open(readRomFile(path).value());
    }
    // Runs at program exit, because the fixture is a function-local static; it removes both the
    // image file and the history folder kept beside it.
    ~Fixture()
    {
        std::filesystem::remove(path);
        std::filesystem::remove_all(HistoryStore::folderFor(path));
    }
    // Each call builds a fresh EditorContext from the same four members, so every dialog sees the
    // one session and save state.
    EditorContext context() { return {session, services, saves, navigation}; }

    // Declared first so that the reference members below bind to a session that is already
    // constructed; members are initialised in declaration order, and moving session lower would
    // bind them to an object not yet built.
    Session session;
    TextTable &dte = session.textTables().standardDte;
    TextTable &plain = session.textTables().standard;
    NesPalette &palette = session.palette();
    QuietServices services;
    std::string path;
    RomImage &image = session.image();
    SaveState saves;
    EditorNavigation navigation;
};

// Built on first use, which happens inside main after the QApplication and benchmark::Initialize
// exist, and shared by every benchmark in the run.
Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// Each iteration builds and destroys one dialog, so the time covers construction, loading from the
// session and teardown. DoNotOptimize on the address keeps the object from being optimised away.
template <typename Dialog>
void openDialog(benchmark::State &state)
{
    for (auto _ : state) {
        Dialog dialog(fixture().context());
        benchmark::DoNotOptimize(&dialog);
    }
}

// A Save after a change to one field, as a user makes it: a Save that changes nothing writes nothing, so each
// iteration sets the field to the other of two values and the file is written every time.
template <typename Dialog>
void saveDialog(benchmark::State &state, const char *field)
{
    // The dialog is built once outside the loop, so only the field change and the Save are timed.
    Dialog dialog(fixture().context());
    auto *save = dialog.template findChild<QPushButton *>(QStringLiteral("saveButton"));
    // The same name is looked up both as a line edit and as a combo box; whichever exists is the
    // one driven below.
    auto *edit = dialog.template findChild<QLineEdit *>(QString::fromLatin1(field));
    auto *combo = dialog.template findChild<QComboBox *>(QString::fromLatin1(field));
    if (!save || (!edit && !combo)) {
        state.SkipWithError("the dialog has no such field");
        return;
    }
    // k alternates the value: k=0 gives 1, k=1 gives 2, k=2 gives 1 again. Each Save therefore
    // differs from the last one. A combo needs at least three entries for index 2 to exist.
    int k = 0;
    for (auto _ : state) {
        if (edit)
            edit->setText(QString::number(1 + k % 2));
        else
            combo->setCurrentIndex(1 + k % 2);
        ++k;
        // click() runs the save handler before returning, so the write falls inside the iteration.
        save->click();
    }
}

// The graphics editor is built fresh each iteration on the character sprite block at index 0.
// Looking up its picture view keeps the object alive in the optimiser's eyes.
void openGraphic(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        CGraphic viewer(f.context(), characterSpriteBlock(f.image), 0);
        benchmark::DoNotOptimize(viewer.findChild<QWidget *>(QStringLiteral("pictureView")));
    }
}

// A full window of tiles: 64 columns at 2x, 680 pixels tall (2,752 tiles), painted from the image.
void redrawTileBrowser(benchmark::State &state)
{
    Fixture &f = fixture();
    CTileBrowser browser(f.context());
    // Each column takes 16 pixels, so 64 columns give 1,024 pixels of width. 680 / 16 = 42.5, so
    // 43 rows are at least partly visible, and 43 × 64 = 2,752 tiles.
    browser.findChild<QSpinBox *>(QStringLiteral("columnsSpin"))->setValue(64);
    // A fixed offset, so every run paints the same tiles.
    browser.showOffset(0x1C010);
    TileBrowserView *view = browser.view();
    view->resize(64 * 16, 680);
    // The target has the view's size, and render paints offscreen into it without the browser ever
    // being shown.
    QImage target(view->size(), QImage::Format_RGB32);
    for (auto _ : state)
        view->render(&target);
}

void decodeWorldRows(benchmark::State &state)
{
    // Decodes the whole world from the image on every iteration; reading completeRows keeps the
    // result in use.
    for (auto _ : state)
        benchmark::DoNotOptimize(maps::decodeWorld(fixture().image).completeRows());
}

void drawTownMap(benchmark::State &state)
{
    Fixture &f = fixture();
    // Both decoding and drawing of town map 1 are timed here. Passing the pixel pointer keeps the
    // render from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(maps::renderTownMap(f.image, maps::decodeTownMap(f.image, 1), f.palette).rgb.data());
}

void drawWholeWorld(benchmark::State &state)
{
    Fixture &f = fixture();
    // Decoded once outside the loop, so only drawing is timed, unlike the decode benchmark above.
    const maps::WorldMap world = maps::decodeWorld(f.image);
    for (auto _ : state)
        benchmark::DoNotOptimize(maps::renderWorld(f.image, world, f.palette).rgb.data());
}

void openMapViewer(benchmark::State &state)
{
    for (auto _ : state) {
        // Construction and destruction of the whole viewer are timed, with no parent widget.
        CMapViewer viewer(fixture().context(), nullptr);
        benchmark::DoNotOptimize(&viewer);
    }
}

// A window of 1,000 x 700 pixels of the world at 2x, from the cached tile pictures.
void paintWorldWindow(benchmark::State &state)
{
    // The viewer is built once, so each iteration is a repaint only.
    CMapViewer viewer(fixture().context(), nullptr);
    MapCanvas *canvas = viewer.canvas();
    QImage target(1000, 700, QImage::Format_RGB32);
    // Paints the canvas region at 3000,3000 of size 1,000 x 700 into the target's origin. The
    // target is exactly that size.
    for (auto _ : state)
        canvas->render(&target, {}, QRegion(3000, 3000, 1000, 700));
}

// One stroke of ten world tiles in Edit mode, and the repaint of a 1,000 x 700 window at 2x around it.
void brushStroke(benchmark::State &state)
{
    CMapViewer viewer(fixture().context(), nullptr);
    // Edit mode is switched on before the panel is used and switched off again at the end, before
    // the viewer is destroyed.
    viewer.editCheck()->setChecked(true);
    MapEditPanel *panel = viewer.editPanel();
    QImage target(1000, 700, QImage::Format_RGB32);
    // id starts at 0x20 and is XORed with 1 after each stroke, so strokes alternate between 0x20
    // and 0x21. From the second stroke on, every stroke changes all ten cells.
    std::uint8_t id = 0x20;
    for (auto _ : state) {
        std::vector<maps::CellChange> stroke;
        for (int x = 0; x < 10; ++x)
            stroke.push_back({100 + x, 100, panel->grid().at(100 + x, 100), id});
        panel->applyStroke(stroke, false);
        viewer.canvas()->render(&target, {}, QRegion(3000, 3000, 1000, 700));
        id ^= 1;
    }
    viewer.editCheck()->setChecked(false);
}

// Save of a painted world: the changed row encoded, written in place or the rows packed anew, the pointers,
// then the recorded whole-file save.
void saveWorld(benchmark::State &state)
{
    Fixture &f = fixture();
    const NameTables names{f.dte, f.dte};
    // Stands for what the editor last read or wrote. It is refreshed after each save, so the next
    // save compares against the bytes just written.
    auto onDisk = readRomFile(f.path).value().bytes();
    // The grid is taken from the shared image but saved into a copy, so f.image keeps the original
    // world for the other benchmarks.
    maps::GridEdit world = maps::GridEdit::world(f.image);
    RomImage image = f.image;
    std::uint8_t id = 0x20;
    for (auto _ : state) {
        (void)world.pencil(40, 120, id ^= 1);
        benchmark::DoNotOptimize(world.save(image));
        // The summariser captures names and the fixture by reference; it is called with the bytes
        // before and after to describe the restore point.
        SaveRequest request{f.path, image.bytes(), &onDisk, true, [&](auto before, auto after) {
                                return summarizeDiff(before, after, names, f.session.catalog());
                            }};
        benchmark::DoNotOptimize(saveRecorded(request).outcome);
        onDisk = image.bytes();
    }
    // Clean-up for later benchmarks: the restore points are dropped, the file is written back from
    // the unchanged image, and the session's record of the disk is reset to match.
    std::filesystem::remove_all(HistoryStore::folderFor(f.path));
    (void)saveRomFile(f.path, f.image.bytes());
    f.session.onDisk() = f.image.bytes();
}

// talvek-cli map import of the whole world as a process (one tile differs each time).
void importWorldProcess(benchmark::State &state)
{
    // Looks for the command-line tool in the benchmark's own folder. applicationDirPath needs the
    // QApplication created in main.
    const std::string cli = (QCoreApplication::applicationDirPath() + QStringLiteral("/talvek-cli")).toStdString();
    if (!std::filesystem::exists(cli)) {
        state.SkipWithError("talvek-cli is not built beside the benchmark");
        return;
    }
    const auto folder = std::filesystem::temp_directory_path() / "talvek-bench-tiled";
    std::filesystem::create_directories(folder);
    const std::string rom = (folder / "world.nes").string();
    (void)saveRomFile(rom, fixture().image.bytes());
    // The tileset name is relative, so it resolves inside the same temp folder as the map file.
    const auto tiled = maps::exportTiled(fixture().image, std::nullopt, fixture().palette, "world.tileset.png");
    auto document = json_support::Json::parse(tiled.json);
    auto &first = document["layers"][0]["data"][0];
    // Shifts the first tile value within 1 to 128, which always gives a different value: 5 becomes
    // 6, and 128 becomes 1. v % 128 + 1 can never equal v.
    first = first.get<int>() % 128 + 1;
    // Index 0 holds the exported map, index 1 the one with a tile changed.
    const std::string maps[2] = {tiled.json, document.dump()};
    int turn = 0;
    for (auto _ : state) {
        const std::string tmj = (folder / "world.tmj").string();
        // turn ^= 1 yields 1 first, so the changed map is written first, then the original, and so
        // on. Each import therefore changes the image's world.
        std::ofstream(tmj, std::ios::binary) << maps[turn ^= 1];
        // Each path is wrapped in single quotes for the shell.
        const std::string command = "'" + cli + "' map import --no-history '" + rom + "' world '" + tmj + "'";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("map import failed");
    }
    std::filesystem::remove_all(folder);
}

// Two hacks of the sample with 200 changed fields each, none in common.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> twoHacks()
{
    // Starts both hacks from the same copy of the sample, so it serves as their common base.
    auto ours = fixture().image.bytes();
    auto theirs = ours;
    // XOR with 1 always changes the byte, and because each field is flipped only once here, every
    // flip stays.
    auto flip = [](std::vector<std::uint8_t> &bytes, std::int64_t at) { bytes[static_cast<std::size_t>(at)] ^= 0x01; };
    // Ours changes 60 × 2 weapon fields plus 40 × 2 armour fields, 200 in all. Theirs changes 60
    // weapon evades plus 70 × 2 spell fields, also 200. No field is touched by both, so the merge
    // has nothing to reconcile.
    for (int k = 1; k <= 60; ++k) {
        flip(ours, weapon::recordOffset(k) + weapon::Accuracy);
        flip(ours, weapon::recordOffset(k) + weapon::AttackPower);
        flip(theirs, weapon::recordOffset(k) + weapon::Evade);
    }
    for (int k = 1; k <= 40; ++k) {
        flip(ours, armor::recordOffset(k) + armor::Defense);
        flip(ours, armor::recordOffset(k) + armor::MagicDefense);
    }
    for (int k = 0; k < 70; ++k) {
        flip(theirs, spell::recordOffset(k) + spell::Power);
        flip(theirs, spell::recordOffset(k) + spell::AccuracyModifier);
    }
    return {ours, theirs};
}

// talvek-cli run as git runs its drivers, on files in a folder of its own.
class CliProcess {
public:
    // If the tool is missing, the state is marked skipped before the loop, so the benchmark's loop
    // does not run. The folder is still created so the destructor has something to remove.
    explicit CliProcess(benchmark::State &state)
        : cli_((QCoreApplication::applicationDirPath() + QStringLiteral("/talvek-cli")).toStdString()),
          folder_(std::filesystem::temp_directory_path() / "talvek-bench-cli")
    {
        if (!std::filesystem::exists(cli_))
            state.SkipWithError("talvek-cli is not built beside the benchmark");
        std::filesystem::create_directories(folder_);
    }
    // Removes every file written through file(), including the merge output.
    ~CliProcess() { std::filesystem::remove_all(folder_); }
    // Writes the bytes into the private folder and returns the path wrapped in single quotes,
    // ready to paste into a command line.
    std::string file(const std::string &name, const std::vector<std::uint8_t> &bytes) const
    {
        const std::string path = (folder_ / name).string();
        (void)saveRomFile(path, bytes);
        return "'" + path + "'";
    }
    [[nodiscard]] int run(const std::string &arguments) const
    {
        // Standard output is discarded through a POSIX shell redirection, so only the exit status
        // is seen.
        return std::system(("'" + cli_ + "' " + arguments + " > /dev/null").c_str());
    }

private:
    std::string cli_;
    std::filesystem::path folder_;
};

void mergeProcess(benchmark::State &state)
{
    // The three inputs and the output path are written once; out.nes starts empty and is what the
    // merge writes through -o.
    const CliProcess cli(state);
    const auto [ours, theirs] = twoHacks();
    const std::string arguments = "merge " + cli.file("base.nes", fixture().image.bytes()) + " "
                                  + cli.file("ours.nes", ours) + " " + cli.file("theirs.nes", theirs) + " -o "
                                  + cli.file("out.nes", {});
    // A non-zero exit is taken as a merge that did not come out clean.
    for (auto _ : state)
        if (cli.run(arguments) != 0)
            state.SkipWithError("the merge did not come out clean");
}

void textconvProcess(benchmark::State &state)
{
    const CliProcess cli(state);
    // The sample image is written once and the same command runs on every iteration.
    const std::string arguments = "textconv " + cli.file("game.nes", fixture().image.bytes());
    for (auto _ : state)
        if (cli.run(arguments) != 0)
            state.SkipWithError("textconv failed");
}

void bareAtomicWrite(benchmark::State &state)
{
    // The same write with no check and no restore point, as a baseline against the recorded saves
    // below.
    for (auto _ : state)
        benchmark::DoNotOptimize(saveRomFile(fixture().path, fixture().image.bytes()));
}

void decodeAllTexts(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The keyword list is rebuilt inside the loop, so its cost counts as part of decoding.
        const KeywordList keywords = KeywordList::build(f.image, f.dte);
        std::size_t characters = 0;
        for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group) {
            // A group with zero entries still has entry 0 read: max(0, 1) = 1.
            const int entries = std::max(kTextGroups[static_cast<std::size_t>(group)].entries, 1);
            for (int n = 0; n < entries; ++n)
                characters +=
                    readTextEntry(f.image, group, locateTextEntry(f.image, group, n), f.dte, keywords).text.size();
        }
        benchmark::DoNotOptimize(characters);
    }
}

void encodeAllDialogue(benchmark::State &state)
{
    Fixture &f = fixture();
    // The dialogue of groups 11, 12 and 13 is decoded once up front, so the loop times only the
    // encoder, including building it.
    const KeywordList keywords = KeywordList::build(f.image, f.dte);
    std::vector<std::pair<int, std::string>> texts;
    for (int group : {11, 12, 13})
        for (int n = 0; n < kTextGroups[static_cast<std::size_t>(group)].entries; ++n)
            texts.emplace_back(group,
                               readTextEntry(f.image, group, locateTextEntry(f.image, group, n), f.dte, keywords).text);
    for (auto _ : state) {
        const TextEntryEncoder encoder(f.dte, keywords);
        for (const auto &[group, text] : texts)
            benchmark::DoNotOptimize(encoder.encode(group, text, 0));
    }
}

void exportScriptAsPo(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            scriptAsPo(scriptEntries(f.image, f.dte, KeywordList::build(f.image, f.dte)), "s.nes"));
}

// A translation that changes every text with a pointer, so that every bank is laid out anew: longer where the
// bank has room, a letter shorter in bank 0xC010, which has next to none.
void importScriptEveryBank(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<po::Message> messages;
    // Texts shorter than 2 are skipped because the crowded case drops a letter and a single letter
    // would become empty. The two excluded groups are left as they are.
    for (const ScriptEntry &entry : scriptEntries(f.image, f.dte, KeywordList::build(f.image, f.dte))) {
        if (entry.text.size() < 2 || entry.group == kCharactersGroup || entry.group == kPrologueGroup)
            continue;
        const bool crowded = kTextGroups[static_cast<std::size_t>(entry.group)].bankBase == 0xC010;
        // Keyed by "group entry". For example "Abc" becomes "Ab" in the crowded bank and "Abc!"
        // anywhere else.
        messages.push_back({std::to_string(entry.group) + " " + std::to_string(entry.entry),
                            entry.text,
                            crowded ? entry.text.substr(0, entry.text.size() - 1) : entry.text + "!",
                            {},
                            false});
    }
    // The PO is written once; reading it back is inside the loop and so timed together with the
    // import.
    const std::string po = po::write(messages, "s.nes");
    for (auto _ : state) {
        // A fresh copy each iteration, so every import starts from the unchanged sample.
        RomImage image = f.image;
        const auto report = importScript(image, f.dte, readScriptPo(po).translations, false);
        // Four laid-out banks are expected. Otherwise the benchmark reports the first refusal, or
        // a generic message when there is none.
        if (report.banks.size() != 4)
            state.SkipWithError(report.refusals.empty() ? "a bank was not laid out" : report.refusals.front().c_str());
        benchmark::DoNotOptimize(image.bytes().data());
    }
}

void exportThenImport(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // Exported with an indent of 2 and parsed back from text, so the timed round trip includes
        // writing and parsing the JSON as well as the import into the shared image.
        const std::string text = exportAllRecords(f.image, f.dte, f.session.catalog()).dump(2);
        importAllRecords(f.image, json_support::Json::parse(text), f.dte, f.session.catalog());
    }
}

// The sample with 100 fields changed: every armour's defence and 60 weapons' accuracy.
std::vector<std::uint8_t> sampleWithHundredChanges()
{
    // 40 bytes six apart from 0x30016 to 0x30100, plus 60 weapon accuracies, each XORed with 0x10:
    // 100 changed bytes.
    auto bytes = fixture().image.bytes();
    for (int k = 1; k <= 40; ++k)
        bytes[static_cast<std::size_t>(0x30010 + 6 * k)] ^= 0x10;
    for (int k = 1; k <= 60; ++k)
        bytes[static_cast<std::size_t>(weapon::recordOffset(k) + weapon::Accuracy)] ^= 0x10;
    return bytes;
}

void diffHundredFields(benchmark::State &state)
{
    Fixture &f = fixture();
    // The diff's line count from the last iteration is reported as a counter beside the time.
    const RomImage changed(sampleWithHundredChanges(), "changed.nes");
    std::size_t lines = 0;
    for (auto _ : state)
        lines = diffImages(f.image, f.dte, changed, f.dte, f.session.catalog()).size();
    state.counters["lines"] = static_cast<double>(lines);
}

// A save as the editors make it: the file checked, a restore point with its summary, the atomic write.
void recordedSave(benchmark::State &state)
{
    Fixture &f = fixture();
    // A private copy, so the toggling below never touches the shared image.
    auto bytes = f.image.bytes();
    const NameTables names{f.dte, f.dte};
    auto onDisk = readRomFile(f.path).value().bytes(); // what the editor last read or wrote
    for (auto _ : state) {
        // XOR 1 alternates the byte between its original and changed value, so every save differs
        // from what is on disk.
        bytes[0x30016] ^= 1; // one armour field, as a user's save
        SaveRequest request{f.path, bytes, &onDisk, true, [&](auto before, auto after) {
                                return summarizeDiff(before, after, names, f.session.catalog());
                            }};
        benchmark::DoNotOptimize(saveRecorded(request).outcome);
        // Updated as the editor would after a successful save.
        onDisk = bytes;
    }
    // Drops the restore points made here, so they do not build up across runs.
    std::filesystem::remove_all(HistoryStore::folderFor(f.path));
    (void)saveRomFile(f.path, f.image.bytes()); // the file as the editors' benchmarks expect it
    // Resets the session's view of the disk to the rewritten file.
    f.session.onDisk() = f.image.bytes();
}

// history of a ROM with 1,000 restore points: reading and listing them.
void listThousandPoints(benchmark::State &state)
{
    // A file of its own, so its history does not mix with the fixture's.
    const std::string path = (std::filesystem::temp_directory_path() / "talvek-bench-history.nes").string();
    auto bytes = fixture().image.bytes();
    (void)saveRomFile(path, bytes);
    // Clears any history left by an earlier run, so exactly the 1,000 points below are present.
    std::filesystem::remove_all(HistoryStore::folderFor(path));
    for (int k = 0; k < 1000; ++k) {
        // Cycles through 40 bytes six apart. k=0 flips 0x30016, k=39 flips 0x30016 + 234, and k=40
        // flips 0x30016 back. Each save differs from the one before by one byte.
        bytes[static_cast<std::size_t>(0x30016 + 6 * (k % 40))] ^= 1;
        // No on-disk copy is passed, and each point is labelled by its number.
        SaveRequest request{path, bytes, nullptr, true, [k](auto, auto) { return "armor " + std::to_string(k); }};
        (void)saveRecorded(request);
    }
    // Sums the file sizes at the top level of the history folder; directory_iterator does not
    // descend into subfolders.
    std::uintmax_t historyBytes = 0;
    for (const auto &entry : std::filesystem::directory_iterator(HistoryStore::folderFor(path)))
        historyBytes += entry.file_size();
    // Only constructing the store and loading it are timed; the 1,000 saves above are setup.
    for (auto _ : state) {
        HistoryStore store(path);
        std::string error;
        benchmark::DoNotOptimize(store.load(&error));
    }
    state.counters["history KiB"] = static_cast<double>(historyBytes) / 1024.0;
    std::filesystem::remove_all(HistoryStore::folderFor(path));
    std::filesystem::remove(path);
}

// The sample with 300 bytes changed at scattered places.
std::vector<std::uint8_t> sampleWithScatteredChanges()
{
    auto bytes = fixture().image.bytes();
    // A fixed seed, so the same positions and values come out on every run.
    std::mt19937 random(3);
    for (int k = 0; k < 300; ++k)
        bytes[16 + random() % (bytes.size() - 16)] ^= static_cast<std::uint8_t>(1 + random() % 255);
    return bytes;
}

void createBps(benchmark::State &state)
{
    const auto changed = sampleWithScatteredChanges();
    std::size_t size = 0;
    for (auto _ : state)
        size = bps::createPatch(fixture().image.bytes(), changed).size();
    state.counters["patch bytes"] = static_cast<double>(size);
}

void applyBps(benchmark::State &state)
{
    // The patch is built once; only applying it is timed.
    const auto patch = bps::createPatch(fixture().image.bytes(), sampleWithScatteredChanges());
    for (auto _ : state)
        benchmark::DoNotOptimize(bps::applyPatch(fixture().image.bytes(), patch));
}

// Reading every name and text of the image, then finding a two-letter string in them: a search from scratch.
void searchWholeImage(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The index is built inside the loop, unlike in findInBuiltIndex, so the difference
        // between the two is the cost of reading the image.
        const TextSearch search = TextSearch::build(f.image, f.dte);
        benchmark::DoNotOptimize(search.find({"er"}).size());
    }
}

void findInBuiltIndex(benchmark::State &state)
{
    Fixture &f = fixture();
    const TextSearch search = TextSearch::build(f.image, f.dte);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.find({"er"}).size());
}

void buildCrossReferences(benchmark::State &state)
{
    Fixture &f = fixture();
    // A lookup of item 1 uses the index just built.
    for (auto _ : state)
        benchmark::DoNotOptimize(CrossReferences::build(f.image, f.dte, f.session.catalog()).usesOfItem(1).size());
}

// One keystroke in the Find window: the list filtered again and refilled, alternating a short and a longer query
// so every iteration changes the results.
void findWindowKeystroke(benchmark::State &state)
{
    Fixture &f = fixture();
    // No parent widget. refresh fills the search from the image before the first keystroke.
    CFindDlg find(f.image, nullptr);
    find.refresh(f.dte);
    // The first iteration sets "h", the next "he", and so on.
    bool longer = false;
    for (auto _ : state) {
        find.searchEdit()->setText(longer ? QStringLiteral("he") : QStringLiteral("h"));
        longer = !longer;
        benchmark::DoNotOptimize(find.resultList()->count());
    }
}

} // namespace

// Listed in the order the report shows them.
BENCHMARK(openDialog<CArmor>)->Name("open/Armor")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CCharacter>)->Name("open/Character")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CMonster>)->Name("open/Monster")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CSpell>)->Name("open/Spells")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CWeapon>)->Name("open/Weapon")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CText>)->Name("open/Text")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CShop>)->Name("open/Shop")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CFontDlg>)->Name("open/Font")->Unit(benchmark::kMillisecond);
BENCHMARK(openDialog<CFormation>)->Name("open/Formation")->Unit(benchmark::kMillisecond);
BENCHMARK(openGraphic)->Name("open/Graphics editor")->Unit(benchmark::kMillisecond);
BENCHMARK(redrawTileBrowser)->Name("draw/Tile Browser, a full window of tiles")->Unit(benchmark::kMillisecond);
BENCHMARK(decodeWorldRows)->Name("maps/decode all 256 world rows")->Unit(benchmark::kMillisecond);
BENCHMARK(drawTownMap)->Name("maps/decode and draw one town map")->Unit(benchmark::kMillisecond);
BENCHMARK(drawWholeWorld)->Name("maps/draw the whole world to a buffer")->Unit(benchmark::kMillisecond);
BENCHMARK(openMapViewer)->Name("maps/open the Map Viewer")->Unit(benchmark::kMillisecond);
BENCHMARK(paintWorldWindow)->Name("maps/paint a window of the world at 2x")->Unit(benchmark::kMillisecond);
BENCHMARK(brushStroke)->Name("maps/a brush stroke and its repaint")->Unit(benchmark::kMillisecond);
BENCHMARK(saveWorld)->Name("maps/save a painted world with a restore point")->Unit(benchmark::kMillisecond);
BENCHMARK(importWorldProcess)->Name("maps/map import of the world, as a process")->Unit(benchmark::kMillisecond);
BENCHMARK(mergeProcess)->Name("merge/two hacks of 200 fields each, as a process")->Unit(benchmark::kMillisecond);
BENCHMARK(textconvProcess)->Name("merge/textconv of the sample, as a process")->Unit(benchmark::kMillisecond);
BENCHMARK(bareAtomicWrite)->Name("save/bare atomic write")->Unit(benchmark::kMillisecond);
// The Save benchmarks take the field they change; registered here to keep their place in the list.
[[maybe_unused]] const bool kSaveBenchmarks = [] {
    // Each name is the objectName saveDialog looks up; a dialog without it skips that benchmark
    // with an error. The Shop field is a combo, so indices 1 and 2 alternate there.
    benchmark::RegisterBenchmark("save/Armor", saveDialog<CArmor>, "defenseEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Character", saveDialog<CCharacter>, "gilEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Monster", saveDialog<CMonster>, "hitsEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Spells", saveDialog<CSpell>, "powerEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Weapon", saveDialog<CWeapon>, "attackPowerEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Text", saveDialog<CText>, "nameEdit")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Shop", saveDialog<CShop>, "item1Combo")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/Formation", saveDialog<CFormation>, "extraEdit")->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK(decodeAllTexts)->Name("codec/decode every text")->Unit(benchmark::kMillisecond);
BENCHMARK(encodeAllDialogue)->Name("codec/encode all dialogue")->Unit(benchmark::kMillisecond);
BENCHMARK(exportThenImport)->Name("cli/export then import")->Unit(benchmark::kMillisecond);
BENCHMARK(exportScriptAsPo)->Name("text/export every text as PO")->Unit(benchmark::kMillisecond);
BENCHMARK(importScriptEveryBank)->Name("text/import a PO, every bank laid out anew")->Unit(benchmark::kMillisecond);
BENCHMARK(createBps)->Name("patch/create BPS, 300 scattered changes")->Unit(benchmark::kMillisecond);
BENCHMARK(applyBps)->Name("patch/apply BPS, 300 scattered changes")->Unit(benchmark::kMillisecond);
BENCHMARK(recordedSave)->Name("history/save with restore point")->Unit(benchmark::kMillisecond);
BENCHMARK(diffHundredFields)->Name("history/diff of 100 changed fields")->Unit(benchmark::kMillisecond);
BENCHMARK(searchWholeImage)->Name("find/read and search the whole image for \"er\"")->Unit(benchmark::kMillisecond);
BENCHMARK(findInBuiltIndex)->Name("find/search a read index for \"er\"")->Unit(benchmark::kMillisecond);
BENCHMARK(buildCrossReferences)->Name("find/build the cross-reference index")->Unit(benchmark::kMillisecond);
BENCHMARK(findWindowKeystroke)->Name("find/Find window, one keystroke")->Unit(benchmark::kMillisecond);
// A fixed count means the function runs once without calibration runs, so the 1,000-save setup is
// not repeated.
BENCHMARK(listThousandPoints)->Name("history/read 1000 restore points")->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    // Set before the QApplication exists, so widgets are created and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes its own options out of argc and argv first, and benchmark::Initialize
    // then reads what is left.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Returns 0 whether or not any benchmark was skipped.
    return 0;
}
