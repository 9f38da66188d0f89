// An arbitrary file as an import document over the sample image: it is refused with a message (not JSON,
// too deep, a key twice, a wrong type or label), or imported; nothing crashes, and an import that is accepted
// exports and imports again without changing a byte.
#include <cstdint>
#include <string_view>

#include "core/image/record_json.h"
#include "core/records/json_document.h"
#include "core/sample/sample_image_builder.h"
#include "core/text/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace talvek;
    static const TextTable names = *TextTable::loadFromFile(TALVEK_DATA_DIR "/StandardDTETable.tbl");
    static const RomImage sample(SampleImageBuilder(names).build(SampleKind::Standard), "");
    static const RecordCatalog kinds(nullptr);
    json_support::Json document;
    try {
        document = parseJsonDocument(std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const JsonDocumentError &) {
        return 0;
    }
    RomImage image = sample;
    try {
        importAllRecords(image, document, names, kinds);
    } catch (const ImportError &) {
        return 0;
    } catch (const json_support::Json::exception &) {
        return 0;
    }
    const RomImage imported = image;
    importAllRecords(image, exportAllRecords(image, names, kinds), names, kinds);
    if (image.bytes() != imported.bytes())
        __builtin_trap();
    return 0;
}
