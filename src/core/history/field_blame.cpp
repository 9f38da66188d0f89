/*
 * Finds which recorded save last changed one field, in two ways. blameField rebuilds the image
 * backwards from the current bytes, undoing one point at a time, and reads the field through the
 * record catalog on each side. lastSaveChangingBits looks only at the saves' own range bytes
 * against a map of byte offsets to field bits, which addDifferingBits fills by comparing two
 * images. Both walk from head() - 1 down to 0, so undone points past the head are never looked at,
 * and both stop at the newest save that differs.
 */
#include "core/history/field_blame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/history/history_store.h"
#include "core/image/image_diff.h"
#include "core/image/record_catalog.h"
#include "core/rom/rom_image.h"

namespace talvek {
namespace {

using json_support::Json;

// The value at the element and path, or nothing where the image does not hold it.
std::optional<Json> fieldValue(const std::vector<std::uint8_t> &bytes, const TextTable &names, const RecordKind &kind,
                               int index, const std::string &path)
{
    // The bytes are read with an empty path; an image not in the game's layout yields no value,
    // which compares unequal to any real value in blameField.
    const RomImage image(bytes, "");
    if (!image.holdsGameLayout())
        return std::nullopt;
    Json value = kind.read(image, names);
    // A negative index reads the kind as one value; otherwise it must read as an array that holds
    // the index, so index 3 of a 3-element array gives nothing.
    if (index >= 0) {
        if (!value.is_array() || index >= static_cast<int>(value.size()))
            return std::nullopt;
        value = value[static_cast<std::size_t>(index)];
    }
    const Json *found = valueAtPath(value, path);
    if (!found)
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<FieldBlame> blameField(const std::vector<std::uint8_t> &current, const HistoryStore &store,
                                     const TextTable &names, const RecordCatalog &catalog, const std::string &kind,
                                     int index, const std::string &path)
{
    const RecordKind *found = catalog.find(kind);
    if (!found)
        throw std::invalid_argument("unknown kind \"" + kind + "\"");
    auto afterValue = fieldValue(current, names, *found, index, path);
    if (!afterValue)
        throw std::invalid_argument(kind + " " + std::to_string(index) + " has no value \"" + path + "\"");
    std::vector<std::uint8_t> after = current;
    // k-- > 0 runs k from head() - 1 down to 0 without underflow; with head 0 the body never runs
    // and the result is none.
    for (std::size_t k = store.head(); k-- > 0;) {
        // Undoing point k over the image after it gives the image before it, which becomes the
        // next step's after.
        std::vector<std::uint8_t> before = store.points()[k].point.undo(after);
        const auto beforeValue = fieldValue(before, names, *found, index, path);
        // Optional comparison: a value appearing or vanishing also counts as a change, and a
        // missing before value is reported as a null Json.
        if (beforeValue != afterValue)
            return FieldBlame{k, beforeValue.value_or(Json()), *afterValue};
        after = std::move(before);
    }
    return std::nullopt;
}

void addDifferingBits(FieldBits &bits, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    constexpr std::size_t kBlock = 256; // equal blocks are passed over whole: images differ in a few bytes
    const std::size_t common = std::min(a.size(), b.size());
    const std::size_t longest = std::max(a.size(), b.size());
    // Whole blocks are skipped only when they start on a 256 boundary and lie inside both images;
    // with sizes 1000 and 1100, blocks at 0, 256 and 512 can be skipped, 768..999 are compared
    // byte by byte, and 1000..1099 are marked.
    for (std::size_t i = 0; i < longest; ++i) {
        if (i % kBlock == 0 && i + kBlock <= common && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0) {
            // One less than the block, since the loop's ++i adds the last byte.
            i += kBlock - 1;
            continue;
        }
        // Past the shorter image, every bit of the byte counts as differing.
        const auto differing = static_cast<std::uint8_t>(i < a.size() && i < b.size() ? a[i] ^ b[i] : 0xFF);
        if (differing)
            bits[static_cast<std::int64_t>(i)] |= differing;
    }
}

namespace {

// Whether one range of a save changed any of the bits.
bool rangeChanges(const RestorePoint::Range &range, const FieldBits &bits)
{
    const auto length = static_cast<std::int64_t>(std::max(range.before.size(), range.after.size()));
    // lower_bound starts at the range's offset, so only field bytes inside the range (the longer
    // of its two sides) are visited.
    for (auto it = bits.lower_bound(range.offset); it != bits.end() && it->first < range.offset + length; ++it) {
        const auto i = static_cast<std::size_t>(it->first - range.offset);
        // A byte that only one side holds counts as a change; otherwise only the field's own bits
        // matter, so before 0x12, after 0x13 and bits 0x02 is no change.
        if (i >= range.before.size() || i >= range.after.size() || ((range.before[i] ^ range.after[i]) & it->second))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::size_t> lastSaveChangingBits(const HistoryStore &store, const FieldBits &bits)
{
    // The newest applied save is checked first, and the first of its ranges that touches the bits
    // decides.
    for (std::size_t k = store.head(); k-- > 0;)
        for (const auto &range : store.points()[k].point.ranges)
            if (rangeChanges(range, bits))
                return k;
    return std::nullopt;
}

} // namespace talvek
