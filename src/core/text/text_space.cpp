/*
 * Measures and repacks the text banks. knownTextPointers lists the pointers to text, textReachedBy
 * follows one to the bytes it reaches, and textSpaces gathers those per bank into stored texts,
 * merging overlaps and marking which may move. layOutTextBank plans a new placement of a bank's
 * movable texts, with replacements and optional extra room. It stores identical contents once,
 * packs them first fit longest first, and returns byte writes plus refusals and counts.
 * writeTextBankLayout applies those writes only when the plan fits, so a bank is rewritten whole
 * or not at all.
 */
#include "core/text/text_space.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "core/rom/rom_image.h"
#include "core/text/number_format.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"

namespace talvek {
namespace {

// The whole name table: entries 1-256 are dialogue 2, 257-511 the names; of 512-767 some point at texts no
// group shows and the rest hold the filler 0x0200, which points at nothing.
constexpr std::int64_t kWholeNameTable = 0x28010;
// These 768 two-byte pointers run from 0x28010 to 0x2860F. The group tables inside this range are
// listed first, so those entries keep their group names.
constexpr int kWholeNameTableEntries = 768;
// Pointers before the first entries the battle-message and dialogue-3 groups show.
constexpr std::int64_t kEarlyBattleMessages = 0x172A5;
// These nine pointers end exactly where the Battle messages table begins: 0x172A5 + 2 * 9 =
// 0x172B7.
constexpr int kEarlyBattleMessageCount = 9;
// This one pointer sits just before the Dialogue 3 table at 0x37F12.
constexpr std::int64_t kEarlyDialogue3 = 0x37F10;

// A pointer value v in this window reaches game offset bankBase + v; for example, 0x9000 in bank
// 0x20010 reaches 0x29010.
constexpr std::int64_t kWindowBegin = 0x8000; // a bank's texts are read through CPU $8000-$BFFF
constexpr std::int64_t kWindowEnd = 0xC000;

struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    // This is the index of the reaching pointer in its bank's pointer list.
    std::size_t pointer = 0;
    bool movable = true; // terminated inside its bank, clear of pointers and the prologue
};

// Bytes no text may be laid over: every known pointer and the prologue, which keeps its place.
std::vector<std::pair<std::int64_t, std::int64_t>> reservedRanges(const RomImage &image,
                                                                  const std::vector<KnownTextPointer> &pointers)
{
    // The ranges come out sorted by begin, which overlapsAny relies on; the prologue is scanned
    // for at most kMaxDecodedBytes.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const KnownTextPointer &pointer : pointers)
        ranges.emplace_back(pointer.location, pointer.location + 2);
    const TextEntryLocation prologue = locateTextEntry(image, kPrologueGroup, 0);
    ranges.emplace_back(*prologue.textLocation,
                        *prologue.textLocation + storedTextLength(image, kPrologueGroup, prologue, kMaxDecodedBytes));
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

bool overlapsAny(const std::vector<std::pair<std::int64_t, std::int64_t>> &sorted, std::int64_t begin, std::int64_t end)
{
    // The ranges are short, so the one overlapping [begin, end) begins at most a few bytes before begin.
    auto at = std::lower_bound(sorted.begin(), sorted.end(),
                               std::pair<std::int64_t, std::int64_t>{begin - kMaxDecodedBytes, 0});
    // Example: with a reserved pointer at [100, 102), the span [101, 110) overlaps because 100 <
    // 110 and 102 > 101, while [102, 110) does not.
    for (; at != sorted.end() && at->first < end; ++at)
        if (at->second > begin)
            return true;
    return false;
}

std::string_view bytesOf(const RomImage &image, std::int64_t begin, std::int64_t end)
{
    // This is a view into the image buffer, used as a set key to compare text contents.
    return {reinterpret_cast<const char *>(image.bytes().data() + begin), static_cast<std::size_t>(end - begin)};
}

// Texts that touch end to begin merge into one range, so [10, 20), [20, 25) and [30, 40) give [10,
// 25) and [30, 40). With movableOnly, fixed texts are skipped and split the ranges around them.
std::vector<std::pair<std::int64_t, std::int64_t>> joined(const std::vector<StoredText> &texts, bool movableOnly)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const StoredText &text : texts) {
        if (movableOnly && !text.movable)
            continue;
        if (!ranges.empty() && ranges.back().second == text.begin)
            ranges.back().second = text.end;
        else
            ranges.emplace_back(text.begin, text.end);
    }
    return ranges;
}

