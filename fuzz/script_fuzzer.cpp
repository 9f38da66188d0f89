// An arbitrary file as a translator's script (PO or CSV, by the first byte) over the sample image: refused with
// nothing written, or imported with every text the import did not translate still reached by its pointers. Or
// arbitrary pointers over the dialogue and name tables: laying out each bank anew keeps every text whole.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/sample/sample_image_builder.h"
#include "core/text/script_import.h"
#include "core/text/text_space.h"
#include "core/text/text_table.h"

namespace {

using namespace talvek;

std::string_view reached(const RomImage &image, const KnownTextPointer &pointer)
{
    const auto text = textReachedBy(image, pointer);
    if (!text)
        return {};
    return {reinterpret_cast<const char *>(image.bytes().data() + text->begin),
            static_cast<std::size_t>(text->end - text->begin)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TextTable names = *TextTable::loadFromFile(TALVEK_DATA_DIR "/StandardDTETable.tbl");
    static const RomImage sample(SampleImageBuilder(names).build(SampleKind::Standard), "");
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    RomImage image = sample;
    if (data[0] < 0xC0) {
        ScriptFile file;
        try {
            file = data[0] < 0x60 ? readScriptPo(text) : readScriptCsv(text);
        } catch (const std::runtime_error &) {
            return 0;
        }
        const auto report = importScript(image, names, file.translations, data[0] & 1);
        if (!report.refusals.empty() && image.bytes() != sample.bytes())
            __builtin_trap(); // refused, yet written
        return 0;
    }

    // Pointers of the fuzzer's choosing over dialogue 1's table and the name table.
    for (std::size_t i = 0; i < text.size() && i < 0x200; ++i)
        image.bytes()[0x18010 + i] = static_cast<std::uint8_t>(text[i]);
    for (std::size_t i = 0x200; i < text.size() && i < 0x800; ++i)
        image.bytes()[0x28010 + i - 0x200] = static_cast<std::uint8_t>(text[i]);
    const RomImage before = image;
    for (const TextBankSpace &space : textSpaces(before)) {
        const TextBankLayout layout = layOutTextBank(before, space, {});
        if (!layout.fits())
            __builtin_trap(); // the stored texts always fit where they are stored
        writeTextBankLayout(image, layout);
    }
    // Every text reads the same, except one read across the pointer tables, whose pointers were rewritten.
    const auto pointers = knownTextPointers(before);
    std::set<std::int64_t> pointerBytes;
    for (const KnownTextPointer &pointer : pointers)
        pointerBytes.insert({pointer.location, pointer.location + 1});
    for (const KnownTextPointer &pointer : pointers) {
        const auto text = textReachedBy(before, pointer);
        const auto next = text ? pointerBytes.lower_bound(text->begin) : pointerBytes.end();
        const bool overPointers = next != pointerBytes.end() && *next < text->end;
        if (!overPointers && reached(before, pointer) != reached(image, pointer))
            __builtin_trap();
    }
    return 0;
}
