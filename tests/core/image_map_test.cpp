/*
 * Tests `ImageMap`, which divides a ROM image into named regions, each owned by a kind. The map
 * also says which regions each editor and the import may write. The checks hold the map to what
 * the record code actually does. A `ReadTrace` collects the offsets that export reads, and
 * comparing bytes before and after an import shows what it writes. Both are tried on the sample
 * and on randomised images.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/image/image_map.h"
#include "core/image/record_json.h"
#include "core/platform/utf8_path.h"
#include "core/rom/read_trace.h"
#include "core/tables/table_set.h"
#include "test_support.h"

namespace talvek {
namespace {

// A region belongs to its own kind but may list other kinds that also read it. Either case lets
// that kind show bytes from it.
bool mayShow(const MapRegion &region, const std::string &kind)
{
    return region.kind == kind || std::ranges::find(region.alsoReadBy, kind) != region.alsoReadBy.end();
}

TEST(ImageMap, EveryExportedValueLiesInItsKindsRegions)
{
    // What the export shows as each element's own values is what the record code reads: all of it must lie
    // in the regions the map gives that kind, on the sample and on images with random records.
    for (const auto kind : {SampleKind::Standard, SampleKind::Combo}) {
        for (const auto &bytes : {test::sampleBytes(kind), test::randomisedSample(kind, 5)}) {
            const RomImage image(bytes, "x.nes");
            const ImageMap map(image, test::codedKinds());
            // The trace exists before the export runs, so the export's reads end up in it.
            // Requiring more than 1000 reads keeps an empty trace from passing the test.
            const ReadTrace trace;
            (void)exportAllRecords(image, test::shippedDteTable(), test::codedKinds());
            ASSERT_GT(trace.reads().size(), 1000u);
            // Each traced element pairs a kind with a second part printed only for the failure
            // message. Every offset it read must fall in a region that kind may show.
            for (const auto &[element, indexes] : trace.reads())
                for (const auto index : indexes) {
                    const MapRegion *region = map.regionAt(index);
                    ASSERT_TRUE(region && mayShow(*region, element.first))
                        << element.first << " " << element.second << " reads 0x" << std::hex << index << " in "
                        << (region ? region->name : "no region");
                }
        }
    }
}

TEST(ImageMap, TablesOfDifferentKindsDoNotOverlapUnlessTheGameSharesThem)
{
    // The shipped definitions included: the map tables, the world's rows and the tilemaps among the rest.
    const tables::LoadedTables shipped =
        tables::loadTables({{pathFromUtf8(TALVEK_DATA_DIR)}, std::nullopt, {}}, reservedForHandWrittenKinds());
    ASSERT_TRUE(shipped.errors.empty()) << shipped.errors.front();
    const RomImage image(test::sampleBytes(SampleKind::Combo), "x.nes");
    const ImageMap map(image, RecordCatalog(shipped.set));
    const auto &regions = map.regions();
    // These kinds come only from the shipped table definitions, so finding them shows the loaded
    // set reached the map.
    for (const std::string_view kind : {"world_map", "tilemaps", "map_layouts", "npc_sets", "entrances"})
        EXPECT_TRUE(std::ranges::any_of(regions, [&](const MapRegion &r) { return r.kind == kind; })) << kind;
    for (const MapRegion &a : regions)
        for (const MapRegion &b : regions) {
            if (&a == &b || a.type != MapRegion::Type::Table || b.type != MapRegion::Type::Table)
                continue;
            // Regions are half-open ranges: [0,10) and [10,20) do not overlap because 10 < 10 is
            // false.
            const bool overlap = a.start < b.end && b.start < a.end;
            EXPECT_TRUE(!overlap || mayShow(a, b.kind) || mayShow(b, a.kind)) << a.name << " and " << b.name;
        }
}

TEST(ImageMap, NamesRegionsWithRomBaseAppliedAndClipsThemToTheImage)
{
    const RomImage combo(test::sampleBytes(SampleKind::Combo), "x.nes");
    const ImageMap map(combo, test::codedKinds());
    // The combo image places the game at `romBase()`, so every named offset is shifted by it.
    ASSERT_GT(combo.romBase(), 0);
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x30010)->name, "armour records");
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x179F0 + 31)->name, "gil amounts");
    // Three palette arrays of 128 bytes start at 0x1710: the last byte, at offset 383, is inside,
    // and the next is in no region.
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x1710 + 3 * 128 - 1)->name, "battle palettes");
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x1710 + 3 * 128), nullptr) << "past the palette arrays";
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x2B91A)->type, MapRegion::Type::TextReach);
    EXPECT_EQ(map.regionAt(combo.romBase() + 0x18010)->name, "Dialogue 1 pointers");
    EXPECT_EQ(map.regionAt(0x30010), nullptr) << "the game's offset without RomBase is another cartridge's";

    // The font editor may write no mapped region, and every region any editor may write lies
    // inside the image.
    EXPECT_TRUE(map.writableBy(EditorKind::Font).empty());
    for (const EditorKind kind : kEditorKinds)
        for (const MapRegion &region : map.writableBy(kind))
            EXPECT_TRUE(region.start >= 0 && region.end <= combo.size()) << region.name;

    // A 0x30020-byte image still has the armour region at 0x30010, and every region is cut off at
    // the image's end.
    const RomImage small(std::vector<std::uint8_t>(0x30020), "small.nes");
    const ImageMap clipped(small, test::codedKinds());
    EXPECT_EQ(clipped.regionAt(0x30010)->name, "armour records");
    for (const MapRegion &region : clipped.regions())
        EXPECT_LE(region.end, 0x30020) << region.name;
}

// The JSON pointer of an import error's path ("monsters[125].spoils_set: ..." gives /monsters/125/spoils_set).
json_support::Json::json_pointer pointerOf(const std::string &error)
{
    // Traced: "monsters[125].spoils_set: x" keeps "monsters[125].spoils_set", becomes
    // "/monsters/125]/spoils_set" and then loses the ']'. An error with no text before the colon
    // leaves only "/", which becomes the root pointer.
    std::string pointer = "/";
    for (const char c : error.substr(0, error.find(':')))
        pointer += (c == '.' || c == '[') ? '/' : c;
    std::erase(pointer, ']');
    return json_support::Json::json_pointer(pointer.size() > 1 ? pointer : "");
}

TEST(ImageMap, ImportWritesOnlyWhereTheMapSays)
{
    // Importing the sample's values onto images with random records changes only bytes the map lets the
    // import write. A value the import refuses there (a list entry the random image lacks) keeps the
    // random image's own.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        for (const auto kind : {SampleKind::Standard, SampleKind::Combo}) {
            const auto before = test::randomisedSample(kind, seed);
            const auto current =
                exportAllRecords(RomImage(before, "random.nes"), test::shippedDteTable(), test::codedKinds());
            // The import applies the sample's exported values onto the randomised image, so many
            // bytes should change.
            auto document = exportAllRecords(RomImage(test::sampleBytes(kind), "sample.nes"), test::shippedDteTable(),
                                             test::codedKinds());
            RomImage target(before, "random.nes");
            // Each attempt starts again from the untouched random image. A value the import
            // refuses is replaced with the random image's own exported value, and the import is
            // tried again. The loop is limited to 500 attempts so a refusal that never clears
            // cannot loop forever.
            for (int attempt = 0;; ++attempt) {
                ASSERT_LT(attempt, 500);
                target = RomImage(before, "random.nes");
                try {
                    importAllRecords(target, document, test::shippedDteTable(), test::codedKinds());
                    break;
                } catch (const ImportError &error) {
                    document[pointerOf(error.what())] = current.at(pointerOf(error.what()));
                }
            }
            // Collects every offset whose byte the import changed.
            std::vector<std::int64_t> changed;
            for (std::size_t i = 0; i < before.size(); ++i)
                if (before[i] != target.bytes()[i])
                    changed.push_back(static_cast<std::int64_t>(i));
            EXPECT_GT(changed.size(), 1000u);
            // More than 1000 changed bytes keeps the check meaningful. Every changed offset must
            // lie in a region the map lets the import write.
            EXPECT_TRUE(allWithin(changed, ImageMap(target, test::codedKinds()).writableByImport()));
        }
    }
}

} // namespace
} // namespace talvek
