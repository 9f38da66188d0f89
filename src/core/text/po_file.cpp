/*
 * Writes and reads gettext PO catalogs. write emits a header entry, then each message's translator
 * comments, fuzzy flag, msgctxt, msgid and msgstr through writeString, which escapes them with
 * quoted. read hands the text to Reader, which takes it line by line, gathers keywords and
 * continuation strings into one Message, and on finish checks that the entry is whole before
 * keeping it or counting it as fuzzy. Every refusal goes through fail, which adds the number of
 * the line being read.
 */
#include "core/text/po_file.h"

#include <cstdio>
#include <optional>

namespace talvek::po {
namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes go out as three octal digits, 0x01 as \001; bytes of 0x80 and
            // above, such as UTF-8, are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// A keyword and its string; a text with line breaks goes one line to a string after an empty first one.
void writeString(std::string &out, std::string_view keyword, std::string_view text)
{
    out += keyword;
    out += ' ';
    const std::size_t firstBreak = text.find('\n');
    // A single break at the very end keeps the text on one line.
    if (firstBreak == std::string_view::npos || firstBreak + 1 == text.size()) {
        out += quoted(text) + "\n";
        return;
    }
    // For "a\nb" this writes an empty string, then "a\n" and "b", each on its own line.
    out += "\"\"\n";
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
        out += quoted(text.substr(start, stop - start)) + "\n";
        start = stop;
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Catalog read()
    {
        Catalog catalog;
        Message message;
        // Points at the field the last keyword began, so a following line that starts with a quote
        // is appended to it; finish clears it.
        std::string *open = nullptr; // the string continuation lines add to
        bool started = false;
        bool haveOriginal = false;
        bool haveTranslation = false;
        // Keeps a message only when both msgid and msgstr were seen; fuzzy entries are counted and
        // dropped, and an entry with empty msgid and msgctxt, like the header, is dropped too.
        const auto finish = [&] {
            if (started) {
                if (!haveOriginal || !haveTranslation)
                    fail("a message without its msgid or msgstr");
                if (message.fuzzy && !message.original.empty())
                    ++catalog.fuzzy;
                else if (!message.original.empty() || !message.context.empty())
                    catalog.messages.push_back(message);
            }
            message = {};
            open = nullptr;
            started = haveOriginal = haveTranslation = false;
        };
        while (nextLine()) {
            std::string_view line = trimmed(line_);
            if (line.empty()) {
                continue;
            }
            if (line.starts_with("#~"))
                continue; // obsolete
            if (line.starts_with("#")) {
                // A comment after a msgstr closes that entry, so comments belong to the message
                // that follows.
                if (haveTranslation)
                    finish();
                if (line.starts_with("#."))
                    message.comments.emplace_back(trimmed(line.substr(2)));
                else if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                    message.fuzzy = true;
                continue;
            }
            if (line.starts_with("\"")) {
                if (!open)
                    fail("a string that continues no msgid, msgstr or msgctxt");
                *open += string(line);
                continue;
            }
            const std::size_t space = line.find_first_of(" \t");
            const std::string_view keyword = line.substr(0, space);
            const std::string_view rest = space == std::string_view::npos ? "" : trimmed(line.substr(space));
            if (keyword == "msgctxt") {
                // msgctxt begins a new entry, so one with a msgid already open is finished first,
                // and finish refuses it when its msgstr is missing.
                if (haveTranslation || haveOriginal)
                    finish();
                started = true;
                message.context = string(rest);
                open = &message.context;
            } else if (keyword == "msgid") {
                // A msgid after a msgstr starts the next entry even without a blank line between
                // them.
                if (haveTranslation)
                    finish();
                if (haveOriginal)
                    fail("a second msgid before its msgstr");
                started = haveOriginal = true;
                message.original = string(rest);
                open = &message.original;
            } else if (keyword == "msgstr") {
                if (!haveOriginal || haveTranslation)
                    fail("a msgstr without its msgid");
                haveTranslation = true;
                message.translation = string(rest);
                open = &message.translation;
            } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
                fail("plural forms are not used in this file");
            } else {
                // Cutting the keyword to 20 characters keeps a long line out of the message.
                fail("\"" + std::string(keyword.substr(0, 20)) + "\" is not a PO keyword");
            }
        }
        finish();
        return catalog;
    }

private:
    bool nextLine()
    {
        if (at_ >= text_.size())
            return false;
        const std::size_t end = text_.find('\n', at_);
        // line_ may keep a trailing CR, which trimmed removes before the line is read.
        line_ = text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_);
        at_ = end == std::string_view::npos ? text_.size() : end + 1;
        ++number_;
        // Only the first line is checked for a byte-order mark.
        if (number_ == 1 && line_.starts_with("\xEF\xBB\xBF"))
            line_.remove_prefix(3); // a byte-order mark
        return true;
    }

    static std::string_view trimmed(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.remove_suffix(1);
        return text;
    }

    [[noreturn]] void fail(const std::string &what) const
    {
        // number_ is the line nextLine last returned, counted from 1.
        throw PoError("line " + std::to_string(number_) + ": " + what);
    }

    // A quoted string with its escapes read.
    std::string string(std::string_view quotedText) const
    {
        // The loop below reads only what lies between the two quotes.
        if (quotedText.size() < 2 || quotedText.front() != '"' || quotedText.back() != '"')
            fail("a string without its quotes");
        std::string out;
        for (std::size_t k = 1; k + 1 < quotedText.size(); ++k) {
            const char c = quotedText[k];
            if (c == '"')
                fail("a quote inside a string that is not escaped");
            if (c != '\\') {
                out += c;
                continue;
            }
            // The backslash may not be the last character before the closing quote: in "ab\" the
            // index after it is the closing quote itself, and the string is refused.
            if (++k + 1 > quotedText.size() - 1)
                fail("a string ending in a backslash");
            const char e = quotedText[k];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': break; // CR LF as LF
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\':
            case '"':
            case '\'':
            case '?': out += e; break;
            default:
                // Up to three octal digits are read, stopping before the closing quote, so \012
                // gives 10; the --k undoes the last step because the outer loop's ++k moves past
                // the final digit.
                if (e >= '0' && e <= '7') {
                    int value = 0;
                    for (int digits = 0;
                         digits < 3 && k + 1 < quotedText.size() && quotedText[k] >= '0' && quotedText[k] <= '7';
                         ++digits, ++k)
                        value = value * 8 + (quotedText[k] - '0');
                    --k;
                    out += static_cast<char>(value);
                } else {
                    fail(std::string("an unknown escape \\") + e);
                }
            }
        }
        return out;
    }

    std::string_view text_;
    std::string_view line_;
    // text_ is the whole file; at_ is where the next line starts.
    std::size_t at_ = 0;
    int number_ = 0;
};

} // namespace

