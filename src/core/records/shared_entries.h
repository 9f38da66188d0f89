#pragma once

#include <string>
#include <vector>

#include "core/rom/rom_image.h"

namespace talvek {

class TextTable;

// Many records reach one entry of a shared table: monsters their statistic tables, AI scripts, spoils sets and
// gil amounts; shop slots their buy and sell prices; formations their monster and quantity sets. Typing a new
// value into such an entry changes it for all of them, which is how the game works; these functions tell the
// user so before a Save does it.

// The record whose Save is about to write.
struct SavingRecord {
    enum class Kind { Monster, Shop, Formation };
    Kind kind;
    int index;
};

// One entry a Save changes, and the other records that use it, as the editors name them.
struct SharedEntryChange {
    std::string entry;              // "Buy price entry 0", "HP/MP entry 19", "Gil amount 5", ...
    std::vector<std::string> users; // "Shop 2 slot 1 (Tonic)", "Goblin", "Formation 7", ...
};

// The shared entries whose bytes differ between before and after that records other than the one saving
// use, as after assigns them (a record moved to another entry already counts there).
[[nodiscard]] std::vector<SharedEntryChange> sharedEntryChanges(const RomImage &before, const RomImage &after,
                                                                SavingRecord saving, const TextTable &names);

// "Buy price entry 0 is also used by Shop 2 slot 1 (Tonic), Shop 5 slot 2 (Tonic). Change it for all of
// them?", ten users at most and then "and N more"; several entries one line each. Empty for no change.
[[nodiscard]] std::string sharedChangeQuestion(const std::vector<SharedEntryChange> &changes);

} // namespace talvek
