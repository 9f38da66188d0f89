#pragma once

#include <ostream>
#include <string>

#include "cli/cli_commands.h"

namespace talvek::cli {

// script export ROM OUT.po|OUT.csv: every text entry for translation; prints how many texts it wrote.
void exportScript(const Options &options, const std::string &romPath, const std::string &outPath, std::ostream &out);
// script import ROM IN.po|IN.csv [-o OUT] [--force]: the translations encoded, each bank with a changed text
// laid out anew, the image saved whole. Prints a line per bank laid out to out, and skipped entries and
// refusals one to a line to err; the exit code: 1 when something was refused (nothing is written).
[[nodiscard]] int importScript(const Options &options, const std::string &romPath, const std::string &inPath,
                               const std::string &outPath, bool overChangedOriginals, std::ostream &out,
                               std::ostream &err);
// script space ROM: each bank's text space as stored now.
void printTextSpaces(const std::string &romPath, std::ostream &out);

} // namespace talvek::cli
