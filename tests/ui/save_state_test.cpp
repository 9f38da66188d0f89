/*
 * Drives the main window and the record editors through patch checks, patch application, saves and
 * the prompts that guard unsaved bytes. It checks titles, notes, files on disk and restore points.
 * The fixture's scripted services answer every dialog and question from queues set before each
 * action, and record what was asked, so each test fills the queue it needs and then triggers the
 * action. The window's title gains " *" while the image in memory differs from the file, and Save
 * is enabled only then. Restore points are counted by loading the history kept for the ROM path.
 */
#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>

#include "main_window_fixture.h"
#include "ui/app/c_rom_editor_dlg.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_weapon.h"
#include "ui/text/c_text.h"

#include "core/history/history_store.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace talvek {
namespace {

using Answer = UiServices::Answer;

// The main window knows when the image in memory differs from the file, saves it, and asks before
// throwing those bytes away.
class SaveStateTest : public test::MainWindowFixture {
protected:
    // An IPS patch with one hunk of six bytes at 0x30010, the first two of them the sample's own.
    std::string patchWritingSameBytesToo()
    {
        // Builds an IPS file by hand: the header, a three-byte big-endian offset 0x030010, a
        // two-byte length 6, the data, then the EOF marker.
        const auto sample = test::sampleBytes();
        std::vector<std::uint8_t> patch{'P', 'A', 'T', 'C', 'H', 0x03, 0x00, 0x10, 0x00, 0x06};
        for (int i = 0; i < 6; ++i)
            patch.push_back(i < 2 ? sample[0x30010 + i] : static_cast<std::uint8_t>(sample[0x30010 + i] ^ 0x5A));
        patch.insert(patch.end(), {'E', 'O', 'F'});
        return dir.write("p.ips", patch);
    }

    std::size_t restorePoints(const std::string &rom)
    {
        // A failed load counts as 0 rather than failing the test, so callers compare the count
        // directly.
        HistoryStore store(rom);
        std::string error;
        return store.load(&error, false) ? store.points().size() : 0;
    }
};

TEST_F(SaveStateTest, CheckPatchesShowsWhatEachChangesAndWhereTheyCollideWithoutWriting)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    auto window = startOn(rom);
    const auto sample = test::sampleBytes();
    // Writes a one-byte IPS patch at 0x030016 holding the given defense, so two calls with
    // different values collide on the same byte.
    auto ipsWritingArmour1 = [&](const std::string &name, std::uint8_t defense) {
        // Armour 1's defense is at 0x30016.
        return QString::fromStdString(
            dir.write(name, {'P', 'A', 'T', 'C', 'H', 0x03, 0x00, 0x16, 0x00, 0x01, defense, 'E', 'O', 'F'}));
    };
    services.filesAnswers = {{ipsWritingArmour1("a.ips", 12), ipsWritingArmour1("b.ips", 20)}};
    std::string report, verdict;
    // Reads the report while the check dialog is up and then rejects it; the assertions below show
    // that neither the image nor the title changed.
    services.onDialog = [&](QDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check patches"));
        report = dialog.findChild<QPlainTextEdit *>(QStringLiteral("reportText"))->toPlainText().toStdString();
        verdict = dialog.findChild<QLabel *>(QStringLiteral("verdictLabel"))->text().toStdString();
        return QDialog::Rejected;
    };
    window->checkPatchesAction()->trigger();
    EXPECT_EQ(report, "a.ips: armor 1 \"Leather Helm\": defense 4 -> 12\n"
                      "b.ips: armor 1 \"Leather Helm\": defense 4 -> 20\n"
                      "collision armor 1 \"Leather Helm\" defense: a.ips 12, b.ips 20");
    EXPECT_NE(verdict.find("change the same place to different values"), std::string::npos) << verdict;
    EXPECT_EQ(window->image().bytes(), sample) << "checking applies nothing";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek"));
}

