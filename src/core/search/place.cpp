/*
 * Renders a Place two ways. describePlace gives the export-style line. placeLabel gives the
 * editors' wording: it picks a format by kind and path prefix and falls back to describePlace. The
 * helpers trim padded names, read a leading number from a dotted path and list a shared entry's
 * users.
 */
#include "core/search/place.h"

#include <algorithm>
#include <charconv>

#include "core/records/character_json.h"
#include "core/records/json_support.h"
#include "core/records/monster_json.h"
#include "core/records/shop_formation_json.h"
#include "core/records/weapon_json.h"
#include "core/tables/generic_table.h"

namespace talvek {

std::string describePlace(const Place &place)
{
    if (place.isText())
        return place.kind + " " + std::to_string(place.index) + " " + std::to_string(place.entry);
    std::string line = place.kind + " " + std::to_string(place.index);
    if (!place.name.empty())
        line += " " + json_support::printed(json_support::Json(place.name));
    if (!place.path.empty())
        line += " " + place.path;
    if (!place.usersKind.empty()) {
        // With users 5 and 17 the line ends "(monsters 5, 17)". With no users it ends "(no
        // monsters)".
        line += place.users.empty() ? " (no " + place.usersKind : " (" + place.usersKind;
        for (std::size_t u = 0; u < place.users.size(); ++u)
            line += (u == 0 ? " " : ", ") + std::to_string(place.users[u]);
        line += ")";
    }
    return line;
}

namespace {

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    // A name made only of spaces, such as the six-space character name, trims to an empty string.
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "right_hand" -> "right hand"
std::string words(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

int numberIn(const std::string &text)
{
    int value = 0;
    // from_chars reads only leading digits and leaves 0 when there are none, so "4.item" gives 4
    // and "item" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string usersOf(const Place &place)
{
    if (place.usersKind.empty())
        return {};
    if (place.users.empty())
        return " (no " + place.usersKind + ")";
    std::string text = " (" + place.usersKind;
    for (std::size_t u = 0; u < place.users.size(); ++u)
        text += (u == 0 ? " " : ", ") + std::to_string(place.users[u]);
    return text + ")";
}

} // namespace

std::string placeLabel(const Place &place, const tables::TableSet &definitions)
{
    const std::string name = trimmed(place.name);
    const auto element = [&](const char *what) {
        // Counts from 1, so path "4" reads ", drop 5".
        return std::string(", ") + what + " " + std::to_string(numberIn(place.path) + 1);
    };
    if (place.kind == shop::kKey && place.path.starts_with("slots."))
        return "Shop " + std::to_string(place.index + 1) + ", slot "
               + std::to_string(numberIn(place.path.substr(6)) + 1) + (name.empty() ? "" : " (" + name + ")");
    if (place.kind == character::kKey && place.path.starts_with("equipment."))
        return name + ", " + words(place.path.substr(10));
    if (place.kind == weapon::kKey && !place.path.empty())
        return name + ", " + words(place.path);
    if (place.kind == monster::kSpoilsSetsKey)
        return "Spoils set " + std::to_string(place.index) + element("drop") + usersOf(place);
    if (place.kind == monster::kAiScriptsKey)
        return "AI script " + std::to_string(place.index) + element("attack") + usersOf(place);
    if (place.kind == formation::kMonsterSetsKey)
        return "Monster set " + std::to_string(place.index) + element("enemy") + usersOf(place);
    if (place.kind == kMapPlaceKind)
        return "Map " + std::to_string(place.index) + ", " + place.path;
    if (const auto *table = definitions.table(place.kind)) {
        // Unnamed rows take the table's pattern name. The field label is added only when the table
        // has several fields, and the field is looked up by the path's text before its first dot.
        std::string line = table->title + ", " + (name.empty() ? table->patternRowName(place.index) : name);
        const auto dot = place.path.find('.');
        const auto *field = table->field(place.path.substr(0, dot));
        if (field && table->fields.size() > 1)
            line += ", " + field->label;
        return line;
    }
    return describePlace(place);
}

} // namespace talvek
