#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/records/json_support.h"

namespace talvek {

class HistoryStore;
class RecordCatalog;
class TextTable;

// The save that last changed one field: its place in the history (0 the oldest) and the values before and after.
struct FieldBlame {
    std::size_t point = 0;
    json_support::Json before;
    json_support::Json after;
};

// Walks back from the image as it is now through the saves the history holds (those undone left out), and finds
// the newest whose save changed the field: KIND INDEX (-1 for a kind that is one value) and the path inside it
// as diff names it ("skills.knife.level"). None when no save the history holds changed it. Throws
// std::invalid_argument naming what the kind, index or path does not name.
[[nodiscard]] std::optional<FieldBlame> blameField(const std::vector<std::uint8_t> &current, const HistoryStore &store,
                                                   const TextTable &names, const RecordCatalog &catalog,
                                                   const std::string &kind, int index, const std::string &path);

// The bits one field keeps, whatever its kind: byte offset in the image -> the bits of that byte it uses.
using FieldBits = std::map<std::int64_t, std::uint8_t>;

// Adds the bits in which two images differ; bytes only one of them has count whole.
void addDifferingBits(FieldBits &bits, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// The newest save the history holds applied (those undone left out) that changed any of those bits: its place in
// the history, 0 the oldest. None when no such save changed them. Read from the saves' own bytes, so a save that
// changed a neighbouring flag of the same byte is not taken for one that changed the field.
[[nodiscard]] std::optional<std::size_t> lastSaveChangingBits(const HistoryStore &store, const FieldBits &bits);

} // namespace talvek
