#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// gettext PO files, as translators' tools (Poedit, Weblate, msgfmt) read and write them: one message per text,
// with a context, the original, the translation and comments for the translator. Plural forms are not used.
namespace talvek::po {

struct Message {
    std::string context;               // msgctxt
    std::string original;              // msgid
    std::string translation;           // msgstr; empty: not translated
    std::vector<std::string> comments; // "#." lines, for the translator
    bool fuzzy = false;                // "#, fuzzy": a guess a translator has not confirmed
};

struct Catalog {
    std::vector<Message> messages; // the header entry left out
    int fuzzy = 0;                 // fuzzy messages, left out too
};

// What a file that is not PO, or is broken, was refused for: "line 12: a string without its closing quote".
class PoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file with a header entry (UTF-8, no plural forms) and the messages in order; a text with line breaks
// is written one line to a string, as gettext's tools write it.
[[nodiscard]] std::string write(const std::vector<Message> &messages, std::string_view project);
// The messages of a PO file (strings joined, escapes read, CR LF as LF); the header entry, obsolete entries
// ("#~") and fuzzy ones (counted) are left out.
[[nodiscard]] Catalog read(std::string_view text);

} // namespace talvek::po
