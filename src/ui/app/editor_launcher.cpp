/*
 * Opens the editors on the one shared session and keeps the windows that live beside the main one.
 * Record editors and the Table Editor are built on each request, run modally through the services
 * and destroyed when they return. Find, the Tile Browser and the Map Viewer are made on first
 * show, parented to the main window and reused after that. Every editor gets an EditorContext
 * carrying the same navigation_, and launchEditor reads navigation_.next once an editor closes,
 * which is how a "Where used" choice leads to the next editor. imageMayHaveChanged goes out after
 * each modal run and when the Tile Browser saves; updateActions works the other way, setting the
 * actions from the image now loaded.
 */
#include "ui/app/editor_launcher.h"

#include <memory>
#include <utility>

#include <QLineEdit>
#include <QWidget>

#include "core/session/session.h"
#include "ui/app/c_find_dlg.h"
#include "ui/common/editor_contract.h"
#include "ui/common/named_action.h"
#include "ui/common/opens_at_record.h"
#include "ui/common/ui_services.h"
#include "ui/editors/c_armor.h"
#include "ui/editors/c_character.h"
#include "ui/editors/c_formation.h"
#include "ui/editors/c_monster.h"
#include "ui/editors/c_shop.h"
#include "ui/editors/c_spell.h"
#include "ui/editors/c_table_editor.h"
#include "ui/editors/c_weapon.h"
#include "ui/graphics/c_font_dlg.h"
#include "ui/graphics/c_tile_browser.h"
#include "ui/maps/c_map_viewer.h"
#include "ui/text/c_text.h"

