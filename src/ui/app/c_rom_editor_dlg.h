#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include "core/rom/data_file_locator.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_image.h"
#include "core/search/editor_target.h"
#include "core/text/text_table.h"
#include "ui/app/editor_launcher.h"
#include "ui/app/emulator_controller.h"
#include "ui/app/history_controller.h"
#include "ui/app/patch_controller.h"
#include "ui/app/recent_files_menu.h"
#include "ui/common/editor_context.h"
#include "ui/common/editor_contract.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QPushButton;

namespace Ui {
class CRomEditorDlg;
}

namespace talvek {

class CFindDlg;
class CHistoryDlg;
class CMapViewer;
class CTileBrowser;
class UiServices;

// The main window: holds the session (the ROM image, the four text tables, the NES palette) for the whole
// run, opens and saves the ROM, and hands the rest to its controllers: the editors, patches, restore points
// and the emulator.
class CRomEditorDlg : public QDialog {
    Q_OBJECT
public:
    CRomEditorDlg(UiServices &services, DataFileLocator dataFiles, QWidget *parent = nullptr);
    ~CRomEditorDlg() override;

    // Start-up: loads the four tables and the palette (each failure reported, then ignored), then opens
    // romPath, or asks for a ROM when none is given. False when the user cancels that first question:
    // the program then ends.
    bool initialise(const std::optional<QString> &romPath = std::nullopt);

    // "&Open rom": asks for a ROM; a cancel keeps everything. At start-up a cancel returns false.
    bool openRom(bool atStartup);
    // Loads a file as the new image; on failure reports it and keeps the previous image.
    bool loadRom(const QString &path);

    // The editors, Find, the Tile Browser and the Table Editor (see EditorLauncher).
    void launchEditor(EditorKind kind, std::optional<EditorTarget> target = std::nullopt)
    {
        launcher_->launchEditor(kind, std::move(target));
    }
    void openPlace(const Place &place) { launcher_->openPlace(place); }
    void showFind() { launcher_->showFind(); }
    void showTileBrowser() { launcher_->showTileBrowser(); }
    void showTableEditor(const std::string &key = {}, int record = 0) { launcher_->showTableEditor(key, record); }
    [[nodiscard]] EditorContext editorContext() { return launcher_->editorContext(); }
    [[nodiscard]] QAction *findAction() const { return launcher_->findAction(); }
    [[nodiscard]] QAction *tableEditorAction() const { return launcher_->tableEditorAction(); }
    [[nodiscard]] CFindDlg *findWindow() const { return launcher_->findWindow(); }
    [[nodiscard]] CTileBrowser *tileBrowser() const { return launcher_->tileBrowser(); }
    void showMapViewer() { launcher_->showMapViewer(); }
    [[nodiscard]] QAction *mapViewerAction() const { return launcher_->mapViewerAction(); }
    [[nodiscard]] CMapViewer *mapViewer() const { return launcher_->mapViewer(); }

    // Reads the table definitions for a ROM (shipped, the user's, ROMFILE.tables.json beside it) and puts them
    // in use; the files that cannot be used are named in one message and left out.
    void loadDefinitions(const QString &romPath);

    // "Test in emulator" (F5) and "Emulator..." (see EmulatorController).
    void testInEmulator() { emulator_->testInEmulator(); }
    bool chooseEmulator() { return emulator_->chooseEmulator(); }
    [[nodiscard]] const QString &emulatorCopyPath() const { return emulator_->copyPath(); }
    [[nodiscard]] QAction *testInEmulatorAction() const { return emulator_->testInEmulatorAction(); }

