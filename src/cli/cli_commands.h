#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform/file_lock.h"
#include "core/session/session.h"

namespace talvek::cli {

// A failure the command line reports as one line on standard error, exiting non-zero.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::optional<std::filesystem::path> dataDirectory; // --data DIR
    bool recordHistory = true;                          // off with --no-history
    bool force = false; // --force: an OUT that exists and is no ROM image may be replaced
    // The text tables and the palette, read on the first use (a command that names nothing needs no data
    // files), and the definitions in use (useDefinitions). Filled in as the command runs.
    mutable Session session;
    mutable std::optional<std::vector<DataFileProblem>> dataFileProblems; // set once the data files were read
};

// Shared by the command files: the ROM at path (CommandError when it cannot be read), a file written whole,
// and the NES palette of the data files.
[[nodiscard]] RomImage openRom(const std::string &path);
void writeBytes(const std::string &path, std::span<const std::uint8_t> bytes);
void writeTextFile(const std::string &path, const std::string &text);
[[nodiscard]] const NesPalette &loadPalette(const Options &options);
// A whole file of at most 32 MiB, as ROMs and patches are read (CommandError when it cannot be).
[[nodiscard]] std::vector<std::uint8_t> readWhole(const std::string &path);

// The whole-file save of the commands that write over a ROM: a restore point first, unless turned off.
// readFromPath: the image the file held when it was read, when the save writes over that same file (the save
// re-checks it under the lock, as the editor does).
void saveWithRestorePoint(const Options &options, const std::string &path, std::span<const std::uint8_t> bytes,
                          const std::vector<std::uint8_t> *readFromPath = nullptr);

// A command that reads a ROM, changes it and writes it back (or to OUT) holds the written file's lock from
// before the read to after the write, so that two of them at once each see the other's change.
struct LockedEdit {
    LockedEdit(const Options &options, const std::string &romPath, const std::string &outPath);
    std::string target;
    platform::FileLock lock;
};
// The image's set's tables: the DTE table names are decoded with, and the plain table of the text editor.
[[nodiscard]] const TextTable &namesTableFor(const Options &options, const RomImage &image);
[[nodiscard]] const TextTable &plainTableFor(const Options &options, const RomImage &image);

// Import documents larger than this are refused before they are read: an export of any image is far smaller,
// and parsing one costs about 25 times its size in memory.
inline constexpr std::int64_t kMaxImportDocumentSize = 16 * 1024 * 1024;

// Writes the font viewer's ("font") or the graphics viewer's ("sprite") picture as a PNG.
void renderPicture(const Options &options, const std::string &what, const std::string &romPath,
                   const std::string &outPath);
// Prints the groups of the text editor, one group's entries ("n: text", line breaks as \n), or one entry.
void printText(const Options &options, const std::string &romPath, const std::string &group, const std::string &entry,
               std::ostream &out);
// IPS patches: create one from two files, or apply one to a ROM and write the result to OUT.
// BPS patches: create one from two files, or apply one (checked against its CRC-32s) and write OUT.
void createBpsPatch(const std::string &originalPath, const std::string &modifiedPath, const std::string &patchPath);
void applyBpsPatch(const Options &options, const std::string &romPath, const std::string &patchPath,
                   const std::string &outPath);
void createIpsPatch(const std::string &originalPath, const std::string &modifiedPath, const std::string &patchPath);
void applyIpsPatch(const Options &options, const std::string &romPath, const std::string &patchPath,
                   const std::string &outPath);
void writeSample(const Options &options, const std::string &outPath, const std::string &kindName);
// Prints what differs between two images, one line per change (or one JSON array); true when they differ.
bool printDiff(const Options &options, const std::string &beforePath, const std::string &afterPath, bool asJson,
               std::ostream &out);
// Lists the restore points of a ROM, oldest first: "N  YYYY-MM-DD HH:MM:SS  SUMMARY".
void printHistory(const std::string &romPath, std::ostream &out);
// Puts a ROM back to its content just before restore point number (from 1), as a save of its own.
void revertRom(const Options &options, const std::string &romPath, const std::string &number, bool force);
// Prints every record name and text entry containing query, case-insensitively, one per line.
void printMatches(const Options &options, const std::string &romPath, const std::string &query, std::ostream &out);
// Prints where an item id, an AI record or a monster ("item", "ai", "monster") is used, one place per line.
void printUses(const Options &options, const std::string &romPath, const std::string &what, const std::string &number,
               std::ostream &out);
void printInfo(const std::string &romPath, std::ostream &out);
// Writes the JSON document of every record kind to outPath, or to out when outPath is empty.
void exportRecords(const Options &options, const std::string &romPath, const std::string &outPath, std::ostream &out);
// Applies a JSON document and saves the whole image to outPath (the ROM itself when empty).
void importRecords(const Options &options, const std::string &romPath, const std::string &jsonPath,
                   const std::string &outPath);

// Reads the table definitions (shipped, the user's, ROMFILE.tables.json beside romPath when given) and puts
// them in use for the export, import, diff and cross-references; a file that cannot be used is named in a
// warning on standard error and left out.
void useDefinitions(Options &options, const std::string &romPath);
// tables check [DEF.json] [ROM]: checks the definitions in use and DEF (against them), and with ROM that they
// read from that image. Prints one line per file; false when any file has an error.
bool checkDefinitions(const Options &options, const std::string &definitionPath, const std::string &romPath,
                      std::ostream &out);

// tiles export ROM OFFSET COUNT OUT.png [--columns C] [--palette P] and
// tiles import ROM OFFSET IN.png [--count N] [--palette P] [-o OUT], numbers as typed.
struct TilesArguments {
    std::string romPath;
    std::string offset;
    std::string count; // export: required; import: optional
    std::string pngPath;
    std::string columns = "16";
    std::string palette; // empty: grey (export), the picture's own note (import)
    std::string outPath; // import: empty writes over the ROM
};
// A run of tiles as an indexed PNG, and back into the image (saved whole, with a restore point).
void exportTiles(const Options &options, const TilesArguments &arguments);
void importTiles(const Options &options, const TilesArguments &arguments);

} // namespace talvek::cli
