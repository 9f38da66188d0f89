// Importing an arbitrary file as a PNG of tiles: it is refused or yields a run inside the image, and a
// picture that imports is the same picture when exported again.
#include <cstdint>
#include <vector>

#include "core/graphics/tile_run.h"
#include "core/rom/rom_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace talvek;
    static const RomImage image(std::vector<std::uint8_t>(4096, 0x5A), "");
    TileImportRequest request;
    request.offset = size > 0 ? data[0] * 16 : 0;
    try {
        const TileImport import = importTilesPng(image, std::span(data, size), request);
        if (import.run.offset + 16 * static_cast<std::int64_t>(import.run.count) > image.size()
            || import.bytes.size() != static_cast<std::size_t>(16 * import.run.count))
            __builtin_trap();
        RomImage copy = image;
        applyTileImport(copy, import);
        const auto again = importTilesPng(copy, exportTilesPng(copy, import.run, greyTileColors()), request);
        if (again.changedTiles != 0)
            __builtin_trap();
    } catch (const TileImportError &) {
    }
    return 0;
}
