// The map decoders and the renderer on hostile bytes: byte 0 picks a run of map data (mapDataRegions), byte 1
// a map id; the rest is laid over that run of an image of fixed noise. Decoding must stay inside the image,
// and the renderer must draw every map whatever its bytes say. Then one row or tilemap is written back: the
// writer must touch nothing outside its block and its pointers, and what it wrote must read back.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/maps/map_layout.h"
#include "core/maps/map_markers.h"
#include "core/maps/map_picture.h"
#include "core/maps/map_regions.h"
#include "core/maps/run_length.h"
#include "core/maps/run_length_block.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"

using namespace talvek;

namespace {

RomImage &freshImage()
{
    static const std::vector<std::uint8_t> noise = [] {
        std::vector<std::uint8_t> bytes(0x40010);
        std::uint32_t state = 99;
        for (auto &byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(state >> 16);
        }
        return bytes;
    }();
    static RomImage image(noise, "fuzz.nes");
    std::memcpy(image.bytes().data(), noise.data(), noise.size());
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    RomImage &image = freshImage();
    const auto &regions = maps::mapDataRegions();
    const maps::MapDataRegion &region = regions[data[0] % regions.size()];
    const int id = data[1];
    for (std::size_t k = 2; k < size && static_cast<std::int64_t>(k - 2) < region.size; ++k)
        image.bytes()[static_cast<std::size_t>(region.start) + k - 2] = data[k];

    (void)maps::decodeRow(std::span(data + 2, size - 2));
    const maps::TownMap map = maps::decodeTownMap(image, id);
    const NesPalette palette;
    (void)maps::renderTownMap(image, map, palette);
    (void)maps::townMarkers(image, map, TextTable());
    (void)maps::describeTownMap(image, map);
    // The world's own data, and bank 00's tables it shares; its 65,536 tiles are scanned for entrances once in
    // eight inputs, to keep the target quick.
    if (region.start <= maps::kWorldPatterns && (id & 7) == 0) {
        const maps::WorldMap world = maps::decodeWorld(image);
        (void)maps::worldMarkers(image, world);
        (void)maps::worldTilePicture(image, data[1], palette);
    }

    const maps::RunLengthBlock block = id % 3 == 0 ? maps::worldBlock() : maps::tilemapBlock(id % 3 - 1);
    const int entry = (id / 3) % block.pointerCount;
    std::vector<std::uint8_t> ids(256);
    for (std::size_t k = 0; k < ids.size(); ++k)
        ids[k] = size > 2 ? static_cast<std::uint8_t>(data[2 + k % (size - 2)] & 0x7F) : 0;
    const std::vector<std::uint8_t> before = image.bytes();
    const auto refusal = maps::writeBlock(image, block, {{entry, ids}});
    const auto same = [&](std::int64_t from, std::int64_t to) {
        return std::memcmp(before.data() + from, image.bytes().data() + from, static_cast<std::size_t>(to - from)) == 0;
    };
    const std::int64_t pointersEnd = block.pointers + 2 * block.tableSize;
    if (refusal ? !same(0, static_cast<std::int64_t>(before.size()))
                : !same(0, block.pointers) || !same(pointersEnd, block.dataStart)
                      || !same(block.dataEnd, static_cast<std::int64_t>(before.size())))
        std::abort();
    if (!refusal && maps::readString(image, block, entry).ids != ids)
        std::abort();
    return 0;
}