namespace talvek {

EditorLauncher::EditorLauncher(Session &session, UiServices &services, SaveState &saves, QWidget *window)
    : QObject(window), session_(session), services_(services), saves_(saves), window_(window),
      findAction_(namedAction(this, QStringLiteral("Find..."), QStringLiteral("findAction"),
                              QKeySequence(Qt::CTRL | Qt::Key_F))),
      tileBrowserAction_(namedAction(this, QStringLiteral("Tile Browser"), QStringLiteral("tileBrowserAction"),
                                     QKeySequence(Qt::CTRL | Qt::Key_T))),
      tableEditorAction_(namedAction(this, QStringLiteral("Table Editor..."), QStringLiteral("tableEditorAction"),
                                     QKeySequence(Qt::CTRL | Qt::Key_E))),
      mapViewerAction_(namedAction(this, QStringLiteral("Maps..."), QStringLiteral("mapViewerAction"),
                                   QKeySequence(Qt::CTRL | Qt::Key_M)))
{
    connect(mapViewerAction_, &QAction::triggered, this, &EditorLauncher::showMapViewer);
    connect(findAction_, &QAction::triggered, this, &EditorLauncher::showFind);
    connect(tileBrowserAction_, &QAction::triggered, this, &EditorLauncher::showTileBrowser);
    // The lambda drops the checked flag that triggered carries, so showTableEditor gets its
    // defaults: an empty key and record 0.
    connect(tableEditorAction_, &QAction::triggered, this, [this] { showTableEditor(); });
}

EditorContext EditorLauncher::editorContext()
{
    // A fresh context is built on each call over the same session, services, save state and
    // navigation_. An editor names its next place in navigation_, and launchEditor reads it from
    // there.
    return {session_, services_, saves_, navigation_};
}

void EditorLauncher::updateActions()
{
    const RomImage &image = session_.image();
    // Find and the Table Editor need the game layout, and the Table Editor is also off for a
    // GBA-sized image. The Tile Browser only needs a loaded image.
    findAction_->setEnabled(image.isLoaded() && image.holdsGameLayout());
    tileBrowserAction_->setEnabled(image.isLoaded());
    tableEditorAction_->setEnabled(image.isLoaded() && image.holdsGameLayout() && image.sizeClass() != SizeClass::Gba);
    // A visible window is refreshed at once. A hidden one is refreshed by its show method when it
    // is next opened.
    if (findWindow_ && findWindow_->isVisible())
        findWindow_->refresh(session_.names());
    if (tileBrowser_ && tileBrowser_->isVisible())
        tileBrowser_->refresh();
    // Maps are known in standard and combo images only.
    mapViewerAction_->setEnabled(image.isLoaded() && image.holdsGameLayout()
                                 && (image.sizeClass() == SizeClass::Ff2 || image.sizeClass() == SizeClass::Combo));
    // A visible Map Viewer whose action has just gone off is hidden rather than refreshed.
    if (mapViewer_ && mapViewer_->isVisible()) {
        if (mapViewerAction_->isEnabled())
            mapViewer_->refresh();
        else
            mapViewer_->hide();
    }
}

void EditorLauncher::showMapViewer()
{
    // The action's enabled state is the only gate here. openPlace relies on it, so a map place on
    // an image without maps opens nothing and mapViewer_ may stay null.
    if (!mapViewerAction_->isEnabled())
        return;
    if (!mapViewer_) {
        mapViewer_ = new CMapViewer(editorContext(), window_);
        // A chest or battle area picked on the map opens the Table Editor at that record of
        // "treasures" or "world_encounters". If no table has that key, the editor still opens but
        // selects nothing.
        connect(mapViewer_, &CMapViewer::chestChosen, this, [this](int chest) { showTableEditor("treasures", chest); });
        connect(mapViewer_, &CMapViewer::battleAreaChosen, this,
                [this](int area) { showTableEditor("world_encounters", area); });
    } else {
        // A kept window reads the image again, since the session's image may have been replaced
        // since it was last shown.
        mapViewer_->refresh();
    }
    mapViewer_->show();
    mapViewer_->raise();
    mapViewer_->activateWindow();
}

void EditorLauncher::showFind()
{
    if (!session_.image().isLoaded())
        return;
    if (!findWindow_) {
        findWindow_ = new CFindDlg(session_.image(), window_);
        connect(findWindow_, &CFindDlg::placeChosen, this, [this](const Place &place) {
            openPlace(place);
            // Back to the results, with the names as the editor left them.
            if (session_.image().isLoaded())
                showFind();
        });
    }
    findWindow_->refresh(session_.names());
    findWindow_->show();
    findWindow_->raise();
    findWindow_->activateWindow();
    // With focus in the search field and its text selected, a new query types straight over the
    // old one.
    findWindow_->searchEdit()->setFocus();
    findWindow_->searchEdit()->selectAll();
}

bool EditorLauncher::finishDrawing()
{
    // This short-circuits: the Map Viewer is asked only when the Tile Browser did not cancel, so a
    // Cancel in the first leaves the second untouched. A window that was never made counts as
    // finished.
    return (!tileBrowser_ || tileBrowser_->finishDrawing()) && (!mapViewer_ || mapViewer_->finishEditing());
}

void EditorLauncher::showTileBrowser()
{
    if (!session_.image().isLoaded())
        return;
    if (!tileBrowser_) {
        tileBrowser_ = new CTileBrowser(editorContext(), window_);
        // A Tile Browser save goes out through the same signal as a closed modal editor, so the
        // owner handles both alike.
        connect(tileBrowser_, &CTileBrowser::imageSaved, this, &EditorLauncher::imageMayHaveChanged);
    }
    tileBrowser_->refresh();
    tileBrowser_->show();
    tileBrowser_->raise();
    tileBrowser_->activateWindow();
}

void EditorLauncher::showTableEditor(const std::string &key, int record)
{
    if (!tableEditorAction_->isEnabled())
        return;
    const auto definitions = session_.sharedDefinitions();
    CTableEditor editor(editorContext(), definitions, window_);
    const auto all = definitions->tables();
    // Every table whose key matches is selected in turn, so with duplicate keys the last match
    // stays selected. Example: a key found at index 3 gives selectTable(3) and then
    // selectRecord(record).
    for (std::size_t t = 0; t < all.size(); ++t)
        if (all[t]->key == key) {
            editor.selectTable(static_cast<int>(t));
            editor.selectRecord(record);
        }
    // This runs modally on the stack. The signal follows even when nothing was changed, and the
    // owner then checks for itself.
    services_.runDialog(editor);
    emit imageMayHaveChanged();
}

void EditorLauncher::openPlace(const Place &place)
{
    // The tests run in a fixed order: the map kind first, then a table keyed by the place's kind,
    // then a record editor. A place that none of them knows opens nothing.
    if (place.kind == kMapPlaceKind) {
        showMapViewer();
        if (mapViewer_)
            mapViewer_->showMap(place.index + 1);
    } else if (session_.definitions().table(place.kind))
        showTableEditor(place.kind, place.index);
    else if (const auto target = editorTargetOf(place))
        launchEditor(target->kind, target);
}

void EditorLauncher::launchEditor(EditorKind kind, std::optional<EditorTarget> target)
{
    // A "Where used" row closes its editor and names the next place: the loop opens it.
    for (;;) {
        // The check is repeated on every pass, because a "Where used" chain can lead to an editor
        // that the image does not suit.
        if (const auto refusal = editorRefusal(kind, session_.image())) {
            services_.showMessage(window_, QString::fromStdString(*refusal));
            return;
        }
        // The slot is cleared before each run, so a place left by an earlier editor is never taken
        // as this one's request.
        navigation_.next.reset();
        runEditor(kind, target);
        if (!navigation_.next)
            return;
        // std::exchange takes the place and empties the slot in one step.
        const Place next = *std::exchange(navigation_.next, std::nullopt);
        // Table and map places leave the loop through openPlace, which ends the chain. Only
        // record-editor places go round again.
        if (session_.definitions().table(next.kind) || next.kind == kMapPlaceKind) {
            openPlace(next);
            return;
        }
        // A place with no editor target ends the chain without a message.
        target = editorTargetOf(next);
        if (!target)
            return;
        kind = target->kind;
    }
}

void EditorLauncher::runEditor(EditorKind kind, const std::optional<EditorTarget> &target)
{
    const EditorContext context = editorContext();
    std::unique_ptr<QDialog> editor;
    switch (kind) {
    case EditorKind::Armor: editor = std::make_unique<CArmor>(context, window_); break;
    case EditorKind::Character: editor = std::make_unique<CCharacter>(context, window_); break;
    case EditorKind::Font: editor = std::make_unique<CFontDlg>(context, window_); break;
    case EditorKind::Text: editor = std::make_unique<CText>(context, window_); break;
    case EditorKind::Weapon: editor = std::make_unique<CWeapon>(context, window_); break;
    case EditorKind::Spells: editor = std::make_unique<CSpell>(context, window_); break;
    case EditorKind::Monster: editor = std::make_unique<CMonster>(context, window_); break;
    case EditorKind::Shop: editor = std::make_unique<CShop>(context, window_); break;
    case EditorKind::Formation: editor = std::make_unique<CFormation>(context, window_); break;
    }
    // Only an editor that is an OpensAtRecord can be placed at a target. Any other editor opens at
    // its own start and the target is dropped.
    if (auto *selectable = dynamic_cast<OpensAtRecord *>(editor.get()); selectable && target)
        selectable->openAt(*target);
    services_.runDialog(*editor);
    emit imageMayHaveChanged();
}

} // namespace talvek
