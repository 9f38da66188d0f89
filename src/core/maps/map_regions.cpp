/*
 * Lists the spans of game offsets that the map data occupies, each as a name, a start and a byte
 * length, all derived from the layout constants. The list is built on the first call and kept in a
 * function-local static, so every call returns the same vector.
 */
#include "core/maps/map_regions.h"

#include "core/maps/map_layout.h"

namespace talvek::maps {

const std::vector<MapDataRegion> &mapDataRegions()
{
    // Several spans cover neighbouring tables in one span: the three 0x100 town quarter tables,
    // and the entrance x, y and map tables 0x40 apart. Each tilemap span starts right after its
    // pointers, e.g. bank 04 at 0x10010 + 192 = 0x100D0, running 0x13B33 - 0x100D0 = 0x3A63 bytes.
    static const std::vector<MapDataRegion> regions{
        {"world tile properties", kWorldTileProperties, 2 * kWorldTileCount},
        {"world tile quarters", kWorldQuarters, 4 * kWorldTileCount},
        {"world tile attributes", kWorldAttributes, kWorldTileCount},
        {"world palettes", kWorldPalettes, 32},
        {"fill attributes", kFillAttributes, 8},
        {"town tile quarters", kTileQuarters[0], 3 * 0x100},
        {"town block quarters", kBlockQuarters[0], 3 * 0x100},
        {"town tile attributes", kTileAttributes[0], 3 * 0x40},
        {"town tile properties", kTownTileProperties, 2 * 128},
        {"town sub-palettes", kSubPalettes[0], 3 * 0x80},
        {"map properties", kMapProperties, kMapPropertySize * kMapCount},
        {"map start x and fill", kStartX, kMapCount},
        {"map start y", kStartY, kMapCount},
        {"map tilemap ids", kTilemapIds, kMapCount},
        {"map tilesets", kTilesets, kMapCount},
        {"world entrances", kEntranceX, 3 * kEntranceCount},
        {"world exits", kExitX, kExitCount + kExitCount},
        {"NPC sets", kNpcSets, 3 * kNpcsPerSet * 0x40},
        {"single NPCs", kSingleNpcs, 3 * 0x40},
        {"world row pointers", kWorldRowPointers, 2 * kWorldSide},
        {"world rows", kWorldRows, kWorldRowsEnd - kWorldRows},
        {"world patterns", kWorldPatterns, 16 * 256},
        {"bank 04 tilemap pointers", kTilemapBanks[0].pointers, 2 * kTilemapBanks[0].pointerCount},
        {"bank 04 tilemaps", kTilemapBanks[0].pointers + 2 * kTilemapBanks[0].pointerCount,
         kTilemapBanks[0].dataEnd - kTilemapBanks[0].pointers - 2 * kTilemapBanks[0].pointerCount},
        {"bank 05 tilemap pointers", kTilemapBanks[1].pointers, 2 * kTilemapBanks[1].pointerCount},
        {"bank 05 tilemaps", kTilemapBanks[1].pointers + 2 * kTilemapBanks[1].pointerCount,
         kTilemapBanks[1].dataEnd - kTilemapBanks[1].pointers - 2 * kTilemapBanks[1].pointerCount},
    };
    return regions;
}

} // namespace talvek::maps
