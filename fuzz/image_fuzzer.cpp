// The whole-image reads on hostile bytes: byte 0 the size class; the rest is laid over every byte import may
// write, in an image of fixed noise. Release identification, the cross-references, every place's name and
// the text search must read whatever the bytes say without reading past anything.
#include <cstdint>

#include "core/rom/release_identifier.h"
#include "core/search/cross_references.h"
#include "core/search/place.h"
#include "core/search/text_search.h"
#include "fuzz_support.h"

using namespace talvek;
using namespace talvek::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    RomImage &image = freshImage(data[0] % 3);
    if (!image.holdsGameLayout())
        return 0;
    const ImageMap map(image, catalog());
    layOver(image, map.writableByImport(), data + 1, size - 1);
    (void)identifyRelease(image);
    const auto refs = CrossReferences::build(image, fuzzTable(), catalog());
    for (int id = 0; id < 256; ++id)
        for (const Place &place : refs.usesOfItem(id))
            (void)describePlace(place);
    (void)TextSearch::build(image, fuzzTable()).find({"A"});
    return 0;
}
