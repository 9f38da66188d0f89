/*
 * Backs the git-facing commands: a three-way merge of images, a collision check over patches,
 * blame for one field from the restore-point history, and a text view of an image for diffs. Each
 * opens its images with openRom and turns the library's own errors into CommandError. It prints
 * the report lines and returns the exit code that merge and patch check need. namesFor hands the
 * names table to the core only when the image holds the game layout.
 */
#include "cli/merge_commands.h"

#include "core/history/field_blame.h"
#include "core/history/history_store.h"
#include "core/merge/image_merge.h"
#include "core/merge/image_text.h"
#include "core/patch/patch_check.h"
#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"

namespace talvek::cli {
namespace {

// Images too small for the game's layout need no table.
const TextTable &namesFor(const Options &options, const RomImage &image)
{
    // A function-local static, so the returned reference stays valid after the call.
    static const TextTable none;
    return image.holdsGameLayout() ? namesTableFor(options, image) : none;
}

} // namespace

int mergeRoms(const Options &options, const std::string &basePath, const std::string &oursPath,
              const std::string &theirsPath, const std::string &outPath, const std::string &prefer, std::ostream &out)
{
    // An empty --prefer means no preference; any text other than ours or theirs is refused before
    // an image is opened.
    MergePreference preference = MergePreference::None;
    if (prefer == "ours")
        preference = MergePreference::Ours;
    else if (prefer == "theirs")
        preference = MergePreference::Theirs;
    else if (!prefer.empty())
        throw CommandError("--prefer takes ours or theirs, not '" + prefer + "'");
    const RomImage base = openRom(basePath);
    const RomImage ours = openRom(oursPath);
    const RomImage theirs = openRom(theirsPath);
    MergeResult result;
    try {
        // The names table comes from the base image and serves all three.
        result = mergeImages(base, ours, theirs, namesFor(options, base), options.session.catalog(), preference);
    } catch (const MergeError &error) {
        throw CommandError(error.what());
    }
    // Conflicts are always printed, even when the preference settles them and OUT is written.
    for (const std::string &line : result.conflicts)
        out << line << '\n';
    // On return 1 nothing is written.
    if (!result.clean(preference))
        return 1;
    // Written straight out with writeBytes, without a restore point.
    writeBytes(outPath, result.bytes);
    return 0;
}

int checkPatchFiles(const Options &options, const std::string &romPath, const std::vector<std::string> &patchPaths,
                    std::ostream &out)
{
    const RomImage rom = openRom(romPath);
    std::vector<NamedPatch> patches;
    // Each patch is labelled by its file name alone, without its folder.
    for (const std::string &path : patchPaths)
        patches.push_back({utf8Of(pathFromUtf8(path).filename()), readWhole(path)});
    PatchCheckReport report;
    try {
        report = checkPatches(rom, patches, namesFor(options, rom), options.session.catalog());
    } catch (const PatchCheckError &error) {
        throw CommandError(error.what());
    }
    for (const std::string &line : report.lines)
        out << line << '\n';
    // Only a collision gives 1; a patch that does not apply has already thrown.
    return report.collides ? 1 : 0;
}

void blameFieldOfRom(const Options &options, const std::string &romPath, const std::string &kind,
                     const std::string &index, const std::string &path, std::ostream &out)
{
    const bool single = index == "-";
    // At most six digits keeps std::stoi in range: the largest, 999999, fits in any int.
    if (!single && (index.empty() || index.find_first_not_of("0123456789") != std::string::npos || index.size() > 6))
        throw CommandError("INDEX must be a record number from 0, or - for a kind that is one value: " + index);
    const RomImage image = openRom(romPath);
    if (!image.holdsGameLayout())
        throw CommandError("the image is too small to hold the Final Fantasy II data");
    HistoryStore store(romPath);
    std::string error;
    if (!store.load(&error))
        throw CommandError(error);
    std::optional<FieldBlame> blame;
    try {
        // "-" becomes index -1, which marks a kind that is a single value.
        blame = blameField(image.bytes(), store, namesFor(options, image), options.session.catalog(), kind,
                           single ? -1 : std::stoi(index), path);
    } catch (const std::invalid_argument &problem) {
        // Errors the blame reports as std::invalid_argument become command errors.
        throw CommandError(problem.what());
    }
    if (!blame) {
        out << "(not changed since the oldest point)\n";
        return;
    }
    // The point index is zero-based and printed one-based, so point 6 prints as 7; an empty PATH
    // prints the kind.
    out << blame->point + 1 << ' ' << platform::localTimeText(store.points()[blame->point].point.time) << ' '
        << (path.empty() ? kind : path) << ' ' << json_support::printed(blame->before) << " -> "
        << json_support::printed(blame->after) << '\n';
}

void printImageText(const Options &options, const std::string &romPath, std::ostream &out)
{
    const RomImage image = openRom(romPath);
    out << imageAsText(image, namesFor(options, image), options.session.catalog());
}

} // namespace talvek::cli
