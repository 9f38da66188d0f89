#pragma once

#include <optional>

#include <QString>

#include "graphics/tile_run.h"

class QWidget;

namespace talvek {

struct EditorContext;

// The "Export PNG..." and "Import PNG..." of the windows that show tiles. Export offers ROMNAME-what.png
// beside the ROM and writes the run as an indexed PNG in the colours on screen. Import reads a PNG (refused,
// with the reason, when it does not fit the run), asks whether to write the tiles it changes, then saves the
// whole image through the one atomic save. True when the image changed.
void exportTilesToPng(const EditorContext &context, QWidget *parent, const TileRun &run, const TileColors &colors,
                      const QString &what);
// exactSize: the picture must be the run's own width and height (the viewers); otherwise any picture with
// enough cells is taken, as on the command line.
bool importTilesFromPng(const EditorContext &context, QWidget *parent, const TileRun &run, const TileColors &colors,
                        bool exactSize);

inline constexpr char kPngFilter[] = "PNG pictures (*.png)";

} // namespace talvek
