/*
 * Runs the command-line tool's commands over ROM images: reading and checking images, IPS and BPS
 * patches, JSON record export and import, text, tiles, pictures, diffs, search, cross-references,
 * restore points and table definitions. Data files such as text tables and the palette are loaded
 * into the shared session on first need through requireDataFile, which turns an unusable file into
 * an error naming it. Every failure reaches the caller as a CommandError carrying a message for
 * the user, and warnings go to standard error with a talvek-cli prefix. Commands that change a ROM
 * take a LockedEdit on the target first, edit an in-memory copy, then write it through
 * saveWithRestorePoint.
 */
#include "cli/cli_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "core/graphics/battle_palettes.h"
#include "core/graphics/png_encoder.h"
#include "core/graphics/tile_run.h"
#include "core/graphics/viewer_pictures.h"
#include "core/history/history_store.h"
#include "core/history/recorded_save.h"
#include "core/image/image_diff.h"
#include "core/image/record_catalog.h"
#include "core/image/record_json.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/platform/executable_path.h"
#include "core/platform/file_lock.h"
#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"
#include "core/records/json_document.h"
#include "core/rom/checksum.h"
#include "core/rom/data_file_locator.h"
#include "core/rom/nes_palette.h"
#include "core/rom/release_identifier.h"
#include "core/rom/rom_file.h"
#include "core/rom/size_class.h"
#include "core/sample/sample_image_builder.h"
#include "core/search/cross_references.h"
#include "core/search/text_search.h"
#include "core/tables/generic_table.h"
#include "core/text/keyword_list.h"
#include "core/text/number_parsing.h"
#include "core/text/text_groups.h"

