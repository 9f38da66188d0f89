/*
 * Moves a map's grid between the image and Tiled's JSON map format. exportTiled writes a document
 * with one tile layer and one tileset, where gid = id + 1 and 0 marks a missing cell.
 * readTiledLayer parses an edited document and takes the gids of its single tile layer, given as
 * an array, as CSV, or as base64 with optional zlib or gzip compression. importTiled checks that
 * layer against the grid, finds the rows that differ, and validates their gids. It then refuses if
 * other maps use the grid and sharing was not allowed, and otherwise writes through the grid's
 * replace and save.
 */
#include "core/maps/tiled_map.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "core/maps/grid_edit.h"
#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/maps/run_length_block.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/text/number_format.h"

namespace talvek::maps {
namespace {

using Json = nlohmann::ordered_json;

// The top four bits of a gid. A changed cell with any of them set is refused.
constexpr std::uint32_t kFlipBits = 0xF0000000; // Tiled's flip and rotation flags in a gid
// Gids 1 to 128 stand for ids 0 to 127.
constexpr int kTileIds = 128;
// Output stops growing at 4 MiB, 16 times a full 256 x 256 layer.
constexpr std::size_t kMaxInflated = 4 * 1024 * 1024; // a 256 x 256 layer is 256 KiB of gids

// The grid a choice is made of: the world's rows, or the one tilemap of map N (16 x 16).
GridEdit gridOf(const RomImage &image, MapChoice map)
{
    // An empty choice is the world; otherwise it is the number of the map whose tilemap is used.
    return map ? GridEdit::tilemapOf(image, *map) : GridEdit::world(image);
}

int tilePixels(const GridEdit &grid)
{
    // World tiles are 16 pixels and town blocks 32. Export writes these sizes and import requires
    // them.
    return grid.isWorld() ? 16 : 32;
}

// Each character adds 6 bits, and a byte is emitted whenever 8 or more are pending. Values 19 then
// 16 give 19<<6|16 = 1232 with 12 bits, so 1232>>4 = 77 is emitted and 4 bits remain. Padding and
// whitespace are skipped, leftover bits are dropped, and only the low bits of the accumulator are
// ever read.
std::vector<std::uint8_t> base64(const std::string &text)
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=' || c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        else
            throw TiledError("the layer data is not base64");
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        if ((count += 6) >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// zlib or gzip data (inflate tells them apart by their headers).
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t> &data)
{
    z_stream stream{};
    // A window of 15 plus 32 lets zlib detect a zlib or gzip header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        throw TiledError("the layer data cannot be decompressed");
    std::vector<std::uint8_t> out(64 * 1024);
    stream.next_in = const_cast<Bytef *>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        // The buffer doubles when full. At the cap the loop stops with the stream unfinished, and
        // the status check below throws. Input that ends early also leaves the loop without
        // Z_STREAM_END.
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxInflated)
                break;
            out.resize(out.size() * 2);
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw TiledError("the layer data is not valid zlib or gzip data");
    return out;
}

std::vector<std::uint32_t> gidsOf(const Json &layer)
{
    const Json &data = layer.at("data");
    std::vector<std::uint32_t> gids;
    if (data.is_array()) {
        for (const Json &gid : data) {
            // An array entry must be an unsigned integer that fits in 32 bits.
            if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > 0xFFFFFFFFu)
                throw TiledError("the layer data holds something that is not a gid");
            gids.push_back(gid.get<std::uint32_t>());
        }
        return gids;
    }
    if (!data.is_string())
        throw TiledError("the layer data is neither an array nor a string");
    // Without an "encoding" key, string data is read as CSV.
    const std::string encoding = layer.value("encoding", std::string("csv"));
    const std::string text = data.get<std::string>();
    if (encoding == "csv") {
        std::uint64_t value = 0;
        bool digits = false;
        // The added comma flushes the last number. Empty fields are skipped rather than read as 0,
        // so "1, 2,\n3" gives 1, 2, 3.
        for (const char c : text + ",") {
            if (c >= '0' && c <= '9') {
                value = value * 10 + static_cast<std::uint64_t>(c - '0');
                digits = true;
                if (value > 0xFFFFFFFFu)
                    throw TiledError("a gid of the CSV data is too large");
            } else if (c == ',') {
                if (digits)
                    gids.push_back(static_cast<std::uint32_t>(value));
                value = 0;
                digits = false;
            } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                throw TiledError("the CSV layer data holds something that is not a gid");
            }
        }
        return gids;
    }
    if (encoding != "base64")
        throw TiledError("the layer data's encoding \"" + encoding + "\" is not csv or base64");
    const std::string compression = layer.value("compression", std::string());
    std::vector<std::uint8_t> bytes = base64(text);
    if (compression == "zlib" || compression == "gzip")
        bytes = inflated(bytes);
    else if (!compression.empty())
        throw TiledError("the layer data's compression \"" + compression + "\" is not zlib or gzip");
    if (bytes.size() % 4)
        throw TiledError("the base64 layer data is not a whole number of gids");
    // Four bytes a gid, low byte first: 05 00 00 80 gives 0x80000005.
    for (std::size_t k = 0; k < bytes.size(); k += 4)
        gids.push_back(static_cast<std::uint32_t>(bytes[k] | bytes[k + 1] << 8 | bytes[k + 2] << 16)
                       | static_cast<std::uint32_t>(bytes[k + 3]) << 24);
    return gids;
}

} // namespace

