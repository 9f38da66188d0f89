#pragma once

#include <optional>

#include <QString>

#include "core/graphics/tile_run.h"

class QWidget;

namespace talvek {

struct EditorContext;

// The "Export PNG..." and "Import PNG..." of the windows that show tiles. Export offers ROMNAME-what.png
// beside the ROM and writes the run as an indexed PNG in the colours on screen. Import reads a PNG (refused,
// with the reason, when it does not fit the run), asks whether to write the tiles it changes, then saves the
// whole image through the one atomic save. True when the image changed.
void exportTilesToPng(const EditorContext &context, QWidget *parent, const TileRun &run, const TileColors &colors,
                      const QString &what);
// The request says where the tiles go and how the picture must fit (see importTilesPng).
bool importTilesFromPng(const EditorContext &context, QWidget *parent, const TileImportRequest &request);
// The request of a viewer: the picture must be exactly the run, in the run's colours.
[[nodiscard]] TileImportRequest exactRunRequest(const TileRun &run, const TileColors &colors);

inline constexpr char kPngFilter[] = "PNG pictures (*.png)";

} // namespace talvek
