/*
 * Writes and reads comma-separated rows: writeRow quotes only the fields that need it, and read
 * walks the text one byte at a time, keeping whether it is inside a quoted field, whether one has
 * just closed and whether the row has begun, so that empty lines are dropped while a line of only
 * commas still yields empty fields.
 */
#include "core/text/csv_file.h"

namespace talvek::csv {

std::string writeRow(const Row &fields)
{
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0)
            out += ',';
        const std::string &field = fields[k];
        // A field such as say "hi" is written as "say ""hi"""; a field with none of these
        // characters goes out unchanged.
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            continue;
        }
        out += '"';
        for (const char c : field)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        out += '"';
    }
    return out + "\r\n";
}

std::vector<Row> read(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<Row> rows;
    Row row;
    std::string field;
    int line = 1;
    int quoteLine = 0;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has closed
    bool anything = false;   // the row has begun
    // Resetting afterQuote lets the next field start fresh.
    const auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
        afterQuote = false;
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"') {
                if (k + 1 < text.size() && text[k + 1] == '"') {
                    field += '"';
                    ++k;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else {
                // Breaks inside quoted fields are counted too, so errors name the line of the
                // file.
                line += c == '\n';
                field += c;
            }
            continue;
        }
        if (c == ',') {
            endField();
            anything = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                ++k;
            // A line with nothing on it adds no row; a line holding only "," gives two empty
            // fields.
            if (anything || !field.empty() || afterQuote) {
                endField();
                rows.push_back(std::move(row));
                row.clear();
            }
            anything = false;
            ++line;
        } else if (afterQuote) {
            throw CsvError("line " + std::to_string(line) + ": text after a closing quote");
        } else if (c == '"' && field.empty()) {
            quoted = true;
            quoteLine = line;
            anything = true;
        } else {
            field += c;
            anything = true;
        }
    }
    if (quoted)
        throw CsvError("line " + std::to_string(quoteLine) + ": a quoted field is never closed");
    // The last row needs no line break to be kept.
    if (anything || !field.empty() || afterQuote) {
        endField();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace talvek::csv
