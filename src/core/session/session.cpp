/*
 * Keeps the opened image together with its text tables, palette, definitions and last-known file
 * content, and picks every set-dependent table through the image's prototype flag. open records
 * the image's bytes as the on-disk content. loadDataFiles fills the four text tables and the
 * palette; a table that fails to load keeps its previous value. loadDefinitions replaces the
 * catalog. save writes through saveRecorded with a restore-point summarizer that reads this
 * session's own tables and catalog, and after a successful write it moves the on-disk copy
 * forward.
 */
#include "core/session/session.h"

#include <utility>

#include "core/platform/utf8_path.h"
#include "core/tables/table_set.h"

namespace talvek {

const TextTable &SetTextTables::namesFor(const RomImage &image) const
{
    return image.isPrototype() ? prototypeDte : standardDte;
}

const TextTable &SetTextTables::plainFor(const RomImage &image) const
{
    return image.isPrototype() ? prototype : standard;
}

const TableFile &SetTextTables::namesFileFor(const RomImage &image)
{
    return image.isPrototype() ? kPrototypeDteTableFile : kStandardDteTableFile;
}

Session::Session() = default;

void Session::open(RomImage image)
{
    image_ = std::move(image);
    // The on-disk copy starts equal to the image, so a checked save right after open sees no
    // outside change.
    onDisk_ = image_.bytes();
}

const TextTable &Session::names() const
{
    return textTables_.namesFor(image_);
}

const TextTable &Session::plainTable() const
{
    return textTables_.plainFor(image_);
}

std::vector<DataFileProblem> Session::loadDataFiles(const DataFileLocator &locator)
{
    std::vector<DataFileProblem> problems;
    // The pairs hold references, so the loop assigns straight into textTables_; this order is also
    // the order in which problems are reported.
    const std::pair<const TableFile &, TextTable &> tables[] = {
        {kStandardTableFile, textTables_.standard},
        {kStandardDteTableFile, textTables_.standardDte},
        {kPrototypeTableFile, textTables_.prototype},
        {kPrototypeDteTableFile, textTables_.prototypeDte},
    };
    for (const auto &[file, table] : tables) {
        const auto path = locator.find(file.fileName);
        const std::string where = path ? utf8Of(*path) : std::string();
        TextTable::LineIssues lineIssues;
        // Line issues are checked apart from the load result, so one file can add two problems: an
        // unusable one and a skipped-lines one.
        auto loaded = path ? TextTable::loadFromFile(where, &lineIssues) : std::nullopt;
        if (loaded)
            table = std::move(*loaded);
        else
            problems.push_back({file.fileName, where, file.failureMessage, true});
        if (!lineIssues.empty())
            problems.push_back({file.fileName, where, tableLineIssuesMessage(file.fileName, lineIssues), false});
    }
    const auto palettePath = locator.find(kPaletteFileName);
    if (!palettePath || !palette_.loadFromFile(utf8Of(*palettePath)))
        problems.push_back(
            {kPaletteFileName, palettePath ? utf8Of(*palettePath) : std::string(), kPaletteLoadFailedMessage, true});
    return problems;
}

std::vector<std::string> Session::loadDefinitions(const tables::DefinitionSources &sources)
{
    tables::LoadedTables loaded = tables::loadTables(sources, reservedForHandWrittenKinds());
    useDefinitions(loaded.set);
    return std::move(loaded.errors);
}

void Session::useDefinitions(std::shared_ptr<const tables::TableSet> definitions)
{
    catalog_ = RecordCatalog(std::move(definitions));
}

ChangeSummarizer Session::restorePointSummarizer() const
{
    // The tables and catalog are read when the summarizer is called, so a summary uses the
    // definitions in use at save time, not those in use when the summarizer was made.
    return [this](std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        return summarizeDiff(before, after, nameTables(), catalog_);
    };
}

SaveReport Session::save(bool checkOnDisk)
{
    // Without checkOnDisk a null pointer goes in place of the on-disk content.
    const SaveRequest request{image_.path(), image_.bytes(), checkOnDisk ? &onDisk_ : nullptr, recordHistory,
                              restorePointSummarizer()};
    SaveReport report = saveRecorded(request);
    // Only a Saved outcome moves the on-disk copy; after any other outcome a later checked save
    // still compares against the old content.
    if (report.outcome == SaveOutcome::Saved)
        onDisk_ = image_.bytes();
    return report;
}

} // namespace talvek