TEST_F(SaveStateTest, AnAppliedPatchCountsTheBytesThatDifferAndMarksTheTitle)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    auto window = startOn(rom);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek"));
    EXPECT_FALSE(window->saveAction()->isEnabled());

    // The scripted file chooser hands back the patch path, so triggering the action opens no real
    // dialog.
    services.fileAnswers = {QString::fromStdString(patchWritingSameBytesToo())};
    window->applyPatchAction()->trigger();
    EXPECT_EQ(services.messages.back().text, "The patch changed 4 bytes. File > Save (Ctrl+S) writes them to the ROM.");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek *"));
    EXPECT_TRUE(window->hasUnsavedBytes());

    // Same patch again: all six bytes already match, so the count is zero and the message changes
    // its wording.
    services.fileAnswers = {QString::fromStdString(patchWritingSameBytesToo())};
    window->applyPatchAction()->trigger();
    EXPECT_EQ(services.messages.back().text, "The patch changed nothing: the image already holds its bytes.");

    // File > Save writes the image through the atomic save with a restore point; a second one has nothing to do.
    EXPECT_EQ(window->saveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    window->saveAction()->trigger();
    EXPECT_EQ(test::readFile(rom), window->image().bytes());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek"));
    EXPECT_FALSE(window->saveAction()->isEnabled());
    // One restore point comes from the save; the saveImage call below, with nothing unsaved, still
    // returns true and adds none.
    EXPECT_EQ(restorePoints(rom), 1u);
    EXPECT_TRUE(window->saveImage());
    EXPECT_EQ(restorePoints(rom), 1u);
}

TEST_F(SaveStateTest, ExitAsksToSaveAnAppliedPatchYesNoAndCancel)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    // Yes comes last because it is the only answer that writes the file, so the earlier iterations
    // start from the untouched sample.
    for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
        auto window = startOn(rom);
        window->show();
        services.fileAnswers = {QString::fromStdString(patchWritingSameBytesToo())};
        window->applyPatchAction()->trigger();
        // Kept to compare against the file after Yes and against memory after Cancel.
        const auto patched = window->image().bytes();
        // Cleared so the assertion below counts only the question asked on exit.
        services.questions.clear();
        services.threeWayAnswers = {answer};
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("exitButton")), Qt::LeftButton);
        ASSERT_EQ(services.questions.size(), 1u);
        EXPECT_EQ(services.questions[0].text, "Save changes to game.nes?");
        EXPECT_EQ(window->isVisible(), answer == Answer::Cancel);
        EXPECT_EQ(test::readFile(rom), answer == Answer::Yes ? patched : test::sampleBytes());
        if (answer == Answer::Cancel) {
            EXPECT_EQ(window->image().bytes(), patched) << "Cancel keeps the patch in memory";
            services.threeWayAnswers = {Answer::Cancel};
            // Escape must take the same guarded close path as the exit button; with Cancel
            // scripted, the window stays up.
            QTest::keyClick(window.get(), Qt::Key_Escape);
            EXPECT_TRUE(window->isVisible()) << "Escape asks too";
        }
    }
}

// An editor's Save also writes what was changed outside it: its note says so, and the main window's "*" clears
// at once, while the editor is still open.
TEST_F(SaveStateTest, AnEditorsSaveNamesTheOtherChangedBytesAndClearsTheMainWindowsMark)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    auto window = startOn(rom);
    // Two bytes are changed straight in the image, with no editor save, so only the note's count
    // of other changed bytes can report them.
    window->image().bytes()[0x1710] ^= 1; // a colour square clicked in another editor
    window->image().bytes()[0x1711] ^= 1;
    QString note, titleAfterSave;
    // Runs while the Armor editor is open. The window refreshes its save state first so its title
    // reflects the two direct changes before the editor saves.
    services.onDialog = [&](QDialog &editor) {
        window->updateSaveState();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek *"));
        type(editor, "defenseEdit", QStringLiteral("9"));
        click(editor, "saveButton");
        note = find<QLabel>(editor, "saveNoteLabel")->text();
        // Taken inside the callback so it shows the title while the editor is still open, right
        // after its Save.
        titleAfterSave = window->windowTitle();
        return int(QDialog::Rejected);
    };
    window->launchEditor(EditorKind::Armor);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Saved \\d\\d:\\d\\d:\\d\\d, with 2 other changed bytes$"))
                    .match(note)
                    .hasMatch())
        << note.toStdString();
    EXPECT_EQ(titleAfterSave, QStringLiteral("Talvek"));
    EXPECT_EQ(test::readFile(rom), window->image().bytes());
}

