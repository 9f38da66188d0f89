/*
 * Assembles the catalog of record kinds: a fixed list made from the coded codecs, followed by one
 * kind per table of the loaded definitions. It also owns the per-layout footprint cache that the
 * diff consults. `codedKind` and `definedKind` both produce `RecordKind` values, with runs, read
 * and write callbacks and optional uses, so later code treats both alike.
 * `reservedForHandWrittenKinds` builds an `ImageMap` over a blank, layout-sized image with no
 * definitions, to learn which keys and table bytes the coded kinds and texts occupy.
 * `KindFootprints` locks a mutex in both calls, so concurrent diffs see a consistent cache.
 */
#include "core/image/record_catalog.h"

#include <algorithm>
#include <utility>

#include "core/image/image_map.h"
#include "core/maps/map_kinds.h"
#include "core/records/armor_json.h"
#include "core/records/character_json.h"
#include "core/records/monster_json.h"
#include "core/records/shop_formation_json.h"
#include "core/records/spell_json.h"
#include "core/records/weapon_json.h"
#include "core/tables/generic_table.h"
#include "core/text/text_groups.h"

namespace talvek {

namespace {

using Opening = RecordKind::Opening;

// A coded kind's identity equals its key, so its footprints are shared by every catalog. Each
// codec region becomes one run, and its single `alsoReadBy` key, when present, is wrapped into a
// list.
RecordKind codedKind(const KindCodec &codec, Opening opening, std::vector<EditorKind> writtenBy)
{
    RecordKind kind;
    kind.key = std::string(codec.key);
    kind.identity = kind.key;
    for (const KindRegion &region : codec.regions) {
        std::vector<std::string> alsoReadBy;
        if (!region.alsoReadBy.empty())
            alsoReadBy.emplace_back(region.alsoReadBy);
        kind.runs.push_back({std::string(region.name), region.start, region.size, std::move(alsoReadBy)});
    }
    kind.read = codec.read;
    kind.write = codec.write;
    kind.names = codec.names;
    // A coded `uses` takes no name table, so the wrapper drops that argument to fit `RecordKind`'s
    // signature.
    if (codec.uses)
        kind.uses = [uses = codec.uses](const RomImage &image, const TextTable &) { return uses(image); };
    kind.writtenBy = std::move(writtenBy);
    kind.opening = opening;
    return kind;
}

// A defined table: its bytes as runs of consecutive offsets, read and written by the generic table code.
RecordKind definedKind(const std::shared_ptr<const tables::TableSet> &set, const tables::TableDefinition &table)
{
    RecordKind kind;
    kind.key = table.key;
    // The identity includes the definition's file, so two files that define the same key keep
    // separate footprints.
    kind.identity = table.key + "@" + table.file;
    const auto bytes = table.bytes();
    // Splits the table's byte offsets into runs of consecutive offsets. For example, offsets 10,
    // 11, 12, 20, 21 give a run at 10 of size 3 and a run at 20 of size 2; every run carries the
    // table's title and alias.
    for (std::size_t first = 0; first < bytes.size();) {
        std::size_t last = first;
        while (last + 1 < bytes.size() && bytes[last + 1] == bytes[last] + 1)
            ++last;
        kind.runs.push_back({table.title, bytes[first], bytes[last] - bytes[first] + 1,
                             table.aliasOf.empty() ? std::vector<std::string>{} : std::vector{table.aliasOf}});
        first = last + 1;
    }
    // Capturing the shared pointer keeps the TableSet alive for as long as the kind's callbacks
    // are, alongside the reference to its definition.
    kind.read = [set, &table](const RomImage &image, const TextTable &names) {
        return tables::exportTable(image, *set, table, names);
    };
    kind.write = [set, &table](RomImage &image, const RecordKind::Json &value, const RecordKind::Json &current,
                               const TextTable &names) {
        tables::importTable(image, *set, table, value, current, names);
    };
    // `uses` is set only when the definition names ids; left empty, it means the table names
    // nothing.
    if (tables::namesIds(*set, table))
        kind.uses = [set, &table](const RomImage &image, const TextTable &names) {
            return tables::usesOf(*set, table, image, names);
        };
    // A non-null `definition` is what marks a defined table: `ImageMap` adds such kinds last and
    // gives them to the Table Editor.
    kind.definition = &table;
    return kind;
}

} // namespace

// Built once, on the first call. This order is the export's key order and the diff's kind order.
// Battle palettes list three writers, the first of which opens them; the world map and the
// tilemaps list none, so no editor's `writableBy` returns their regions.
const std::vector<RecordKind> &handWrittenKinds()
{
    using enum EditorKind;
    // Battle palettes are written at once by the colour squares of three editors.
    static const std::vector<RecordKind> kinds{
        codedKind(armor::kCodec, Opening::AtRecord, {Armor}),
        codedKind(character::kCodec, Opening::AtRecord, {Character}),
        codedKind(character::kGilCodec, Opening::None, {Character}),
        codedKind(weapon::kCodec, Opening::AtRecord, {Weapon}),
        codedKind(spell::kCodec, Opening::AtRecord, {Spells}),
        codedKind(spell::kAiListCodec, Opening::AtAiRecord, {Spells}),
        codedKind(spell::kBattlePalettesCodec, Opening::None, {Spells, Weapon, Formation}),
        codedKind(monster::kCodec, Opening::AtRecord, {Monster}),
        codedKind(monster::kHpMpValuesCodec, Opening::None, {Monster}),
        codedKind(monster::kHitsBlocksMdefCodec, Opening::None, {Monster}),
        codedKind(monster::kAccuracyEvadeMevaCodec, Opening::None, {Monster}),
        codedKind(monster::kStrengthDefenseMoraleCodec, Opening::None, {Monster}),
        codedKind(monster::kAddedEffectsCodec, Opening::None, {Monster}),
        codedKind(monster::kRaceSetsCodec, Opening::None, {Monster}),
        codedKind(monster::kResistSetsCodec, Opening::None, {Monster}),
        codedKind(monster::kAbsorbWeaknessSetsCodec, Opening::None, {Monster}),
        codedKind(monster::kAiScriptsCodec, Opening::AtFirstUser, {Monster}),
        codedKind(monster::kSpoilsSetsCodec, Opening::AtFirstUser, {Monster}),
        codedKind(monster::kGilAmountsCodec, Opening::None, {Monster}),
        codedKind(shop::kCodec, Opening::AtRecord, {Shop}),
        codedKind(shop::kBuyPricesCodec, Opening::None, {Shop}),
        codedKind(shop::kSellPricesCodec, Opening::None, {Shop}),
        codedKind(formation::kCodec, Opening::AtRecord, {Formation}),
        codedKind(formation::kMonsterSetsCodec, Opening::AtFirstUser, {Formation}),
        codedKind(formation::kQuantitySetsCodec, Opening::None, {Formation}),
        codedKind(maps::kWorldMapCodec, Opening::None, {}),
        codedKind(maps::kTilemapsCodec, Opening::None, {}),
    };
    return kinds;
}

// A null set is replaced by an empty one, so `definitions()` always has a set to return. The coded
// kinds are copied in first, then one kind per definition is appended.
RecordCatalog::RecordCatalog(std::shared_ptr<const tables::TableSet> definitions)
    : definitions_(definitions ? std::move(definitions) : std::make_shared<const tables::TableSet>()),
      kinds_(handWrittenKinds())
{
    for (const tables::TableDefinition *table : definitions_->tables())
        kinds_.push_back(definedKind(definitions_, *table));
}

bool KindFootprints::mayRead(const std::string &identity, std::int64_t layout, const std::vector<std::int64_t> &offsets)
{
    const std::lock_guard lock(mutex_);
    const auto found = seen_.find({layout, identity});
    // A kind never traced on this layout might read any byte, so the caller must read it.
    if (found == seen_.end())
        return true;
    const std::vector<bool> &read = found->second;
    // An offset beyond the recorded bits, or a negative one, counts as unread; with 100 bits
    // recorded, offset 150 gives false.
    return std::ranges::any_of(offsets, [&](std::int64_t i) {
        return i >= 0 && i < static_cast<std::int64_t>(read.size()) && read[static_cast<std::size_t>(i)];
    });
}

void KindFootprints::add(const std::string &identity, std::int64_t layout, const std::vector<std::int64_t> &reads)
{
    const std::lock_guard lock(mutex_);
    // `operator[]` creates an empty bit vector for a new layout and identity pair. The vector
    // grows to the highest read offset plus one (reads {5, 40} size it to 41), and bits are only
    // ever set, never cleared.
    std::vector<bool> &read = seen_[{layout, identity}];
    if (const auto last = std::ranges::max_element(reads);
        last != reads.end() && *last >= static_cast<std::int64_t>(read.size()))
        read.resize(static_cast<std::size_t>(*last) + 1);
    for (const std::int64_t i : reads)
        if (i >= 0)
            read[static_cast<std::size_t>(i)] = true;
}

const RecordKind *RecordCatalog::find(std::string_view key) const
{
    // A linear search that returns the first match; coded kinds come first, so one of them shadows
    // a definition that has the same key.
    const auto found = std::ranges::find(kinds_, key, &RecordKind::key);
    return found == kinds_.end() ? nullptr : &*found;
}

const tables::Reserved &reservedForHandWrittenKinds()
{
    // Computed once. It collects the keys of the coded kinds and texts, then builds a map over a
    // blank image of `kLayoutEnd` bytes with no definitions, so every table region it finds
    // belongs to a coded kind or a text pointer table. Text reaches are left out of the reserved
    // bytes.
    static const tables::Reserved reserved = [] {
        tables::Reserved found;
        for (const RecordKind &kind : handWrittenKinds())
            found.keys.push_back(kind.key);
        found.keys.emplace_back(kTextKey);
        const RomImage blank(std::vector<std::uint8_t>(static_cast<std::size_t>(tables::kLayoutEnd)), "layout.nes");
        const ImageMap map(blank, RecordCatalog(nullptr));
        for (const MapRegion &region : map.regions())
            if (region.type == MapRegion::Type::Table)
                found.regions.push_back({region.kind, region.name, region.start, region.end});
        return found;
    }();
    return reserved;
}

} // namespace talvek
