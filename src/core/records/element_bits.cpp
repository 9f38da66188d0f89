/*
 * Converts between a byte of eight flag bits and the labels of its set bits, with bit n matching
 * labels[n]. labelsOfBits lists the labels from the low bit up, and bitsOfLabels rebuilds the
 * byte.
 */
#include "core/records/element_bits.h"

#include <algorithm>

namespace talvek {

std::vector<std::string> labelsOfBits(std::uint8_t bits, const std::array<std::string_view, 8> &labels)
{
    std::vector<std::string> names;
    for (std::size_t bit = 0; bit < labels.size(); ++bit)
        if (bits & (1u << bit))
            names.emplace_back(labels[bit]);
    return names;
}

std::optional<std::uint8_t> bitsOfLabels(const std::vector<std::string> &names,
                                         const std::array<std::string_view, 8> &labels)
{
    std::uint8_t bits = 0;
    // An empty list gives 0. A label given twice sets its bit once. Any label not in the array
    // refuses the whole list.
    for (const auto &name : names) {
        const auto found = std::find(labels.begin(), labels.end(), name);
        if (found == labels.end())
            return std::nullopt;
        bits |= static_cast<std::uint8_t>(1u << (found - labels.begin()));
    }
    return bits;
}

} // namespace talvek
