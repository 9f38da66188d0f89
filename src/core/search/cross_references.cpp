#include "core/search/cross_references.h"

#include "core/records/character_json.h"
#include "core/records/character_record.h"
#include "core/records/formation_record.h"
#include "core/records/monster_json.h"
#include "core/records/shop_formation_json.h"
#include "core/records/shop_record.h"
#include "core/records/weapon_json.h"
#include "core/records/weapon_record.h"
#include "core/search/record_names.h"
#include "core/tables/generic_table.h"

namespace talvek {

namespace {

const std::vector<Place> kNowhere;

// The monsters whose byte in a per-monster table (script number, spoils set) is value.
std::vector<int> monstersWith(const RomImage &image, std::int64_t firstByte, int stride, int value)
{
    std::vector<int> users;
    for (int m = 0; m < monster::kRecordCount; ++m)
        if (image.game(firstByte + stride * m) == value)
            users.push_back(m);
    return users;
}

std::vector<int> formationsWithSet(const RomImage &image, int set)
{
    std::vector<int> users;
    for (int f = 0; f < formation::kRecordCount; ++f)
        if (image.game(formation::recordOffset(f) + formation::MonsterSet) == set)
            users.push_back(f);
    return users;
}

template <std::size_t N>
void addTo(std::array<std::vector<Place>, N> &uses, int id, Place place)
{
    if (id >= 0 && id < static_cast<int>(N))
        uses[static_cast<std::size_t>(id)].push_back(std::move(place));
}

} // namespace

CrossReferences CrossReferences::build(const RomImage &image, const TextTable &table,
                                       const tables::TableSet &definitions)
{
    CrossReferences refs;
    const RecordNameCache names(image, table);
    auto place = [&names](std::string_view kind, int index, std::string path) {
        const std::string key(kind);
        return Place::record(key, index, names.nameOf(key, index), std::move(path));
    };
    auto addItem = [&refs](int id, Place p) {
        if (id >= kFirstItem && id <= kLastItem)
            refs.items_[static_cast<std::size_t>(id)].push_back(std::move(p));
    };

    // In the export's order: characters, weapons, monsters' scripts and spoils, shops, monster sets.
    // Equipment and shop slots count by their bytes: a slot holding an item its drop-down does not offer (a
    // ring on the head) still holds that item in the game.
    for (int i = 0; i < character::kRecordCount; ++i)
        for (int slot = 0; slot < character::kSlotCount; ++slot)
            addItem(image.game(character::recordOffset(i) + character::kEquipment + slot),
                    place(character::kKey, i, "equipment." + std::string(character::kSlotKeys[slot])));
    for (int i = 0; i < weapon::kRecordCount; ++i) {
        const auto entry = weapon::read(image, i).castSpellEntry;
        if (entry && *entry > 0)
            addTo(refs.aiRecords_, *entry - 1, place(weapon::kKey, i, "cast_spell"));
    }
    for (int script = 0; script < monster::kScriptCount; ++script)
        for (int k = 0; k < monster::kAttacksPerScript; ++k) {
            const std::uint8_t attack = image.game(monster::kScripts + monster::kAttacksPerScript * script + k);
            if (attack == 0 || attack >= monster::kAttackEntries)
                continue; // a plain attack, or a byte the list cannot name
            Place p = place(monster::kAiScriptsKey, script, std::to_string(k));
            p.usersKind = monster::kKey;
            p.users = monstersWith(image, monster::recordOffset(0), monster::kRecordSize, script);
            addTo(refs.aiRecords_, attack - 1, std::move(p));
        }
    for (int set = 0; set < monster::kSpoilsSetCount; ++set)
        for (int k = 0; k < monster::kDropsPerSet; ++k) {
            const std::uint8_t drop = image.game(monster::kSpoilsSets + monster::kDropsPerSet * set + k);
            if (drop >= monster::kItemEntries)
                continue; // gil
            Place p = place(monster::kSpoilsSetsKey, set, std::to_string(k));
            p.usersKind = monster::kKey;
            p.users = monstersWith(image, monster::kSpoilsSetNumbers, 1, set);
            addItem(drop, std::move(p));
        }
    for (int s = 0; s < shop::kRecordCount; ++s)
        for (int k = 0; k < shop::kSlotCount; ++k)
            addItem(image.game(shop::recordOffset(s) + 2 * k),
                    place(shop::kKey, s, "slots." + std::to_string(k) + ".item"));
    for (int set = 0; set < formation::kMonsterSetCount; ++set)
        for (int k = 0; k < formation::kEnemyCount; ++k) {
            const std::uint8_t id = image.game(formation::kMonsterSets + formation::kEnemyCount * set + k);
            if (id == formation::kNoMonster)
                continue;
            Place p = place(formation::kMonsterSetsKey, set, std::to_string(k));
            p.usersKind = formation::kKey;
            p.users = formationsWithSet(image, set);
            addTo(refs.monsters_, id, std::move(p));
        }
    // Then the tables of the definitions in use whose fields name items or monsters.
    for (const tables::TableDefinition *definition : definitions.tables())
        for (const tables::FieldDefinition &field : definition->fields) {
            const std::string space = tables::idSpaceOf(definitions, *definition, field);
            if (space.empty())
                continue;
            for (int r = 0; r < definition->count; ++r)
                for (int e = 0; e < field.repeat; ++e) {
                    const auto id = static_cast<int>(tables::readValue(image, field, r, e));
                    if (field.none && id == *field.none)
                        continue;
                    std::string path = definition->values ? std::string() : field.name;
                    if (field.repeat > 1)
                        path += (path.empty() ? "" : ".") + std::to_string(e);
                    Place p = Place::record(definition->key, r,
                                            definition->rowNamesFromList
                                                ? tables::rowName(definitions, *definition, r, image, table)
                                                : std::string(),
                                            std::move(path));
                    if (space == tables::kItems)
                        addItem(id, std::move(p));
                    else
                        addTo(refs.monsters_, id, std::move(p));
                }
        }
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