std::string write(const std::vector<Message> &messages, std::string_view project)
{
    // The header entry is an empty msgid whose msgstr holds the fields, each ending in a line
    // break, as gettext writes them.
    std::string out = "msgid \"\"\nmsgstr \"\"\n";
    for (const std::string_view field :
         {std::string_view("Project-Id-Version: "), std::string_view("PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE"),
          std::string_view("Last-Translator: FULL NAME <EMAIL@ADDRESS>"),
          std::string_view("Language-Team: LANGUAGE <LL@li.org>"), std::string_view("Language: "),
          std::string_view("MIME-Version: 1.0"), std::string_view("Content-Type: text/plain; charset=UTF-8"),
          std::string_view("Content-Transfer-Encoding: 8bit")}) {
        std::string line(field);
        if (field == "Project-Id-Version: ")
            line += project;
        out += quoted(line + "\n") + "\n";
    }
    for (const Message &message : messages) {
        // Each message follows a blank line, and msgctxt is written even when it is empty.
        out += "\n";
        for (const std::string &comment : message.comments)
            out += "#. " + comment + "\n";
        if (message.fuzzy)
            out += "#, fuzzy\n";
        writeString(out, "msgctxt", message.context);
        writeString(out, "msgid", message.original);
        writeString(out, "msgstr", message.translation);
    }
    return out;
}

Catalog read(std::string_view text)
{
    return Reader(text).read();
}

} // namespace talvek::po