// The tileset image is returned in out.tileset and only named in the JSON through tilesetFile; the
// caller stores it under that name.
TiledExport exportTiled(const RomImage &image, MapChoice map, const NesPalette &palette, const std::string &tilesetFile)
{
    const GridEdit grid = gridOf(image, map);
    TiledExport out;
    out.tileset = map ? blockTileset(image, decodeTownMap(image, *map), palette) : worldTileset(image, palette);
    Json gids = Json::array();
    for (const std::uint8_t id : grid.cells())
        gids.push_back(id == kMissing ? 0 : (id & 0x7F) + 1);
    const std::string name = map ? "map " + std::to_string(*map) : "world";
    Json layer{
        {"type", "tilelayer"},   {"id", 1},      {"name", name},    {"x", 0},      {"y", 0}, {"width", grid.side()},
        {"height", grid.side()}, {"opacity", 1}, {"visible", true}, {"data", gids}};
    // 128 tiles in 16 columns, with gids starting at 1.
    Json tileset{{"firstgid", 1},
                 {"name", map ? "blocks of map " + std::to_string(*map) : "world tiles"},
                 {"tilewidth", tilePixels(grid)},
                 {"tileheight", tilePixels(grid)},
                 {"tilecount", kTileIds},
                 {"columns", 16},
                 {"image", tilesetFile},
                 {"imagewidth", out.tileset.width},
                 {"imageheight", out.tileset.height},
                 {"margin", 0},
                 {"spacing", 0}};
    Json document{{"type", "map"},
                  {"version", "1.8"},
                  {"orientation", "orthogonal"},
                  {"renderorder", "right-down"},
                  {"width", grid.side()},
                  {"height", grid.side()},
                  {"tilewidth", tilePixels(grid)},
                  {"tileheight", tilePixels(grid)},
                  {"infinite", false},
                  {"nextlayerid", 2},
                  {"nextobjectid", 1},
                  {"layers", Json::array({layer})},
                  {"tilesets", Json::array({tileset})}};
    // Indented one space per level, ending with a newline.
    out.json = document.dump(1) + "\n";
    return out;
}

TiledLayer readTiledLayer(const std::string &text)
{
    // Parsed with exceptions off, so a syntax error yields a discarded value instead of a throw.
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        throw TiledError("not a Tiled JSON map");
    // Json errors from at() and get() inside this block become one TiledError.
    try {
        if (document.value("infinite", false))
            throw TiledError("an infinite map is not read: save it with a fixed size");
        TiledLayer layer;
        layer.tileWidth = document.at("tilewidth").get<int>();
        layer.tileHeight = document.at("tileheight").get<int>();
        const Json *tiles = nullptr;
        // Only layers of type "tilelayer" count; exactly one is required and the others are
        // ignored.
        for (const Json &candidate : document.at("layers"))
            if (candidate.value("type", std::string()) == "tilelayer") {
                if (tiles)
                    throw TiledError("the map has more than one tile layer");
                tiles = &candidate;
            }
        if (!tiles)
            throw TiledError("the map has no tile layer");
        layer.width = tiles->at("width").get<int>();
        layer.height = tiles->at("height").get<int>();
        layer.gids = gidsOf(*tiles);
        return layer;
    } catch (const nlohmann::json::exception &) {
        throw TiledError("the map lacks a size or a layer's data, or gives them in the wrong form");
    }
}

