/*
 * Lists the differences between two game images as readable changes: record fields, text entries,
 * moved map rows or tilemaps, texts moved within a bank, and leftover byte ranges. A ByteLedger
 * first finds every differing byte of the length both images share. Each later pass reads the
 * images, lists what changed, and claims the differing bytes its lines account for. Record kinds
 * are read under a ReadTrace so each element's own bytes are known, and probes on a scratch copy
 * of the first image test which of those bytes cause a listed value. Fields, texts and text moves
 * run in that order, and bytes still unclaimed at the end, plus any length difference, become
 * ranges that describeChange or changeToJson render.
 */
#include "core/image/image_diff.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "core/image/record_json.h"
#include "core/maps/map_kinds.h"
#include "core/maps/map_layout.h"
#include "core/records/monster_json.h"
#include "core/records/shop_formation_json.h"
#include "core/records/spell_json.h"
#include "core/rom/read_trace.h"
#include "core/text/keyword_list.h"
#include "core/text/text_groups.h"
#include "core/text/text_space.h"

namespace talvek {
namespace {

using json_support::Json;

// Kinds whose elements are fixed lists of values: each position is a field of its own. Elsewhere a list of
// plain values (a bit set's labels, a pair of numbers) is one value.
constexpr std::array<std::string_view, 5> kPositionalKinds{spell::kBattlePalettesKey, monster::kAiScriptsKey,
                                                           formation::kMonsterSetsKey, maps::kWorldMapKey,
                                                           maps::kTilemapsKey};
// Grids of map ids: a change names its place as coordinates, "world_map 12 40", "tilemaps 6 3 9".
constexpr std::array<std::string_view, 2> kGridKinds{maps::kWorldMapKey, maps::kTilemapsKey};

// Dotted path of nested parts; the top level has an empty path, so joined("", "hp") is "hp" and
// joined("stats", "0") is "stats.0".
std::string joined(const std::string &path, const std::string &part)
{
    return path.empty() ? part : path + "." + part;
}

// One differing part of an element: its dotted path from the element's values ("" for the whole
// value) and the value on each side.
struct ValueChange {
    std::string path;
    Json before;
    Json after;
};

// The smallest parts in which two values differ; where their shapes differ, the part is the whole value.
void differingParts(const Json &a, const Json &b, const std::string &path, bool positional,
                    std::vector<ValueChange> &out)
{
    if (a == b)
        return;
    // Objects recurse only when both have exactly the same keys (equal size and every key of a
    // found in b); an added or dropped key makes the whole object one change. Children of an
    // object are never treated as positional.
    if (a.is_object() && b.is_object() && a.size() == b.size()
        && std::all_of(a.items().begin(), a.items().end(), [&b](const auto &item) { return b.contains(item.key()); })) {
        for (const auto &[key, value] : a.items())
            differingParts(value, b.at(key), joined(path, key), false, out);
        return;
    }
    // Lists recurse by index only when the lengths match and the kind is positional or an item is
    // an object or list. So ["a","b"] against ["a","c"] is one change of the whole list in a plain
    // kind, but a change at index 1 in a positional kind.
    if (a.is_array() && b.is_array() && a.size() == b.size()
        && (positional || holdsStructure(a) || holdsStructure(b))) {
        for (std::size_t i = 0; i < a.size(); ++i)
            differingParts(a[i], b[i], joined(path, std::to_string(i)), positional, out);
        return;
    }
    // Leaves, and values whose shapes differ, become one change at the current path.
    out.push_back({path, a, b});
}

// An element without its index and read-only name: what the image stores as this record's own values.
Json valuesOf(const Json &element)
{
    // A non-object element (a plain list or value) is compared whole, with nothing to strip.
    if (!element.is_object())
        return element;
    Json values = element;
    values.erase("index");
    values.erase("name");
    return values;
}

std::vector<ValueChange> elementChanges(const std::string &kind, const Json &a, const Json &b)
{
    std::vector<ValueChange> changes;
    // Positional treatment starts at the element's top level and continues down nested lists, but
    // differingParts drops it inside objects.
    differingParts(valuesOf(a), valuesOf(b), "", std::ranges::find(kPositionalKinds, kind) != kPositionalKinds.end(),
                   changes);
    return changes;
}

using ElementKey = ReadTrace::Element;

// One kind read on one image, with the bytes each of its elements read.
struct GroupRun {
    Json document = Json::object();
    std::map<ElementKey, std::vector<std::int64_t>> reads;
};

GroupRun runGroup(const RecordKind &kind, const RomImage &image, const TextTable &names)
{
    GroupRun run;
    // The trace is made before the read, and its reads, keyed by element, are taken once the read
    // is done; the document holds only this kind, under its key.
    const ReadTrace trace;
    run.document[kind.key] = kind.read(image, names);
    run.reads = trace.reads();
    return run;
}

const Json &elementOf(const Json &document, const std::string &kind, int index)
{
    // An index of -1 stands for a kind exported as one value rather than a list, so that whole
    // value is the element.
    return index < 0 ? document.at(kind) : document.at(kind).at(static_cast<std::size_t>(index));
}

// Compares two images byte by byte and keeps track of which differing bytes a listed change shows.
class ByteLedger {
public:
    // Only the first min(size) bytes are compared byte for byte; the longer image's extra bytes
    // are represented only by the gap between longest_ and common_.
    ByteLedger(const RomImage &a, const RomImage &b)
        : common_(std::min(a.size(), b.size())), longest_(std::max(a.size(), b.size()))
    {
        // Whole blocks compare at memcmp's speed; only the blocks that differ are walked byte by byte.
        constexpr std::int64_t kBlock = 64;
        const std::uint8_t *x = a.bytes().data();
        const std::uint8_t *y = b.bytes().data();
        for (std::int64_t block = 0; block < common_; block += kBlock) {
            const std::int64_t end = std::min(block + kBlock, common_);
            if (std::memcmp(x + block, y + block, static_cast<std::size_t>(end - block)) == 0)
                continue;
            for (std::int64_t i = block; i < end; ++i)
                if (x[i] != y[i])
                    offsets_.push_back(i);
        }
        // claimed_ runs parallel to offsets_: entry k says whether some listed change accounts for
        // offsets_[k].
        claimed_.assign(offsets_.size(), false);
    }

