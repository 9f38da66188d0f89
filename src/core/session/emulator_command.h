#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvek {

// The emulator command line the user set, ready to start: the program and its arguments, with %f replaced by
// the ROM file (the file is added last when the line has no %f; %% is a percent sign). Words are split at spaces
// outside double or single quotes, so a path with spaces stays one word.
struct EmulatorLaunch {
    std::string program;
    std::vector<std::string> arguments;
};

struct EmulatorCommandError {
    std::string message;
};

// Nothing but an error for an empty line or an unclosed quote.
[[nodiscard]] std::optional<EmulatorLaunch>
parseEmulatorCommand(std::string_view commandLine, const std::string &romPath, EmulatorCommandError *error = nullptr);

// The emulator commands to offer, in order, for the emulators installed here: each program is looked up in
// the folders of pathVariable (PATH's form, ':' between folders; ';' on Windows) and then in extraFolders
// (Debian's fceux, nestopia and mednafen live in /usr/games); one found outside PATH is offered with its
// full path, so it starts as it is.
[[nodiscard]] std::vector<std::string> availableEmulatorCommands(std::string_view pathVariable,
                                                                 const std::vector<std::string> &extraFolders);

// Whether an emulator that ended on signal was ended by the user (interrupted, terminated, hung up or
// killed) rather than by a crash of its own (a segmentation fault, an abort).
[[nodiscard]] bool endedByUser(int signal);

} // namespace talvek
