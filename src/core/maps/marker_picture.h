#pragma once

#include <vector>

#include "core/maps/map_markers.h"
#include "core/maps/map_picture.h"
#include "core/text/text_table.h"

namespace talvek::maps {

// The colour of an overlay's markers, in the viewer and in pictures.
[[nodiscard]] RgbColor markerColor(MapMarker::Layer layer);

// Draws markers over a map's picture (16 x 16 pixels a tile): battle areas as outlines, NPCs and the start
// point as discs, chests, doors and entrances as tinted squares, each with its label beside it in the
// image's own font (text encoded with the plain table `plain`; characters it cannot write are left out).
void drawMarkers(RgbPicture &picture, const std::vector<MapMarker> &markers, const RomImage &image,
                 const TextTable &plain);

} // namespace talvek::maps