    // Equal sizes are needed as well as no differing byte, so a longer copy with the same prefix
    // still differs.
    [[nodiscard]] bool identical() const { return common_ == longest_ && offsets_.empty(); }
    [[nodiscard]] const std::vector<std::int64_t> &allDiffering() const { return offsets_; }
    [[nodiscard]] bool differs(std::int64_t i) const { return std::binary_search(offsets_.begin(), offsets_.end(), i); }

    // The differing bytes among offsets, sorted and unique.
    [[nodiscard]] std::vector<std::int64_t> differing(std::vector<std::int64_t> offsets) const
    {
        // Offsets outside the common part, or equal in both images, are dropped, and duplicates
        // from the two images' reads are merged: reads {5,3,5,9} where only 3 and 5 differ give
        // {3,5}.
        std::erase_if(offsets, [this](std::int64_t i) { return !differs(i); });
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        return offsets;
    }
    // Whether a differing byte lies in one of the spans [start, end).
    [[nodiscard]] bool touches(const std::vector<std::pair<std::int64_t, std::int64_t>> &spans) const
    {
        // The first differing offset at or after a span's start is found, and the span is touched
        // if that offset is before its end: with offsets {10,40}, span [20,41) finds 40, which is
        // below 41.
        return std::any_of(spans.begin(), spans.end(), [this](const auto &span) {
            const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), span.first);
            return found != offsets_.end() && *found < span.second;
        });
    }
    // Claiming an offset that is not a differing one does nothing.
    void claim(std::int64_t i)
    {
        const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), i);
        if (found != offsets_.end() && *found == i)
            claimed_[static_cast<std::size_t>(found - offsets_.begin())] = true;
    }

    // Differing bytes no change claimed, and the longer image's extra bytes, as ranges.
    void addRanges(std::vector<ImageChange> &out) const
    {
        // Runs of consecutive unclaimed offsets make one range; a claimed offset or a gap ends the
        // run. Offsets {10,11,12,20} with 11 claimed give 10-10, 12-12 and 20-20.
        for (std::size_t k = 0; k < offsets_.size();) {
            if (claimed_[k]) {
                ++k;
                continue;
            }
            const std::int64_t start = offsets_[k];
            std::int64_t end = start;
            while (++k < offsets_.size() && !claimed_[k] && offsets_[k] == end + 1)
                ++end;
            push(out, start, end);
        }
        if (longest_ > common_) {
            // The extra bytes are joined to a byte range ending at the last common byte, otherwise
            // they make their own range: with common_ 100 and longest_ 120, a range 90-99 becomes
            // 90-119, and with no such range 100-119 is added.
            if (!out.empty() && out.back().type == ImageChange::Type::Bytes && out.back().end == common_ - 1)
                out.back().end = longest_ - 1;
            else
                push(out, common_, longest_ - 1);
        }
    }

