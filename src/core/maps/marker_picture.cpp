/*
 * Draws overlay markers and their text labels onto an RGB picture of a map. Painter wraps the
 * picture and is the only path for pixel writes: it clips each write to the picture's bounds and
 * alpha-blends the colour in. drawMarkers converts each marker's tile position to pixels at 16 a
 * tile and picks a shape from its layer. Labels are drawn in a second pass, after every shape.
 * Each label character is copied from the image's own two-plane font tiles by drawLabel.
 */
#include "core/maps/marker_picture.h"

#include <algorithm>

#include "core/graphics/viewer_pictures.h"
#include "core/text/text_codec.h"

namespace talvek::maps {
namespace {

constexpr int kTile = 16;
// Text bytes below this have no glyph and draw as an empty background cell.
constexpr int kFirstFontTile = 0x6E; // text byte 0x6E is the font's first tile
constexpr RgbColor kLabelBackground{0, 0, 0};
constexpr RgbColor kLabelText{255, 255, 255};

class Painter {
public:
    explicit Painter(RgbPicture &picture) : picture_(picture) {}

    // Integer blend per channel: under*(255-alpha)+over*alpha, divided by 255. For alpha 70, black
    // under and 255 over, (0*185 + 255*70)/255 = 70. Pixels outside the picture are skipped
    // without error, so shapes near an edge are clipped.
    void blend(int x, int y, RgbColor color, int alpha) const
    {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height)
            return;
        // The buffer holds 3 bytes a pixel, row after row. The index is computed in size_t so the
        // row product is not done in int.
        std::uint8_t *p = &picture_.rgb[3 * (static_cast<std::size_t>(y) * picture_.width + x)];
        const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
            return static_cast<std::uint8_t>((under * (255 - alpha) + over * alpha) / 255);
        };
        p[0] = mix(p[0], color.red);
        p[1] = mix(p[1], color.green);
        p[2] = mix(p[2], color.blue);
    }
    // With alpha 255 the under term is zero and over*255/255 gives the colour exactly.
    void set(int x, int y, RgbColor color) const { blend(x, y, color, 255); }
    // Paints only a border band `thickness` pixels wide inside the rectangle; the interior keeps
    // its pixels. For left 1, width 14 and thickness 1, only columns 1 and 14 are painted on the
    // inner rows.
    void outline(int left, int top, int width, int height, int thickness, RgbColor color) const
    {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (x < left + thickness || x >= left + width - thickness || y < top + thickness
                    || y >= top + height - thickness)
                    set(x, y, color);
    }

private:
    RgbPicture &picture_;
};

// Each text byte becomes one 8 x 8 cell, placed left to right with no wrapping. Every pixel of the
// cell is set, either to text or to background, so a label is an opaque black box.
void drawLabel(const Painter &painter, int left, int top, const std::vector<std::uint8_t> &text, const RomImage &image)
{
    int x = left;
    for (const std::uint8_t byte : text) {
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                bool on = false;
                if (byte >= kFirstFontTile) {
                    // A font tile is 16 bytes: 8 rows of the low plane, then 8 of the high plane.
                    // Byte 0x70 reads the tile at kFontTiles + 32. A pixel is lit when either
                    // plane's bit is set, so every non-zero colour index shows as white.
                    const std::int64_t tile = kFontTiles + 16 * std::int64_t{byte - kFirstFontTile};
                    // Column 0 is bit 7 of the row byte, so glyphs are read left to right from the
                    // high bit.
                    const int low = image.game(tile + row) >> (7 - column) & 1;
                    const int high = image.game(tile + 8 + row) >> (7 - column) & 1;
                    on = (low | high) != 0;
                }
                painter.set(x + column, top + row, on ? kLabelText : kLabelBackground);
            }
        x += 8;
    }
}

} // namespace

RgbColor markerColor(MapMarker::Layer layer)
{
    switch (layer) {
    case MapMarker::Layer::Chests: return {255, 215, 0};
    case MapMarker::Layer::Doors: return {0, 200, 255};
    case MapMarker::Layer::Entrances: return {255, 60, 60};
    case MapMarker::Layer::Start: return {255, 255, 255};
    case MapMarker::Layer::Npcs: return {120, 255, 120};
    case MapMarker::Layer::BattleAreas: return {255, 255, 0};
    }
    // Reached only by a value outside the listed layers.
    return {255, 255, 255};
}

void drawMarkers(RgbPicture &picture, const std::vector<MapMarker> &markers, const RomImage &image,
                 const TextTable &plain)
{
    // Markers are drawn in list order, so a later shape covers an earlier one. Labels start at the
    // tile's right edge, or 3 pixels in for a battle area (inside its outline), and 4 pixels down.
    const Painter painter(picture);
    for (const MapMarker &marker : markers) {
        const RgbColor color = markerColor(marker.layer);
        const int left = marker.x * kTile;
        const int top = marker.y * kTile;
        switch (marker.layer) {
        case MapMarker::Layer::BattleAreas:
            // A battle area covers width x height tiles, inset by one pixel, with a 2-pixel
            // border. A width of 3 gives a frame 46 pixels wide, starting at left+1.
            painter.outline(left + 1, top + 1, marker.width * kTile - 2, marker.height * kTile - 2, 2, color);
            break;
        case MapMarker::Layer::Npcs:
        case MapMarker::Layer::Start:
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    // Doubled offsets from the tile centre (7.5, 7.5) keep the test in integers. A
                    // radius of 11 in doubled units is 5.5 pixels. At x=0, y=7: 225+1 > 121, so
                    // the pixel is left alone. At x=3, y=7: 81+1 ≤ 121, so it is painted.
                    const int dx = 2 * x - (kTile - 1);
                    const int dy = 2 * y - (kTile - 1);
                    if (dx * dx + dy * dy <= 11 * 11)
                        painter.set(left + x, top + y, color);
                }
            break;
        default:
            // Chests, doors and entrances: the inner 14 x 14 pixels are tinted at alpha 70, then
            // covered by a one-pixel opaque border.
            for (int y = 1; y < kTile - 1; ++y)
                for (int x = 1; x < kTile - 1; ++x)
                    painter.blend(left + x, top + y, color, 70);
            painter.outline(left + 1, top + 1, kTile - 2, kTile - 2, 1, color);
            break;
        }
    }
    // Labels over every marker, so that a neighbour's square does not hide one.
    for (const MapMarker &marker : markers)
        if (!marker.label.empty())
            drawLabel(painter, marker.x * kTile + (marker.layer == MapMarker::Layer::BattleAreas ? 3 : kTile),
                      marker.y * kTile + 4, encodeText(marker.label, plain, nullptr, std::nullopt, false), image);
}

} // namespace talvek::maps
