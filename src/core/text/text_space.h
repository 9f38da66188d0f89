#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvek {

class RomImage;

// One pointer the game reads a text through: a Text editor entry's, an entry of the 768-entry name table at
// 0x28010 that no group shows, or one of the first battle-message and dialogue-3 pointers.
struct KnownTextPointer {
    std::int64_t location = 0; // buffer index of its low byte
    std::int64_t bankBase = 0; // game offset that pointer 0x0000 stands for; texts lie at $8000-$BFFF of it
    int group = -1;            // the Text editor's group and entry; -1 when no group shows the pointer
    int entry = -1;
    bool dialogue = false; // the finger and keyword codes take a parameter byte

    // "text 11 40", or "pointer at 0x28410" for a pointer no group shows.
    [[nodiscard]] std::string name(std::int64_t romBase) const;
};

// The bytes a pointer reaches, [begin, end) as buffer indexes with the terminator; none for a filler or a value
// outside its bank. Without a terminator in its bank the text runs to the bank's end and terminated is false.
struct ReachedText {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    bool terminated = true;
};
[[nodiscard]] std::optional<ReachedText> textReachedBy(const RomImage &image, const KnownTextPointer &pointer);

// Every known pointer once (a location two tables share is named by its Text editor entry), in table order.
[[nodiscard]] std::vector<KnownTextPointer> knownTextPointers(const RomImage &image);

// A text a bank stores: its bytes, terminator included, and the pointers that reach it. Texts that overlap or
// that a pointer enters in the middle make one fixed text, as does a text with no terminator in its bank:
// they keep their place and the others are laid out around them.
struct StoredText {
    std::int64_t begin = 0; // buffer indexes
    std::int64_t end = 0;
    std::vector<std::size_t> pointers; // indexes into TextBankSpace::pointers
    bool movable = true;
};

// The text space of one bank: the bytes its known texts occupy.
struct TextBankSpace {
    std::int64_t bankBase = 0;
    std::vector<KnownTextPointer> pointers;                    // those reaching a text inside the bank
    std::vector<StoredText> texts;                             // in address order, not overlapping
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges; // the texts' bytes as [begin, end), joined
    std::int64_t size = 0;                                     // bytes in the ranges
    std::int64_t used = 0;                                     // bytes the texts take with identical texts stored once
};

// The banks with at least one text, by bank base.
[[nodiscard]] std::vector<TextBankSpace> textSpaces(const RomImage &image);

// A bank laid out anew: every text (new bytes for the pointers given, the stored bytes for the others), identical
// texts once, longest first, each at the first place of the space it fits; every pointer rewritten.
struct TextBankLayout {
    std::int64_t bankBase = 0;
    std::int64_t size = 0;
    std::int64_t usedBefore = 0;
    std::int64_t usedAfter = 0;
    std::int64_t over = 0;             // more than zero: the texts do not fit by that many bytes; nothing to write
    int moved = 0;                     // texts kept as they were that lie elsewhere afterwards
    std::vector<std::string> refusals; // texts that cannot be given new bytes, named
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> writes; // buffer index, bytes

    [[nodiscard]] bool fits() const { return over == 0 && refusals.empty(); }
};

// newTexts maps a pointer's location to the bytes (terminated) its text gets. extraRoom adds ranges no text of
// the space takes that may hold texts (a merge reuses what either side's texts took); they must not overlap the
// space's texts or any pointer.
[[nodiscard]] TextBankLayout layOutTextBank(const RomImage &image, const TextBankSpace &space,
                                            const std::map<std::int64_t, std::vector<std::uint8_t>> &newTexts,
                                            const std::vector<std::pair<std::int64_t, std::int64_t>> &extraRoom = {});
// Writes a layout that fits; nothing outside the bank's text space and pointers changes.
void writeTextBankLayout(RomImage &image, const TextBankLayout &layout);

// "bank 0x20010" as messages name a bank.
[[nodiscard]] std::string textBankName(std::int64_t bankBase);

} // namespace talvek
