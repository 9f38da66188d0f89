#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/image/record_kind.h"
#include "core/tables/table_set.h"

namespace talvek {

// The bytes each kind has been seen to read, per image layout (the diff's cache): a kind none of whose
// bytes differ need not be read at all. Records sit at fixed offsets, so after the first diff a small
// change costs only the kinds it touches. Kinds are known by their identity.
class KindFootprints {
public:
    // Whether the kind may read one of the offsets; true while it has never been traced on this layout.
    [[nodiscard]] bool mayRead(const std::string &identity, std::int64_t layout,
                               const std::vector<std::int64_t> &offsets);
    void add(const std::string &identity, std::int64_t layout, const std::vector<std::int64_t> &reads);

private:
    std::mutex mutex_;
    // One bit per buffer offset a kind has read (a bit set: every save adds a whole world's reads).
    std::map<std::pair<std::int64_t, std::string>, std::vector<bool>> seen_;
};

// Every kind of game data the program reads and writes as records: the kinds written in code, in the
// export's order, then one per table of the definitions in use.
class RecordCatalog {
public:
    explicit RecordCatalog(std::shared_ptr<const tables::TableSet> definitions);

    [[nodiscard]] const std::vector<RecordKind> &kinds() const { return kinds_; }
    [[nodiscard]] const RecordKind *find(std::string_view key) const;
    [[nodiscard]] const tables::TableSet &definitions() const { return *definitions_; }
    [[nodiscard]] const std::shared_ptr<const tables::TableSet> &sharedDefinitions() const { return definitions_; }
    // The diff's cache of what each kind reads, shared by the copies of this catalog.
    [[nodiscard]] KindFootprints &footprints() const { return *footprints_; }

private:
    std::shared_ptr<const tables::TableSet> definitions_;
    std::vector<RecordKind> kinds_;
    std::shared_ptr<KindFootprints> footprints_ = std::make_shared<KindFootprints>();
};

// The kinds written in code, in the export's order.
[[nodiscard]] const std::vector<RecordKind> &handWrittenKinds();
// The keys and bytes of the kinds written in code (and of the texts), which a definition file may not take.
[[nodiscard]] const tables::Reserved &reservedForHandWrittenKinds();

} // namespace talvek
