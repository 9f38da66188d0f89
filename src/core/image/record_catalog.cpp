#include "core/image/record_catalog.h"

#include "core/image/image_map.h"
#include "core/image/record_json.h"

namespace talvek {

const tables::Reserved &reservedForHandWrittenKinds()
{
    static const tables::Reserved reserved = [] {
        tables::Reserved found;
        for (const ExportGroup &group : handWrittenExportGroups())
            for (std::string_view key : group.keys)
                found.keys.emplace_back(key);
        found.keys.emplace_back("text");
        const RomImage blank(std::vector<std::uint8_t>(static_cast<std::size_t>(tables::kLayoutEnd)), "layout.nes");
        const ImageMap map(blank);
        for (const MapRegion &region : map.regions())
            if (region.type == MapRegion::Type::Table && found.holdsKey(region.kind))
                found.regions.push_back({region.kind, region.name, region.start, region.end});
        return found;
    }();
    return reserved;
}

} // namespace talvek
