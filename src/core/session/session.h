#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/history/recorded_save.h"
#include "core/image/image_diff.h"
#include "core/image/record_catalog.h"
#include "core/rom/data_file_locator.h"
#include "core/rom/nes_palette.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_set.h"
#include "core/text/text_table.h"

namespace talvek {

// The text tables of both sets: the plain table (the text editor's encoder) and the DTE table every name
// is decoded with.
struct SetTextTables {
    TextTable standard;
    TextTable standardDte;
    TextTable prototype;
    TextTable prototypeDte;

    // The one choice of set: a prototype image is read with the prototype's tables, any other with the
    // standard ones.
    [[nodiscard]] const TextTable &namesFor(const RomImage &image) const;
    [[nodiscard]] const TextTable &plainFor(const RomImage &image) const;
    [[nodiscard]] static const TableFile &namesFileFor(const RomImage &image);
};

// A data file that could not be used as a whole: missing or unreadable (unusable; the program goes on
// without it), or a table some of whose lines were skipped (the rest loaded).
struct DataFileProblem {
    std::string fileName;
    std::string path;    // where it was found, when it was
    std::string message; // what the user is told
    bool unusable = false;
};

// The opened image and what belongs with it: the file as Talvek last read or wrote it, the text tables
// of its set, the NES palette, the definitions in use with the catalog of kinds they make, whether saves
// record restore points, and the one save. The editor window, the command line and the tests each hold
// one; nothing of it is process-wide.
class Session {
public:
    Session();

    [[nodiscard]] RomImage &image() { return image_; }
    [[nodiscard]] const RomImage &image() const { return image_; }
    // The file's content when it was last read or written here: a save over anything else asks first.
    [[nodiscard]] std::vector<std::uint8_t> &onDisk() { return onDisk_; }
    [[nodiscard]] const std::vector<std::uint8_t> &onDisk() const { return onDisk_; }
    // Takes an image just read from its file (or written to it).
    void open(RomImage image);

    // Reads the four text tables and the NES palette from the data folders, in this order; what cannot be
    // used is returned in the same order, and the session goes on without it.
    std::vector<DataFileProblem> loadDataFiles(const DataFileLocator &locator);
    // Reads the table definitions of the sources (shipped, the user's, ROMFILE.tables.json beside the ROM) and
    // puts them in use; the files that cannot be used are left out and their errors returned.
    std::vector<std::string> loadDefinitions(const tables::DefinitionSources &sources);

    [[nodiscard]] SetTextTables &textTables() { return textTables_; }
    [[nodiscard]] const TextTable &names() const; // the DTE table of the image's set
    [[nodiscard]] const TextTable &plainTable() const;
    [[nodiscard]] NameTables nameTables() const { return {textTables_.standardDte, textTables_.prototypeDte}; }
    [[nodiscard]] NesPalette &palette() { return palette_; }
    [[nodiscard]] const NesPalette &palette() const { return palette_; }

    void useDefinitions(std::shared_ptr<const tables::TableSet> definitions);
    [[nodiscard]] const RecordCatalog &catalog() const { return catalog_; }
    [[nodiscard]] const tables::TableSet &definitions() const { return catalog_.definitions(); }
    [[nodiscard]] const std::shared_ptr<const tables::TableSet> &sharedDefinitions() const
    {
        return catalog_.sharedDefinitions();
    }

    bool recordHistory = true;
    // The summary a restore point of this session's saves is given: the first change in the editors' terms.
    // It reads the session's tables and catalog, so it is used while the session lives.
    [[nodiscard]] ChangeSummarizer restorePointSummarizer() const;
    // Saves the image over its file: when checkOnDisk, a file that is no longer what it was gets nothing
    // written (ChangedOnDisk); a restore point of what it replaces first, unless turned off. On success
    // the file's content is the image's.
    [[nodiscard]] SaveReport save(bool checkOnDisk = true);

private:
    RomImage image_;
    std::vector<std::uint8_t> onDisk_;
    SetTextTables textTables_;
    NesPalette palette_;
    RecordCatalog catalog_{nullptr};
};

} // namespace talvek
