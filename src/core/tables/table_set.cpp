/*
 * Builds the set of table definitions a session uses: loadTables asks definitionFiles for the
 * paths in reading order, addFile reads and parses each one, and TableSet::add checks its tables
 * against the reserved keys and byte regions and against the tables of files already added. A file
 * failing any check is refused whole by a thrown DefinitionError, which loadTables turns into one
 * message before going on to the next file. Lookups by key go through byKey_, which holds file and
 * table indices rather than addresses, so they stay right as files_ grows.
 */
#include "core/tables/table_set.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "core/platform/file_system.h"
#include "core/platform/utf8_path.h"
#include "core/text/number_format.h"

namespace talvek::tables {

namespace {

// Size cap of 4 MiB handed to readWholeFile in addFile.
constexpr std::int64_t kMaxDefinitionFileSize = 4 * 1024 * 1024;

} // namespace

bool Reserved::holdsKey(std::string_view key) const
{
    // Linear, exact and case-sensitive match against the reserved keys.
    return std::ranges::find(keys, key) != keys.end();
}

std::vector<const TableDefinition *> TableSet::tables() const
{
    // The pointers point into files_ and stay valid only until add grows that vector.
    std::vector<const TableDefinition *> all;
    for (const DefinitionFile &file : files_)
        for (const TableDefinition &table : file.tables)
            all.push_back(&table);
    return all;
}

const TableDefinition *TableSet::table(std::string_view key) const
{
    const auto found = byKey_.find(key);
    // Place holds indices, not addresses, so the lookup survives reallocation of files_; nullptr
    // when no table has the key.
    return found == byKey_.end() ? nullptr : &files_[found->second.file].tables[found->second.table];
}

const ListDefinition *TableSet::list(const TableDefinition &table, const std::string &name) const
{
    // Only the first file whose path equals the table's file is searched, so a table reaches only
    // the lists of its own file.
    for (const DefinitionFile &file : files_)
        if (file.path == table.file) {
            const auto found = file.lists.find(name);
            return found == file.lists.end() ? nullptr : &found->second;
        }
    return nullptr;
}

void TableSet::add(DefinitionFile file, const Reserved &reserved)
{
    // Who reads each byte so far: the tables of earlier files.
    std::map<std::int64_t, std::string> owners;
    for (const TableDefinition *table : tables())
        for (const std::int64_t offset : table->bytes())
            owners.emplace(offset, table->key);

    // The keys of this file's own tables, so a ref or alias_of may name a table defined further on
    // in the same file.
    std::set<std::string, std::less<>> ownKeys;
    for (const TableDefinition &table : file.tables)
        ownKeys.insert(table.key);
    const auto known = [&](const std::string &key) { return this->table(key) || ownKeys.contains(key); };

    for (const TableDefinition &table : file.tables) {
        const std::string where = file.path + ": table \"" + table.key + "\"";
        if (reserved.holdsKey(table.key))
            throw DefinitionError(where + ": \"" + table.key + "\" is a record kind of Talvek's own");
        if (const TableDefinition *earlier = this->table(table.key))
            throw DefinitionError(where + ": replaces the table of " + earlier->file + " (choose another key)");
        // An empty alias_of means no alias; otherwise it must name a reserved record kind, an
        // earlier file's table or one of this file.
        const bool aliasKnown = table.aliasOf.empty() || reserved.holdsKey(table.aliasOf) || known(table.aliasOf);
        if (!aliasKnown)
            throw DefinitionError(where + ": alias_of names no table or record kind \"" + table.aliasOf + "\"");
        for (const FieldDefinition &field : table.fields) {
            // kItems and kMonsters are id spaces, accepted as ref targets without any table behind
            // them.
            const bool refKnown =
                field.ref.empty() || field.ref == kItems || field.ref == kMonsters || known(field.ref);
            if (!refKnown)
                throw DefinitionError(where + ": field \"" + field.name + "\": ref names no table or id space \""
                                      + field.ref + "\"");
        }
        const auto bytes = table.bytes();
        for (const ReservedRegion &region : reserved.regions) {
            // A table naming a region's key in alias_of may read that region's bytes.
            if (region.key == table.aliasOf)
                continue;
            // bytes must be in ascending order: lower_bound finds the first byte at or past
            // region.start, and the table overlaps when that byte lies before region.end. For a
            // region 0x100 to 0x200 and bytes {0x80, 0x180}, it finds 0x180 and throws.
            const auto inside = std::lower_bound(bytes.begin(), bytes.end(), region.start);
            if (inside != bytes.end() && *inside < region.end)
                throw DefinitionError(where + ": byte " + hexNumber(*inside) + " belongs to Talvek's " + region.name
                                      + " (\"" + region.key + "\"); say \"alias_of\": \"" + region.key
                                      + "\" if it is meant to");
        }
        for (const std::int64_t offset : bytes) {
            const auto owner = owners.find(offset);
            // A byte already read is allowed when this table aliases its owner, or when the owner,
            // an earlier file's table, aliases this table's key.
            if (owner != owners.end() && owner->second != table.aliasOf) {
                const TableDefinition *other = this->table(owner->second);
                if (other && other->aliasOf == table.key)
                    continue;
                throw DefinitionError(where + ": byte " + hexNumber(offset) + " belongs to the table \"" + owner->second
                                      + "\"; say \"alias_of\": \"" + owner->second + "\" if it is meant to");
            }
        }
        // Recorded only after this table passes every check, so the later tables of the same file
        // are checked against it.
        for (const std::int64_t offset : bytes)
            owners.emplace(offset, table.key);
    }
    // Nothing is stored until every table has passed, so a throw above leaves the set unchanged;
    // files_.size() here is the index the push_back below gives the file.
    for (std::size_t i = 0; i < file.tables.size(); ++i)
        byKey_.emplace(file.tables[i].key, Place{files_.size(), i});
    files_.push_back(std::move(file));
}

std::string definitionFileBeside(const std::string &romPath)
{
    // "game.sfc" gives "game.sfc.tables.json".
    return romPath + ".tables.json";
}

std::optional<std::filesystem::path> userDefinitionFolder()
{
#ifdef _WIN32
    // A variable that is set but empty counts as unset.
    if (const char *appData = std::getenv("APPDATA"); appData && *appData)
        return pathFromUtf8(appData) / "talvek" / "tables";
#else
    if (const char *dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return pathFromUtf8(dataHome) / "talvek" / "tables";
    // XDG_DATA_HOME wins over HOME when both are set.
    if (const char *home = std::getenv("HOME"); home && *home)
        return pathFromUtf8(home) / ".local" / "share" / "talvek" / "tables";
#endif
    return std::nullopt;
}

std::vector<std::filesystem::path> definitionFiles(const DefinitionSources &sources)
{
    namespace fs = std::filesystem;
    const auto jsonFilesIn = [](const fs::path &folder) {
        std::vector<fs::path> files;
        std::error_code error;
        // Errors end the listing quietly: a missing or unreadable folder gives no files, and a
        // failed step keeps what was found so far.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
            if (entry->path().extension() == ".json" && entry->is_regular_file(error))
                files.push_back(entry->path());
        // Sorting by file name keeps the reading order independent of the directory's own order.
        std::sort(files.begin(), files.end(),
                  [](const fs::path &a, const fs::path &b) { return a.filename() < b.filename(); });
        return files;
    };
    std::map<fs::path, fs::path> shipped; // by file name: the first data directory holding it
    for (const fs::path &directory : sources.dataDirectories)
        for (const fs::path &file : jsonFilesIn(directory / "tables"))
            shipped.emplace(file.filename(), file);
    std::vector<fs::path> files;
    for (const auto &[name, file] : shipped)
        files.push_back(file);
    if (sources.userFolder)
        for (const fs::path &file : jsonFilesIn(*sources.userFolder))
            files.push_back(file);
    if (!sources.romPath.empty()) {
        std::error_code error;
        const fs::path beside = pathFromUtf8(definitionFileBeside(sources.romPath));
        // The error_code form keeps a missing file from being an error.
        if (fs::is_regular_file(beside, error))
            files.push_back(beside);
    }
    return files;
}

void addFile(TableSet &set, const std::filesystem::path &path, const Reserved &reserved)
{
    const std::string name = utf8Of(path);
    const auto bytes = platform::readWholeFile(name, kMaxDefinitionFileSize);
    if (!bytes)
        throw DefinitionError(name + ": cannot be read");
    // The file name goes to the parser so its messages name the file.
    set.add(parseDefinitionFile(std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()), name),
            reserved);
}

LoadedTables loadTables(const DefinitionSources &sources, const Reserved &reserved)
{
    auto set = std::make_shared<TableSet>();
    LoadedTables loaded;
    for (const auto &file : definitionFiles(sources)) {
        try {
            addFile(*set, file, reserved);
        } catch (const DefinitionError &error) {
            loaded.errors.push_back(std::string(error.what()) + " (the file is left out)");
        }
    }
    loaded.set = std::move(set);
    return loaded;
}

} // namespace talvek::tables
