#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/tables/table_definition.h"

namespace talvek::tables {

// The keys and bytes a definition may neither take nor overlap unless it declares it ("alias_of"): those
// of the record kinds written in code ("armor", "gil_amounts", "text", ...). The image layer states them.
struct ReservedRegion {
    std::string key;
    std::string name;
    std::int64_t start; // game offsets, end exclusive
    std::int64_t end;
};
struct Reserved {
    std::vector<std::string> keys;
    std::vector<ReservedRegion> regions;
    [[nodiscard]] bool holdsKey(std::string_view key) const;
};

// The definitions in use: the files added so far, in order. A file is taken whole or not at all.
class TableSet {
public:
    // Adds a file's tables after checking them against those already here and the reserved keys and
    // bytes: a key already taken (a later file may add tables, never replace one), bytes another table
    // reads (unless the table names it in "alias_of"), a reference to no table or id space. Throws
    // DefinitionError, naming the file and the table, and keeps the set as it was.
    void add(DefinitionFile file, const Reserved &reserved);

    [[nodiscard]] const std::vector<DefinitionFile> &files() const { return files_; }
    // Every table, in the order of the files and within each file.
    [[nodiscard]] std::vector<const TableDefinition *> tables() const;
    [[nodiscard]] const TableDefinition *table(std::string_view key) const;
    // A list by name as the table's own file names it; nullptr for an id space.
    [[nodiscard]] const ListDefinition *list(const TableDefinition &table, const std::string &name) const;
    [[nodiscard]] bool empty() const { return files_.empty(); }

private:
    struct Place {
        std::size_t file;
        std::size_t table;
    };
    std::vector<DefinitionFile> files_;
    std::map<std::string, Place, std::less<>> byKey_; // every table's key, so lookups stay cheap
};

// Where definition files are found, in the order they are read: the shipped files ("tables/*.json" in the
// data directories, the first directory holding a name winning, as for the .tbl files), then the user's
// folder, then "ROMFILE.tables.json" beside the ROM.
struct DefinitionSources {
    std::vector<std::filesystem::path> dataDirectories;
    std::optional<std::filesystem::path> userFolder;
    std::string romPath; // empty: none
};
[[nodiscard]] std::vector<std::filesystem::path> definitionFiles(const DefinitionSources &sources);
// The user's own definitions: $XDG_DATA_HOME/talvek/tables (or ~/.local/share/talvek/tables), and
// %APPDATA%\talvek\tables on Windows; nothing where neither is known.
[[nodiscard]] std::optional<std::filesystem::path> userDefinitionFolder();
[[nodiscard]] std::string definitionFileBeside(const std::string &romPath);

struct LoadedTables {
    std::shared_ptr<const TableSet> set;
    std::vector<std::string> errors; // one per file left out
};
// Reads every file of the sources; a file that cannot be read or used is left out with one message.
[[nodiscard]] LoadedTables loadTables(const DefinitionSources &sources, const Reserved &reserved);
// Reads and adds one file (as "tables check" does); throws DefinitionError.
void addFile(TableSet &set, const std::filesystem::path &path, const Reserved &reserved);

} // namespace talvek::tables
