#pragma once

#include <cstdint>
#include <string>

namespace talvek {

// A count as messages print it: digits in groups of three, "14,910".
[[nodiscard]] inline std::string groupedNumber(std::int64_t value)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

} // namespace talvek