// The free ranges of a text space while texts are laid out in it, in address order.
class FreeSpace {
public:
    explicit FreeSpace(std::vector<std::pair<std::int64_t, std::int64_t>> ranges) : ranges_(std::move(ranges)) {}

    // The first place length bytes fit, taken; -1 when none.
    std::int64_t firstFit(std::int64_t length)
    {
        // Taking from the front of the first range that is long enough may leave an empty range in
        // the list.
        for (auto &[begin, end] : ranges_)
            if (end - begin >= length) {
                begin += length;
                return begin - length;
            }
        return -1;
    }

    // Takes [at, at + length), which must be free; returns at.
    std::int64_t take(std::int64_t at, std::int64_t length)
    {
        // The one range holding [at, at + length) is split into the parts before and after. The
        // result is -1 when no single free range holds it, as when those bytes are already taken.
        for (std::size_t r = 0; r < ranges_.size(); ++r) {
            const auto [begin, end] = ranges_[r];
            if (at < begin || at + length > end)
                continue;
            ranges_[r] = {begin, at};
            ranges_.insert(ranges_.begin() + static_cast<std::ptrdiff_t>(r) + 1, {at + length, end});
            return at;
        }
        return -1;
    }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

// The value is place minus romBase and bankBase, the inverse of textReachedBy, stored
// little-endian.
void putPointer(TextBankLayout &layout, std::int64_t location, std::int64_t value)
{
    layout.writes.push_back(
        {location, {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF)}});
}

} // namespace

std::string KnownTextPointer::name(std::int64_t romBase) const
{
    // Group pointers are named in the text key's form, such as "text 11 3"; the others are named
    // by their game offset in hex.
    if (group >= 0)
        return "text " + std::to_string(group) + " " + std::to_string(entry);
    return "pointer at " + hexNumber(location - romBase);
}

std::string textBankName(std::int64_t bankBase)
{
    return "bank " + hexNumber(bankBase);
}

std::vector<KnownTextPointer> knownTextPointers(const RomImage &image)
{
    std::vector<KnownTextPointer> pointers;
    if (!image.holdsGameLayout())
        return pointers;
    std::set<std::int64_t> seen;
    // The seen set keeps only the first pointer per location, so the later passes add just the
    // pointers no group covers. A pointer whose second byte would fall past the image end is
    // skipped.
    auto add = [&](std::int64_t gameOffset, std::int64_t bankBase, int group, int entry, bool dialogue) {
        const std::int64_t location = gameOffset + image.romBase();
        if (location + 1 < image.size() && seen.insert(location).second)
            pointers.push_back({location, bankBase, group, entry, dialogue});
    };
    for (int group = 0; group < static_cast<int>(kTextGroups.size()); ++group) {
        const TextGroup &g = kTextGroups[static_cast<std::size_t>(group)];
        if (g.pointerTable == 0)
            continue;
        for (int entry = 0; entry < g.entries; ++entry) {
            const auto location = locateTextEntry(image, group, entry).pointerLocation;
            add(*location - image.romBase(), g.bankBase, group, entry, g.kind == TextGroupKind::Dialogue);
        }
    }
    for (int k = 0; k < kWholeNameTableEntries; ++k)
        add(kWholeNameTable + 2 * k, kNameBankBase, -1, -1, false);
    for (int k = 0; k < kEarlyBattleMessageCount; ++k)
        add(kEarlyBattleMessages + 2 * k, 0xC010, -1, -1, false);
    add(kEarlyDialogue3, 0x2C010, -1, -1, true);
    return pointers;
}

