/*
 * Tests three parts of emulator launching. The first is the parsing of one command line into a
 * program and its argument list, with the ROM path put in. The second is the refusal of lines that
 * name no program. The third is the search for installed emulators on a PATH-style string and in
 * extra folders. `parseEmulatorCommand` returns an optional launch and, when given a pointer,
 * fills an error message on refusal. On POSIX the test also checks which signals `endedByUser`
 * treats as the user closing the emulator.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "core/session/emulator_command.h"
#include "test_support.h"

namespace talvek {
namespace {

TEST(EmulatorCommand, SplitsWordsAndPutsTheFileWhereAskedOrLast)
{
    // One row per command line: the line as typed, the program expected, and the arguments
    // expected after it, all checked against the same ROM path that holds a space.
    struct Case {
        const char *line;
        std::string program;
        std::vector<std::string> arguments;
    };
    const std::string rom = "/tmp/my games/ff2.nes";
    // Traced on the last row: "emu --zoom 100%% %f" gives "--zoom", "100%" and the ROM, so a
    // doubled percent sign is a literal one and %f is replaced. Rows without %f ("fceux", the
    // mesen row) get the ROM appended as the last argument. A quoted %f or a %f inside "--rom=%f"
    // still yields a single argument, even though the path contains a space.
    const std::vector<Case> cases{
        {"fceux %f", "fceux", {rom}},
        {"fceux", "fceux", {rom}},
        {"  mesen   --fullscreen  ", "mesen", {"--fullscreen", rom}},
        {"\"/opt/My Emu/emu\" --rom=%f", "/opt/My Emu/emu", {"--rom=" + rom}},
        {"retroarch -L '/usr/lib/libretro/nestopia libretro.so' \"%f\"",
         "retroarch",
         {"-L", "/usr/lib/libretro/nestopia libretro.so", rom}},
        {"emu --zoom 100%% %f", "emu", {"--zoom", "100%", rom}},
    };
    for (const Case &c : cases) {
        const auto launch = parseEmulatorCommand(c.line, rom);
        ASSERT_TRUE(launch) << c.line;
        EXPECT_EQ(launch->program, c.program) << c.line;
        EXPECT_EQ(launch->arguments, c.arguments) << c.line;
    }
}

TEST(EmulatorCommand, RefusesAnEmptyLineAndAnUnclosedQuote)
{
    // Blank lines, a quote left open and a pair of quotes with nothing inside must all be refused,
    // and each refusal must carry a non-empty message.
    for (const char *line : {"", "   ", "\"/opt/emu %f", "''"}) {
        EmulatorCommandError error;
        EXPECT_FALSE(parseEmulatorCommand(line, "x.nes", &error)) << line;
        EXPECT_FALSE(error.message.empty()) << line;
    }
}

// Only the emulators installed are offered: on PATH by name, in /usr/games (Debian's) by full path.
TEST(EmulatorCommand, OffersTheEmulatorsFoundOnPathAndInExtraFolders)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "games");
    // Writes a small shell script into the temp folder. It gets full owner permissions when
    // `executable` is true, and read-only permissions otherwise, so the search has to tell
    // runnable files from the rest.
    const auto program = [&](const std::string &file, bool executable) {
        dir.writeText(file, "#!/bin/sh\n");
        std::filesystem::permissions(dir.file(file), executable ? std::filesystem::perms::owner_all
                                                                : std::filesystem::perms::owner_read);
    };
#ifdef _WIN32
    program("bin/mesen.exe", true);
    program("games/fceux.exe", true);
    // The Windows run leaves out the non-executable case and the signal checks, since both rest on
    // POSIX permission bits and signals.
    const std::string path = "C:\\nowhere;" + dir.file("bin");
    const std::string games = utf8Of(dir.path() / "games" / "fceux.exe");
    EXPECT_EQ(availableEmulatorCommands(path, {dir.file("games")}),
              (std::vector<std::string>{"\"" + games + "\" %f", "mesen %f"}));
#else
    program("bin/mesen", true);
    program("bin/nestopia", false); // not a program
    program("games/fceux", true);
    program("games/mednafen", true);
    // The PATH string has a folder that does not exist and an empty entry between the two colons;
    // both must be passed over without error.
    const std::string path = "/nowhere::" + dir.file("bin");
    // Emulators found on PATH are offered by bare name, and those in the extra folder by quoted
    // full path, each followed by " %f". The expected order is fixed and is not grouped by folder.
    // "nestopia" is missing because it was written read-only.
    EXPECT_EQ(availableEmulatorCommands(path, {dir.file("games")}),
              (std::vector<std::string>{"\"" + dir.file("games/fceux") + "\" %f", "mesen %f",
                                        "\"" + dir.file("games/mednafen") + "\" %f"}));
    // An empty PATH with no extra folders offers nothing.
    EXPECT_TRUE(availableEmulatorCommands("", {}).empty());
    // Termination and interrupt count as the user ending the emulator; a segmentation fault or an
    // abort do not.
    EXPECT_TRUE(endedByUser(SIGTERM));
    EXPECT_TRUE(endedByUser(SIGINT));
    EXPECT_FALSE(endedByUser(SIGSEGV));
    EXPECT_FALSE(endedByUser(SIGABRT));
#endif
}

} // namespace
} // namespace talvek
