#include "core/image/record_json.h"

namespace talvek {

using json_support::Json;

namespace {

void requireGameLayout(const RomImage &image)
{
    if (!image.holdsGameLayout())
        throw ImportError("the image is too small to hold the Final Fantasy II data");
}

} // namespace

Json exportAllRecords(const RomImage &image, const TextTable &table, const RecordCatalog &catalog)
{
    requireGameLayout(image);
    Json document = Json::object();
    for (const RecordKind &kind : catalog.kinds())
        document[kind.key] = kind.read(image, table);
    return document;
}

void importAllRecords(RomImage &image, const Json &document, const TextTable &table, const RecordCatalog &catalog)
{
    requireGameLayout(image);
    json_support::asObject(document, "document");
    // Each kind compares against the image as it was before the import: the kinds' bytes do not overlap,
    // and a label one kind shows (a weapon's cast spell names an AI record) is read before any is written.
    std::vector<std::pair<const RecordKind *, Json>> named;
    for (const auto &[key, value] : document.items()) {
        const RecordKind *kind = catalog.find(key);
        if (!kind)
            throw ImportError("unknown record kind \"" + key + "\"");
        named.emplace_back(kind, kind->read(image, table));
    }
    std::size_t next = 0;
    for (const auto &[key, value] : document.items()) {
        const auto &[kind, current] = named[next++];
        kind->write(image, value, current, table);
    }
}

} // namespace talvek
