/*
 * Applies each patch on its own to the unpatched ROM, diffs the result against that ROM, and
 * reports every change with the patch's name in front. It then looks for places that more than one
 * patch changes. Field, text and move changes are grouped by a place key taken from the diff's own
 * wording, in the order the keys are first met. Byte-range changes are compared pair by pair of
 * patches by overlap. A patch that fails to apply ends the check with a PatchCheckError that names
 * it.
 */
#include "core/patch/patch_check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/image/image_diff.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/rom/rom_image.h"

namespace talvek {
namespace {

// Where a change lies as diff names it, without its values, and the value it sets.
struct Place {
    std::string where;
    std::string value;
};

// Splits describeChange's line at its first ": " into the place and the rest. Field and text
// changes take their value as the printed JSON of the new value. Moves keep the diff's own wording
// after the colon as the value. Bytes changes give an empty Place and are handled apart by the
// caller.
Place placeOf(const ImageChange &change)
{
    const std::string line = describeChange(change);
    switch (change.type) {
    case ImageChange::Type::Field: {
        std::string where = line.substr(0, line.find(": "));
        // A map cell is already named by its place ("world_map 40 17"); a field adds its path.
        std::string spaced = change.path;
        // The dotted path is compared in its spaced form. With path "defense" and place `armor 1
        // "Leather Helm"`, the place does not end in " defense", so the key becomes `armor 1
        // "Leather Helm" defense`.
        std::replace(spaced.begin(), spaced.end(), '.', ' ');
        if (!change.path.empty() && !where.ends_with(" " + spaced))
            where += " " + change.path;
        return {where, json_support::printed(change.after)};
    }
    case ImageChange::Type::Text: return {line.substr(0, line.find(": ")), json_support::printed(change.after)};
    case ImageChange::Type::Moved:
    case ImageChange::Type::TextsMoved: {
        const auto colon = line.find(": ");
        return {line.substr(0, colon), line.substr(colon + 2)};
    }
    case ImageChange::Type::Bytes: break;
    }
    return {};
}

// Uppercase hex pairs joined by spaces, over an inclusive range cut off at the vector's end. For
// bytes {0A FF 10}, with begin 1 and end 5, this gives "FF 10". The four chars hold two digits and
// the terminator.
std::string hexBytes(const std::vector<std::uint8_t> &bytes, std::int64_t begin, std::int64_t end)
{
    std::string text;
    char digits[4];
    for (std::int64_t i = begin; i <= end && i < static_cast<std::int64_t>(bytes.size()); ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[static_cast<std::size_t>(i)]);
        text += (text.empty() ? "" : " ") + std::string(digits);
    }
    return text;
}

// BPS is picked by its magic, and anything else goes to the IPS applier. Their runtime errors come
// back as a PatchCheckError prefixed with the patch name, so the report shows which file failed.
std::vector<std::uint8_t> applied(const RomImage &rom, const NamedPatch &patch)
{
    try {
        if (bps::looksLikeBps(patch.bytes))
            return bps::applyPatch(rom.bytes(), patch.bytes);
        return ips::applyPatch(rom.bytes(), patch.bytes).bytes;
    } catch (const std::runtime_error &error) {
        throw PatchCheckError(patch.name + ": " + error.what());
    }
}

} // namespace

PatchCheckReport checkPatches(const RomImage &rom, const std::vector<NamedPatch> &patches, const TextTable &names,
                              const RecordCatalog &catalog)
{
    PatchCheckReport report;
    struct Effect {
        std::vector<std::uint8_t> bytes;
        std::vector<ImageChange> changes;
    };
    std::vector<Effect> effects;
    for (const NamedPatch &patch : patches) {
        // The same name table serves both sides of the diff, so only the bytes differ between the
        // two images.
        Effect effect{applied(rom, patch), {}};
        const RomImage patched(effect.bytes, patch.name);
        effect.changes = diffImages(rom, names, patched, names, catalog);
        for (const ImageChange &change : effect.changes)
            report.lines.push_back(patch.name + ": " + describeChange(change));
        effects.push_back(std::move(effect));
    }

    // Places two or more patches change, in the order the first patch lists them.
    std::map<std::string, std::vector<std::pair<std::size_t, std::string>>> byPlace;
    std::vector<std::string> order;
    for (std::size_t p = 0; p < effects.size(); ++p)
        for (const ImageChange &change : effects[p].changes) {
            if (change.type == ImageChange::Type::Bytes)
                continue;
            const Place place = placeOf(change);
            auto &setters = byPlace[place.where];
            if (setters.empty())
                order.push_back(place.where);
            setters.emplace_back(p, place.value);
        }
    // Lists each setter as "name value". Every value equal to the first gives "(same value)". Only
    // differing values set `collides`, so agreeing patches are reported but do not count as a
    // clash. For a.ips 12 and b.bps 20, collides becomes true.
    auto collide = [&](const std::string &where, const std::vector<std::pair<std::size_t, std::string>> &setters) {
        std::string line = "collision " + where + ": ";
        bool same = true;
        for (std::size_t k = 0; k < setters.size(); ++k) {
            line += (k ? ", " : "") + patches[setters[k].first].name + " " + setters[k].second;
            same = same && setters[k].second == setters[0].second;
        }
        report.lines.push_back(line + (same ? " (same value)" : ""));
        report.collides = report.collides || !same;
    };
    // A place listed only once is no collision and prints nothing.
    for (const std::string &where : order)
        if (byPlace[where].size() > 1)
            collide(where, byPlace[where]);

    // Byte ranges no field shows, pair by pair.
    for (std::size_t a = 0; a < effects.size(); ++a)
        for (std::size_t b = a + 1; b < effects.size(); ++b)
            for (const ImageChange &x : effects[a].changes)
                for (const ImageChange &y : effects[b].changes) {
                    // Only raw byte ranges are compared here, since the other changes were matched
                    // by place above.
                    if (x.type != ImageChange::Type::Bytes || y.type != ImageChange::Type::Bytes)
                        continue;
                    // Inclusive overlap of the two ranges. 0x10–0x1F and 0x18–0x30 give 0x18–0x1F,
                    // and begin > end means the ranges are disjoint.
                    const std::int64_t begin = std::max(x.start, y.start);
                    const std::int64_t end = std::min(x.end, y.end);
                    if (begin > end)
                        continue;
                    // A change holding only the overlap lets describeChange name the range the
                    // same way the diff does.
                    ImageChange range;
                    range.start = begin;
                    range.end = end;
                    // Each side's value is that patch's own bytes over the overlap, so identical
                    // bytes are reported as "(same value)".
                    collide(describeChange(range),
                            {{a, hexBytes(effects[a].bytes, begin, end)}, {b, hexBytes(effects[b].bytes, begin, end)}});
                }
    return report;
}

} // namespace talvek