private:
    static void push(std::vector<ImageChange> &out, std::int64_t start, std::int64_t end)
    {
        ImageChange change;
        change.type = ImageChange::Type::Bytes;
        change.start = start;
        change.end = end;
        out.push_back(change);
    }

    // Length both images share, and the longer image's length.
    std::int64_t common_;
    std::int64_t longest_;
    std::vector<std::int64_t> offsets_; // differing bytes of the common part, ascending
    // Parallel to offsets_, set only through claim.
    std::vector<bool> claimed_;
};

// An element of the export whose own bytes and values differ between the images.
struct Candidate {
    std::string kind;
    // -1 for a kind exported as one value.
    int index;
    // Differing bytes the element read in either image, sorted and unique.
    std::vector<std::int64_t> changedOwn;
    // All of the element's value differences, before a probe decides which of them its own bytes
    // cause.
    std::vector<ValueChange> changes;
    // Paths already put out for this element; while it is empty, none of the element's bytes are
    // claimed by the field pass.
    std::vector<std::string> listed;
};

// Reads a kind on a scratch copy of the first image with the second image's bytes put in at offsets, and
// returns the export it makes.
Json probe(const RecordKind &kind, RomImage &scratch, const RomImage &b, const TextTable &names,
           const std::vector<std::int64_t> &offsets)
{
    // The first image's bytes are saved before the second image's are written in, and are written
    // back after the read, so one scratch copy serves each probe.
    auto &bytes = scratch.bytes();
    std::vector<std::uint8_t> saved;
    for (const std::int64_t i : offsets) {
        saved.push_back(bytes[static_cast<std::size_t>(i)]);
        bytes[static_cast<std::size_t>(i)] = b.bytes()[static_cast<std::size_t>(i)];
    }
    Json probed = Json::object();
    probed[kind.key] = kind.read(scratch, names);
    for (std::size_t k = 0; k < offsets.size(); ++k)
        bytes[static_cast<std::size_t>(offsets[k])] = saved[k];
    return probed;
}

std::vector<Candidate> candidatesOf(const GroupRun &runA, const GroupRun &runB, const ByteLedger &ledger)
{
    std::vector<Candidate> candidates;
    // runGroup puts one kind in the document; its list length, or 1 for a single value, sets the
    // elements tried, and runB is looked up at the same positions.
    for (const auto &[kind, value] : runA.document.items()) {
        const int count = value.is_array() ? static_cast<int>(value.size()) : 1;
        for (int n = 0; n < count; ++n) {
            const int index = value.is_array() ? n : -1;
            std::vector<std::int64_t> own;
            // Bytes read in either image count as the element's own, as the two images' reads may
            // reach different bytes.
            for (const auto *reads : {&runA.reads, &runB.reads})
                if (const auto found = reads->find({kind, index}); found != reads->end())
                    own.insert(own.end(), found->second.begin(), found->second.end());
            auto changedOwn = ledger.differing(std::move(own));
            // An element none of whose read bytes differ is skipped, whatever its export shows.
            if (changedOwn.empty())
                continue;
            auto changes =
                elementChanges(kind, elementOf(runA.document, kind, index), elementOf(runB.document, kind, index));
            if (!changes.empty())
                candidates.push_back({kind, index, std::move(changedOwn), std::move(changes), {}});
        }
    }
    return candidates;
}

// A field line without a record name, used for grid cells, rows and whole grids.
void addField(std::vector<ImageChange> &out, const std::string &kind, int index, std::string path, Json before,
              Json after)
{
    ImageChange line;
    line.type = ImageChange::Type::Field;
    line.kind = kind;
    line.index = index;
    line.path = std::move(path);
    line.before = std::move(before);
    line.after = std::move(after);
    out.push_back(std::move(line));
}

