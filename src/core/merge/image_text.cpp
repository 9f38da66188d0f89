/*
 * Renders a ROM image as lines of text that can be compared. When the game layout is known, each
 * exported record value, map row and script text becomes one line. The byte ranges those lines
 * already cover (table regions, text bank ranges and two-byte text pointers) are marked in a mask.
 * addBytes then writes every unmarked byte as hex. addKind picks each line's prefix for its record
 * kind, addValues walks nested JSON down to one value per line, and ids joins the entries of a map
 * row.
 */
#include "core/merge/image_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/image/image_diff.h"
#include "core/image/image_map.h"
#include "core/image/record_json.h"
#include "core/maps/map_kinds.h"
#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/script_export.h"
#include "core/text/text_space.h"

namespace talvek {
namespace {

using json_support::Json;

// One line per value: objects and lists of structures are opened, a list of numbers or names is one value.
void addValues(const std::string &prefix, const Json &value, const std::string &path, std::string &out)
{
    // At the top level the index and name keys are skipped, because addKind has already put them
    // into the prefix. Deeper keys extend the path with a dot, so {"stats":{"hp":5}} under the
    // prefix "x 0: " gives "x 0: stats.hp 5".
    if (value.is_object()) {
        for (const auto &[key, item] : value.items())
            if (path.empty() ? key != "index" && key != "name" : true)
                addValues(prefix, item, path.empty() ? key : path + "." + key, out);
        return;
    }
    // A list that holdsStructure accepts is opened by position, giving paths such as drops.0 and
    // drops.1. Any other list falls through and is printed as one value.
    if (value.is_array() && holdsStructure(value)) {
        for (std::size_t i = 0; i < value.size(); ++i)
            addValues(prefix, value[i], path.empty() ? std::to_string(i) : path + "." + std::to_string(i), out);
        return;
    }
    // A leaf: with an empty path the printed value follows the prefix directly.
    out += prefix + (path.empty() ? "" : path + " ") + json_support::printed(value) + "\n";
}

// Joins one map row with single spaces, integers as plain numbers and any other entry as printed
// JSON.
std::string ids(const Json &row)
{
    std::string text;
    for (const Json &id : row)
        text +=
            (text.empty() ? "" : " ") + (id.is_number() ? std::to_string(id.get<int>()) : json_support::printed(id));
    return text;
}

void addKind(const std::string &key, const Json &value, std::string &out)
{
    // Each world map row gets its own line keyed by its row number, so one changed tile changes
    // only one diff line.
    if (key == maps::kWorldMapKey && value.is_array()) {
        for (std::size_t y = 0; y < value.size(); ++y)
            out += key + " " + std::to_string(y) + ": " + ids(value[y]) + "\n";
        return;
    }
    if (key == maps::kTilemapsKey && value.is_array()) {
        for (std::size_t t = 0; t < value.size(); ++t) {
            // A tilemap that is not a list of rows is printed whole on one line.
            if (!value[t].is_array()) {
                out += key + " " + std::to_string(t) + ": " + json_support::printed(value[t]) + "\n";
                continue;
            }
            for (std::size_t y = 0; y < value[t].size(); ++y)
                out += key + " " + std::to_string(t) + " " + std::to_string(y) + ": " + ids(value[t][y]) + "\n";
        }
        return;
    }
    if (!value.is_array()) {
        addValues(key + ": ", value, "", out);
        return;
    }
    // An element's prefix uses its own index field when it has one, else its list position, and
    // adds its name when that is a string.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json &element = value[i];
        std::string prefix = key + " ";
        prefix += element.is_object() && element.contains("index") ? json_support::printed(element.at("index"))
                                                                   : std::to_string(i);
        if (element.is_object() && element.contains("name") && element.at("name").is_string())
            prefix += " " + json_support::printed(element.at("name"));
        addValues(prefix + ": ", element, "", out);
    }
}

// Walks the image in rows of 32 that start at multiples of 32. Each stretch of unshown bytes
// within a row becomes a line headed by its own offset, so a shown byte at 0x105 splits row 0x100
// into a line at 0x100 and one at 0x106.
void addBytes(const RomImage &image, const std::vector<bool> &shown, std::string &out)
{
    constexpr std::int64_t kRow = 32;
    // Large enough for the header with a full 16-digit offset, or for one three-character byte.
    char text[40];
    for (std::int64_t row = 0; row < image.size(); row += kRow) {
        std::string line;
        for (std::int64_t at = row; at < std::min(row + kRow, image.size()); ++at) {
            if (shown[static_cast<std::size_t>(at)]) {
                if (!line.empty())
                    out += line + "\n";
                line.clear();
                continue;
            }
            if (line.empty()) {
                std::snprintf(text, sizeof text, "bytes 0x%llX:", static_cast<long long>(at));
                line = text;
            }
            std::snprintf(text, sizeof text, " %02X", image.at(at));
            line += text;
        }
        if (!line.empty())
            out += line + "\n";
    }
}

} // namespace

std::string imageAsText(const RomImage &image, const TextTable &names, const RecordCatalog &catalog)
{
    std::string out;
    // Marks bytes that a field or text line already shows. An image without a known layout leaves
    // the mask all false, so every byte is listed.
    std::vector<bool> shown(static_cast<std::size_t>(image.size()), false);
    if (image.holdsGameLayout()) {
        const Json document = exportAllRecords(image, names, catalog);
        for (const auto &[key, value] : document.items())
            addKind(key, value, out);
        for (const ScriptEntry &entry : scriptEntries(image, names, KeywordList::build(image, names)))
            out += "text " + std::to_string(entry.group) + " " + std::to_string(entry.entry) + ": "
                   + json_support::printed(Json(entry.text)) + "\n";
        // Clamps each range to the image, so a region reaching past either end marks only bytes
        // that exist.
        auto show = [&](std::int64_t begin, std::int64_t end) {
            std::fill(shown.begin() + std::clamp<std::int64_t>(begin, 0, image.size()),
                      shown.begin() + std::clamp<std::int64_t>(end, 0, image.size()), true);
        };
        const ImageMap map(image, catalog);
        for (const MapRegion &region : map.regions())
            if (region.type == MapRegion::Type::Table)
                show(region.start, region.end);
        for (const TextBankSpace &space : textSpaces(image))
            for (const auto &[begin, end] : space.ranges)
                show(begin, end);
        // Each known text pointer covers two bytes at its location.
        for (const KnownTextPointer &pointer : knownTextPointers(image))
            show(pointer.location, pointer.location + 2);
    }
    addBytes(image, shown, out);
    return out;
}

} // namespace talvek
