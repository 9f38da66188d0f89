/*
 * Turns a user's emulator command line into a program and its arguments, finds which known
 * emulators are installed, and decides how a launched emulator ended. parseEmulatorCommand reads
 * the line once, character by character, tracking quotes and replacing %f and %% as it goes.
 * availableEmulatorCommands splits a PATH-style variable, looks for each known program name in
 * those folders and then in the extra folders, and produces command lines that
 * parseEmulatorCommand can read back. endedByUser stands apart: it sorts a terminating signal into
 * an end the user caused or a crash.
 */
#include "core/session/emulator_command.h"

#include <csignal>
#include <filesystem>
#include <utility>

#include "core/platform/utf8_path.h"

namespace talvek {

std::optional<EmulatorLaunch> parseEmulatorCommand(std::string_view commandLine, const std::string &romPath,
                                                   EmulatorCommandError *error)
{
    // Every error path returns through here, so a null error pointer still gives an empty
    // optional, just without a message.
    auto fail = [error](std::string message) -> std::optional<EmulatorLaunch> {
        if (error)
            error->message = std::move(message);
        return std::nullopt;
    };
    std::vector<std::string> words;
    std::string word;
    // inWord marks a word as begun even while it is still empty, so a quoted empty string still
    // counts as a word; namesFile records any %f so the ROM path is not appended a second time.
    bool inWord = false, namesFile = false;
    char quote = 0;
    // %f and %% at i, quoted or not: the file's path or a percent sign, and i past them.
    auto takePercent = [&](std::size_t &i) {
        // A lone % or a % followed by anything else is not special and is copied as it is, so
        // "50%x" keeps "%x".
        if (commandLine[i] != '%' || i + 1 >= commandLine.size()
            || (commandLine[i + 1] != 'f' && commandLine[i + 1] != '%'))
            return false;
        // The pre-increment leaves i on the f or the second %, and the loop's own ++i then steps
        // past it.
        const bool file = commandLine[++i] == 'f';
        word += file ? romPath : "%";
        namesFile |= file;
        return true;
    };
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // Inside quotes, spaces are kept and only the same quote character closes, so the other
        // kind is literal: 'a"b' gives a"b.
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (!takePercent(i))
                word += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        // Quote characters are dropped and can open in the middle of a word, so ab"c d"e is the
        // single word abc de.
        if (c == '"' || c == '\'')
            quote = c;
        else if (!takePercent(i))
            word += c;
    }
    if (quote)
        return fail(std::string("the emulator command has an unclosed ") + quote);
    if (inWord)
        words.push_back(std::move(word));
    // A first word such as "" is empty and is rejected just like a blank line.
    if (words.empty() || words.front().empty())
        return fail("no emulator command is set");
    // With no %f the ROM path goes last: "fceux -x" with /g.nes gives program fceux and arguments
    // -x, /g.nes.
    EmulatorLaunch launch{words.front(), {words.begin() + 1, words.end()}};
    if (!namesFile)
        launch.arguments.push_back(romPath);
    return launch;
}

namespace {

// Emulators that take a ROM file as their last argument, by program name.
constexpr std::string_view kKnownEmulators[] = {"fceux", "mesen", "nestopia", "mednafen", "punes", "higan"};

bool isProgram(const std::filesystem::path &file)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
#ifdef _WIN32
    return !error && std::filesystem::is_regular_file(status);
#else
    using std::filesystem::perms;
    return !error && std::filesystem::is_regular_file(status)
           && (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none;
#endif
}

} // namespace

std::vector<std::string> availableEmulatorCommands(std::string_view pathVariable,
                                                   const std::vector<std::string> &extraFolders)
{
#ifdef _WIN32
    constexpr char kSeparator = ';';
    constexpr std::string_view kSuffix = ".exe";
#else
    constexpr char kSeparator = ':';
    constexpr std::string_view kSuffix;
#endif
    std::vector<std::string> onPath;
    // Empty folders between separators, as in a::b, are skipped; the last folder has no separator
    // after it, so npos removes the rest.
    while (!pathVariable.empty()) {
        const auto end = pathVariable.find(kSeparator);
        if (const auto folder = pathVariable.substr(0, end); !folder.empty())
            onPath.emplace_back(folder);
        pathVariable.remove_prefix(end == std::string_view::npos ? pathVariable.size() : end + 1);
    }
    std::vector<std::string> commands;
    for (const std::string_view program : kKnownEmulators) {
        const std::string file = std::string(program) + std::string(kSuffix);
        std::string found;
        for (const std::string &folder : onPath)
            if (isProgram(pathFromUtf8(folder) / file)) {
                found = std::string(program);
                break;
            }
        // The found.empty() test skips the extra folders when PATH already had the program and
        // stops at the first folder that has it.
        for (std::size_t f = 0; found.empty() && f < extraFolders.size(); ++f)
            if (const auto full = pathFromUtf8(extraFolders[f]) / file; isProgram(full))
                found = "\"" + utf8Of(full) + "\"";
        if (!found.empty())
            commands.push_back(found + " %f");
    }
    return commands;
}

// On Windows the signal is not inspected and every end counts as not caused by the user.
bool endedByUser(int signal)
{
#ifdef _WIN32
    (void)signal;
    return false;
#else
    return signal == SIGINT || signal == SIGTERM || signal == SIGHUP || signal == SIGKILL || signal == SIGQUIT
           || signal == SIGPIPE;
#endif
}

} // namespace talvek
