/*
 * Reads translator scripts from PO or CSV into lists of translations and writes them back into the
 * image. importScript first snapshots the current texts with the keywords as they stand. It then
 * chooses the translations that differ and updates the keywords from translated names, and only
 * after that encodes every chosen text, so dialogue uses the new keywords. Character names and the
 * prologue are written in place within fixed sizes; other texts are collected per bank and laid
 * out anew.
 */
#include "core/text/script_import.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>

#include "core/rom/rom_image.h"
#include "core/text/csv_file.h"
#include "core/text/keyword_list.h"
#include "core/text/number_format.h"
#include "core/text/po_file.h"
#include "core/text/script_export.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"
#include "core/text/text_space.h"
#include "core/text/text_table.h"

namespace talvek {
namespace {

// Names k = 1-255 of the name table are the dialogue's keywords; their pointers lie at 0x28210 + 2k.
constexpr std::int64_t kKeywordPointers = kNamePointerTable;

// Parses a whole decimal number: "12" gives 12, while "", "12a" and " 12" give nothing; a leading
// minus is accepted, so "-3" gives -3.
std::optional<int> number(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Turns CRLF into LF so a script saved with CRLF line ends compares equal to the exported text; a
// lone CR is kept, e.g. "a\r\nb" becomes "a\nb" but "a\rb" stays as it is.
std::string withoutCarriageReturns(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at)
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'))
            out += text[at];
    return out;
}

std::string entryName(int group, int entry)
{
    return "text " + std::to_string(group) + " " + std::to_string(entry);
}

// The finger code is written as its table text followed by {PP}; the parameter is taken out of the text.
std::optional<std::uint8_t> takeFingerParameter(std::string &text, const std::string &fingerText)
{
    if (fingerText.empty())
        return std::nullopt;
    const auto at = text.find(fingerText);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t escape = at + fingerText.size();
    // The escape must directly follow the first occurrence of the finger text: with finger text
    // "X", "X{0A}" gives 0x0A and leaves "X", while "X {0A}" gives nothing and keeps the escape.
    if (text.size() < escape + 4 || text[escape] != '{' || text[escape + 3] != '}')
        return std::nullopt;
    unsigned value = 0;
    const char *digits = text.data() + escape + 1;
    const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
    if (error != std::errc() || end != digits + 2)
        return std::nullopt;
    // The escape is removed so the encoder does not also write it as a raw byte.
    text.erase(escape, 4);
    return static_cast<std::uint8_t>(value);
}

std::string firstCharacter(const std::string &text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    // The length comes from the UTF-8 lead byte; a stray continuation byte counts as one, and
    // substr stops at the end of a short text. Callers pass a non-empty text.
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, length);
}

std::string signedNumber(std::int64_t value)
{
    return (value >= 0 ? "+" : "") + groupedNumber(value);
}

// One chosen translation; its text may still hold the {PP} escape until the encoding pass takes it
// out.
struct ChangedEntry {
    int group = 0;
    int entry = 0;
    std::string text; // the edit form, line breaks real
};

} // namespace

ScriptFile readScriptPo(std::string_view text)
{
    const po::Catalog catalog = po::read(text);
    ScriptFile file;
    file.fuzzy = catalog.fuzzy;
    for (const po::Message &message : catalog.messages) {
        // The context splits at its first space: "11 40" gives group 11, entry 40; "11" or "11
        // 40" (the second space stays in the entry part) are refused.
        const auto space = message.context.find(' ');
        const auto group = number(std::string_view(message.context).substr(0, space));
        const auto entry =
            space == std::string::npos ? std::nullopt : number(std::string_view(message.context).substr(space + 1));
        if (!group || !entry)
            throw std::runtime_error("msgctxt \"" + message.context + "\" names no text entry (\"GROUP ENTRY\")");
        // PO messages carry no line number, so line stays 0.
        file.translations.push_back({*group, *entry, message.original, message.translation, 0});
    }
    return file;
}

