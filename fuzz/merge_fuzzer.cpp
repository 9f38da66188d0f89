// Two hacks of the sample made of arbitrary byte writes (garbled records, pointers, map rows and texts; the first
// byte chooses the preference): the merge finishes without a fault and gives an image of the same size, and a
// hack merged with itself or with the base is that hack.
#include <cstdint>

#include "core/image/record_catalog.h"
#include "core/merge/image_merge.h"
#include "core/rom/rom_image.h"
#include "core/sample/sample_image_builder.h"
#include "core/text/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace talvek;
    static const TextTable names = *TextTable::loadFromFile(TALVEK_DATA_DIR "/StandardDTETable.tbl");
    static const RomImage base(SampleImageBuilder(names).build(SampleKind::Standard), "");
    static const RecordCatalog kinds(nullptr);
    if (size < 1)
        return 0;
    RomImage ours = base;
    RomImage theirs = base;
    // Each write is four bytes: a side, an offset of 18 bits and a value.
    for (std::size_t at = 1; at + 4 <= size && at < 1 + 4 * 64; at += 4) {
        const std::int64_t offset = ((data[at] & 0x03) << 16 | data[at + 1] << 8 | data[at + 2]) % base.size();
        (data[at] & 0x80 ? ours : theirs).bytes()[static_cast<std::size_t>(offset)] = data[at + 3];
    }
    const auto preference = static_cast<MergePreference>(data[0] % 3);
    const MergeResult result = mergeImages(base, ours, theirs, names, kinds, preference);
    if (result.bytes.size() != base.bytes().size())
        __builtin_trap();
    // Merging a hack with itself, or with the base, gives that hack.
    if (mergeImages(base, ours, ours, names, kinds, preference).bytes != ours.bytes()
        || mergeImages(base, ours, base, names, kinds, preference).bytes != ours.bytes())
        __builtin_trap();
    return 0;
}