// A grid kind compared as ids, not as its export (65,536 world ids are too many JSON values to build for every
// save's summary), with the export's paths: "17" for a world cell, "3.9" for a tilemap's, the whole row or
// tilemap where the lengths differ. A grid's rows are run-length strings behind pointers: a changed row
// re-encodes, and a block packed anew moves rows whose ids did not change, so every differing byte an element
// read is its own; elements that only moved make one line.
void addGridChanges(const std::string &kind, const RomImage &a, const RomImage &b, ByteLedger &ledger,
                    std::vector<std::int64_t> &read, std::vector<ImageChange> &out)
{
    // Per element, the bytes read in both images; read gathers all of them for the caller's
    // footprint.
    std::map<ElementKey, std::vector<std::int64_t>> own;
    std::array<std::vector<std::vector<std::uint8_t>>, 2> ids;
    for (const int side : {0, 1}) {
        const ReadTrace trace;
        // ids[0] holds the first image's grid and ids[1] the second's, one id list per element.
        ids[static_cast<std::size_t>(side)] = maps::readGridIds(side == 0 ? a : b, kind);
        for (const auto &[element, reads] : trace.reads()) {
            read.insert(read.end(), reads.begin(), reads.end());
            own[element].insert(own[element].end(), reads.begin(), reads.end());
        }
    }
    int moved = 0;
    for (auto &[element, reads] : own) {
        // Every differing byte an element read is claimed before its ids are compared, so an
        // element that only moved leaves no byte range behind.
        const auto changed = ledger.differing(std::move(reads));
        if (changed.empty())
            continue;
        for (const std::int64_t i : changed)
            ledger.claim(i);
        const int index = element.second;
        const auto &before = ids[0].at(static_cast<std::size_t>(index));
        const auto &after = ids[1].at(static_cast<std::size_t>(index));
        // Same ids but differing bytes means the element was only re-encoded or moved; these are
        // counted into a single Moved line.
        if (before == after) {
            ++moved;
            continue;
        }
        const bool world = kind == maps::kWorldMapKey;
        const auto rowLength = static_cast<std::size_t>(world ? maps::kWorldSide : maps::kMapSide);
        const auto rowCount = [rowLength](const std::vector<std::uint8_t> &grid) {
            return (grid.size() + rowLength - 1) / rowLength;
        };
        const std::size_t rows = rowCount(before);
        // A world element is one row, so any size change lists it whole; a tilemap is listed whole
        // only when its row count changes, shown as rows through tilemapRows.
        if (world ? before.size() != after.size() : rows != rowCount(after)) {
            addField(out, kind, index, "", world ? Json(before) : maps::tilemapRows(before),
                     world ? Json(after) : maps::tilemapRows(after));
            continue;
        }
        // With equal row counts, a row's length can differ only in a last, partial row, which is
        // listed whole under its row number; other rows are compared cell by cell. A row length of
        // 16 would put flat cell 57 at path 3.9.
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t first = row * rowLength;
            const std::size_t endA = std::min(first + rowLength, before.size());
            const std::size_t endB = std::min(first + rowLength, after.size());
            // World paths are the cell within the row alone; tilemap paths are row.cell.
            const std::string prefix = world ? "" : std::to_string(row) + ".";
            if (endA - first != endB - first) {
                addField(out, kind, index, std::to_string(row),
                         std::vector<std::uint8_t>(before.begin() + static_cast<std::ptrdiff_t>(first),
                                                   before.begin() + static_cast<std::ptrdiff_t>(endA)),
                         std::vector<std::uint8_t>(after.begin() + static_cast<std::ptrdiff_t>(first),
                                                   after.begin() + static_cast<std::ptrdiff_t>(endB)));
                continue;
            }
            for (std::size_t k = first; k < endA; ++k)
                if (before[k] != after[k])
                    addField(out, kind, index, prefix + std::to_string(k - first), before[k], after[k]);
        }
    }
    if (moved > 0) {
        ImageChange line;
        line.type = ImageChange::Type::Moved;
        line.kind = kind;
        // index holds the count of moved elements here, not an element number.
        line.index = moved;
        out.push_back(std::move(line));
    }
}

// Whether a change's path lies on, above or below some path a probe showed.
bool anyRelated(const std::vector<ValueChange> &shown, const std::string &path)
{
    return std::any_of(shown.begin(), shown.end(),
                       [&](const ValueChange &s) { return fieldPathsRelated(s.path, path); });
}

