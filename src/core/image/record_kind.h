#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/image/editor_kind.h"
#include "core/records/kind_codec.h"

namespace talvek {

namespace tables {
struct TableDefinition;
}

// One kind of game data as every whole-image job sees it: the export and import, the image map, the diff,
// find and cross-references, and the editor that opens it. A kind written in code and a defined table
// are described alike.
struct RecordKind {
    using Json = json_support::Json;
    // A run of the kind's bytes, at game offsets.
    struct Run {
        std::string name; // "armour records", or a defined table's title
        std::int64_t start = 0;
        std::int64_t size = 0;
        std::vector<std::string> alsoReadBy; // other kinds' keys that show these bytes as their own values
    };
    // How the editor shows a record of the kind: at the record itself, at the first record that uses a
    // shared entry (a spoils set at its first monster), or in the spells editor's AI list.
    enum class Opening { None, AtRecord, AtFirstUser, AtAiRecord };

    std::string key;      // the export's key: "armor", "spoils_sets", a definition's key
    std::string identity; // what it reads: its key, or a definition's key and file
    std::vector<Run> runs;
    std::function<Json(const RomImage &image, const TextTable &names)> read;
    // Writes what differs from current (the key's export before the import); throws ImportError.
    std::function<void(RomImage &image, const Json &value, const Json &current, const TextTable &names)> write;
    KindCodec::Names names = nullptr; // the records' names, for kinds whose records have them
    // What its records name (items, AI records, monsters), for "Where used" and xref; none: nothing.
    std::function<std::vector<RecordUse>(const RomImage &image, const TextTable &names)> uses;
    std::vector<EditorKind> writtenBy; // the editors whose Save writes it; the first opens it
    Opening opening = Opening::None;
    const tables::TableDefinition *definition = nullptr; // a defined table: opens in the Table Editor
};

} // namespace talvek
