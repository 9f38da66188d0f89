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

// What a value of a record names, for "Where used" and xref.
enum class IdSpace { Item, AiRecord, Monster };

// One use of an id by record `index` of a kind, at path within the record. A shared entry (a monster
// script, a spoils set, a monster set) names the records that use it: `users` of kind `usersKind`.
struct RecordUse {
    IdSpace space = IdSpace::Item;
    int id = 0;
    int index = 0;
    std::string path;
    std::string usersKind = {};
    std::vector<int> users = {};
    std::string name = {}; // the record's name where the kind gives it here (a defined table's row)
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
    // What the kind's records name (items, AI records, monsters), in record order.
    using Uses = std::vector<RecordUse> (*)(const RomImage &image);

    std::string_view key;
    std::span<const KindRegion> regions;
    Read read = nullptr;
    Write write = nullptr;
    Names names = nullptr; // none for a kind whose records have no names
    Uses uses = nullptr;   // none for a kind whose values name nothing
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