void addFieldChanges(const RomImage &a, const TextTable &aNames, const RomImage &b, const TextTable &bNames,
                     const RecordCatalog &catalog, ByteLedger &ledger, std::vector<ImageChange> &out)
{
    const auto &differing = ledger.allDiffering();
    // Footprints are kept per rom base, which diffImages has checked is the same for both images.
    const std::int64_t layout = a.romBase();
    std::optional<RomImage> scratch;
    KindFootprints &footprints = catalog.footprints();
    const auto &kinds = catalog.kinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string &footprint = kinds[k].identity;
        // A kind is read only when its footprint may reach a differing byte; the bytes it then
        // reads are added to that footprint for this layout.
        if (!footprints.mayRead(footprint, layout, differing))
            continue;
        // Grid kinds are compared as ids rather than JSON and do their own claiming.
        if (std::ranges::find(kGridKinds, kinds[k].key) != kGridKinds.end()) {
            std::vector<std::int64_t> read;
            addGridChanges(kinds[k].key, a, b, ledger, read, out);
            footprints.add(footprint, layout, read);
            continue;
        }
        const GroupRun runA = runGroup(kinds[k], a, aNames);
        const GroupRun runB = runGroup(kinds[k], b, bNames);
        std::vector<std::int64_t> read;
        // Bytes read by either image feed the kind's footprint.
        for (const GroupRun *run : {&runA, &runB})
            for (const auto &[element, reads] : run->reads)
                read.insert(read.end(), reads.begin(), reads.end());
        footprints.add(footprint, layout, read);
        auto candidates = candidatesOf(runA, runB, ledger);
        if (candidates.empty())
            continue;
        // The scratch copy of the first image is made at most once per diff, on the first kind
        // that has candidates.
        if (!scratch)
            scratch.emplace(a);

        // Only the values the elements' own bytes change are listed, not a name of another record they show.
        std::vector<std::int64_t> allOwn;
        // All candidates' own differing bytes go in together in one probe, read with the first
        // image's names; a change is listed only when that read shows a change on a related path,
        // so a value that changed through another record's bytes or a name table is left out.
        for (const auto &c : candidates)
            allOwn.insert(allOwn.end(), c.changedOwn.begin(), c.changedOwn.end());
        const Json probed = probe(kinds[k], *scratch, b, aNames, allOwn);
        for (auto &c : candidates) {
            const auto shown =
                elementChanges(c.kind, elementOf(runA.document, c.kind, c.index), elementOf(probed, c.kind, c.index));
            for (const ValueChange &change : c.changes) {
                if (!anyRelated(shown, change.path))
                    continue;
                ImageChange line;
                line.type = ImageChange::Type::Field;
                line.kind = c.kind;
                line.index = c.index;
                const Json &named = elementOf(runB.document, c.kind, c.index);
                // The name comes from the second image's export, the one after the change.
                if (named.is_object() && named.contains("name") && named.at("name").is_string())
                    line.name = named.at("name").get<std::string>();
                line.path = change.path;
                line.before = change.before;
                line.after = change.after;
                out.push_back(std::move(line));
                c.listed.push_back(change.path);
            }
            // With a single differing own byte, any listed change must come from it, so that byte
            // is claimed outright.
            if (c.changedOwn.size() == 1 && !c.listed.empty())
                ledger.claim(c.changedOwn.front());
        }

        // An element with several differing bytes: a byte is shown by a listed value unless putting it in
        // alone changes none of them. Round r tries every such element's r-th byte at once.
        for (std::size_t round = 0;; ++round) {
            // Example: an element with own bytes 100 and 101 and a listed "hp" change puts in byte
            // 100 alone in round 0 and byte 101 in round 1; each is claimed only if that read
            // changes a path related to "hp", and an unclaimed byte later shows as a range.
            std::vector<std::int64_t> offsets;
            for (const auto &c : candidates)
                if (c.changedOwn.size() > 1 && !c.listed.empty() && round < c.changedOwn.size())
                    offsets.push_back(c.changedOwn[round]);
            // The loop ends once no element has an r-th byte left.
            if (offsets.empty())
                break;
            const Json alone = probe(kinds[k], *scratch, b, aNames, offsets);
            for (const auto &c : candidates) {
                if (c.changedOwn.size() <= 1 || c.listed.empty() || round >= c.changedOwn.size())
                    continue;
                const auto shown = elementChanges(c.kind, elementOf(runA.document, c.kind, c.index),
                                                  elementOf(alone, c.kind, c.index));
                if (std::any_of(c.listed.begin(), c.listed.end(),
                                [&](const std::string &p) { return anyRelated(shown, p); }))
                    ledger.claim(c.changedOwn[round]);
            }
        }
    }
}

