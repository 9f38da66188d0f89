#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvek {

// Paths travel through the program as UTF-8 strings. On Windows a std::filesystem::path made from a narrow
// string would read it in the ANSI code page, so every conversion goes through these two.
[[nodiscard]] inline std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

[[nodiscard]] inline std::string utf8Of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace talvek