std::optional<ReachedText> textReachedBy(const RomImage &image, const KnownTextPointer &pointer)
{
    // Nothing is returned when the pointer bytes lie outside the image, the value is outside the
    // window (as with the 0x0200 filler), or the target lies past the image end.
    if (pointer.location < 0 || pointer.location + 1 >= image.size())
        return std::nullopt;
    const std::int64_t value = image.at(pointer.location) | (image.at(pointer.location + 1) << 8);
    if (value < kWindowBegin || value >= kWindowEnd)
        return std::nullopt;
    const std::int64_t base = image.romBase() + pointer.bankBase;
    const std::int64_t windowEnd = std::min(base + kWindowEnd, image.size());
    // end starts at the window end, so a text with no terminator in its bank spans to there and
    // stays unterminated, which makes it fixed in textSpaces.
    ReachedText text{base + value, windowEnd, false};
    if (text.begin >= windowEnd)
        return std::nullopt;
    for (std::int64_t at = text.begin; at < windowEnd;) {
        const std::uint8_t byte = image.at(at);
        if (byte == kEndOfString) {
            text.end = at + 1;
            text.terminated = true;
            break;
        }
        // A dialogue control code's parameter byte is skipped even when it equals the terminator.
        at += (pointer.dialogue && (byte == kFingerCode || byte == kKeywordCode)) ? 2 : 1;
    }
    return text;
}

std::vector<TextBankSpace> textSpaces(const RomImage &image)
{
    // std::map keeps the banks, and so the result, in bankBase order.
    std::map<std::int64_t, TextBankSpace> banks;
    std::map<std::int64_t, std::vector<Span>> spans;
    const auto pointers = knownTextPointers(image);
    if (pointers.empty())
        return {};
    const auto reserved = reservedRanges(image, pointers);
    for (const KnownTextPointer &pointer : pointers) {
        const auto reached = textReachedBy(image, pointer);
        if (!reached)
            continue; // a filler, or not a text of this bank
        Span span{reached->begin, reached->end, 0, reached->terminated};
        span.movable = span.movable && !overlapsAny(reserved, span.begin, span.end);
        TextBankSpace &bank = banks[pointer.bankBase];
        bank.bankBase = pointer.bankBase;
        span.pointer = bank.pointers.size();
        bank.pointers.push_back(pointer);
        spans[pointer.bankBase].push_back(span);
    }

    std::vector<TextBankSpace> result;
    for (auto &[bankBase, bank] : banks) {
        auto &bankSpans = spans[bankBase];
        // Sorting by begin, then end, lets each span be compared with the last stored text only.
        std::sort(bankSpans.begin(), bankSpans.end(),
                  [](const Span &a, const Span &b) { return a.begin != b.begin ? a.begin < b.begin : a.end < b.end; });
        for (const Span &span : bankSpans) {
            // A span starting inside the last text joins it. Spans reaching [100, 120) and [110,
            // 120) become one fixed text with two pointers, while two spans at [100, 120) stay
            // movable. Spans that merely touch stay separate.
            if (!bank.texts.empty() && span.begin < bank.texts.back().end) {
                StoredText &text = bank.texts.back();
                // Only the same bytes reached again keep a text movable.
                text.movable = text.movable && span.movable && span.begin == text.begin && span.end == text.end;
                text.end = std::max(text.end, span.end);
                text.pointers.push_back(span.pointer);
                continue;
            }
            bank.texts.push_back({span.begin, span.end, {span.pointer}, span.movable});
        }
        bank.ranges = joined(bank.texts, false);
        std::set<std::string_view> distinct;
        // size counts every stored byte, and used counts identical movable texts once. For
        // example, two movable four-byte copies of the same bytes add 8 to size and 4 to used.
        for (const StoredText &text : bank.texts) {
            bank.size += text.end - text.begin;
            if (!text.movable)
                bank.used += text.end - text.begin;
            else if (distinct.insert(bytesOf(image, text.begin, text.end)).second)
                bank.used += text.end - text.begin;
        }
        result.push_back(std::move(bank));
    }
    return result;
}