// Where a text entry's bytes lie: its pointer and its stored text, terminator included, as [start, end).
// A text without a terminator within the lists' limit (a garbled image) counts up to the limit: bytes past it
// show as ranges.
std::vector<std::pair<std::int64_t, std::int64_t>> textSpans(const RomImage &image, int group,
                                                             const TextEntryLocation &location)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    // Both parts of a location are optional; a missing pointer or text adds no span.
    if (location.pointerLocation)
        spans.emplace_back(*location.pointerLocation, *location.pointerLocation + 2);
    if (location.textLocation)
        spans.emplace_back(*location.textLocation,
                           *location.textLocation + storedTextLength(image, group, location, kMaxDecodedBytes));
    return spans;
}

std::vector<std::int64_t> textBytes(const std::vector<std::pair<std::int64_t, std::int64_t>> &spans)
{
    std::vector<std::int64_t> bytes;
    for (const auto &[start, end] : spans)
        for (std::int64_t i = start; i < end; ++i)
            bytes.push_back(i);
    return bytes;
}

void addTextChanges(const RomImage &a, const TextTable &aNames, const RomImage &b, const TextTable &bNames,
                    ByteLedger &ledger, std::vector<ImageChange> &out)
{
    std::optional<KeywordList> keywordsA, keywordsB; // built only when a text differs
    for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group) {
        const int entries = textEntryCount(group);
        for (int entry = 0; entry < entries; ++entry) {
            const auto locationA = locateTextEntry(a, group, entry);
            const auto locationB = locateTextEntry(b, group, entry);
            // An entry is read only when a differing byte lies in its spans in either image.
            if (!ledger.touches(textSpans(a, group, locationA)) && !ledger.touches(textSpans(b, group, locationB)))
                continue;
            auto own = textBytes(textSpans(a, group, locationA));
            const auto ownB = textBytes(textSpans(b, group, locationB));
            // Own bytes from both images' spans, narrowed to the differing ones, are claimed only
            // if the decoded text changed.
            own.insert(own.end(), ownB.begin(), ownB.end());
            const auto changedOwn = ledger.differing(std::move(own));
            if (!keywordsA) {
                keywordsA = KeywordList::build(a, aNames);
                keywordsB = KeywordList::build(b, bNames);
            }
            const auto textA = readTextEntry(a, group, locationA, aNames, *keywordsA).text;
            const auto textB = readTextEntry(b, group, locationB, bNames, *keywordsB).text;
            // Equal decoded text despite differing bytes gives no line; addTextMoves or the final
            // byte ranges account for those bytes.
            if (textA == textB)
                continue;
            ImageChange line;
            line.type = ImageChange::Type::Text;
            line.group = group;
            line.entry = entry;
            line.before = toEditLineBreaks(textA);
            line.after = toEditLineBreaks(textB);
            out.push_back(std::move(line));
            for (const std::int64_t i : changedOwn)
                ledger.claim(i);
        }
    }
}

