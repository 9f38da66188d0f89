#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Comma-separated values as RFC 4180 writes them, which spreadsheets (LibreOffice, Excel) read: fields with a
// comma, a quote or a line break are quoted, quotes doubled; rows end in CR LF.
namespace talvek::csv {

using Row = std::vector<std::string>;

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] std::string writeRow(const Row &fields);
// The rows of a file (a UTF-8 byte-order mark skipped; rows may end in LF or CR LF; line breaks inside quoted
// fields kept as written). Throws CsvError naming the line of a quote left open or text after a closing quote.
[[nodiscard]] std::vector<Row> read(std::string_view text);

} // namespace talvek::csv
