#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvek {

class RecordCatalog;
class RomImage;
class TextTable;

// Why two images cannot be merged at all: different sizes or layouts.
class MergeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MergePreference { None, Ours, Theirs };

struct MergeResult {
    std::vector<std::uint8_t> bytes; // the merged image
    // "conflict armor 1 "Leather Helm": defense 4 -> 12 | 20", in the order they were found.
    std::vector<std::string> conflicts;
    // Conflicts no preference settles (a bank whose merged texts do not fit, values that break a rule).
    bool unsettled = false;
    // Whether the merged image may be written: no conflicts, or every one settled by a preference.
    [[nodiscard]] bool clean(MergePreference preference) const
    {
        return !unsettled && (conflicts.empty() || preference != MergePreference::None);
    }
};

// A three-way merge in the editors' terms. Every change of theirs against base is put into ours: a field (record
// fields, shared entries, defined tables, map tiles) changed by theirs alone is taken; the same change on both
// sides once; different changes are conflicts (the preference takes one side). Texts merge by entry; a bank whose
// texts only theirs changed is taken whole from theirs, a bank both changed is laid out anew with the merged
// texts. Bytes no field or text shows merge byte by byte.
[[nodiscard]] MergeResult mergeImages(const RomImage &base, const RomImage &ours, const RomImage &theirs,
                                      const TextTable &names, const RecordCatalog &catalog, MergePreference preference);

} // namespace talvek