// A bank laid out anew: its texts that only moved make one line, which accounts for the bank's pointers and its
// text space in both images. Texts whose words changed are listed one by one before it.
void addTextMoves(const RomImage &a, const RomImage &b, ByteLedger &ledger, std::vector<ImageChange> &out)
{
    // Pointer locations come from the first image only; both images are then followed through the
    // same pointers.
    const auto pointers = knownTextPointers(a);
    std::vector<std::pair<std::int64_t, std::int64_t>> pointerSpans;
    for (const KnownTextPointer &pointer : pointers)
        pointerSpans.emplace_back(pointer.location, pointer.location + 2);
    if (!ledger.touches(pointerSpans))
        return; // nothing moved
    const auto spacesA = textSpaces(a);
    const auto spacesB = textSpaces(b);
    // Banks of either image are gathered, so a bank with text space in only one image is still
    // checked.
    std::set<std::int64_t> banks;
    for (const TextBankSpace &space : spacesA)
        banks.insert(space.bankBase);
    for (const TextBankSpace &space : spacesB)
        banks.insert(space.bankBase);
    for (const std::int64_t bank : banks) {
        int moved = 0;
        int changed = 0;
        std::vector<std::pair<std::int64_t, std::int64_t>> spans;
        for (const KnownTextPointer &pointer : pointers) {
            if (pointer.bankBase != bank)
                continue;
            spans.emplace_back(pointer.location, pointer.location + 2);
            const auto textA = textReachedBy(a, pointer);
            const auto textB = textReachedBy(b, pointer);
            // A pointer that reaches no text yields empty bytes, so a text gained or lost counts
            // as changed.
            auto bytesOf = [](const RomImage &image, const std::optional<ReachedText> &text) {
                return text ? std::vector<std::uint8_t>(image.bytes().begin() + text->begin,
                                                        image.bytes().begin() + text->end)
                            : std::vector<std::uint8_t>{};
            };
            // Different bytes count as changed whether or not the text also moved; equal bytes at
            // a different start count as moved.
            if (bytesOf(a, textA) != bytesOf(b, textB))
                ++changed;
            else if (textA && textB && textA->begin != textB->begin)
                ++moved;
        }
        // A bank where nothing moved gets no line, even when its texts changed.
        if (moved == 0)
            continue;
        // The line covers the bank's pointers and its text space in both images, so every
        // differing byte there is claimed, the changed texts' bytes included.
        for (const auto *spaces : {&spacesA, &spacesB})
            for (const TextBankSpace &space : *spaces)
                if (space.bankBase == bank)
                    spans.insert(spans.end(), space.ranges.begin(), space.ranges.end());
        ImageChange line;
        line.type = ImageChange::Type::TextsMoved;
        line.start = bank;
        // start carries the bank base, index the moved count and entry the changed count.
        line.index = moved;
        line.entry = changed;
        out.push_back(std::move(line));
        for (const auto &[start, end] : spans)
            for (std::int64_t i = start; i < end; ++i)
                if (ledger.differs(i))
                    ledger.claim(i);
    }
}

} // namespace

bool holdsStructure(const Json &list)
{
    // True when any item is an object or list; an empty list holds none.
    return std::any_of(list.begin(), list.end(), [](const Json &item) { return item.is_structured(); });
}

bool fieldPathsRelated(const std::string &p, const std::string &q)
{
    // outer holds inner when outer is empty, equal to inner, or a prefix of it ending at a dot:
    // "stats" holds "stats.hp", but "stat" does not.
    auto holds = [](const std::string &outer, const std::string &inner) {
        return outer.empty() || inner == outer
               || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0
                   && inner[outer.size()] == '.');
    };
    // Either path may be the outer one, so the relation is symmetric.
    return holds(p, q) || holds(q, p);
}

Json *valueAtPath(Json &element, const std::string &path)
{
    // An empty path returns the element itself; any part that names no key, or no index in range,
    // returns nullptr.
    Json *value = &element;
    for (std::size_t from = 0; !path.empty() && from <= path.size();) {
        const std::size_t dot = std::min(path.find('.', from), path.size());
        const std::string part = path.substr(from, dot - from);
        if (value->is_object() && value->contains(part))
            value = &value->at(part);
        else if (value->is_array() && !part.empty() && part.find_first_not_of("0123456789") == std::string::npos
                 && part.size() < 10 && std::stoul(part) < value->size())
            value = &value->at(std::stoul(part));
        else
            return nullptr;
        // After the last part, dot equals the path's size, so from passes it and the loop ends.
        from = dot + 1;
    }
    return value;
}

std::vector<ImageChange> diffImages(const RomImage &before, const TextTable &beforeNames, const RomImage &after,
                                    const TextTable &afterNames, const RecordCatalog &catalog)
{
    ByteLedger ledger(before, after);
    std::vector<ImageChange> changes;
    // Identical images skip every pass.
    if (ledger.identical())
        return changes;
    // Records and texts are compared where both images hold the game at the same place.
    if (before.holdsGameLayout() && after.holdsGameLayout() && before.romBase() == after.romBase()) {
        // The order matters: each pass claims the bytes it explains, text moves are listed after
        // the changed texts, and addRanges, run last, turns only the unclaimed bytes into ranges.
        addFieldChanges(before, beforeNames, after, afterNames, catalog, ledger, changes);
        addTextChanges(before, beforeNames, after, afterNames, ledger, changes);
        addTextMoves(before, after, ledger, changes);
    }
    ledger.addRanges(changes);
    return changes;
}

