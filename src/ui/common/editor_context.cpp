/*
 * Helpers an editor dialog calls around its Save and its navigation, each working through the
 * EditorContext it is lent. fieldsDifferFromImage and mayChangeSharedEntries run the editor's
 * store function on a copy of the shared image and compare the result, so the real image changes
 * only once the caller stores. saveWholeImage writes the image through the session and handles the
 * changed-on-disk question, failure messages and the save note. recolorBattlePalette writes
 * straight into the image, and goToPlace hands a chosen place to the main window through the
 * shared navigation slot before closing the editor.
 */
#include "ui/common/editor_context.h"

#include "core/graphics/battle_palettes.h"
#include "core/image/image_diff.h"
#include "core/rom/rom_file.h"
#include "ui/common/save_note.h"
#include "ui/common/ui_services.h"

#include <QDialog>
#include <QStringList>
#include <QTime>

#include "core/search/editor_target.h"

namespace talvek {

bool fieldsDifferFromImage(const RomImage &image, const std::function<void(RomImage &)> &store)
{
    // A copy, so store can write into it without touching the caller's image; the answer is
    // whether any byte differs afterwards.
    RomImage scratch = image;
    store(scratch);
    return scratch.bytes() != image.bytes();
}

bool goToPlace(const EditorContext &context, QDialog *editor, const Place &place, bool fieldsChanged)
{
    // The place is refused only when both checks fail: a place with an editor target, or with a
    // definitions table for its kind, is followed.
    if (!editorTargetOf(place) && !context.session.definitions().table(place.kind))
        return false; // a shared entry that no record uses
    // The question is asked only when fields changed; a No leaves the editor open and the
    // navigation slot untouched.
    if (fieldsChanged && !context.services.askYesNo(editor, QString::fromUtf8(kLeaveUnsavedQuestion)))
        return false;
    // Set before reject so the place is already waiting when the dialog closes.
    context.navigation.next = place;
    editor->reject();
    return true;
}

bool recolorBattlePalette(const EditorContext &context, QWidget *parent, int palette, int color)
{
    // Only the upper bound is checked; the message gives the palette number in upper-case
    // hexadecimal, so palette 26 reads as 1A.
    if (palette >= kBattlePaletteCount) {
        // Its colours would be bytes of the data that follows the palette arrays.
        context.services.showMessage(parent, QStringLiteral("Battle palette %1 lies past the %2 battle palettes, so "
                                                            "its colours cannot be changed. Choose another palette.")
                                                 .arg(QString::number(palette, 16).toUpper())
                                                 .arg(kBattlePaletteCount));
        return false;
    }
    // The picker opens on the colour byte currently stored for that palette entry.
    const int current = context.image.game(battlePaletteOffset(palette, color));
    const auto chosen = context.services.pickNesColor(parent, context.palette, current);
    // A cancelled picker writes nothing.
    if (!chosen)
        return false;
    // The image changes at once; the file changes only with a later saveWholeImage.
    return writeBattlePaletteColor(context.image, palette, color, static_cast<std::uint8_t>(*chosen));
}

bool mayChangeSharedEntries(const EditorContext &context, QWidget *parent, SavingRecord saving,
                            const std::function<void(RomImage &)> &store, const std::vector<std::uint8_t> *shown)
{
    // With the question turned off, every save goes ahead without comparing anything.
    if (!context.saves.askSharedChanges)
        return true;
    RomImage after = context.image;
    store(after);
    // The shown baseline is used only when it has the image's size; otherwise the comparison
    // starts from the current image.
    const bool baseline = shown && shown->size() == context.image.bytes().size();
    // The baseline copy keeps the image's path.
    const RomImage before = baseline ? RomImage(*shown, context.image.path()) : context.image;
    const std::string question = sharedChangeQuestion(sharedEntryChanges(before, after, saving, context.table));
    // An empty question means no shared entry changes, so nothing is asked.
    return question.empty() || context.services.askYesNo(parent, QString::fromStdString(question));
}

bool saveWholeImage(const EditorContext &context, QWidget *parent, const std::vector<std::uint8_t> *beforeStore)
{
    SaveState &saves = context.saves;
    Session &session = context.session;
    // Compares the whole image with the bytes the session holds for the file.
    if (context.image.bytes() == session.onDisk()) {
        showSaveNote(parent, QStringLiteral("Nothing changed"));
        return true; // nothing is written and no restore point recorded
    }
    // Resets the note before saving; only a successful or empty save sets a new one.
    showSaveNote(parent, {});
    // Bytes that already differed from the file before the editor stored its fields, counted before the
    // save makes the file the image.
    std::size_t others = 0;
    // A beforeStore of another size than the file is not counted. Example: beforeStore differs
    // from the file at 3 bytes, so others is 3 and the note reads "with 3 other changed bytes".
    if (beforeStore && beforeStore->size() == session.onDisk().size())
        for (std::size_t i = 0; i < beforeStore->size(); ++i)
            others += (*beforeStore)[i] != session.onDisk()[i];
    // ChangedOnDisk means the file no longer matches what was read or written, and leads to the
    // question below.
    SaveReport report = session.save();
    if (report.outcome == SaveOutcome::ChangedOnDisk) {
        if (!context.services.askYesNo(parent, QString::fromUtf8(kChangedOnDiskQuestion)))
            return false;
        // After a Yes, save(false) is the second attempt; its outcome goes through the same check
        // as the first.
        report = session.save(false);
    }
    if (report.outcome != SaveOutcome::Saved) {
        // The system's reason (disk full, read-only file, permission) follows the fixed words.
        QString message = QString::fromUtf8(kSaveFailedMessage);
        if (QString reason = QString::fromStdString(report.error); !reason.isEmpty()) {
            // The first letter is capitalised and a full stop added, so "disk full" becomes "Disk
            // full.".
            reason[0] = reason[0].toUpper();
            message += QStringLiteral("\n\n") + reason + QLatin1Char('.');
        }
        context.services.showMessage(parent, message);
        return false;
    }
    // For example "Saved 14:05:09, with 1 other changed byte"; the plural "s" is dropped only when
    // others is 1.
    QString note = QStringLiteral("Saved %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (others > 0)
        note += QStringLiteral(", with %1 other changed byte%2")
                    .arg(others)
                    .arg(others == 1 ? QString() : QStringLiteral("s"));
    showSaveNote(parent, note);
    // afterSave may be empty; it runs only after a successful write.
    if (saves.afterSave)
        saves.afterSave();
    // Warnings are shown once per SaveState: once the flag is set, later saves with warnings stay
    // silent.
    if (!report.warnings.empty() && !saves.historyWarningShown) {
        saves.historyWarningShown = true;
        QStringList lines;
        for (const auto &warning : report.warnings)
            lines << QString::fromStdString(warning);
        context.services.showMessage(parent, lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nThe ROM was saved."));
    }
    return true;
}

} // namespace talvek
