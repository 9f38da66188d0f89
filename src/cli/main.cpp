/*
 * The command-line entry point declares one CLI11 subcommand per operation, each binding its
 * arguments and flags to locals, then parses the UTF-8 command line. It copies the shared flags
 * into Options, puts the table definitions in use for the commands that read records, and calls
 * the one command function that was chosen. Commands report failure by throwing CommandError,
 * which becomes a single "talvek-cli: ..." line on standard error. Exit codes differ by command:
 * parse errors come from app.exit, merge, patch check and diff use 0/1/2, tables check uses 0/1,
 * script import returns its own code, and every other command exits 0 on success and 1 on a
 * CommandError.
 */
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/cli_commands.h"
#include "cli/map_commands.h"
#include "cli/merge_commands.h"
#include "cli/script_commands.h"
#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"

int main(int argc, char **argv)
{
    using namespace talvek::cli;
    CLI::App app{"talvek-cli: script edits of Final Fantasy II ROM images"};
    // Exactly one top-level subcommand must be given (a bare call or two of them is a parse
    // error), so the dispatch below always finds one chosen command.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("talvek-cli ") + TALVEK_VERSION);
    // Holds defaults until parsing is done; the flag values are copied into it only after
    // app.parse, because the bound locals are filled only then.
    Options options;
    // Kept as text and turned into a path with pathFromUtf8 after parsing, so a directory name
    // outside ASCII comes from the UTF-8 arguments.
    std::string dataDirectory;
    app.add_option("--data", dataDirectory, "directory holding the .tbl files and NESPalette.pal");

    std::string samplePath;
    // Used when --kind is not given; the kind name itself is checked by writeSample, not by the
    // parser.
    std::string sampleKind = "standard";
    auto *sample = app.add_subcommand("sample", "write the synthetic sample image");
    sample->add_option("OUT", samplePath, "output file")->required();
    sample->add_option("--kind", sampleKind, "standard, combo, prototype or gba");

    std::string infoPath;
    auto *info = app.add_subcommand("info", "print size, class, base offset, prototype flag and release");
    info->add_option("ROM", infoPath, "ROM image")->required();

    // An empty exportOut makes exportRecords print the document to standard output instead of
    // writing a file.
    std::string exportPath, exportOut;
    auto *exportCommand = app.add_subcommand("export", "print (or write) the JSON document of every record kind");
    exportCommand->add_option("ROM", exportPath, "ROM image")->required();
    exportCommand->add_option("-o", exportOut, "output file");

    std::string importRom, importJson, importOut;
    auto *importCommand = app.add_subcommand("import", "apply a JSON document and save the whole image");
    importCommand->add_option("ROM", importRom, "ROM image")->required();
    importCommand->add_option("JSON", importJson, "JSON document")->required();
    // An empty importOut makes importRecords save over the ROM itself.
    importCommand->add_option("-o", importOut, "write the result here instead of over ROM");

    std::string renderWhat, renderRom, renderOut;
    auto *render = app.add_subcommand("render", "write the font or character sprite picture as a PNG");
    render->add_option("WHAT", renderWhat, "font or sprite")->required();
    render->add_option("ROM", renderRom, "ROM image")->required();
    render->add_option("OUT", renderOut, "PNG file")->required();

    std::string textRom, textGroup, textEntry;
    auto *text = app.add_subcommand("text", "print decoded text: the groups, a group's entries, or one entry");
    text->add_option("ROM", textRom, "ROM image")->required();
    // GROUP and ENTRY are optional: both empty lists the groups, GROUP alone prints that group's
    // entries, and both print one entry.
    text->add_option("GROUP", textGroup, "group name or number");
    text->add_option("ENTRY", textEntry, "entry number");

    // Each patch command group needs one nested subcommand ("create" or "apply"), so a bare "ips"
    // is a parse error.
    auto *ipsCommand = app.add_subcommand("ips", "create or apply IPS patches");
    ipsCommand->require_subcommand(1);
    std::string ipsOriginal, ipsModified, ipsPatch, ipsRom, ipsApplyPatch, ipsOut;
    auto *ipsCreate = ipsCommand->add_subcommand("create", "write the patch from ORIGINAL to MODIFIED");
    ipsCreate->add_option("ORIGINAL", ipsOriginal)->required();
    ipsCreate->add_option("MODIFIED", ipsModified)->required();
    ipsCreate->add_option("PATCH", ipsPatch)->required();
    auto *ipsApply = ipsCommand->add_subcommand("apply", "apply PATCH to ROM and write OUT");
    ipsApply->add_option("ROM", ipsRom)->required();
    ipsApply->add_option("PATCH", ipsApplyPatch)->required();
    ipsApply->add_option("OUT", ipsOut)->required();

    auto *bpsCommand = app.add_subcommand("bps", "create or apply BPS patches");
    bpsCommand->require_subcommand(1);
    std::string bpsOriginal, bpsModified, bpsPatch, bpsRom, bpsApplyPatch, bpsOut;
    auto *bpsCreate = bpsCommand->add_subcommand("create", "write the patch from ORIGINAL to MODIFIED");
    bpsCreate->add_option("ORIGINAL", bpsOriginal)->required();
    bpsCreate->add_option("MODIFIED", bpsModified)->required();
    bpsCreate->add_option("PATCH", bpsPatch)->required();
    auto *bpsApply = bpsCommand->add_subcommand("apply", "apply PATCH to ROM and write OUT; refuses another ROM");
    bpsApply->add_option("ROM", bpsRom)->required();
    bpsApply->add_option("PATCH", bpsApplyPatch)->required();
    bpsApply->add_option("OUT", bpsOut)->required();

    // Like ips and bps, "tiles" is only a group and needs "export" or "import" after it.
    auto *tilesCommand = app.add_subcommand("tiles", "any run of 2-bit-per-pixel tiles as an indexed PNG, and back");
    tilesCommand->require_subcommand(1);
    // Two separate argument sets, so each subcommand fills its own. The import set leaves count
    // empty unless --count is given, and importTiles then uses the default its help text names.
    TilesArguments tilesExportArguments, tilesImportArguments;
    auto *tilesExport = tilesCommand->add_subcommand("export", "write COUNT tiles from OFFSET as a PNG");
    tilesExport->add_option("ROM", tilesExportArguments.romPath, "ROM image")->required();
    // Offsets and counts are kept as typed; the tiles commands parse the decimal or 0x-prefixed
    // text themselves.
    tilesExport->add_option("OFFSET", tilesExportArguments.offset, "file offset (decimal, or hexadecimal with 0x)")
        ->required();
    tilesExport->add_option("COUNT", tilesExportArguments.count, "number of tiles")->required();
    tilesExport->add_option("OUT", tilesExportArguments.pngPath, "PNG file")->required();
    tilesExport->add_option("--columns", tilesExportArguments.columns, "tiles per row (default 16)");
    tilesExport->add_option("--palette", tilesExportArguments.palette, "battle palette number (grey without)");
    auto *tilesImport = tilesCommand->add_subcommand("import", "write the tiles of a PNG at OFFSET and save ROM");
    tilesImport->add_option("ROM", tilesImportArguments.romPath, "ROM image")->required();
    tilesImport->add_option("OFFSET", tilesImportArguments.offset, "file offset (decimal, or hexadecimal with 0x)")
        ->required();
    tilesImport->add_option("IN", tilesImportArguments.pngPath, "PNG file")->required();
    tilesImport->add_option("--count", tilesImportArguments.count,
                            "tiles to write (default: the count the export recorded, else every cell)");
    tilesImport->add_option(
        "--palette", tilesImportArguments.palette,
        "battle palette an RGB picture was coloured with (default: the recorded colours, else grey)");
    tilesImport->add_option("-o", tilesImportArguments.outPath, "write the result here instead of over ROM");

    std::string historyRom;
    auto *history = app.add_subcommand("history", "list the restore points of ROM, oldest first");
    history->add_option("ROM", historyRom, "ROM image")->required();

    // The restore point number stays text here; revertRom parses it and counts from 1.
    std::string revertRomPath, revertNumber;
    bool revertForce = false;
    auto *revert = app.add_subcommand("revert", "put ROM back to its content just before save N");
    revert->add_option("ROM", revertRomPath, "ROM image")->required();
    revert->add_option("N", revertNumber, "restore point number, from 1")->required();
    // This --force belongs to revert alone and is passed to revertRom as an argument. It is
    // separate from forceOut, which goes to Options.force.
    revert->add_flag("--force", revertForce, "revert even when the ROM was changed outside Talvek");

    // One bool is shared by every --force flag of the commands that write an image. Only one
    // subcommand is parsed per run, so at most one of these flags can set it.
    bool forceOut = false;
    // The same flag name is added to each writing subcommand, because CLI11 flags belong to the
    // subcommand they are declared on.
    for (auto *writingImage : {sample, importCommand, ipsApply, bpsApply, tilesImport})
        writingImage->add_flag("--force", forceOut, "replace an OUT that exists and is not a ROM image");

    bool noHistory = false;
    // Like --force, one noHistory bool serves every saving command. Its inverse becomes
    // Options.recordHistory.
    for (auto *saving : {importCommand, revert, tilesImport})
        saving->add_flag("--no-history", noHistory, "record no restore point for this save");

    std::string diffBefore, diffAfter;
    bool diffJson = false;
    auto *diff = app.add_subcommand("diff", "what differs between two images, in the editors' terms "
                                            "(exit 0: identical, 1: different, 2: error)");
    diff->add_option("A", diffBefore, "first image")->required();
    diff->add_option("B", diffAfter, "second image")->required();
    // Only changes the output form; the exit code of diff is the same with or without --json.
    diff->add_flag("--json", diffJson, "print one JSON array");

    std::string findRom, findText;
    auto *find = app.add_subcommand("find", "every text entry and record name containing TEXT (case-insensitive)");
    find->add_option("ROM", findRom, "ROM image")->required();
    find->add_option("TEXT", findText, "text to find")->required();

    std::string xrefRom, xrefKind, xrefNumber;
    // The number is kept as text and parsed by printUses (decimal or 0x). The item range in the
    // help text is not enforced by the parser.
    auto *xref = app.add_subcommand("xref", "where an item id (1 to 191), an AI record or a monster is used");
    xref->add_option("ROM", xrefRom, "ROM image")->required();
    // IsMember rejects any other kind while parsing, so printUses only ever receives "item", "ai"
    // or "monster".
    xref->add_option("KIND", xrefKind, "item, ai or monster")
        ->required()
        ->check(CLI::IsMember({"item", "ai", "monster"}));
    xref->add_option("N", xrefNumber, "item id, AI record or monster number (decimal, or hexadecimal with 0x)")
        ->required();

    auto *mapCommand = app.add_subcommand("map", "the world map and the town and dungeon maps");
    mapCommand->require_subcommand(1);
    // The map subcommands share these variables. This works because only one nested map subcommand
    // is parsed in a run.
    std::string mapRom, mapWhich, mapOut;
    auto *mapList = mapCommand->add_subcommand("list", "one line per map, then the world's rows");
    mapList->add_option("ROM", mapRom, "ROM image")->required();
    auto *mapRender = mapCommand->add_subcommand("render", "the world or map N as the game draws it, as a PNG");
    mapRender->add_option("ROM", mapRom, "ROM image")->required();
    mapRender->add_option("MAP", mapWhich, "world, or a map number from 0 to 255")->required();
    mapRender->add_option("OUT", mapOut, "PNG file")->required();
    bool mapOverlays = false;
    mapRender->add_flag("--overlays", mapOverlays, "mark chests, doors, entrances, the start, NPCs and battle areas");

    std::string mapIn, mapImportOut;
    bool mapShared = false;
    auto *mapExport =
        mapCommand->add_subcommand("export", "the world or map N as a Tiled JSON map (.tmj) and its tileset");
    mapExport->add_option("ROM", mapRom, "ROM image")->required();
    mapExport->add_option("MAP", mapWhich, "world, or a map number from 0 to 255")->required();
    mapExport->add_option("OUT", mapOut, "Tiled map file (.tmj); the tileset picture is written beside it")->required();
    auto *mapImport = mapCommand->add_subcommand("import", "write a Tiled map's tile layer back and save the image");
    mapImport->add_option("ROM", mapRom, "ROM image")->required();
    mapImport->add_option("MAP", mapWhich, "world, or a map number from 0 to 255")->required();
    mapImport->add_option("IN", mapIn, "Tiled map file (.tmj)")->required();
    mapImport->add_option("-o", mapImportOut, "write the result here instead of over ROM");
    mapImport->add_flag("--shared", mapShared, "change a tilemap that other maps use as well");
    // These bind to the same forceOut and noHistory as the loops above, so map import's flags
    // reach Options the same way.
    mapImport->add_flag("--force", forceOut, "replace an OUT that exists and is not a ROM image");
    mapImport->add_flag("--no-history", noHistory, "record no restore point for this save");

    auto *scriptCommand = app.add_subcommand("script", "every text for translation, as a PO or CSV file");
    scriptCommand->require_subcommand(1);
    std::string scriptRom, scriptOut;
    auto *scriptExport =
        scriptCommand->add_subcommand("export", "write every text entry as gettext PO (.po) or CSV (.csv)");
    scriptExport->add_option("ROM", scriptRom, "ROM image")->required();
    scriptExport->add_option("OUT", scriptOut, "PO or CSV file, by its extension")->required();
    std::string scriptIn, scriptImportOut;
    // scriptForce means something different from the image-writing --force: it lets entries
    // through whose text changed in the image since export. It is passed to importScript directly.
    bool scriptForce = false;
    auto *scriptImport = scriptCommand->add_subcommand(
        "import", "write a PO or CSV file's translations, moving texts to fit, and save the image");
    scriptImport->add_option("ROM", scriptRom, "ROM image")->required();
    scriptImport->add_option("IN", scriptIn, "PO or CSV file, by its extension")->required();
    scriptImport->add_option("-o", scriptImportOut, "write the result here instead of over ROM");
    scriptImport->add_flag("--force", scriptForce, "import entries whose text changed in the image since export");
    scriptImport->add_flag("--no-history", noHistory, "record no restore point for this save");
    auto *scriptSpace = scriptCommand->add_subcommand("space", "each bank's text space: ranges, bytes used and free");
    scriptSpace->add_option("ROM", scriptRom, "ROM image")->required();

    std::string mergeBase, mergeOurs, mergeTheirs, mergeOut, mergePrefer;
    auto *merge = app.add_subcommand("merge", "three-way merge of two hacks of one ROM, field by field");
    merge->add_option("BASE", mergeBase, "the image both hacks started from")->required();
    merge->add_option("OURS", mergeOurs, "one hack")->required();
    merge->add_option("THEIRS", mergeTheirs, "the other hack")->required();
    // The merge output is required even though it is written only when no conflict remains.
    merge->add_option("-o", mergeOut, "the merged image (written when no conflict remains)")->required();
    // An empty mergePrefer leaves conflicts unsettled; mergeRoms interprets "ours" or "theirs".
    merge->add_option("--prefer", mergePrefer, "settle every conflict one way: ours or theirs");
    std::string patchRom;
    std::vector<std::string> patchFiles;
    auto *patchCommand = app.add_subcommand("patch", "IPS and BPS patches in the editors' terms");
    patchCommand->require_subcommand(1);
    auto *patchCheck =
        patchCommand->add_subcommand("check", "what each patch changes, and where two patches change the same place");
    patchCheck->add_option("ROM", patchRom, "the ROM the patches are for")->required();
    // Takes every remaining argument, one or more patch files.
    patchCheck->add_option("PATCH", patchFiles, "IPS or BPS patches")->required();
    std::string blameRom, blameKind, blameIndex, blamePath;
    auto *blame = app.add_subcommand("blame", "which restore point last changed a field");
    blame->add_option("ROM", blameRom, "ROM image")->required();
    blame->add_option("KIND", blameKind, "the kind as export names it: armor, weapons, gil, ...")->required();
    blame->add_option("INDEX", blameIndex, "the record number, or - for a kind that is one value")->required();
    // PATH is optional; blame receives an empty string when it is left out.
    blame->add_option("PATH", blamePath, "the field as diff names it: defense, skills.knife.level");
    std::string textconvRom;
    auto *textconv = app.add_subcommand("textconv", "the image as lines of text, for git diff");
    textconv->add_option("ROM", textconvRom, "ROM image")->required();

    auto *tablesCommand = app.add_subcommand("tables", "table definitions (data/tables/*.json, ROMFILE.tables.json)");
    tablesCommand->require_subcommand(1);
    std::vector<std::string> checkArguments;
    auto *tablesCheck = tablesCommand->add_subcommand(
        "check", "check the definitions in use, and DEF.json with them; with ROM, that they read from it");
    // Zero to two files in any order; they are sorted into DEF.json and ROM after parsing.
    tablesCheck->add_option("FILES", checkArguments, "[DEF.json] [ROM]")->expected(0, 2);

    try {
        // The pointers borrow from the strings in arguments, so arguments must live until
        // app.parse returns, which holding both in this block ensures.
        const auto arguments = talvek::platform::utf8Arguments(argc, argv);
        std::vector<const char *> pointers;
        for (const auto &argument : arguments)
            pointers.push_back(argument.c_str());
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::ParseError &error) {
        // --help and --version also arrive here as parse exceptions; app.exit prints the matching
        // text and returns the matching code, 0 for those and non-zero for real errors.
        return app.exit(error);
    }
    // Without --data, dataDirectory stays empty.
    if (!dataDirectory.empty())
        options.dataDirectory = talvek::pathFromUtf8(dataDirectory);
    options.recordHistory = !noHistory;
    options.force = forceOut;

    // The commands that show or write records use the table definitions too (the first ROM's own file).
    const std::pair<CLI::App *, std::string *> recordCommands[] = {{exportCommand, &exportPath},
                                                                   {importCommand, &importRom},
                                                                   {diff, &diffBefore},
                                                                   {revert, &revertRomPath},
                                                                   {find, &findRom},
                                                                   {xref, &xrefRom},
                                                                   {tilesImport, &tilesImportArguments.romPath},
                                                                   {mapImport, &mapRom},
                                                                   {merge, &mergeBase},
                                                                   {textconv, &textconvRom},
                                                                   {patchCheck, &patchRom},
                                                                   {blame, &blameRom}};
    // A CLI11 subcommand tests true only when it was parsed, so only the chosen command's ROM gets
    // its definitions loaded, and this happens before that command runs. For diff and merge this
    // is the first image given (A and BASE).
    for (const auto &[command, romPath] : recordCommands)
        if (*command)
            useDefinitions(options, *romPath);

    // Handled before the general dispatch because a CommandError here must exit 2, not 1.
    if (*merge) {
        // merge answers like git's merge drivers: 0 merged, 1 conflicts left, 2 when it cannot merge.
        try {
            // mergeRoms's return value is used directly as the exit code.
            return mergeRoms(options, mergeBase, mergeOurs, mergeTheirs, mergeOut, mergePrefer, std::cout);
        } catch (const CommandError &error) {
            std::cerr << "talvek-cli: " << error.what() << '\n';
            return 2;
        }
    }
    if (*patchCheck) {
        // Like diff: 0 no collision, 1 collisions, 2 when a patch does not apply.
        try {
            // checkPatchFiles likewise returns the exit code directly; only a thrown CommandError
            // is turned into 2.
            return checkPatchFiles(options, patchRom, patchFiles, std::cout);
        } catch (const CommandError &error) {
            std::cerr << "talvek-cli: " << error.what() << '\n';
            return 2;
        }
    }
    if (*diff) {
        // diff answers with its exit code: 0 identical, 1 different, 2 when it cannot compare.
        try {
            // A true result from printDiff means the images differ and gives exit 1; identical
            // images give 0.
            return printDiff(options, diffBefore, diffAfter, diffJson, std::cout) ? 1 : 0;
        } catch (const CommandError &error) {
            std::cerr << "talvek-cli: " << error.what() << '\n';
            return 2;
        }
    }
    if (*tablesCheck) {
        std::string definition, rom;
        for (const std::string &argument : checkArguments)
            (argument.ends_with(".json") && definition.empty() ? definition : rom) = argument;
        try {
            return checkDefinitions(options, definition, rom, std::cout) ? 0 : 1;
        } catch (const CommandError &error) {
            std::cerr << "talvek-cli: " << error.what() << '\n';
            // Here an error exits 1, the same as a check that found an error, unlike diff's 2.
            return 1;
        }
    }
    // Every leaf subcommand not handled above has one branch in this chain. The void commands
    // signal failure only by throwing CommandError; script import returns its own exit code.
    try {
        if (*sample)
            writeSample(options, samplePath, sampleKind);
        else if (*info)
            printInfo(infoPath, std::cout);
        else if (*text)
            printText(options, textRom, textGroup, textEntry, std::cout);
        else if (*ipsCreate)
            createIpsPatch(ipsOriginal, ipsModified, ipsPatch);
        else if (*ipsApply)
            applyIpsPatch(options, ipsRom, ipsApplyPatch, ipsOut);
        else if (*bpsCreate)
            createBpsPatch(bpsOriginal, bpsModified, bpsPatch);
        else if (*bpsApply)
            applyBpsPatch(options, bpsRom, bpsApplyPatch, bpsOut);
        else if (*tilesExport)
            exportTiles(options, tilesExportArguments);
        else if (*tilesImport)
            importTiles(options, tilesImportArguments);
        else if (*render)
            renderPicture(options, renderWhat, renderRom, renderOut);
        else if (*exportCommand)
            exportRecords(options, exportPath, exportOut, std::cout);
        else if (*history)
            printHistory(historyRom, std::cout);
        else if (*revert)
            revertRom(options, revertRomPath, revertNumber, revertForce);
        else if (*find)
            printMatches(options, findRom, findText, std::cout);
        else if (*xref)
            printUses(options, xrefRom, xrefKind, xrefNumber, std::cout);
        else if (*importCommand)
            importRecords(options, importRom, importJson, importOut);
        else if (*mapList)
            printMapList(mapRom, std::cout);
        else if (*mapRender)
            renderMap(options, mapRom, mapWhich, mapOut, mapOverlays);
        else if (*mapExport)
            exportTiledMap(options, mapRom, mapWhich, mapOut);
        else if (*mapImport)
            importTiledMap(options, mapRom, mapWhich, mapIn, mapImportOut, mapShared);
        else if (*scriptExport)
            exportScript(options, scriptRom, scriptOut, std::cout);
        else if (*scriptImport)
            return importScript(options, scriptRom, scriptIn, scriptImportOut, scriptForce, std::cout, std::cerr);
        else if (*scriptSpace)
            printTextSpaces(scriptRom, std::cout);
        else if (*textconv)
            printImageText(options, textconvRom, std::cout);
        else if (*blame)
            blameFieldOfRom(options, blameRom, blameKind, blameIndex, blamePath, std::cout);
    } catch (const CommandError &error) {
        // Same one-line format as the earlier handlers, so scripts can parse every command's
        // errors alike.
        std::cerr << "talvek-cli: " << error.what() << '\n';
        return 1;
    }
    // Reached when a void command returned without throwing.
    return 0;
}
