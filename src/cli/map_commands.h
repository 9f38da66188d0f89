#pragma once

#include <ostream>
#include <string>

#include "cli/cli_commands.h"

namespace talvek::cli {

// One line per map id, then the world's rows: "N tilemap T tileset 0xSS npcs 0xSS song 0xSS triggers K",
// "world rows R bytes B of C".
void printMapList(const std::string &romPath, std::ostream &out);
// The world (4,096 x 4,096) or map N (512 x 512) as the game draws it, as an RGB PNG; with overlays, the
// markers of chests, doors, entrances, the start point, NPCs and battle areas with their labels.
void renderMap(const Options &options, const std::string &romPath, const std::string &which, const std::string &outPath,
               bool overlays);

// map export ROM world|N OUT.tmj: the map as a Tiled JSON map, its tileset picture beside it (OUT.tileset.png).
void exportTiledMap(const Options &options, const std::string &romPath, const std::string &which,
                    const std::string &outPath);
// map import ROM world|N IN.tmj [-o OUT] [--shared]: the tile layer written back and the image saved whole.
void importTiledMap(const Options &options, const std::string &romPath, const std::string &which,
                    const std::string &inPath, const std::string &outPath, bool shared);

} // namespace talvek::cli
