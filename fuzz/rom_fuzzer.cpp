// One slice of an image per input: byte 0 chooses a kind of the catalog or a text group (the whole-image
// reads have a target of their own, image_fuzzer.cpp); byte 1 the size class; the rest is laid over that
// slice's own bytes (found through the image map) in an image of fixed noise, so every input reaches the
// code under test at once. Record kinds must come back unchanged from export then import.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/image/image_map.h"
#include "core/image/record_catalog.h"
#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/text_groups.h"
#include "core/text/text_table.h"
#include "fuzz_support.h"

using namespace talvek;
using namespace talvek::fuzz;

namespace {

// A kind's own bytes in each size class, found once: the image map's regions do not depend on the noise.
const std::vector<MapRegion> &regionsOf(const RomImage &image, std::size_t sizeClass, std::size_t kind)
{
    static std::map<std::pair<std::size_t, std::size_t>, std::vector<MapRegion>> found;
    auto [place, added] = found.try_emplace({sizeClass, kind});
    if (added)
        for (const MapRegion &region : ImageMap(image, catalog()).writableByImport())
            if (region.kind == catalog().kinds()[kind].key)
                place->second.push_back(region);
    return place->second;
}

void fuzzRecords(RomImage &image, std::size_t sizeClass, std::size_t k, const std::uint8_t *data, std::size_t size)
{
    const RecordKind &kind = catalog().kinds()[k];
    layOver(image, regionsOf(image, sizeClass, k), data, size);

    // The value in memory, as the import gets it from a document, written back against the image's own
    // export (the same value: reading is pure, so it is read once) must change nothing.
    const json_support::Json value = kind.read(image, fuzzTable());
    static std::vector<std::uint8_t> before;
    before.assign(image.bytes().begin(), image.bytes().end());
    kind.write(image, value, value, fuzzTable());
    if (image.bytes() != before)
        __builtin_trap(); // export then import must change nothing
}

void fuzzTextGroup(RomImage &image, int group, const std::uint8_t *data, std::size_t size)
{
    const ImageMap map(image, catalog());
    // Regions are named after their group ("Items pointers", "Items text"); the names are "character N name".
    const std::string prefix =
        group == kCharactersGroup ? "character " : std::string(kTextGroups[static_cast<std::size_t>(group)].name) + " ";
    std::vector<MapRegion> regions;
    for (const MapRegion &region : map.regions())
        if (region.kind == kTextKey && region.name.starts_with(prefix))
            regions.push_back(region);
    layOver(image, regions, data, size, false);

    const auto keywords = KeywordList::build(image, fuzzTable());
    (void)textEntryLabels(image, group, fuzzTable());
    for (int entry = 0; entry < textEntryCount(group); ++entry) {
        const auto location = locateTextEntry(image, group, entry);
        (void)readTextEntry(image, group, location, fuzzTable(), keywords);
        (void)storedTextLength(image, group, location);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t sizeClass = data[1] % 3;
    RomImage &image = freshImage(sizeClass);
    if (!image.holdsGameLayout())
        return 0;
    const std::size_t kinds = catalog().kinds().size();
    const std::size_t slice = data[0] % (kinds + kTextGroups.size());
    if (slice < kinds)
        fuzzRecords(image, sizeClass, slice, data + 2, size - 2);
    else
        fuzzTextGroup(image, static_cast<int>(slice - kinds), data + 2, size - 2);
    return 0;
}