namespace talvek::cli {
namespace {

// An explicit data directory is the only place searched; otherwise the locator is derived from the
// executable's path.
DataFileLocator locatorFor(const Options &options)
{
    if (options.dataDirectory)
        return DataFileLocator({*options.dataDirectory});
    return DataFileLocator::forExecutable(executablePath());
}

// A data file the command needs, read into the session with the others on first use: a missing or
// unreadable one is an error naming it; a table with lines left out is a warning.
void requireDataFile(const Options &options, const char *fileName)
{
    // Loading happens once per run: the problem list stays empty until the first call, which has
    // the session read every data file; later calls only look at the stored problems, assigned
    // here through a const Options.
    if (!options.dataFileProblems) {
        options.dataFileProblems = options.session.loadDataFiles(locatorFor(options));
        for (const DataFileProblem &problem : *options.dataFileProblems)
            if (!problem.unusable) {
                // A problem that leaves its file usable is only warned about, once, with line
                // breaks flattened so each warning is a single line.
                std::string warning = problem.message;
                std::replace(warning.begin(), warning.end(), '\n', ' ');
                std::cerr << "talvek-cli: warning: " << warning << '\n';
            }
    }
    // Only an unusable file that this command asked for fails it, so a broken file some other
    // command needs does not stop this one. An empty path is reported as not found rather than
    // unreadable.
    for (const DataFileProblem &problem : *options.dataFileProblems)
        if (problem.unusable && problem.fileName == fileName)
            throw CommandError(problem.path.empty() ? std::string("cannot find ") + fileName + " (use --data DIR)"
                                                    : "cannot read " + problem.path);
}

// Both sets' DTE tables, for restore point summaries and diffs of images of either set.
NameTables bothNameTables(const Options &options)
{
    requireDataFile(options, kStandardDteTableFile.fileName);
    requireDataFile(options, kPrototypeDteTableFile.fileName);
    return options.session.nameTables();
}

// An image written to OUT replaces what is there only when that is a ROM image of a size Talvek knows (or
// nothing), unless --force: a mistyped OUT must not silently replace a video or a document.
void checkImageOutput(const Options &options, const std::string &outPath)
{
    // When there is no status, nothing at the path, or --force, nothing needs protecting and the
    // write goes ahead.
    const auto status = platform::fileStatus(outPath);
    if (options.force || !status || !status->exists)
        return;
    if (!status->regular)
        throw CommandError(outPath + " exists and is not a file; nothing was written");
    // Only the length is judged, so any regular file whose size falls in a known size class may be
    // replaced.
    if (classifySize(status->size) == SizeClass::Unknown)
        throw CommandError(outPath + " exists and is not a ROM image (" + std::to_string(status->size)
                           + " bytes); give --force to replace it");
}

} // namespace

// Writes the bytes through saveRecorded, which records a restore point when options.recordHistory
// is set. The summarizer runs only if the save calls it, so the DTE tables are loaded only when a
// summary is needed. readFromPath holds the bytes the command read from path, and it is null when
// writing to a separate OUT. With it, a file that changed on disk in the meantime is reported as
// ChangedOnDisk and left alone.
void saveWithRestorePoint(const Options &options, const std::string &path, std::span<const std::uint8_t> bytes,
                          const std::vector<std::uint8_t> *readFromPath)
{
    SaveRequest request{path, bytes, readFromPath, options.recordHistory, {}, true};
    request.summarize = [&](std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        return summarizeDiff(before, after, bothNameTables(options), options.session.catalog());
    };
    const SaveReport report = saveRecorded(request);
    for (const auto &warning : report.warnings)
        std::cerr << "talvek-cli: warning: " << warning << '\n';
    // A file that changed on disk is never overwritten; any other failed outcome is reported with
    // the save's own error text.
    if (report.outcome == SaveOutcome::ChangedOnDisk)
        throw CommandError(path + " changed on disk while the command ran; nothing was written");
    if (report.outcome != SaveOutcome::Saved)
        throw CommandError(saveFailedMessage(path, report.error));
}

// The target is OUT when given, otherwise the ROM itself, and lock is built from that target
// before the command reads anything. Only a separate OUT is checked against replacing a file that
// is not a ROM.
LockedEdit::LockedEdit(const Options &options, const std::string &romPath, const std::string &outPath)
    : target(outPath.empty() ? romPath : outPath), lock(target)
{
    if (!outPath.empty())
        checkImageOutput(options, outPath);
}

const TextTable &namesTableFor(const Options &options, const RomImage &image)
{
    // The names table depends on which set the image belongs to, so only that set's file is
    // required.
    requireDataFile(options, SetTextTables::namesFileFor(image).fileName);
    return options.session.textTables().namesFor(image);
}

const TextTable &plainTableFor(const Options &options, const RomImage &image)
{
    // A prototype image needs the prototype's plain table, and any other image needs the standard
    // one.
    requireDataFile(options, image.isPrototype() ? kPrototypeTableFile.fileName : kStandardTableFile.fileName);
    return options.session.textTables().plainFor(image);
}

RomImage openRom(const std::string &path)
{
    // An empty result covers every failed read, so the message lists all of the reasons it can
    // stand for.
    auto image = readRomFile(path);
    if (!image)
        throw CommandError("cannot read ROM " + path + " (missing, unreadable, not a file or over 32 MiB)");
    return std::move(*image);
}

void writeTextFile(const std::string &path, const std::string &text)
{
    // Text goes through the same writer as binary output, byte for byte and with no line-ending
    // conversion.
    writeBytes(path, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
}

void writeBytes(const std::string &path, std::span<const std::uint8_t> bytes)
{
    // Every output is written through saveRomFile, and a failure carries that call's reason in its
    // message.
    if (const auto saved = saveRomFile(path, bytes); !saved)
        throw CommandError("cannot write " + path + " (" + saved.reason + ")");
}

std::vector<std::uint8_t> readWhole(const std::string &path)
{
    // Patches and the files they apply to are read like ROMs: whole, regular files of at most 32 MiB.
    auto image = readRomFile(path);
    if (!image)
        throw CommandError("cannot read " + path + " (missing, unreadable, not a file or over 32 MiB)");
    return std::move(image->bytes());
}

namespace {

} // namespace

void createIpsPatch(const std::string &originalPath, const std::string &modifiedPath, const std::string &patchPath)
{
    try {
        // A PatchError from creation is passed on with its message alone, naming neither input.
        writeBytes(patchPath, ips::createPatch(readWhole(originalPath), readWhole(modifiedPath)));
    } catch (const ips::PatchError &error) {
        throw CommandError(error.what());
    }
}

void applyIpsPatch(const Options &options, const std::string &romPath, const std::string &patchPath,
                   const std::string &outPath)
{
    // OUT is checked before either input is read, so a refused OUT costs no reading; errors from
    // applying the patch are prefixed with the patch's path.
    checkImageOutput(options, outPath);
    try {
        writeBytes(outPath, ips::applyPatch(readWhole(romPath), readWhole(patchPath)).bytes);
    } catch (const ips::PatchError &error) {
        throw CommandError(patchPath + ": " + error.what());
    }
}

void createBpsPatch(const std::string &originalPath, const std::string &modifiedPath, const std::string &patchPath)
{
    // Only the output file is written here; unlike the IPS command, nothing thrown by creation is
    // caught.
    writeBytes(patchPath, bps::createPatch(readWhole(originalPath), readWhole(modifiedPath)));
}

void applyBpsPatch(const Options &options, const std::string &romPath, const std::string &patchPath,
                   const std::string &outPath)
{
    checkImageOutput(options, outPath);
    try {
        writeBytes(outPath, bps::applyPatch(readWhole(romPath), readWhole(patchPath)));
    } catch (const bps::PatchError &error) {
        throw CommandError(patchPath + ": " + error.what());
    }
}

const NesPalette &loadPalette(const Options &options)
{
    // The palette is read with the other data files on first need, then served from the session.
    requireDataFile(options, kPaletteFileName);
    return options.session.palette();
}

namespace {

tables::DefinitionSources definitionSources(const Options &options, const std::string &romPath)
{
    // Definitions are sought in the data directories, in the user's own folder only when no
    // explicit data directory is given, and with the ROM's path.
    return {locatorFor(options).directories(), options.dataDirectory ? std::nullopt : tables::userDefinitionFolder(),
            romPath};
}

} // namespace

void useDefinitions(Options &options, const std::string &romPath)
{
    // Errors in definition files are only warnings, and the command goes on with whatever
    // definitions loaded.
    for (const std::string &error : options.session.loadDefinitions(definitionSources(options, romPath)))
        std::cerr << "talvek-cli: warning: " << error << '\n';
}

// Adds every definition file found, and DEFINITION last, to one table set, printing for each file
// its table count and keys or its error. When a ROM is given and every file was accepted, each
// table is exported once as a reading test. Returns whether every file was accepted.
bool checkDefinitions(const Options &options, const std::string &definitionPath, const std::string &romPath,
                      std::ostream &out)
{
    tables::TableSet set;
    bool good = true;
    const auto check = [&](const std::filesystem::path &file) {
        try {
            tables::addFile(set, file, reservedForHandWrittenKinds());
            // A file that addFile accepted is the last in the set, so that entry describes it.
            const auto &added = set.files().back();
            out << utf8Of(file) << ": " << added.tables.size() << (added.tables.size() == 1 ? " table" : " tables");
            for (std::size_t k = 0; k < added.tables.size(); ++k)
                out << (k == 0 ? " (" : ", ") << added.tables[k].key;
            out << (added.tables.empty() ? "\n" : ")\n");
        } catch (const tables::DefinitionError &error) {
            out << error.what() << '\n';
            good = false;
        }
    };
    // With an error code, equivalent returns false instead of throwing when a path cannot be
    // resolved, so such a file is still checked. A file that is DEFINITION itself is skipped here
    // and checked once, last.
    for (const auto &file : tables::definitionFiles(definitionSources(options, romPath)))
        if (std::error_code error;
            definitionPath.empty() || !std::filesystem::equivalent(file, pathFromUtf8(definitionPath), error))
            check(file);
    if (!definitionPath.empty())
        check(pathFromUtf8(definitionPath));
    // The reading test runs only after every file was accepted.
    if (!romPath.empty() && good) {
        const RomImage image = openRom(romPath);
        if (!image.holdsGameLayout())
            throw CommandError(romPath + ": the image is too small to hold the Final Fantasy II data");
        const TextTable &names = namesTableFor(options, image);
        // Each result is discarded, because reading every table is itself the test.
        for (const tables::TableDefinition *table : set.tables())
            (void)tables::exportTable(image, set, *table, names);
        out << romPath << ": every table reads\n";
    }
    return good;
}

void renderPicture(const Options &options, const std::string &what, const std::string &romPath,
                   const std::string &outPath)
{
    // The picture name is checked before the ROM is opened, so a typo fails without reading
    // anything.
    if (what != "font" && what != "sprite")
        throw CommandError("unknown picture '" + what + "' (font or sprite)");
    const RomImage image = openRom(romPath);
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the Final Fantasy II data");
    const NesPalette &palette = loadPalette(options);
    const TileCanvas canvas = what == "font" ? fontPicture(image) : blockPicture(image, characterSpriteBlock(image));
    writeBytes(outPath, encodePng(canvas, palette));
}

namespace {

int textGroupNamed(const std::string &name)
{
    // A group matches its name case-insensitively or its index written exactly in decimal: "items"
    // matches a group named Items, and "3" matches group 3, but "03" matches nothing.
    auto lower = [](std::string text) {
        for (auto &c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (std::size_t g = 0; g < kTextGroups.size(); ++g)
        if (lower(std::string(kTextGroups[g].name)) == lower(name) || name == std::to_string(g))
            return static_cast<int>(g);
    throw CommandError("unknown text group '" + name + "'");
}

} // namespace

// With no group, lists every group and its entry count. With a group and no entry, prints each
// entry on one line as read. With an entry number, prints only that entry, its line breaks in edit
// form.
void printText(const Options &options, const std::string &romPath, const std::string &groupName,
               const std::string &entryText, std::ostream &out)
{
    const RomImage image = openRom(romPath);
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the Final Fantasy II data");
    if (groupName.empty()) {
        for (std::size_t g = 0; g < kTextGroups.size(); ++g)
            out << g << ": " << kTextGroups[g].name << " (" << kTextGroups[g].entries << ")\n";
        return;
    }
    const TextTable &table = namesTableFor(options, image);
    const KeywordList keywords = KeywordList::build(image, table);
    const int group = textGroupNamed(groupName);
    const int entries = textEntryCount(group);
    auto textOf = [&](int n) {
        return readTextEntry(image, group, locateTextEntry(image, group, n), table, keywords).text;
    };
    if (!entryText.empty()) {
        const auto n = parseLeadingDecimal(entryText);
        // Any character other than a digit refuses the entry, as in "0x2" or "-1"; the number must
        // also lie from 0 to entries minus 1.
        if (entryText.find_first_not_of("0123456789") != std::string::npos || n < 0 || n >= entries)
            throw CommandError("no entry " + entryText + " in "
                               + std::string(kTextGroups[static_cast<std::size_t>(group)].name));
        out << toEditLineBreaks(textOf(static_cast<int>(n))) << '\n';
        return;
    }
    for (int n = 0; n < entries; ++n)
        out << n << ": " << textOf(n) << '\n';
}

void exportRecords(const Options &options, const std::string &romPath, const std::string &outPath, std::ostream &out)
{
    const RomImage image = openRom(romPath);
    std::string text;
    try {
        // Reading a record can raise ImportError, which is reported as a command error; the
        // document is indented by two spaces and ends with a newline.
        text = exportAllRecords(image, namesTableFor(options, image), options.session.catalog()).dump(2) + "\n";
    } catch (const ImportError &error) {
        throw CommandError(error.what());
    }
    // With no OUT, the document goes to the given stream.
    if (outPath.empty())
        out << text;
    else
        writeTextFile(outPath, text);
}

void importRecords(const Options &options, const std::string &romPath, const std::string &jsonPath,
                   const std::string &outPath)
{
    const auto status = platform::fileStatus(jsonPath);
    // The size is checked from the file's status first, so an oversized document is refused
    // without being read. readWholeFile still gets the limit, which bounds the read whatever the
    // status said.
    if (status && status->regular && status->size > kMaxImportDocumentSize)
        throw CommandError(jsonPath + ": " + std::to_string(status->size)
                           + " bytes; an import document may have at most "
                           + std::to_string(kMaxImportDocumentSize >> 20) + " MiB");
    const auto text = platform::readWholeFile(jsonPath, kMaxImportDocumentSize);
    if (!text)
        throw CommandError("cannot read " + jsonPath + " (missing, unreadable or not a file)");
    json_support::Json document;
    try {
        // The document is parsed before the lock is taken, so a bad document fails without
        // touching the ROM.
        document = parseJsonDocument(std::string_view(reinterpret_cast<const char *>(text->data()), text->size()));
    } catch (const JsonDocumentError &error) {
        throw CommandError(jsonPath + ": not a usable JSON document (" + error.what() + ")");
    }
    const LockedEdit edit(options, romPath, outPath);
    RomImage image = openRom(romPath);
    // The bytes as read are kept for an in-place save, so a file changed on disk after this read
    // is not overwritten.
    const std::vector<std::uint8_t> read = image.bytes();
    try {
        // A failure part way through has changed only the in-memory image, and the error leaves
        // before the save below.
        importAllRecords(image, document, namesTableFor(options, image), options.session.catalog());
    } catch (const ImportError &error) {
        throw CommandError(jsonPath + ": " + error.what());
    } catch (const json_support::Json::exception &error) {
        throw CommandError(jsonPath + ": " + error.what());
    }
    // With OUT, the target itself was never read, so no read bytes are given.
    saveWithRestorePoint(options, edit.target, image.bytes(), outPath.empty() ? &read : nullptr);
}

void writeSample(const Options &options, const std::string &outPath, const std::string &kindName)
{
    // The kind is checked first, so an unknown kind fails before any data file is loaded; every
    // kind is built with the standard DTE table.
    const auto kind = sampleKindFromName(kindName);
    if (!kind)
        throw CommandError("unknown sample kind '" + kindName + "' (standard, combo, prototype or gba)");
    requireDataFile(options, kStandardDteTableFile.fileName);
    const auto bytes = SampleImageBuilder(options.session.textTables().standardDte).build(*kind);
    checkImageOutput(options, outPath);
    writeBytes(outPath, bytes);
}

bool printDiff(const Options &options, const std::string &beforePath, const std::string &afterPath, bool asJson,
               std::ostream &out)
{
    const RomImage before = openRom(beforePath);
    const RomImage after = openRom(afterPath);
    // Images too small for the game's layout are compared byte by byte and need no table.
    const bool layout = before.holdsGameLayout() && after.holdsGameLayout();
    const TextTable none;
    const TextTable &beforeNames = layout ? namesTableFor(options, before) : none;
    const TextTable &afterNames = layout ? namesTableFor(options, after) : none;
    const auto changes = diffImages(before, beforeNames, after, afterNames, options.session.catalog());
    if (asJson) {
        json_support::Json lines = json_support::Json::array();
        for (const auto &change : changes)
            lines.push_back(changeToJson(change));
        // ensure_ascii is false, so non-ASCII text stays as it is, and invalid UTF-8 is replaced
        // instead of making the dump throw.
        out << lines.dump(2, ' ', false, json_support::Json::error_handler_t::replace) << '\n';
    } else {
        for (const auto &change : changes)
            out << describeChange(change) << '\n';
    }
    return !changes.empty();
}

void printHistory(const std::string &romPath, std::ostream &out)
{
    // The ROM is read only to check that it is readable; the points come from the history store
    // kept for that path.
    if (!readRomFile(romPath))
        throw CommandError("cannot read ROM " + romPath + " (missing, unreadable, not a file or over 32 MiB)");
    HistoryStore store(romPath);
    std::string error;
    if (!store.load(&error))
        throw CommandError(error);
    for (const auto &warning : store.warnings())
        std::cerr << "talvek-cli: warning: " << warning << '\n';
    const auto &points = store.points();
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Points are numbered from 1, the numbers revert takes, and those at or after the head are
        // marked undone.
        out << k + 1 << "  " << platform::localTimeText(points[k].point.time) << "  " << points[k].point.summary;
        if (k >= store.head())
            out << "  (undone)";
        out << '\n';
    }
}

void revertRom(const Options &options, const std::string &romPath, const std::string &number, bool force)
{
    const auto n = parseLeadingDecimal(number);
    // Only digits with a value of at least 1 pass, so "0", "" and "2a" are refused.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || n < 1)
        throw CommandError("restore point number must be a whole number from 1: " + number);
    const auto summarize = [&](std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        return summarizeDiff(before, after, bothNameTables(options), options.session.catalog());
    };
    const SaveReport report =
        revertToBefore(romPath, static_cast<std::size_t>(n), force, summarize, options.recordHistory);
    for (const auto &warning : report.warnings)
        std::cerr << "talvek-cli: warning: " << warning << '\n';
    if (report.outcome != SaveOutcome::Saved)
        throw CommandError(report.error + (report.changedOutside ? "; use --force to revert anyway" : ""));
}

void printInfo(const std::string &romPath, std::ostream &out)
{
    const RomImage image = openRom(romPath);
    out << "size: " << image.size() << '\n';
    out << "class: " << sizeClassName(image.sizeClass()) << '\n';
    // std::dec restores decimal output for the lines after the base.
    out << "rom_base: 0x" << std::uppercase << std::hex << image.romBase() << std::dec << '\n';
    out << "prototype: " << (image.isPrototype() ? 1 : 0) << '\n';
    // Two lines of eight hex digits need 7+8+1 plus 17+8+1 = 42 bytes and a terminator, which fits
    // in 64.
    char crcs[64];
    std::snprintf(crcs, sizeof crcs, "crc32: %08x\ncrc32_no_header: %08x\n", crc32Of(image.bytes()),
                  crc32WithoutHeader(image.bytes()));
    out << crcs;
    const auto release = identifyRelease(image);
    out << "release: " << (release ? release->text : std::string("none")) << '\n';
}

namespace {

RomImage openGameImage(const std::string &romPath)
{
    RomImage image = openRom(romPath);
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the Final Fantasy II data");
    return image;
}

// A record number in decimal, or in hexadecimal with 0x.
int parseNumber(const std::string &text, int first, int last, const std::string &what)
{
    // Hex needs a digit after 0x: "0x" alone is read as decimal, from_chars stops at the x, and
    // the text is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char *begin = text.data() + (hex ? 2 : 0);
    const char *end = text.data() + text.size();
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value, hex ? 16 : 10);
    // Empty text, trailing characters such as "12k", a value too big for int, or one outside first
    // to last all give the same message; "-1" parses but fails the range check.
    if (begin == end || error != std::errc() || stop != end || value < first || value > last)
        throw CommandError("'" + text + "' is no " + what + " (" + std::to_string(first) + " to " + std::to_string(last)
                           + ")");
    return value;
}

} // namespace

void printMatches(const Options &options, const std::string &romPath, const std::string &query, std::ostream &out)
{
    if (query.empty())
        throw CommandError("give a text to find");
    const RomImage image = openGameImage(romPath);
    const TextSearch search = TextSearch::build(image, namesTableFor(options, image));
    // The query is searched as a one-element list.
    for (const auto &match : search.find({query}))
        out << describeMatch(*match.entry) << '\n';
}

void printUses(const Options &options, const std::string &romPath, const std::string &what, const std::string &number,
               std::ostream &out)
{
    const RomImage image = openGameImage(romPath);
    const CrossReferences refs =
        CrossReferences::build(image, namesTableFor(options, image), options.session.catalog());
    // places points into refs, which outlives the printing loop; each kind's number is checked
    // against its own range before the lookup.
    const std::vector<Place> *places = nullptr;
    if (what == "item")
        places =
            &refs.usesOfItem(parseNumber(number, CrossReferences::kFirstItem, CrossReferences::kLastItem, "item id"));
    else if (what == "ai")
        places = &refs.usesOfAiRecord(parseNumber(number, 0, ai_list::kRecordCount - 1, "AI record"));
    else if (what == "monster")
        places = &refs.usesOfMonster(parseNumber(number, 0, monster::kRecordCount - 1, "monster"));
    else
        throw CommandError("unknown kind '" + what + "' (item, ai or monster)");
    for (const Place &place : *places)
        out << describePlace(place) << '\n';
}

namespace {

// The colours of battle palette P (the image must hold the game's palettes), or nothing without --palette.
std::optional<TileColors> tileColorsFor(const Options &options, const RomImage &image, const std::string &paletteText)
{
    if (paletteText.empty())
        return std::nullopt;
    // The number is checked before the image size, so a bad number gets its own message even on a
    // small image.
    const int number = parseNumber(paletteText, 0, kBattlePaletteCount - 1, "battle palette");
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the battle palettes");
    return battleTileColors(image, loadPalette(options), number);
}

// A file offset in decimal, or hexadecimal with 0x.
std::int64_t parseOffset(const RomImage &image, const std::string &text)
{
    // The last accepted offset is the image's last byte, capped at int's range: a 262,160-byte
    // image accepts 0 to 262,159 (0x4000F), and an empty image accepts none.
    return parseNumber(text, 0, static_cast<int>(std::min<std::int64_t>(image.size(), INT32_MAX)) - 1,
                       "offset in the image");
}

} // namespace

void exportTiles(const Options &options, const TilesArguments &arguments)
{
    const RomImage image = openRom(arguments.romPath);
    const int columns = parseNumber(arguments.columns, 1, kMaxTileColumns, "number of columns");
    const TileRun run{parseOffset(image, arguments.offset), parseNumber(arguments.count, 1, INT32_MAX, "tile count"),
                      columns};
    // Without a palette, the tiles are drawn in grey.
    const TileColors colors = tileColorsFor(options, image, arguments.palette).value_or(greyTileColors());
    try {
        // Whether the run fits the image is judged by exportTilesPng, and its error becomes a
        // command error.
        writeBytes(arguments.pngPath, exportTilesPng(image, run, colors));
    } catch (const TileImportError &error) {
        throw CommandError(error.what());
    }
}

void importTiles(const Options &options, const TilesArguments &arguments)
{
    const LockedEdit edit(options, arguments.romPath, arguments.outPath);
    RomImage image = openRom(arguments.romPath);
    const std::vector<std::uint8_t> read = image.bytes();
    TileImportRequest request;
    request.offset = parseOffset(image, arguments.offset);
    // Without a count, request.count keeps its default.
    if (!arguments.count.empty())
        request.count = parseNumber(arguments.count, 1, INT32_MAX, "tile count");
    request.colors = tileColorsFor(options, image, arguments.palette);
    // The PNG is read like a ROM, so it must be a regular file of at most 32 MiB.
    const auto png = readWhole(arguments.pngPath);
    try {
        // Only the in-memory image changes here; the file changes at the save below.
        applyTileImport(image, importTilesPng(image, png, request));
    } catch (const TileImportError &error) {
        throw CommandError(arguments.pngPath + ": " + error.what());
    }
    saveWithRestorePoint(options, edit.target, image.bytes(), arguments.outPath.empty() ? &read : nullptr);
}

} // namespace talvek::cli
