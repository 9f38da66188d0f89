#pragma once

#include <optional>
#include <string>

#include <QObject>

#include "core/image/editor_kind.h"
#include "core/search/editor_target.h"
#include "core/search/place.h"
#include "ui/common/editor_context.h"

class QAction;
class QWidget;

namespace talvek {

class CFindDlg;
class CMapViewer;
class CTileBrowser;
class Session;
class UiServices;

// Opens the editors on the session: the record editors (modal, one at a time, at a record when asked),
// Edit > "Find...", "Tile Browser" and "Maps..." (windows beside the main one, made on first use and kept)
// and "Table Editor..." (Ctrl+E). A place chosen in an editor's "Where used" list opens once that editor closed.
class EditorLauncher : public QObject {
    Q_OBJECT
public:
    EditorLauncher(Session &session, UiServices &services, SaveState &saves, QWidget *window);

    // Refused with the editor's own message when the image does not suit it; otherwise built on the shared
    // image and run modally, at target when one is given.
    void launchEditor(EditorKind kind, std::optional<EditorTarget> target = std::nullopt);
    // Opens the editor that shows a place, at that place.
    void openPlace(const Place &place);
    // The Find window, searching the image as it is now.
    void showFind();
    void showTileBrowser();
    // Before the image is set aside: the windows that draw on it without a modal dialog (the Tile Browser, the
    // Map Viewer's Edit mode) save or drop their strokes as the user answers. False: Cancel.
    [[nodiscard]] bool finishDrawing();
    // The Map Viewer window (Ctrl+M), made on first use and kept; it reads the image as it is now.
    void showMapViewer();
    // The tables of the definitions in use; at a table's record when a key is given.
    void showTableEditor(const std::string &key = {}, int record = 0);
    // Find, the Tile Browser and the Table Editor follow the image (and an open window shows it anew).
    void updateActions();
    // What an editor is lent: the session, the save state, the services and the navigation.
    [[nodiscard]] EditorContext editorContext();

    [[nodiscard]] QAction *findAction() const { return findAction_; }
    [[nodiscard]] QAction *tileBrowserAction() const { return tileBrowserAction_; }
    [[nodiscard]] QAction *tableEditorAction() const { return tableEditorAction_; }
    [[nodiscard]] QAction *mapViewerAction() const { return mapViewerAction_; }
    [[nodiscard]] CMapViewer *mapViewer() const { return mapViewer_; }
    [[nodiscard]] CFindDlg *findWindow() const { return findWindow_; }
    [[nodiscard]] CTileBrowser *tileBrowser() const { return tileBrowser_; }

signals:
    // An editor closed or a window saved: the image or the file may have changed.
    void imageMayHaveChanged();

private:
    void runEditor(EditorKind kind, const std::optional<EditorTarget> &target);

    Session &session_;
    UiServices &services_;
    SaveState &saves_;
    QWidget *window_;
    EditorNavigation navigation_;
    QAction *findAction_;
    QAction *tileBrowserAction_;
    QAction *tableEditorAction_;
    QAction *mapViewerAction_;
    CFindDlg *findWindow_ = nullptr;
    CMapViewer *mapViewer_ = nullptr;
    CTileBrowser *tileBrowser_ = nullptr;
};

} // namespace talvek
