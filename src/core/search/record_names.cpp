/*
 * Gathers the names of each hand-written kind that supplies a names function. It looks a name up
 * by kind key and index and returns an empty string for an unknown kind or an out-of-range index.
 */
#include "core/search/record_names.h"

#include "core/image/record_catalog.h"

namespace talvek {

std::vector<NamedKind> recordNames(const RomImage &image, const TextTable &table)
{
    std::vector<NamedKind> kinds;
    for (const RecordKind &kind : handWrittenKinds())
        if (kind.names)
            kinds.push_back({kind.key, kind.names(image, table)});
    return kinds;
}

std::string RecordNameCache::nameOf(const std::string &kind, int index) const
{
    for (const NamedKind &named : kinds_)
        if (named.kind == kind && index >= 0 && index < static_cast<int>(named.names.size()))
            return named.names[static_cast<std::size_t>(index)];
    return {};
}

} // namespace talvek