std::string summarizeDiff(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                          const NameTables &names, const RecordCatalog &catalog)
{
    // The spans are copied into images of their own, and each image gets its names from the
    // tables.
    const RomImage a(std::vector<std::uint8_t>(before.begin(), before.end()), {});
    const RomImage b(std::vector<std::uint8_t>(after.begin(), after.end()), {});
    const auto changes = diffImages(a, names.of(a), b, names.of(b), catalog);
    if (changes.empty())
        return "no change";
    // Only the first change is described and the rest become a count, as in "... (+3 more)".
    std::string summary = describeChange(changes.front());
    if (changes.size() > 1)
        summary += " (+" + std::to_string(changes.size() - 1) + " more)";
    return summary;
}

std::string describeChange(const ImageChange &change)
{
    switch (change.type) {
    case ImageChange::Type::Field: {
        std::string line = change.kind;
        if (change.index >= 0)
            line += " " + std::to_string(change.index);
        if (!change.name.empty())
            line += " " + json_support::printed(Json(change.name));
        if (std::ranges::find(kGridKinds, change.kind) != kGridKinds.end() && !change.path.empty()) {
            std::string place = change.path;
            // Dots become spaces, so the path reads as coordinates after the index.
            std::ranges::replace(place, '.', ' ');
            return line + " " + place + ": " + json_support::printed(change.before) + " -> "
                   + json_support::printed(change.after);
        }
        line += ": ";
        if (!change.path.empty())
            line += change.path + " ";
        return line + json_support::printed(change.before) + " -> " + json_support::printed(change.after);
    }
    case ImageChange::Type::Text:
        return "text " + std::to_string(change.group) + " " + std::to_string(change.entry) + ": "
               + json_support::printed(change.before) + " -> " + json_support::printed(change.after);
    case ImageChange::Type::Moved:
        // index holds the moved count here: 1 gives "1 row moved", and 3 tilemaps give "3 tilemaps
        // moved".
        return change.kind + ": " + std::to_string(change.index) + " "
               + (change.kind == maps::kWorldMapKey ? "row" : "tilemap") + (change.index == 1 ? "" : "s") + " moved";
    case ImageChange::Type::TextsMoved:
        // Example: 4 moved and 0 changed reads "4 texts moved, none changed".
        return "text " + textBankName(change.start) + ": " + std::to_string(change.index)
               + (change.index == 1 ? " text" : " texts") + " moved, "
               + (change.entry == 0 ? std::string("none") : std::to_string(change.entry)) + " changed";
    case ImageChange::Type::Bytes: break;
    }
    char range[96];
    // Byte ranges are inclusive, so start 0x10 and end 0x1F count 16 bytes.
    const std::int64_t count = change.end - change.start + 1;
    std::snprintf(range, sizeof range, "bytes 0x%llX-0x%llX (%lld byte%s)", static_cast<long long>(change.start),
                  static_cast<long long>(change.end), static_cast<long long>(count), count == 1 ? "" : "s");
    return range;
}

Json changeToJson(const ImageChange &change)
{
    switch (change.type) {
    case ImageChange::Type::Field: {
        // The path is stored under "field"; index and name appear only when set.
        Json object{{"kind", change.kind}};
        if (change.index >= 0)
            object["index"] = change.index;
        if (!change.name.empty())
            object["name"] = change.name;
        object["field"] = change.path;
        object["old"] = change.before;
        object["new"] = change.after;
        return object;
    }
    case ImageChange::Type::Text:
        return {{"kind", std::string(kTextKey)},
                {"group", change.group},
                {"entry", change.entry},
                {"old", change.before},
                {"new", change.after}};
    // "moved" carries the count kept in index.
    case ImageChange::Type::Moved: return {{"kind", change.kind}, {"moved", change.index}};
    case ImageChange::Type::TextsMoved:
        return {{"kind", std::string(kTextKey)},
                {"bank", change.start},
                {"moved", change.index},
                {"changed", change.entry}};
    case ImageChange::Type::Bytes: break;
    }
    // count follows from the inclusive range, as in describeChange.
    return {{"kind", "bytes"}, {"start", change.start}, {"end", change.end}, {"count", change.end - change.start + 1}};
}

} // namespace talvek
