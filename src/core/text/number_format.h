#pragma once

#include <cstdint>
#include <cstdio>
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

// An offset or a bank as messages name it: "0x28610".
[[nodiscard]] inline std::string hexNumber(std::int64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A byte as messages name it: "0x0A".
[[nodiscard]] inline std::string hexByte(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

} // namespace talvek