TextBankLayout layOutTextBank(const RomImage &image, const TextBankSpace &space,
                              const std::map<std::int64_t, std::vector<std::uint8_t>> &newTexts,
                              const std::vector<std::pair<std::int64_t, std::int64_t>> &extraRoom)
{
    TextBankLayout layout;
    layout.bankBase = space.bankBase;
    // Extra room adds to the size but not to the used bytes.
    layout.size = space.size;
    for (const auto &[begin, end] : extraRoom)
        layout.size += end - begin;
    layout.usedBefore = space.used;

    // Every distinct text of the movable ones, with the pointers that will reach it.
    struct Content {
        std::vector<std::size_t> pointers;
        std::int64_t firstBegin = 0; // where it was first stored: ties are laid out in address order
        bool stored = false;         // these bytes lie at firstBegin now
        std::int64_t place = -1;
    };
    // Contents are keyed by bytes, so identical texts, new or kept, share one placement and all
    // their pointers.
    std::map<std::vector<std::uint8_t>, Content> contents;
    std::map<std::int64_t, std::size_t> textOfPointer; // pointer index -> text index
    std::size_t given = 0;
    // Texts are walked in address order, so firstBegin is the lowest address a content appears at.
    for (std::size_t t = 0; t < space.texts.size(); ++t) {
        const StoredText &text = space.texts[t];
        for (std::size_t p : text.pointers) {
            const KnownTextPointer &pointer = space.pointers[p];
            const auto newText = newTexts.find(pointer.location);
            if (newText != newTexts.end())
                ++given;
            if (!text.movable) {
                if (newText == newTexts.end())
                    continue;
                std::string others;
                for (std::size_t q : text.pointers)
                    if (q != p && others.size() < 80)
                        others += (others.empty() ? "" : ", ") + space.pointers[q].name(image.romBase());
                layout.refusals.push_back(
                    pointer.name(image.romBase()) + ": cannot be moved, "
                    + (others.empty() ? std::string("its text has no terminator in its bank or lies over pointers")
                                      : "its text shares bytes with " + others + " (a pointer into the middle)"));
                continue;
            }
            // A pointer given a new text takes it, and the others keep the bytes they reach now.
            // Two pointers sharing a text part ways when only one of them is given a new text.
            const auto bytes = newText != newTexts.end() ? newText->second
                                                         : std::vector<std::uint8_t>(image.bytes().begin() + text.begin,
                                                                                     image.bytes().begin() + text.end);
            auto [entry, inserted] = contents.try_emplace(bytes);
            if (inserted)
                entry->second.firstBegin = text.begin;
            // stored means these bytes already lie at firstBegin, so the second pass may leave
            // them there.
            if (newText == newTexts.end() && entry->second.firstBegin == text.begin)
                entry->second.stored = true;
            entry->second.pointers.push_back(p);
            textOfPointer[static_cast<std::int64_t>(p)] = t;
        }
    }
    // New texts whose location is no pointer of this bank's texts are counted in a refusal; for
    // example, 3 given and 2 matched gives 1.
    if (given < newTexts.size())
        layout.refusals.push_back(std::to_string(newTexts.size() - given) + " texts given have no place in "
                                  + textBankName(space.bankBase));

    // Map nodes do not move, so the pointers into contents stay valid while order is sorted.
    std::vector<std::pair<const std::vector<std::uint8_t> *, Content *>> order;
    for (auto &[bytes, content] : contents)
        order.emplace_back(&bytes, &content);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        if (a.first->size() != b.first->size())
            return a.first->size() > b.first->size();
        return a.second->firstBegin < b.second->firstBegin;
    });

    std::int64_t fixedBytes = 0;
    for (const StoredText &text : space.texts)
        if (!text.movable)
            fixedBytes += text.end - text.begin;
    // Only the ranges of movable texts are free, because fixed texts keep their bytes. Extra room
    // is merged in, and touching ranges are joined.
    auto segments = joined(space.texts, true);
    if (!extraRoom.empty()) {
        segments.insert(segments.end(), extraRoom.begin(), extraRoom.end());
        std::sort(segments.begin(), segments.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> touching;
        for (const auto &range : segments)
            if (!touching.empty() && touching.back().second == range.first)
                touching.back().second = range.second;
            else
                touching.push_back(range);
        segments = std::move(touching);
    }
    std::int64_t capacity = 0;
    for (const auto &[begin, end] : segments)
        capacity += end - begin;
    std::int64_t needed = 0;
    for (const auto &entry : order)
        needed += static_cast<std::int64_t>(entry.first->size());

    // First fit, longest first. Texts that fitted where they were may not fit that way (a long text takes the
    // room two short ones had); then the texts kept as they were stay in place and the others fill the gaps.
    std::int64_t unplaced = 0;
    // The second pass reserves each stored content at its current place with take and falls back
    // to first fit when that fails. unplaced totals the bytes left without room in the last pass
    // run.
    for (const bool keepStoredInPlace : {false, true}) {
        FreeSpace free(segments);
        unplaced = 0;
        for (auto &[bytes, content] : order)
            content->place = keepStoredInPlace && content->stored
                                 ? free.take(content->firstBegin, static_cast<std::int64_t>(bytes->size()))
                                 : -1;
        for (auto &[bytes, content] : order) {
            const auto length = static_cast<std::int64_t>(bytes->size());
            if (content->place < 0)
                content->place = free.firstFit(length);
            if (content->place < 0)
                unplaced += length;
        }
        if (unplaced == 0)
            break;
    }
    layout.usedAfter = fixedBytes + needed;
    // over is the shortfall when needed exceeds capacity (needed 120 and capacity 100 give 20);
    // otherwise it is the bytes fragmentation left unplaced.
    if (unplaced > 0)
        layout.over = needed > capacity ? needed - capacity : unplaced;
    if (!layout.fits())
        return layout;

    // The segments' new bytes (what no text takes ends up as terminators), then every pointer.
    for (const auto &[begin, end] : segments) {
        // Each segment is rewritten whole, and bytes no text takes become terminators, so no stale
        // text is left in freed room.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(end - begin), kEndOfString);
        for (const auto &[text, content] : order)
            if (content->place >= begin && content->place < end)
                std::copy(text->begin(), text->end(), bytes.begin() + (content->place - begin));
        layout.writes.emplace_back(begin, std::move(bytes));
    }
    std::set<std::size_t> movedTexts;
    for (const auto &[text, content] : order)
        for (std::size_t p : content->pointers) {
            const KnownTextPointer &pointer = space.pointers[p];
            putPointer(layout, pointer.location, content->place - image.romBase() - space.bankBase);
            const std::size_t t = textOfPointer[static_cast<std::int64_t>(p)];
            // moved counts stored texts whose kept content now lies elsewhere; texts given new
            // contents are not counted.
            if (!newTexts.contains(pointer.location) && content->place != space.texts[t].begin)
                movedTexts.insert(t);
        }
    layout.moved = static_cast<int>(movedTexts.size());
    return layout;
}

void writeTextBankLayout(RomImage &image, const TextBankLayout &layout)
{
    // Nothing is applied unless the whole plan fits. The writes run in recorded order: segments
    // first, then pointers.
    if (!layout.fits())
        return;
    for (const auto &[at, bytes] : layout.writes)
        std::copy(bytes.begin(), bytes.end(), image.bytes().begin() + at);
}

} // namespace talvek
