#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/text_table.h"

namespace talvek {

// A run of bytes holding a kind's values, at game offsets (RomBase not applied).
struct KindRegion {
    std::string_view name; // "armour records"
    std::int64_t start = 0;
    std::int64_t size = 0;
    std::string_view alsoReadBy = {}; // another kind's key that shows these bytes as its own values
};

// One key of the export written in code: where its values live, and how they are read and written. The
// kind's own files state it; the catalog (core/image) adds the editor that opens it.
struct KindCodec {
    using Json = json_support::Json;
    // The key's value as the export shows it, names decoded with `names`.
    using Read = Json (*)(const RomImage &image, const TextTable &names);
    // Writes the parts of `value` that differ from `current` (the key's export before the import) through
    // the editors' clamps and rules; throws ImportError naming the place.
    using Write = void (*)(RomImage &image, const Json &value, const Json &current, const TextTable &names);
    // The records' names as the editors list them and the export writes them.
    using Names = std::vector<std::string> (*)(const RomImage &image, const TextTable &names);

    std::string_view key;
    std::span<const KindRegion> regions;
    Read read = nullptr;
    Write write = nullptr;
    Names names = nullptr; // none for a kind whose records have no names
};

// A codec's Names for records named one by one: the names of records 0 to count - 1.
template <int count, std::string (*nameOf)(const RomImage &image, int record, const TextTable &names)>
std::vector<std::string> namesOf(const RomImage &image, const TextTable &names)
{
    std::vector<std::string> all;
    all.reserve(count);
    for (int record = 0; record < count; ++record)
        all.push_back(nameOf(image, record, names));
    return all;
}

} // namespace talvek