// Returns an empty string when no row changed; otherwise a short text naming what was written.
std::string importTiled(RomImage &image, MapChoice map, const TiledLayer &layer, bool shared)
{
    GridEdit grid = gridOf(image, map);
    const int side = grid.side();
    const int pixels = tilePixels(grid);
    // Sizes must match exactly: the world side with 16-pixel tiles, or the tilemap's 16 x 16 with
    // 32-pixel tiles.
    if (layer.width != side || layer.height != side || layer.tileWidth != pixels || layer.tileHeight != pixels)
        throw TiledError("the layer is " + std::to_string(layer.width) + " x " + std::to_string(layer.height)
                         + " tiles of " + std::to_string(layer.tileWidth) + " x " + std::to_string(layer.tileHeight)
                         + "; this map is " + std::to_string(side) + " x " + std::to_string(side) + " tiles of "
                         + std::to_string(pixels) + " x " + std::to_string(pixels));
    const std::vector<std::uint8_t> &stored = grid.stored();
    if (layer.gids.size() != stored.size())
        throw TiledError("the layer holds " + std::to_string(layer.gids.size()) + " cells; "
                         + std::to_string(stored.size()) + " expected");

    // Row by row (the tilemap is one row of 256): a row whose cells equal what is stored is unchanged, even
    // where the stored data gives nothing; any other row must be whole.
    const int rowLength = map ? kRowLength : kWorldSide;
    // Starts from the stored cells, so unchanged rows keep them, missing cells included.
    std::vector<std::uint8_t> cells = stored;
    int changedRows = 0;
    for (int row = 0; row * rowLength < static_cast<int>(stored.size()); ++row) {
        const auto first = static_cast<std::size_t>(row * rowLength);
        bool same = true;
        for (std::size_t at = first; at < first + rowLength; ++at)
            same &= layer.gids[at] == (stored[at] == kMissing ? 0u : stored[at] + 1u);
        if (same)
            continue;
        ++changedRows;
        for (std::size_t at = first; at < first + rowLength; ++at) {
            const std::uint32_t gid = layer.gids[at];
            // Position as "x,y" in the grid; for the tilemap, 256 cells over a side of 16.
            const std::string place = std::to_string(at % side) + "," + std::to_string(at / side);
            if (gid & kFlipBits)
                throw TiledError("the tile at " + place + " is flipped or rotated");
            if (gid == 0)
                throw TiledError("the cell at " + place + " is empty");
            if (gid > kTileIds)
                throw TiledError("the tile at " + place + " is gid " + std::to_string(gid) + "; 1 to 128 expected");
            // Gid 1 to 128 becomes id 0 to 127.
            cells[at] = static_cast<std::uint8_t>(gid - 1);
        }
    }
    if (changedRows == 0)
        return {};

    // When more than one map uses the grid and shared is false, the import is refused. The message
    // names every user from the second entry on.
    if (const std::vector<int> users = grid.mapsSharing(image); users.size() > 1 && !shared) {
        std::string names;
        for (std::size_t k = 1; k < users.size(); ++k)
            names += (k > 1 ? ", " : "") + std::to_string(users[k]);
        throw TiledError("tilemap " + hexByte(grid.tilemap()) + " is also used by map"
                         + (users.size() == 2 ? " " : "s ") + names + ": give --shared to change it for all of them");
    }
    // The editor's Save: the same writer, and trigger bytes that follow their placeholders.
    (void)grid.replace(cells);
    if (const auto refusal = grid.save(image))
        throw TiledError(*refusal);
    // A tilemap import names its tilemap; a world import counts rows, so 3 changed rows give "3
    // rows".
    return map ? "tilemap " + hexByte(grid.tilemap())
               : std::to_string(changedRows) + (changedRows == 1 ? " row" : " rows");
}

} // namespace talvek::maps
