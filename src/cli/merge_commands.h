#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace talvek::cli {

// merge BASE OURS THEIRS -o OUT [--prefer ours|theirs]: prints each conflict; writes OUT (no restore point:
// git hands the driver temporary files) when the merge is clean or the preference settles every conflict.
// Returns 0 when OUT was written, 1 when conflicts remain; CommandError when the images cannot be merged.
[[nodiscard]] int mergeRoms(const Options &options, const std::string &basePath, const std::string &oursPath,
                            const std::string &theirsPath, const std::string &outPath, const std::string &prefer,
                            std::ostream &out);
// patch check ROM PATCH...: what each patch changes and where two change the same place. Returns 1 when patches
// collide (different values at one place), 0 otherwise; CommandError when a patch does not apply.
[[nodiscard]] int checkPatchFiles(const Options &options, const std::string &romPath,
                                  const std::vector<std::string> &patchPaths, std::ostream &out);
// blame ROM KIND INDEX PATH: the restore point that last changed the field, "7 2026-12-13 10:41:02 defense 4 -> 12",
// or "(not changed since the oldest point)".
void blameFieldOfRom(const Options &options, const std::string &romPath, const std::string &kind,
                     const std::string &index, const std::string &path, std::ostream &out);
// textconv ROM: the image as lines of text for git diff; a file that is no image of a known size is hex lines.
void printImageText(const Options &options, const std::string &romPath, std::ostream &out);

} // namespace talvek::cli
