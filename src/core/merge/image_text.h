#pragma once

#include <string>

namespace talvek {

class RecordCatalog;
class RomImage;
class TextTable;

// The whole image as lines of text in a stable order, for `git diff` to compare: each field
// (`armor 1 "Leather Helm": defense 4`, values as JSON), each text entry (`text 11 3: "Hello"`), each map row
// (`world_map 40: 3 3 5 ...`, `tilemaps 7 2: ...`), then the bytes no field or text shows, 32 to a line at
// offsets that are multiples of 32 (`bytes 0x7C50: 00 1F ...`). An image whose game layout is not known is all
// bytes lines.
[[nodiscard]] std::string imageAsText(const RomImage &image, const TextTable &names, const RecordCatalog &catalog);

} // namespace talvek
