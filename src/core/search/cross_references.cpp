/*
 * Builds reverse indexes from item ids, AI records and monsters to the places that use them, in
 * one pass over the catalog's kinds. Each kind with a uses function reports its references. Each
 * reference becomes a Place that is filed under the id space it names. Map chests are added last.
 * The lookups return a shared empty list for out-of-range ids, so callers always get a reference.
 */
#include "core/search/cross_references.h"

#include "core/image/record_catalog.h"
#include "core/maps/map_markers.h"
#include "core/search/record_names.h"

namespace talvek {

namespace {

// The empty list that lookups return for ids outside their arrays.
const std::vector<Place> kNowhere;

template <std::size_t N>
void addTo(std::array<std::vector<Place>, N> &uses, int id, Place place)
{
    // Ids outside 0..N-1 are dropped instead of filed.
    if (id >= 0 && id < static_cast<int>(N))
        uses[static_cast<std::size_t>(id)].push_back(std::move(place));
}

} // namespace

CrossReferences CrossReferences::build(const RomImage &image, const TextTable &table, const RecordCatalog &catalog)
{
    CrossReferences refs;
    const RecordNameCache names(image, table);
    // In the catalog's order (the export's): the hand-written kinds, then the defined tables.
    for (const RecordKind &kind : catalog.kinds()) {
        if (!kind.uses)
            continue;
        for (RecordUse &use : kind.uses(image, table)) {
            // Defined tables carry their row's name in the use itself. Other kinds ask the cache,
            // which gives an empty name for an unknown kind or index.
            std::string name = kind.definition ? std::move(use.name) : names.nameOf(kind.key, use.index);
            Place place = Place::record(kind.key, use.index, std::move(name), std::move(use.path));
            place.usersKind = std::move(use.usersKind);
            place.users = std::move(use.users);
            switch (use.space) {
            case IdSpace::Item:
                // Only ids 1..191 are filed, so id 0 and larger values are skipped and slot 0 of
                // items_ stays empty.
                if (use.id >= kFirstItem && use.id <= kLastItem)
                    refs.items_[static_cast<std::size_t>(use.id)].push_back(std::move(place));
                break;
            case IdSpace::AiRecord: addTo(refs.aiRecords_, use.id, std::move(place)); break;
            case IdSpace::Monster: addTo(refs.monsters_, use.id, std::move(place)); break;
            }
        }
    }
    // Then the chests of the maps, which name an item through their trigger byte.
    for (RecordUse &use : maps::mapChestUses(image))
        if (use.id >= kFirstItem && use.id <= kLastItem)
            refs.items_[static_cast<std::size_t>(use.id)].push_back(
                Place::record(std::string(kMapPlaceKind), use.index, {}, std::move(use.path)));
    return refs;
}

const std::vector<Place> &CrossReferences::usesOfItem(int itemId) const
{
    return itemId >= kFirstItem && itemId <= kLastItem ? items_[static_cast<std::size_t>(itemId)] : kNowhere;
}

const std::vector<Place> &CrossReferences::usesOfAiRecord(int record) const
{
    return record >= 0 && record < ai_list::kRecordCount ? aiRecords_[static_cast<std::size_t>(record)] : kNowhere;
}

const std::vector<Place> &CrossReferences::usesOfMonster(int monster) const
{
    return monster >= 0 && monster < monster::kRecordCount ? monsters_[static_cast<std::size_t>(monster)] : kNowhere;
}

} // namespace talvek