// Edit > "Ask before changing shared entries" is on for a new user, reaches the editors and is remembered.
TEST_F(SaveStateTest, TheSharedEntryQuestionIsASettingThatIsRemembered)
{
    // Removed so the window starts as it would for a new user, with the question switched on.
    QSettings().remove(QStringLiteral("askSharedChanges"));
    const auto rom = dir.write("game.nes", test::sampleBytes());
    {
        auto window = startOn(rom);
        EXPECT_TRUE(window->askSharedChangesAction()->isChecked());
        EXPECT_TRUE(window->editorContext().saves.askSharedChanges);
        window->askSharedChangesAction()->setChecked(false);
        EXPECT_FALSE(window->editorContext().saves.askSharedChanges);
    }
    auto window = startOn(rom);
    EXPECT_FALSE(window->askSharedChangesAction()->isChecked());
    EXPECT_FALSE(window->editorContext().saves.askSharedChanges);
    // Removed again so later tests start from the default.
    QSettings().remove(QStringLiteral("askSharedChanges"));
}

TEST_F(SaveStateTest, OpenRecentAndDropAskBeforeReplacingUnsavedBytes)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    const auto other = dir.write("other.nes", test::sampleBytes(SampleKind::Combo));
    auto window = startOn(other);
    window->loadRom(QString::fromStdString(rom));
    // Flips one byte directly so the image differs from game.nes, and every replacement below must
    // ask.
    window->image().bytes()[0x30010] ^= 1; // as a colour square does

    services.threeWayAnswers = {Answer::Cancel};
    // A recent-files entry, a drop and File > Open each ask once. With Cancel, the image stays on
    // game.nes and the question count grows by one each time.
    window->recentFilesMenu()->actions().at(1)->trigger();
    EXPECT_EQ(window->image().path(), rom) << "Cancel keeps the image";
    EXPECT_EQ(services.questions.size(), 1u);

    services.threeWayAnswers = {Answer::Cancel};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
    // Sent before the drop, as a real drag would deliver it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    EXPECT_EQ(window->image().path(), rom);
    EXPECT_EQ(services.questions.size(), 2u);

    services.threeWayAnswers = {Answer::Cancel};
    services.openAnswers = {QString::fromStdString(other)};
    window->openRomAction()->trigger();
    EXPECT_EQ(window->image().path(), rom);
    EXPECT_EQ(services.questions.size(), 3u);

    // No discards the flipped byte: the other file opens, game.nes on disk keeps the sample bytes,
    // and the title has no star.
    services.threeWayAnswers = {Answer::No};
    window->openRomAction()->trigger();
    EXPECT_EQ(window->image().path(), other);
    EXPECT_EQ(test::readFile(rom), test::sampleBytes()) << "No gives the change up";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Talvek"));
}

TEST_F(SaveStateTest, CreatePatchOffersANameBesideTheRomAndAddsTheExtension)
{
    const auto rom = dir.write("game.nes", test::sampleBytes());
    auto window = startOn(rom);
    // Any changed byte gives the patch something to hold.
    window->image().bytes()[0x30010] = 42;
    for (const auto &[action, extension] :
         {std::pair{window->createPatchAction(), ".ips"}, std::pair{window->createBpsPatchAction(), ".bps"}}) {
        services.suggestedPaths.clear();
        // The scripted save answer has no extension; the action must append it, so only mine.ips
        // or mine.bps exists afterwards.
        services.fileAnswers = {QString::fromStdString(dir.file("mine"))};
        action->trigger();
        ASSERT_EQ(services.suggestedPaths.size(), 1u);
        // The path offered to the file chooser is the ROM's own name with the patch extension, in
        // the same folder.
        EXPECT_EQ(services.suggestedPaths[0], QString::fromStdString(dir.file(std::string("game") + extension)));
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("mine") + extension))) << extension;
        EXPECT_FALSE(std::filesystem::exists(dir.file("mine")));
    }
}

