#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/image/record_kind.h"
#include "core/tables/table_set.h"

namespace talvek {

// Every kind of game data the program reads and writes as records: the kinds written in code, in the
// export's order, then one per table of the definitions in use.
class RecordCatalog {
public:
    explicit RecordCatalog(std::shared_ptr<const tables::TableSet> definitions);

    [[nodiscard]] const std::vector<RecordKind> &kinds() const { return kinds_; }
    [[nodiscard]] const RecordKind *find(std::string_view key) const;
    [[nodiscard]] const tables::TableSet &definitions() const { return *definitions_; }

private:
    std::shared_ptr<const tables::TableSet> definitions_;
    std::vector<RecordKind> kinds_;
};

// The catalog of the definitions the program uses now (tables::activeTables()).
[[nodiscard]] RecordCatalog activeCatalog();

// The kinds written in code, in the export's order.
[[nodiscard]] const std::vector<RecordKind> &handWrittenKinds();
// The keys and bytes of the kinds written in code (and of the texts), which a definition file may not take.
[[nodiscard]] const tables::Reserved &reservedForHandWrittenKinds();

} // namespace talvek
