#pragma once

#include <array>
#include <vector>

#include "core/records/ai_list.h"
#include "core/records/monster_record.h"
#include "core/search/place.h"

namespace talvek {

class RecordCatalog;
class RomImage;
class TextTable;

// Where each item id, AI record and monster is used, read once from an image through what each kind of the
// catalog says its records name. Places are listed in the export's order of kinds and records.
class CrossReferences {
public:
    static constexpr int kFirstItem = 1;
    static constexpr int kLastItem = 191;

    [[nodiscard]] static CrossReferences build(const RomImage &image, const TextTable &table,
                                               const RecordCatalog &catalog);

    // Shop slots, spoils-set drops (with the monsters that drop them), character equipment, the defined tables'
    // rows (treasure chests) and the chests of the maps.
    [[nodiscard]] const std::vector<Place> &usesOfItem(int itemId) const;
    // Weapons that cast it and monster scripts that attack with it (with the monsters that run them).
    [[nodiscard]] const std::vector<Place> &usesOfAiRecord(int record) const;
    // Monster-set slots (with the formations that use the set).
    [[nodiscard]] const std::vector<Place> &usesOfMonster(int monster) const;

private:
    std::array<std::vector<Place>, kLastItem + 1> items_;
    std::array<std::vector<Place>, ai_list::kRecordCount> aiRecords_;
    std::array<std::vector<Place>, monster::kRecordCount> monsters_;
};

} // namespace talvek
