#pragma once

#include <cstdint>
#include <string>

namespace talvek {

// A count as messages print it: digits in groups of three, "14,910".
[[nodiscard]] inline std::string groupedNumber(std::int64_t value)
{
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

} // namespace talvek
