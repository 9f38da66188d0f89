/*
 * Turns the game's pattern, palette and tile tables into RGB pictures. Every 16 x 16 tile goes
 * through drawTile, which decodes four two-plane 8x8 patterns against a four-colour set mapped by
 * NesPalette. worldTilePicture and townTilePicture choose those patterns and colours; for town
 * tiles, townPatternTable maps pattern indices to offsets from the map's fill, set kind and small
 * and large sets. The tileset and map renderers blit tile pictures, drawn once each, into larger
 * pictures. Both map renderers return a full-size black picture when the image lacks the game
 * layout.
 */
#include "core/maps/map_picture.h"

#include <algorithm>
#include <map>

#include "core/maps/map_layout.h"

namespace talvek::maps {
namespace {

// Pixels per side of a map tile, which is made of 2 x 2 pattern tiles.
constexpr int kTilePixels = 16;
// Bytes per 8x8 pattern: 8 rows of the low bit plane, then 8 rows of the high bit plane.
constexpr int kPatternBytes = 16;

void fillMissing(RgbPicture &picture, int x0, int y0)
{
    for (int y = 0; y < kTilePixels; ++y)
        for (int x = 0; x < kTilePixels; ++x) {
            // Squares of 4 x 4 pixels alternate; for example, pixel (5, 2) gives 1 + 0 = 1, which
            // is the light colour.
            const RgbColor c = ((x / 4 + y / 4) & 1) ? kMissingLight : kMissingDark;
            // Pixel (x, y) starts at byte 3 x (y x width + x); the caller keeps the 16 x 16 square
            // inside the picture.
            std::uint8_t *p = &picture.rgb[3 * (static_cast<std::size_t>(y0 + y) * picture.width + x0 + x)];
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
        }
}

// Copies a 16 x 16 picture into a larger one at (x0, y0).
void blit(RgbPicture &picture, const RgbPicture &tile, int x0, int y0)
{
    // Copies 48 bytes per row, so the source must be exactly 16 pixels wide.
    for (int y = 0; y < kTilePixels; ++y)
        std::copy_n(&tile.rgb[3 * static_cast<std::size_t>(y) * kTilePixels], 3 * kTilePixels,
                    &picture.rgb[3 * (static_cast<std::size_t>(y0 + y) * picture.width + x0)]);
}

RgbPicture blank(int width, int height)
{
    // The bytes start at zero, so a blank picture is black.
    return {width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
}

} // namespace

RgbColor RgbPicture::pixel(int x, int y) const
{
    const std::uint8_t *p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
    return {p[0], p[1], p[2]};
}

MapPalettes worldPalettes(const RomImage &image)
{
    MapPalettes palettes{};
    for (int p = 0; p < 4; ++p) {
        // Colour 0 of every palette is the single backdrop byte, which is also the first byte of
        // the world palette table.
        palettes[p][0] = image.game(kBackdrop);
        for (int v = 1; v < 4; ++v)
            palettes[p][v] = image.game(kWorldPalettes + 4 * p + v);
    }
    return palettes;
}

MapPalettes townPalettes(const RomImage &image, const TownMap &map)
{
    MapPalettes palettes{};
    for (int p = 0; p < 4; ++p) {
        palettes[p][0] = image.game(kBackdrop);
        for (int v = 1; v < 4; ++v)
            palettes[p][v] = p < 3 ? image.game(kSubPalettes[v - 1] + map.subPalette(p)) : kFixedPalette[v - 1];
    }
    return palettes;
}

std::array<std::int64_t, 256> townPatternTable(const TownMap &map)
{
    std::array<std::int64_t, 256> table{};
    for (int t = 0; t < 256; ++t) {
        // Ranges: 0x00-0x01 are fill patterns (32 bytes per fill index), 0x02-0x25 are the 36 set
        // patterns, 0x26-0x31 are 12 small-set patterns (192 bytes per set), 0x32-0x6D are 60
        // large-set patterns (960 bytes per set), and the rest are font patterns. For example, t =
        // 0x30 with small set 2 gives kSmallSetPatterns + 384 + 160.
        if (t < 0x02)
            table[t] = kFillPatterns + 32 * map.fill + kPatternBytes * t;
        else if (t < 0x26)
            table[t] = kSetPatterns[map.interior ? 1 : 0] + kPatternBytes * (t - 0x02);
        else if (t < 0x32)
            table[t] = kSmallSetPatterns + 192 * map.smallSet + kPatternBytes * (t - 0x26);
        else if (t < 0x6E)
            table[t] = kLargeSetPatterns + 960 * map.largeSet + kPatternBytes * (t - 0x32);
        else
            table[t] = kFontPatterns + kPatternBytes * (t - 0x6E);
    }
    return table;
}

void drawTile(RgbPicture &picture, int x0, int y0, const RomImage &image, const std::array<std::int64_t, 4> &patterns,
              const std::array<std::uint8_t, 4> &colorBytes, const NesPalette &palette)
{
    std::array<RgbColor, 4> colors;
    // The four colour bytes are converted to RGB once, not per pixel.
    for (int v = 0; v < 4; ++v)
        colors[v] = palette.rgb(colorBytes[v]);
    for (int q = 0; q < 4; ++q) {
        // Patterns are game offsets, so romBase is added to reach the bytes of the image.
        const std::uint8_t *tile = image.bytes().data() + image.romBase() + patterns[q];
        for (int row = 0; row < 8; ++row) {
            const std::uint8_t low = tile[row];
            const std::uint8_t high = tile[row + 8];
            std::uint8_t *p =
                &picture.rgb[3 * (static_cast<std::size_t>(y0 + 8 * (q / 2) + row) * picture.width + x0 + 8 * (q % 2))];
            for (int bit = 7; bit >= 0; --bit, p += 3) {
                // The low plane gives bit 0 of the colour index and the high plane bit 1, from the
                // leftmost pixel (bit 7). For example, low 0x80 and high 0x80 make the leftmost
                // pixel colour 3.
                const RgbColor &c = colors[((low >> bit) & 1) | ((high >> bit) & 1) << 1];
                p[0] = c.red;
                p[1] = c.green;
                p[2] = c.blue;
            }
        }
    }
}

RgbPicture worldTilePicture(const RomImage &image, int tile, const NesPalette &palette)
{
    RgbPicture picture = blank(kTilePixels, kTilePixels);
    // Only the low 7 bits select one of the 128 tiles. Each quarter table holds 128 bytes, and the
    // low 2 bits of the attribute byte pick the palette.
    const int t = tile & 0x7F;
    std::array<std::int64_t, 4> patterns{};
    for (int q = 0; q < 4; ++q)
        patterns[q] = kWorldPatterns + kPatternBytes * image.game(kWorldQuarters + 0x80 * q + t);
    drawTile(picture, 0, 0, image, patterns, worldPalettes(image)[image.game(kWorldAttributes + t) & 3], palette);
    return picture;
}

RgbPicture townTilePicture(const RomImage &image, const TownMap &map, std::uint8_t tile, const NesPalette &palette)
{
    RgbPicture picture = blank(kTilePixels, kTilePixels);
    const auto table = townPatternTable(map);
    std::array<std::int64_t, 4> patterns{};
    for (int q = 0; q < 4; ++q)
        patterns[q] = table[tileQuarter(image, map.interior, tile, q)];
    drawTile(picture, 0, 0, image, patterns, townPalettes(image, map)[tilePalette(image, map.interior, tile, map.fill)],
             palette);
    return picture;
}

RgbPicture worldTileset(const RomImage &image, const NesPalette &palette)
{
    RgbPicture picture = blank(16 * kTilePixels, 8 * kTilePixels);
    for (int t = 0; t < kWorldTileCount; ++t)
        blit(picture, worldTilePicture(image, t, palette), kTilePixels * (t % 16), kTilePixels * (t / 16));
    return picture;
}

RgbPicture blockTileset(const RomImage &image, const TownMap &map, const NesPalette &palette)
{
    RgbPicture picture = blank(32 * kTilePixels, 16 * kTilePixels);
    // Each block covers 2 x 2 tiles, or 32 pixels. For example, block 17, quarter 3 is drawn at
    // (32 + 16, 32 + 16).
    for (int block = 0; block < 0x80; ++block)
        for (int q = 0; q < 4; ++q) {
            const std::uint8_t tile = blockQuarter(image, map.interior, static_cast<std::uint8_t>(block), q);
            blit(picture, townTilePicture(image, map, tile, palette),
                 2 * kTilePixels * (block % 16) + kTilePixels * (q % 2),
                 2 * kTilePixels * (block / 16) + kTilePixels * (q / 2));
        }
    return picture;
}

RgbPicture renderWorld(const RomImage &image, const WorldMap &world, const NesPalette &palette)
{
    RgbPicture picture = blank(kWorldSide * kTilePixels, kWorldSide * kTilePixels);
    if (!image.holdsGameLayout())
        return picture;
    std::array<RgbPicture, kWorldTileCount> tiles;
    // All 128 tile pictures are drawn up front, and the 65,536 positions only copy them.
    for (int t = 0; t < kWorldTileCount; ++t)
        tiles[t] = worldTilePicture(image, t, palette);
    for (int y = 0; y < kWorldSide; ++y)
        for (int x = 0; x < kWorldSide; ++x) {
            const std::uint8_t id = world.at(x, y);
            if (id == kMissing)
                fillMissing(picture, kTilePixels * x, kTilePixels * y);
            else
                blit(picture, tiles[id & 0x7F], kTilePixels * x, kTilePixels * y);
        }
    return picture;
}

RgbPicture renderTownMap(const RomImage &image, const TownMap &map, const NesPalette &palette)
{
    RgbPicture picture = blank(kTownTileSide * kTilePixels, kTownTileSide * kTilePixels);
    if (!image.holdsGameLayout())
        return picture;
    std::map<std::uint8_t, RgbPicture> drawn; // each tile id drawn once
    for (int y = 0; y < kTownTileSide; ++y)
        for (int x = 0; x < kTownTileSide; ++x) {
            const std::uint16_t tile = map.tileAt(x, y);
            // The missing-tile value is checked on the full 16-bit value before it is narrowed to
            // a byte id.
            if (tile == kMissingTile) {
                fillMissing(picture, kTilePixels * x, kTilePixels * y);
                continue;
            }
            const auto id = static_cast<std::uint8_t>(tile);
            auto found = drawn.find(id);
            // Tiles are cached by id, so a tile repeated across the 32 x 32 map is decoded once.
            if (found == drawn.end())
                found = drawn.emplace(id, townTilePicture(image, map, id, palette)).first;
            blit(picture, found->second, kTilePixels * x, kTilePixels * y);
        }
    return picture;
}

} // namespace talvek::maps
