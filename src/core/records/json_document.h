#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace talvek {

// A JSON text that cannot be taken as a document: not JSON, a number no double holds, nesting past
// kMaxJsonDepth, or a key written twice in one object. The message names the place.
class JsonDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper than any document Talvek writes or reads (an export nests five levels), far below what would
// exhaust the stack of the code that walks a document.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Parses a whole document of files the user hands in (import documents, table definitions). Unlike a plain
// parse, a key given twice is refused instead of the later one silently replacing the first.
[[nodiscard]] nlohmann::ordered_json parseJsonDocument(std::string_view text);

} // namespace talvek