    // The restore points (see HistoryController).
    void undoLastSave() { history_->undoLastSave(); }
    void redoSave() { history_->redoSave(); }
    void showHistory() { history_->showHistory(); }
    void revertToBeforeSave(int number) { history_->revertToBeforeSave(number); }
    [[nodiscard]] QString laterSavesTakenBack(int number) const { return history_->laterSavesTakenBack(number); }
    [[nodiscard]] QAction *undoAction() const { return history_->undoAction(); }
    [[nodiscard]] QAction *redoAction() const { return history_->redoAction(); }
    [[nodiscard]] QAction *historyAction() const { return history_->historyAction(); }
    [[nodiscard]] QAction *recordHistoryAction() const { return history_->recordHistoryAction(); }
    [[nodiscard]] CHistoryDlg *historyWindow() const { return history_->historyWindow(); }

    // IPS and BPS patches (see PatchController).
    void createPatch() { patches_->createPatch(); }
    void createBpsPatch() { patches_->createBpsPatch(); }
    void applyPatch() { patches_->applyPatch(); }
    [[nodiscard]] QAction *createPatchAction() const { return patches_->createPatchAction(); }
    [[nodiscard]] QAction *createBpsPatchAction() const { return patches_->createBpsPatchAction(); }
    [[nodiscard]] QAction *applyPatchAction() const { return patches_->applyPatchAction(); }
    [[nodiscard]] QAction *checkPatchesAction() const { return patches_->checkPatchesAction(); }

    [[nodiscard]] static bool editorAvailable(EditorKind kind);

    [[nodiscard]] const RomImage &image() const { return session_.image(); }
    [[nodiscard]] RomImage &image() { return session_.image(); }
    [[nodiscard]] Session &session() { return session_; }
    [[nodiscard]] QPushButton *editorButton(EditorKind kind) const;
    [[nodiscard]] QAction *openRomAction() const { return openRomAction_; }
    [[nodiscard]] QMenu *recentFilesMenu() const { return recentMenu_; }
    [[nodiscard]] QAction *askSharedChangesAction() const { return askSharedChangesAction_; }

    // File > "Save" (Ctrl+S): the image in memory to the ROM through the one atomic save; false when the save
    // failed or was refused.
    bool saveImage();
    // True when the image in memory differs from the file as Talvek last read or wrote it (an applied patch,
    // changed colours): the title shows a "*".
    [[nodiscard]] bool hasUnsavedBytes() const;
    // The "*" in the title and the Save action follow the unsaved state.
    void updateSaveState();
    [[nodiscard]] QAction *saveAction() const { return saveAction_; }
    // The last five ROMs opened, newest first, kept in the settings.
    static constexpr int kRecentFileCount = RecentFilesMenu::kCount;

    // Escape, the close button and File > Exit: asks first when the image has unsaved bytes.
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void loadDataFiles();
    void updateImageActions();
    // Takes an image that replaced the one shown (a patch applied, a history move).
    void adoptReplacedImage();
    // Before the image is closed or replaced: "Save changes to game.nes?" when it has unsaved bytes. Yes saves
    // (a failed save keeps it), No gives them up; false for Cancel or a failed save.
    bool maySetImageAside();
    void checkVersion();
    void showAbout();
    void exitProgram();
    void showPictureFor(SizeClass sizeClass);
    void updateEditorButtons();
    // The file's state after a save or a history move: checksums, Undo and Redo, the title's "*".
    void updateHistoryActions();
    // The CRC-32s of the file as Talvek last read or wrote it, beside its path.
    void showFileChecksums();

    std::unique_ptr<Ui::CRomEditorDlg> ui;
    UiServices &services_;
    DataFileLocator dataFiles_;
    Session session_;
    SaveState saves_;
    QAction *openRomAction_ = nullptr;
    QAction *saveAction_ = nullptr;
    QAction *askSharedChangesAction_ = nullptr;
    RecentFilesMenu *recentMenu_ = nullptr;
    PatchController *patches_ = nullptr;
    HistoryController *history_ = nullptr;
    EmulatorController *emulator_ = nullptr;
    EditorLauncher *launcher_ = nullptr;
};

} // namespace talvek
