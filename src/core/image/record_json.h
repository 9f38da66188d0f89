#pragma once

#include "core/image/record_catalog.h"
#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek {

// One document with a key per kind of the catalog, in its order; names decoded with table.
[[nodiscard]] json_support::Json exportAllRecords(const RomImage &image, const TextTable &table,
                                                  const RecordCatalog &catalog);

// Applies a document: only values that differ from the image are written, through the editors' own clamps
// and rules. Only the kinds the document names are read from the image to compare. Throws ImportError (and
// may have changed the image) when the document is not valid.
void importAllRecords(RomImage &image, const json_support::Json &document, const TextTable &table,
                      const RecordCatalog &catalog);

} // namespace talvek
