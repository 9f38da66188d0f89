#include "core/session/session.h"

#include <utility>

namespace talvek {

Session::Session() = default;

void Session::open(RomImage image)
{
    image_ = std::move(image);
    onDisk_ = image_.bytes();
}

const TextTable &Session::names() const
{
    return image_.isPrototype() ? textTables_.prototypeDte : textTables_.standardDte;
}

const TextTable &Session::plainTable() const
{
    return image_.isPrototype() ? textTables_.prototype : textTables_.standard;
}

void Session::useDefinitions(std::shared_ptr<const tables::TableSet> definitions)
{
    catalog_ = RecordCatalog(std::move(definitions));
}

ChangeSummarizer Session::restorePointSummarizer() const
{
    return [this](std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        return summarizeDiff(before, after, nameTables(), catalog_);
    };
}

SaveReport Session::save(bool checkOnDisk)
{
    const SaveRequest request{image_.path(), image_.bytes(), checkOnDisk ? &onDisk_ : nullptr, recordHistory,
                              restorePointSummarizer()};
    SaveReport report = saveRecorded(request);
    if (report.outcome == SaveOutcome::Saved)
        onDisk_ = image_.bytes();
    return report;
}

} // namespace talvek
