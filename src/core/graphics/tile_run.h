#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/png_codec.h"
#include "core/rom/nes_palette.h"

namespace talvek {

class RomImage;

// A tile import that cannot be done: the message names the first offending pixel, the size or the run.
class TileImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run of 2-bit-per-pixel tiles (16 bytes each) from a buffer index, shown `columns` tiles per row.
struct TileRun {
    std::int64_t offset = 0;
    int count = 0;
    int columns = 16;

    [[nodiscard]] int rows() const { return (count + columns - 1) / columns; }
};

inline constexpr int kMaxTileColumns = 256;
inline constexpr char kTileNoteKeyword[] = "Talvek";
using TileColors = std::array<RgbColor, 4>;

// The colours of an export in grey (black, dark grey, light grey, white), and of battle palette p
// (NES colour 0x0F, then the palette's three colours).
[[nodiscard]] TileColors greyTileColors();
[[nodiscard]] TileColors battleTileColors(const RomImage &image, const NesPalette &palette, int paletteNumber);
// The colours of four NES colour bytes, as the viewers show their tiles.
[[nodiscard]] TileColors nesTileColors(const NesPalette &palette, const std::array<std::uint8_t, 4> &colorBytes);

// The run as an indexed picture: each pixel's index is the tile's 2-bit value, cells past the count index 0,
// and a tEXt note "offset=0x... count=N columns=C colors=RRGGBB,RRGGBB,RRGGBB,RRGGBB".
// Throws TileImportError for a run that does not lie wholly inside the image.
[[nodiscard]] IndexedPicture tilesToPicture(const RomImage &image, const TileRun &run, const TileColors &colors);
[[nodiscard]] std::vector<std::uint8_t> exportTilesPng(const RomImage &image, const TileRun &run,
                                                       const TileColors &colors);

// What a PNG turns into: the run's new bytes and how many of its tiles they change.
struct TileImport {
    TileRun run;
    std::vector<std::uint8_t> bytes;
    int changedTiles = 0;
};

struct TileImportRequest {
    std::int64_t offset = 0;
    std::optional<int> count;         // else the count of the picture's note, else every cell
    std::optional<int> columns;       // when given, the picture must be exactly this many tiles wide and the
                                      // count's rows tall
    std::optional<TileColors> colors; // what an RGB picture's colours stand for; else the note's, else grey
};

// The pixels of an indexed picture are the 2-bit values themselves (index 4 and up is refused); an RGB
// picture (a pixel editor's re-save) is mapped back through the four colours. Throws TileImportError.
[[nodiscard]] TileImport importTilesPng(const RomImage &image, const DecodedPng &png, const TileImportRequest &request);
// Reads the PNG too, within the limits a run of this image allows; PngError becomes TileImportError.
[[nodiscard]] TileImport importTilesPng(const RomImage &image, std::span<const std::uint8_t> pngBytes,
                                        const TileImportRequest &request);
// Writes an import's bytes into the image.
void applyTileImport(RomImage &image, const TileImport &import);

} // namespace talvek
