#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvek {

class RecordCatalog;
class RomImage;
class TextTable;

// A patch that does not apply to the ROM (damaged, or made for another image: its CRC-32s named).
class PatchCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NamedPatch {
    std::string name; // as the report names it: "a.ips"
    std::vector<std::uint8_t> bytes;
};

struct PatchCheckReport {
    // Each patch's changes in diff terms ("a.ips: armor 1 "Leather Helm": defense 4 -> 12"), then each place
    // two patches change ("collision armor 1 "Leather Helm" defense: a.ips 12, b.bps 20", "(same value)" added
    // when they agree).
    std::vector<std::string> lines;
    bool collides = false; // two patches change a place to different values
};

// Applies each IPS or BPS patch (told apart by their magic) to the ROM alone and compares what they change.
[[nodiscard]] PatchCheckReport checkPatches(const RomImage &rom, const std::vector<NamedPatch> &patches,
                                            const TextTable &names, const RecordCatalog &catalog);

} // namespace talvek
