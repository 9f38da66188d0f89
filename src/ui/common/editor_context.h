#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "core/history/recorded_save.h"
#include "core/records/shared_entries.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_image.h"
#include "core/search/place.h"
#include "core/session/session.h"
#include "core/text/text_table.h"

class QDialog;
class QWidget;

namespace talvek {

class UiServices;

// What the windows' saves of the opened ROM share beyond the session: the file's content, the history
// setting and the one save are the session's.
struct SaveState {
    bool historyWarningShown = false; // a history that cannot be written is reported once per ROM
    std::function<void()> afterSave;  // the main window shows the file's new state after any save
    bool askSharedChanges = true;     // Edit > "Ask before changing shared entries"
    // An editor's "Which save changed this?" found save point (0 the oldest): a History window over the editor
    // selects it, with the note that answers the question.
    std::function<void(QWidget *over, std::size_t point, const QString &note)> showSaveInHistory;
};

// A place the user chose in an editor's "Where used" list: the main window opens it once that editor closed.
struct EditorNavigation {
    std::optional<Place> next;
};

// What the main window lends an editor: the session (its image is shared, never copied), the tables of
// the image's set, the NES palette, and the services for messages and sub-dialogs.
struct EditorContext {
    EditorContext(Session &session, UiServices &services, SaveState &saves, EditorNavigation &navigation)
        : session(session), image(session.image()), table(session.names()), plainTable(session.plainTable()),
          palette(session.palette()), services(services), saves(saves), navigation(navigation)
    {
    }
    Session &session;
    RomImage &image;
    const TextTable &table;      // the DTE table of the set: every name is decoded with it
    const TextTable &plainTable; // the plain table of the set (the text editor's encoder)
    const NesPalette &palette;
    UiServices &services;
    SaveState &saves;
    EditorNavigation &navigation;
};

inline constexpr char kChangedOnDiskQuestion[] = "The ROM file has changed on disk since it was opened. Overwrite it?";

// The whole-file save every editor's Save ends with: when the file is no longer what Talvek read or wrote,
// asks before overwriting it (No writes nothing); records a restore point of what it replaces; reports
// "Unable to save to ROM." on failure. An image equal to the file writes nothing and records no point.
// beforeStore is the image before the editor stored its fields: bytes that already differed from the file
// then (a patch applied, a colour square) are saved too, and the note says how many.
bool saveWholeImage(const EditorContext &context, QWidget *parent,
                    const std::vector<std::uint8_t> *beforeStore = nullptr);

// Before a Save that would change an entry other records share (a monster's statistic table, a buy price,
// a monster set): names them and asks "Change it for all of them?". store writes the fields on screen into
// the image it is given (a copy here); shown is the image as a Save of the record as shown would leave it
// (the editor's ChangedMarker baseline), so that the rules a Save applies to untouched values ask nothing.
// True when there is nothing to ask, the question is turned off, or the user says Yes.
bool mayChangeSharedEntries(const EditorContext &context, QWidget *parent, SavingRecord saving,
                            const std::function<void(RomImage &)> &store, const std::vector<std::uint8_t> *shown);

inline constexpr char kLeaveUnsavedQuestion[] =
    "The record on screen has changes that are not saved. Go to the other record and lose them?";

// Whether storing the fields on screen (store writes them into the image it is given) would change a byte.
[[nodiscard]] bool fieldsDifferFromImage(const RomImage &image, const std::function<void(RomImage &)> &store);

// A "Where used" row was chosen: when the fields on screen are not saved, asks first (No stays); then the
// editor closes and the main window opens the place. False when the editor stays.
bool goToPlace(const EditorContext &context, QDialog *editor, const Place &place, bool fieldsChanged);

// A click on a battle-palette colour square: the colour picker opens on that colour, and on OK the new colour
// is written into the image at once, to reach the file with the next Save of any editor. True when it was.
bool recolorBattlePalette(const EditorContext &context, QWidget *parent, int palette, int color);

} // namespace talvek