TEST_F(SaveStateTest, EverySaveSaysWhatItDidAndOneThatChangesNothingWritesNothing)
{
    openSample();
    // Taken before the editor opens, so an unchanged Save can be shown not to touch the file.
    const auto before = std::filesystem::last_write_time(image.path());
    CArmor dialog(context());
    auto *note = find<QLabel>(dialog, "saveNoteLabel");
    EXPECT_TRUE(note->text().isEmpty());
    click(dialog, "saveButton");
    EXPECT_EQ(note->text(), QStringLiteral("Nothing changed"));
    EXPECT_EQ(std::filesystem::last_write_time(image.path()), before);
    EXPECT_EQ(restorePoints(image.path()), 0u);
    EXPECT_TRUE(services.messages.empty()) << "no box to click away";

    // A real change makes the next Save write, add one restore point and stamp the note with the
    // time.
    type(dialog, "defenseEdit", QStringLiteral("9"));
    click(dialog, "saveButton");
    EXPECT_EQ(restorePoints(image.path()), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Saved \\d\\d:\\d\\d:\\d\\d$")).match(note->text()).hasMatch())
        << note->text().toStdString();

    // Every editor has the note beside its Save button, there from the start.
    const auto hasNote = [](QDialog &editor) {
        return editor.findChild<QLabel *>(QStringLiteral("saveNoteLabel")) != nullptr;
    };
    CCharacter character(context());
    CFormation formation(context());
    CMonster monster(context());
    CShop shop(context());
    CSpell spell(context());
    CWeapon weapon(context());
    CText text(context());
    // Every other editor, the Text editor included, is checked for its note label right after
    // construction.
    for (QDialog *editor :
         std::initializer_list<QDialog *>{&character, &formation, &monster, &shop, &spell, &weapon, &text})
        EXPECT_TRUE(hasNote(*editor)) << editor->objectName().toStdString();
}

TEST_F(SaveStateTest, RecordEditorsMarkFieldsThatDifferFromTheStoredRecord)
{
    openSample();
    // Checks that the two markers agree, a bold Save button and a title ending in " *", and
    // returns whether they are set.
    const auto marked = [](QDialog &editor, const QString &title) {
        QCoreApplication::processEvents(); // the marker compares once the event loop runs
        const bool bold = editor.findChild<QPushButton *>(QStringLiteral("saveButton"))->font().bold();
        const bool starred = editor.windowTitle() == title + QStringLiteral(" *");
        EXPECT_EQ(bold, starred) << editor.windowTitle().toStdString();
        return starred;
    };
    CArmor armor(context());
    EXPECT_FALSE(marked(armor, QStringLiteral("Armor Editor")));
    type(armor, "defenseEdit", QStringLiteral("9"));
    EXPECT_TRUE(marked(armor, QStringLiteral("Armor Editor")));
    // The mark follows a comparison with the stored record, not a flag set by any edit, so typing
    // the stored value back clears it.
    type(armor, "defenseEdit", QStringLiteral("0"));
    EXPECT_FALSE(marked(armor, QStringLiteral("Armor Editor"))) << "typed back, nothing differs";
    find<QCheckBox>(armor, "fireCheck")->click();
    EXPECT_TRUE(marked(armor, QStringLiteral("Armor Editor")));
    click(armor, "saveButton");
    EXPECT_FALSE(marked(armor, QStringLiteral("Armor Editor"))) << "saved";
    // The fire flag is toggled again but not saved before another row is selected. With no
    // scripted answer, the save question returns Discard, so the new record shows as stored.
    find<QCheckBox>(armor, "fireCheck")->click();
    selectRow(armor, "armorList", 3);
    EXPECT_FALSE(marked(armor, QStringLiteral("Armor Editor"))) << "another record shown as stored";

    // The party row rule a Save applies to the untouched sample is not a change on screen.
    CCharacter character(context());
    EXPECT_FALSE(marked(character, QStringLiteral("Character Editor")));
    choose(character, "headCombo", 3);
    EXPECT_TRUE(marked(character, QStringLiteral("Character Editor")));

    CFormation formation(context());
    type(formation, "min1Edit", QStringLiteral("7"));
    EXPECT_TRUE(marked(formation, QStringLiteral("Battle Formations Editor")));

    // The Text editor: the text and the pointer value against the entry as selected.
    CText text(context());
    EXPECT_FALSE(marked(text, QStringLiteral("Text Editor")));
    type(text, "nameEdit", QStringLiteral("Potions"));
    EXPECT_TRUE(marked(text, QStringLiteral("Text Editor")));
    type(text, "nameEdit", QStringLiteral("Potion"));
    EXPECT_FALSE(marked(text, QStringLiteral("Text Editor")));
    const QString value = find<QLineEdit>(text, "valueEdit")->text();
    // The pointer value alone marks the editor too. It is then put back and the name shortened, so
    // the Save below writes a real change.
    type(text, "valueEdit", QStringLiteral("8401"));
    EXPECT_TRUE(marked(text, QStringLiteral("Text Editor")));
    type(text, "valueEdit", value);
    type(text, "nameEdit", QStringLiteral("Potio"));
    click(text, "saveButton");
    EXPECT_FALSE(marked(text, QStringLiteral("Text Editor"))) << "saved";
}

} // namespace
} // namespace talvek
