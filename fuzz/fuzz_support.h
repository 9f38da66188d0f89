#pragma once

// What the image fuzz targets share: a text table, images of fixed noise, and laying input over regions.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/image/image_map.h"
#include "core/image/record_catalog.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek::fuzz {

inline const TextTable &fuzzTable()
{
    static const TextTable table = [] {
        TextTable t;
        for (int b = 0x8A; b < 0xA4; ++b)
            t.set(static_cast<std::uint8_t>(b), std::string(1, static_cast<char>('A' + b - 0x8A)));
        t.set(0x16, "[F]");
        t.set(0x01, "\\n");
        return t;
    }();
    return table;
}

// A standard, a combo and an odd-sized image of fixed noise, one byte in eight a zero (a text terminator,
// so that texts in the noise stay short). Each input starts from its noise copied into the same buffer:
// no large allocation per input.
inline RomImage &freshImage(std::size_t sizeClass)
{
    static const std::array<std::vector<std::uint8_t>, 3> noise = [] {
        std::array<std::vector<std::uint8_t>, 3> all;
        const std::size_t sizes[] = {0x40010, 0x80010, 0x40011};
        for (std::size_t k = 0; k < all.size(); ++k) {
            all[k].resize(sizes[k]);
            std::uint32_t state = 12345;
            for (auto &byte : all[k]) {
                state = state * 1103515245u + 12345u;
                byte = static_cast<std::uint8_t>(state >> 16);
                if (byte % 8 == 0)
                    byte = 0;
            }
        }
        return all;
    }();
    static std::array<RomImage, 3> images{RomImage(noise[0], "fuzz.nes"), RomImage(noise[1], "fuzz.nes"),
                                          RomImage(noise[2], "fuzz.nes")};
    // memcpy, not a loop: the coverage instrumentation would trace every byte of a loop
    std::memcpy(images[sizeClass].bytes().data(), noise[sizeClass].data(), noise[sizeClass].size());
    return images[sizeClass];
}

// Lays data over the regions, in order: repeated to fill tables, once over texts (past it, the noise
// ends texts soon).
inline void layOver(RomImage &image, const std::vector<MapRegion> &regions, const std::uint8_t *data, std::size_t size,
                    bool repeat = true)
{
    if (size == 0)
        return;
    std::size_t next = 0;
    for (const MapRegion &region : regions)
        for (auto i = region.start; i < region.end && (repeat || next < size); ++i)
            image.bytes()[static_cast<std::size_t>(i)] = data[next++ % size];
}

inline const RecordCatalog &catalog()
{
    static const RecordCatalog kinds(nullptr);
    return kinds;
}

} // namespace talvek::fuzz
