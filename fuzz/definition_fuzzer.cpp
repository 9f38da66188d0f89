// Reading an arbitrary file as table definitions: it is refused with a message, or its tables export from an
// image and import back without changing a byte.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/image/record_catalog.h"
#include "core/tables/generic_table.h"
#include "core/text/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace talvek;
    static const TextTable names = TextTable::parse("8A=A\n8B=B\n8C=C\nFF= \n");
    static const RomImage image = [] {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tables::kLayoutEnd));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 37 ^ i >> 7);
        return RomImage(std::move(bytes), "");
    }();
    tables::TableSet set;
    try {
        set.add(tables::parseDefinitionFile(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.json"),
                reservedForHandWrittenKinds());
    } catch (const tables::DefinitionError &) {
        return 0;
    }
    for (const tables::TableDefinition *table : set.tables()) {
        RomImage copy = image;
        const auto exported = tables::exportTable(copy, set, *table, names);
        try {
            tables::importTable(copy, set, *table, json_support::Json::parse(exported.dump()), exported, names);
        } catch (const ImportError &) {
            __builtin_trap(); // the export of an image always imports
        }
        if (copy.bytes() != image.bytes())
            __builtin_trap();
    }
    return 0;
}
