#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/text_groups.h"

namespace talvek {

namespace tables {
class TableSet;
}

// A place in the image in the export's terms: a record's field (`shops 3 "Poft - Weapon" slots.2.item`), a
// shared entry with the records that reach it (`spoils_sets 12 4 (monsters 5, 17)`), or a text entry.
struct Place {
    std::string kind;      // the export's key ("shops", "monster_sets"), or "text"
    int index = 0;         // the record's position in its kind, or the text group
    int entry = 0;         // the text entry (text places only)
    std::string name;      // the record's name where the export lists one
    std::string path;      // the field, dotted as the export names it; empty for the whole record
    std::string usersKind; // for a shared entry: the kind of the records that use it
    std::vector<int> users;

    [[nodiscard]] static Place record(std::string kind, int index, std::string name = {}, std::string path = {})
    {
        Place place;
        place.kind = std::move(kind);
        place.index = index;
        place.name = std::move(name);
        place.path = std::move(path);
        return place;
    }
    [[nodiscard]] static Place text(int group, int entry)
    {
        Place place;
        place.kind = kTextKey;
        place.index = group;
        place.entry = entry;
        return place;
    }

    [[nodiscard]] bool isText() const { return kind == kTextKey; }
    friend bool operator==(const Place &, const Place &) = default;
};

// The place kind of a map's chest, whose path says which: "map 12 chest 3 at 14,9".
inline constexpr std::string_view kMapPlaceKind = "map";

// The place as one line: KIND INDEX "NAME" PATH (USERS), or "text GROUP ENTRY".
[[nodiscard]] std::string describePlace(const Place &place);

// The place in the editors' words and numbering, for the windows: "Shop 4, slot 3 (Altea - Mithril Weapon)",
// "Aldo, right hand", "Silver Knife, cast spell", "Spoils set 12, drop 5 (monsters 5, 17)", "AI script 9,
// attack 4 (monsters 9, 40)", "Monster set 12, enemy 3 (formations 7, 40)", "Treasure chests, Chest 12", "Map 12, chest
// 3 at 14,9". Shops and slots count from 1 as the Shop editor does; sets, scripts and formations from 0 as their
// drop-downs and lists do. Places of other kinds read as describePlace.
[[nodiscard]] std::string placeLabel(const Place &place, const tables::TableSet &definitions);

} // namespace talvek
