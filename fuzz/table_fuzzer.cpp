// The .tbl parser on arbitrary bytes.
#include <cstdint>
#include <string_view>

#include "core/text/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Any bytes, even empty or malformed lines, must parse to a table that can report its longest
    // entry.
    const auto table = talvek::TextTable::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    (void)table.longestEntry();
    return 0;
}
