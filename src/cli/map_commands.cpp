/*
 * Lists the maps, renders the world or one town map as a PNG, and moves a map's tile layer out to
 * Tiled's JSON format and back. Each command first opens the image through openMapImage, which
 * refuses images without the maps. It then turns the "world" or number argument into a MapChoice,
 * where nullopt means the world and a value means a town map. Export writes the tileset PNG beside
 * the JSON. Import holds a LockedEdit across the whole edit and keeps the bytes as first read for
 * saveWithRestorePoint when it writes back in place.
 */
#include "cli/map_commands.h"

#include <cstdio>
#include <filesystem>

#include "core/graphics/png_codec.h"
#include "core/maps/map_layout.h"
#include "core/maps/map_picture.h"
#include "core/maps/marker_picture.h"
#include "core/maps/tiled_map.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/platform/utf8_path.h"
#include "core/text/number_parsing.h"

namespace talvek::cli {
namespace {

// Maps are read only where the game's layout is known: a standard or combo image.
RomImage openMapImage(const std::string &romPath)
{
    RomImage image = openRom(romPath);
    // Holding the game layout is not enough: the Gba and Unknown size classes are refused as well,
    // so only the remaining size classes reach the map decoders.
    if (!image.holdsGameLayout() || image.sizeClass() == SizeClass::Gba || image.sizeClass() == SizeClass::Unknown)
        throw CommandError(romPath + ": the image does not hold the Final Fantasy II maps");
    return image;
}

// Formats only the low byte as 0x and two uppercase hex digits, so 300 masks to 44 and prints as
// 0x2C; the eight-byte buffer holds the five characters this needs.
std::string hex2(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// "world" or a map number from 0 to 255.
maps::MapChoice mapChoice(const std::string &which)
{
    if (which == "world")
        return std::nullopt;
    const auto id = parseLeadingDecimal(which);
    // The digit-only test rejects "12a", "-1" and "+5" whatever the leading-decimal parse made of
    // them, and the range test then rejects "256".
    if (which.empty() || which.find_first_not_of("0123456789") != std::string::npos || id < 0 || id > 255)
        throw CommandError("map must be world or a number from 0 to 255: " + which);
    return static_cast<int>(id);
}

} // namespace

void exportTiledMap(const Options &options, const std::string &romPath, const std::string &which,
                    const std::string &outPath)
{
    const RomImage image = openMapImage(romPath);
    const maps::MapChoice map = mapChoice(which);
    const std::filesystem::path out = pathFromUtf8(outPath);
    // The tileset name comes from the output path, so "maps/town.tmj" gives
    // "maps/town.tileset.png".
    std::filesystem::path tileset = out;
    tileset.replace_extension(".tileset.png");
    // Only the tileset's file name is handed to the exporter, so the JSON names a file in its own
    // folder.
    const maps::TiledExport exported = maps::exportTiled(image, map, loadPalette(options), utf8Of(tileset.filename()));
    writeBytes(utf8Of(tileset), encodeRgbPng(exported.tileset.width, exported.tileset.height, exported.tileset.rgb, 6));
    // The JSON text is written byte for byte as the exporter produced it.
    writeBytes(outPath, std::span(reinterpret_cast<const std::uint8_t *>(exported.json.data()), exported.json.size()));
}

void importTiledMap(const Options &options, const std::string &romPath, const std::string &which,
                    const std::string &inPath, const std::string &outPath, bool shared)
{
    // The edit guard is taken before the image is read, so the read and the save below belong to
    // one edit; edit.target is where the save goes.
    const LockedEdit edit(options, romPath, outPath);
    RomImage image = openMapImage(romPath);
    const maps::MapChoice map = mapChoice(which);
    // A copy taken before importTiled changes the image; it is passed to the save only when
    // writing back in place.
    const std::vector<std::uint8_t> read = image.bytes();
    const std::vector<std::uint8_t> text = readWhole(inPath);
    try {
        const maps::TiledLayer layer = maps::readTiledLayer(std::string(text.begin(), text.end()));
        // Returning early needs both an empty change list and no -o; with -o, OUT is written even
        // when nothing changed.
        if (maps::importTiled(image, map, layer, shared).empty() && outPath.empty())
            return; // nothing changed: nothing written
    } catch (const maps::TiledError &error) {
        // Parse and import errors are both caught here and reported with the input file's path in
        // front.
        throw CommandError(inPath + ": " + error.what());
    }
    saveWithRestorePoint(options, edit.target, image.bytes(), outPath.empty() ? &read : nullptr);
}

void printMapList(const std::string &romPath, std::ostream &out)
{
    const RomImage image = openMapImage(romPath);
    // One line for each id from 0 up to kMapCount - 1, then one line for the world.
    for (int id = 0; id < maps::kMapCount; ++id) {
        const maps::TownMap map = maps::decodeTownMap(image, id);
        // The npcs column prints properties[0] of the decoded map.
        out << id << " tilemap " << int{map.tilemapId} << " tileset " << hex2(map.tileset) << " npcs "
            << hex2(map.properties[0]) << " song " << hex2(map.song()) << " triggers " << map.placeholders.size()
            << '\n';
    }
    const maps::WorldMap world = maps::decodeWorld(image);
    // The capacity printed is the span kWorldRowsEnd - kWorldRows, beside the bytes the world
    // takes now.
    out << "world rows " << world.completeRows() << " bytes " << world.storedBytes() << " of "
        << maps::kWorldRowsEnd - maps::kWorldRows << '\n';
}

void renderMap(const Options &options, const std::string &romPath, const std::string &which, const std::string &outPath,
               bool overlays)
{
    const RomImage image = openMapImage(romPath);
    const NesPalette &palette = loadPalette(options);
    maps::RgbPicture picture;
    std::vector<maps::MapMarker> markers;
    // An empty MapChoice means the world; the town branch below parses the argument a second time
    // to get its number.
    if (!mapChoice(which)) {
        const maps::WorldMap world = maps::decodeWorld(image);
        picture = maps::renderWorld(image, world, palette);
        if (overlays)
            markers = maps::worldMarkers(image, world);
    } else {
        const maps::TownMap map = maps::decodeTownMap(image, *mapChoice(which));
        picture = maps::renderTownMap(image, map, palette);
        if (overlays)
            markers = maps::townMarkers(image, map, namesTableFor(options, image));
    }
    // Markers are drawn only after the whole picture is rendered, so they sit on top; town markers
    // carry names from the names table, while drawing uses the plain table.
    if (overlays)
        maps::drawMarkers(picture, markers, image, plainTableFor(options, image));
    // Rendered maps use compression level 3, where the tileset export uses 6.
    writeBytes(outPath, encodeRgbPng(picture.width, picture.height, picture.rgb, 3));
}

} // namespace talvek::cli
