/*
 * Exports every text entry of the image to a PO or CSV file for translation, imports translations
 * back, and prints each bank's text space. The format comes only from the file extension, checked
 * before the image is opened. Import reads and parses the whole document before taking the edit
 * guard, so a malformed file fails before the image is touched. It then prints skipped entries and
 * refusals, and saves with a restore point only when text changed.
 */
#include "cli/script_commands.h"

#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"
#include "core/text/csv_file.h"
#include "core/text/keyword_list.h"
#include "core/text/po_file.h"
#include "core/text/script_export.h"
#include "core/text/script_import.h"

namespace talvek::cli {
namespace {

enum class ScriptFormat { Po, Csv };

ScriptFormat formatOf(const std::string &path)
{
    // The tests are case-sensitive: ".PO" or ".CSV" are refused.
    if (path.ends_with(".po") || path.ends_with(".pot"))
        return ScriptFormat::Po;
    if (path.ends_with(".csv"))
        return ScriptFormat::Csv;
    // The extension is checked before any file is read, so a wrong name fails at once.
    throw CommandError(path + ": the file's extension says neither PO (.po) nor CSV (.csv)");
}

RomImage openTextImage(const std::string &romPath)
{
    RomImage image = openRom(romPath);
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the Final Fantasy II data");
    return image;
}

} // namespace

void exportScript(const Options &options, const std::string &romPath, const std::string &outPath, std::ostream &out)
{
    const ScriptFormat format = formatOf(outPath);
    const RomImage image = openTextImage(romPath);
    const TextTable &table = namesTableFor(options, image);
    const auto entries = scriptEntries(image, table, KeywordList::build(image, table));
    // The PO project name is the image's file name.
    const std::string project = utf8Of(pathFromUtf8(romPath).filename());
    writeTextFile(outPath, format == ScriptFormat::Po ? scriptAsPo(entries, project) : scriptAsCsv(entries));
    out << entries.size() << " texts written to " << outPath << '\n';
}

int importScript(const Options &options, const std::string &romPath, const std::string &inPath,
                 const std::string &outPath, bool overChangedOriginals, std::ostream &out, std::ostream &err)
{
    const ScriptFormat format = formatOf(inPath);
    const auto bytes = platform::readWholeFile(inPath, kMaxImportDocumentSize);
    // The read is capped at kMaxImportDocumentSize; >> 20 shows the cap in MiB, so 8,388,608 bytes
    // reads as 8.
    if (!bytes)
        throw CommandError("cannot read " + inPath + " (missing, unreadable, not a file or over "
                           + std::to_string(kMaxImportDocumentSize >> 20) + " MiB)");
    const std::string_view text(reinterpret_cast<const char *>(bytes->data()), bytes->size());
    ScriptFile file;
    try {
        file = format == ScriptFormat::Po ? readScriptPo(text) : readScriptCsv(text);
    } catch (const std::runtime_error &error) {
        throw CommandError(inPath + ": " + error.what());
    }

    // The guard is taken only once the document has parsed.
    const LockedEdit edit(options, romPath, outPath);
    RomImage image = openTextImage(romPath);
    // The bytes as read, kept for the restore point when the image is saved in place.
    const std::vector<std::uint8_t> read = image.bytes();
    const ScriptImportReport report =
        talvek::importScript(image, namesTableFor(options, image), file.translations, overChangedOriginals);
    // The count is printed in the singular or plural as it needs.
    if (file.fuzzy > 0)
        out << file.fuzzy << (file.fuzzy == 1 ? " fuzzy entry" : " fuzzy entries") << " skipped\n";
    for (const std::string &line : report.skipped)
        err << line << '\n';
    for (const std::string &line : report.refusals)
        err << line << '\n';
    // Any refusal ends the command with 1 before bank lines are printed or anything is saved.
    if (!report.refusals.empty())
        return 1;
    for (const std::string &line : report.banks)
        out << line << '\n';
    // Unlike map import, an unchanged image is not written even when -o names a file.
    if (!report.changed()) {
        out << "no text changed; nothing was written\n";
        return 0;
    }
    // The in-place case passes the bytes first read; with -o, none are passed.
    saveWithRestorePoint(options, edit.target, image.bytes(), outPath.empty() ? &read : nullptr);
    return 0;
}

void printTextSpaces(const std::string &romPath, std::ostream &out)
{
    for (const std::string &line : describeTextSpaces(openTextImage(romPath)))
        out << line << '\n';
}

} // namespace talvek::cli