ScriptFile readScriptCsv(std::string_view text)
{
    const std::vector<csv::Row> rows = csv::read(text);
    // Only the first and fifth header cells are checked; further columns are ignored.
    if (rows.empty() || rows.front().size() < 5 || rows.front()[0] != "group" || rows.front()[4] != "translation")
        throw std::runtime_error("row 1: the header group,entry,name,original,translation is missing");
    ScriptFile file;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const csv::Row &row = rows[r];
        if (row.size() == 1 && row[0].empty())
            continue; // an empty line
        const auto group = row.size() >= 5 ? number(row[0]) : std::nullopt;
        const auto entry = row.size() >= 5 ? number(row[1]) : std::nullopt;
        if (!group || !entry)
            throw std::runtime_error("row " + std::to_string(r + 1)
                                     + ": needs a group and entry number, a name, the original and the translation");
        // r + 1 is the row's 1-based number, the header being row 1; the name column is not read.
        file.translations.push_back({*group, *entry, row[3], row[4], static_cast<int>(r + 1)});
    }
    return file;
}

ScriptImportReport importScript(RomImage &image, const TextTable &table,
                                const std::vector<ScriptTranslation> &translations, bool force)
{
    ScriptImportReport report;
    // Built before any change, this list decodes the snapshot and the finger parameters already
    // stored.
    const KeywordList keywordsBefore = KeywordList::build(image, table);
    std::map<std::pair<int, int>, ScriptEntry> current;
    for (ScriptEntry &entry : scriptEntries(image, table, keywordsBefore))
        current.emplace(std::pair{entry.group, entry.entry}, std::move(entry));

    // Which entries get new text, and the keywords as the names will be afterwards.
    std::vector<ChangedEntry> changed;
    // A copy that takes the translated names as keywords; it feeds the encoder only after all
    // translations are scanned.
    KeywordList keywords = keywordsBefore;
    for (const ScriptTranslation &translation : translations) {
        const auto found = current.find({translation.group, translation.entry});
        const std::string name = entryName(translation.group, translation.entry);
        if (found == current.end()) {
            report.refusals.push_back(name + ": no such entry");
            continue;
        }
        const std::string text = withoutCarriageReturns(translation.translation);
        // An empty translation or one equal to the current text is passed over without a report
        // line.
        if (text.empty() || text == found->second.text)
            continue;
        // The exported original must still match the image; force writes over a mismatch.
        if (withoutCarriageReturns(translation.original) != found->second.text && !force) {
            report.skipped.push_back(name + " changed in the image since export");
            continue;
        }
        changed.push_back({translation.group, translation.entry, text});
        const auto pointer = locateTextEntry(image, translation.group, translation.entry).pointerLocation;
        // A pointer counts as keyword k only when it lies exactly at the keyword pointers plus 2k
        // with 1 <= k < kEntryCount: offset 0x28214 past the ROM base gives k = 2, an odd offset
        // fails the equality after the division rounds down, and one below the table gives k <= 0.
        const std::int64_t k = pointer ? (*pointer - image.romBase() - kKeywordPointers) / 2 : 0;
        if (pointer && k >= 1 && k < KeywordList::kEntryCount && *pointer - image.romBase() == kKeywordPointers + 2 * k)
            keywords.set(static_cast<std::uint8_t>(k), toTableLineBreaks(text));
    }

    // Encode; texts with a pointer go to their bank, the others are written in place.
    const TextEntryEncoder encoder(table, keywords);
    // Bank base, then pointer location, to encoded bytes; a later translation of the same entry
    // replaces an earlier one.
    std::map<std::int64_t, std::map<std::int64_t, std::vector<std::uint8_t>>> bankTexts;
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> inPlace;
    std::map<std::int64_t, std::string> nameOfPointer;
    for (ChangedEntry &entry : changed) {
        const std::string name = entryName(entry.group, entry.entry);
        const TextEntryLocation location = locateTextEntry(image, entry.group, entry.entry);
        const TextEntryContent before = readTextEntry(image, entry.group, location, table, keywordsBefore);
        // The parameter comes from {PP} when written, else from the text as stored, else 0.
        const auto finger = takeFingerParameter(entry.text, table[kFingerCode]);
        std::string dropped;
        auto bytes = encoder.encode(entry.group, toTableLineBreaks(entry.text),
                                    finger.value_or(before.fingerParameter.value_or(0)), &dropped);
        // Any dropped character refuses the entry; the report names only the first.
        if (!dropped.empty()) {
            report.refusals.push_back(name + ": character '" + firstCharacter(dropped) + "' has no table entry");
            continue;
        }
        const TextGroupKind kind = kTextGroups[static_cast<std::size_t>(entry.group)].kind;
        if (kind == TextGroupKind::Characters) {
            // The name's length is measured without keywords, finger parameter or terminator and
            // checked against 6 bytes; what is written are the encoder's bytes.
            const auto length =
                static_cast<std::int64_t>(encodeText(toTableLineBreaks(entry.text), table, nullptr, {}, false).size());
            if (length > 6) {
                report.refusals.push_back(name + ": " + std::to_string(length) + " bytes, a character name has 6");
                continue;
            }
            inPlace.emplace_back(*location.textLocation, std::move(bytes));
        } else if (kind == TextGroupKind::Prologue) {
            // The prologue cannot move: the new bytes must fit in the stored length and are padded
            // with 0x00 up to it, so e.g. 32 bytes in a room of 40 gain 8 zeros and the old text
            // is fully overwritten.
            const std::int64_t room = storedTextLength(image, entry.group, location, kMaxEditableBytes);
            if (static_cast<std::int64_t>(bytes.size()) > room) {
                report.refusals.push_back(name + ": " + groupedNumber(static_cast<std::int64_t>(bytes.size()))
                                          + " bytes, the prologue keeps its " + groupedNumber(room));
                continue;
            }
            bytes.resize(static_cast<std::size_t>(room), kEndOfString);
            inPlace.emplace_back(*location.textLocation, std::move(bytes));
        } else {
            bankTexts[kTextGroups[static_cast<std::size_t>(entry.group)].bankBase][*location.pointerLocation] =
                std::move(bytes);
            nameOfPointer[*location.pointerLocation] = name;
        }
    }

    std::vector<TextBankLayout> layouts;
    const auto spaces = textSpaces(image);
    for (const auto &[bankBase, texts] : bankTexts) {
        const TextBankSpace *space = nullptr;
        // The last space with this bank base is used; without one, every text of the bank is
        // refused.
        for (const TextBankSpace &candidate : spaces)
            if (candidate.bankBase == bankBase)
                space = &candidate;
        bool allKnown = space != nullptr;
        // Every changed pointer must be among the bank's known pointers; a single unknown pointer
        // keeps the whole bank from being laid out.
        for (const auto &entry : texts) {
            bool known = false;
            if (space)
                for (const KnownTextPointer &p : space->pointers)
                    known = known || p.location == entry.first;
            if (!known)
                report.refusals.push_back(nameOfPointer[entry.first] + ": its pointer reaches no text of "
                                          + textBankName(bankBase));
            allKnown = allKnown && known;
        }
        if (!allKnown)
            continue;
        // Layout refusals and any overflow are collected; the layout is kept but written only if
        // no refusal arises anywhere.
        TextBankLayout layout = layOutTextBank(image, *space, texts);
        for (std::string &refusal : layout.refusals)
            report.refusals.push_back(std::move(refusal));
        if (layout.over > 0)
            report.refusals.push_back(textBankName(bankBase) + ": " + groupedNumber(layout.over) + " bytes over");
        layouts.push_back(std::move(layout));
    }
    // Any refusal, from any bank or entry, stops all writing; skipped entries are not refusals and
    // do not stop it.
    if (!report.refusals.empty())
        return report;

    // Banks are written first, then fixed places; each bank reports its use after the write, its
    // size and the change.
    for (const TextBankLayout &layout : layouts) {
        writeTextBankLayout(image, layout);
        report.banks.push_back(textBankName(layout.bankBase) + ": " + groupedNumber(layout.usedAfter) + " of "
                               + groupedNumber(layout.size) + " bytes ("
                               + signedNumber(layout.usedAfter - layout.usedBefore) + ")");
    }
    for (const auto &[at, bytes] : inPlace)
        std::copy(bytes.begin(), bytes.end(), image.bytes().begin() + at);
    report.translated = static_cast<int>(changed.size());
    return report;
}

std::vector<std::string> describeTextSpaces(const RomImage &image)
{
    std::vector<std::string> lines;
    for (const TextBankSpace &space : textSpaces(image))
        lines.push_back(textBankName(space.bankBase) + ": used " + groupedNumber(space.used) + " of "
                        + groupedNumber(space.size) + " bytes, " + groupedNumber(space.size - space.used) + " free, in "
                        + std::to_string(space.ranges.size()) + (space.ranges.size() == 1 ? " range" : " ranges"));
    return lines;
}

} // namespace talvek
