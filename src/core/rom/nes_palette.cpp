#include "core/rom/nes_palette.h"

#include "core/platform/file_system.h"

namespace talvek {

bool NesPalette::loadFromFile(const std::string &path)
{
    // A palette file is 192 bytes (some carry a few more); anything far larger is not one.
    const auto bytes = platform::readWholeFile(path, 1 << 20);
    if (!bytes)
        return false;
    for (int index = 0; index < kColorCount && 3 * static_cast<std::size_t>(index) + 3 <= bytes->size(); ++index) {
        const std::size_t at = 3 * static_cast<std::size_t>(index);
        setColor(index, {(*bytes)[at], (*bytes)[at + 1], (*bytes)[at + 2]});
    }
    return true;
}

void NesPalette::setColor(int index, RgbColor color)
{
    if (index < 0 || index >= kColorCount)
        return;
    entries_[static_cast<std::size_t>(index)] = {color.blue, color.green, color.red, 0};
}

RgbColor NesPalette::rgb(std::uint8_t colorByte) const
{
    const Entry &e = entry(colorByte);
    return {e[2], e[1], e[0]};
}

} // namespace talvek
