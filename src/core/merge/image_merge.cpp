/*
 * Merges two edited images against their common base, three-way. mergeImages rejects images that
 * differ in size or layout, and returns one side outright when only that side changed. Otherwise
 * Merger starts from a copy of ours and layers theirs' changes on in three passes: text banks
 * (taken whole, or merged text by text and laid out anew), then bytes outside the texts, then
 * record fields through the catalog's JSON import. The text pass collects textBytes_, which keeps
 * the byte pass off text bytes, so it must run first. Conflicts become lines in the result,
 * preference decides whether ours or theirs wins, and unsettled marks those the preference could
 * not settle.
 */
#include "core/merge/image_merge.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/image/image_diff.h"
#include "core/image/record_catalog.h"
#include "core/image/record_json.h"
#include "core/records/json_support.h"
#include "core/rom/rom_image.h"
#include "core/text/keyword_list.h"
#include "core/text/number_format.h"
#include "core/text/script_export.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"
#include "core/text/text_space.h"

namespace talvek {
namespace {

using json_support::Json;
using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Puts a changed value into a kind's document at the element and path the diff named.
void setField(Json &document, const ImageChange &change)
{
    // The document holds each kind's records as read from the merged image; an index of -1 means
    // the kind as a whole.
    Json *value = &document.at(change.kind);
    if (change.index >= 0)
        value = &value->at(static_cast<std::size_t>(change.index));
    // A whole-element change copies after's keys onto the existing object, so keys absent from
    // after are kept.
    if (change.path.empty() && value->is_object() && change.after.is_object()) {
        for (const auto &[key, item] : change.after.items())
            (*value)[key] = item; // the element's own values; its index and name stay
        return;
    }
    // valueAtPath yields null when the path names nothing.
    value = valueAtPath(*value, change.path);
    if (!value)
        throw std::invalid_argument("no value at " + change.path); // the diff named it: cannot happen
    *value = change.after;
}

// The bytes of one text bank in any of the three images: its texts and its pointers.
struct TextBank {
    std::int64_t bankBase = 0;
    Spans spans;
};

std::vector<TextBank> textBanks(const std::vector<const RomImage *> &images)
{
    // Keying by bankBase gives one entry per bank, with the spans of all three images combined and
    // the banks in ascending order.
    std::map<std::int64_t, TextBank> banks;
    for (const RomImage *image : images) {
        for (const TextBankSpace &space : textSpaces(*image)) {
            TextBank &bank = banks[space.bankBase];
            bank.bankBase = space.bankBase;
            bank.spans.insert(bank.spans.end(), space.ranges.begin(), space.ranges.end());
        }
        for (const KnownTextPointer &pointer : knownTextPointers(*image)) {
            TextBank &bank = banks[pointer.bankBase];
            bank.bankBase = pointer.bankBase;
            // A pointer's two bytes count as part of its bank, so a changed pointer marks the bank
            // as changed.
            bank.spans.emplace_back(pointer.location, pointer.location + 2);
        }
    }
    std::vector<TextBank> result;
    for (auto &entry : banks)
        result.push_back(std::move(entry.second));
    return result;
}

bool differsWithin(const RomImage &a, const RomImage &b, const Spans &spans)
{
    // Spans are half-open [begin, end); no spans means no difference.
    for (const auto &[begin, end] : spans)
        if (!std::equal(a.bytes().begin() + begin, a.bytes().begin() + end, b.bytes().begin() + begin))
            return true;
    return false;
}

std::string quotedText(const std::string &text)
{
    return json_support::printed(Json(text));
}

class Merger {
public:
    Merger(const RomImage &base, const RomImage &ours, const RomImage &theirs, const TextTable &names,
           const RecordCatalog &catalog, MergePreference preference)
        : base_(base), ours_(ours), theirs_(theirs), names_(names), catalog_(catalog), preference_(preference),
          merged_(ours)
    {
    }

    MergeResult run()
    {
        const auto oursChanges = diffImages(base_, names_, ours_, names_, catalog_);
        const auto theirsChanges = diffImages(base_, names_, theirs_, names_, catalog_);
        // Without the game layout textBytes_ stays empty, and the byte pass then covers every
        // byte.
        if (base_.holdsGameLayout()) // otherwise the diffs are byte ranges alone
            mergeTextBanks();
        // The byte pass runs before the field import, so fields rewrite bytes on top of theirs'
        // byte changes.
        mergeBytes(theirsChanges);
        mergeFields(oursChanges, theirsChanges);
        result_.bytes = merged_.bytes();
        return std::move(result_);
    }

private:
    bool takeTheirs() const { return preference_ == MergePreference::Theirs; }

    // settled false marks a conflict that the preference could not settle; result_.unsettled is
    // then set.
    void conflict(std::string line, bool settled = true)
    {
        result_.conflicts.push_back("conflict " + std::move(line));
        result_.unsettled = result_.unsettled || !settled;
    }

    // A bank only theirs changed is taken whole; in a bank both changed the texts merge one by one and the bank is
    // laid out anew. The fixed places (character names, the prologue) merge as values.
    void mergeTextBanks()
    {
        const auto spacesBase = textSpaces(base_);
        const auto spacesOurs = textSpaces(ours_);
        const auto spacesTheirs = textSpaces(theirs_);
        for (const TextBank &bank : textBanks({&base_, &ours_, &theirs_})) {
            const bool oursChanged = differsWithin(base_, ours_, bank.spans);
            const bool theirsChanged = differsWithin(base_, theirs_, bank.spans);
            // Every bank's spans are recorded, changed or not, so the byte pass never writes text
            // bytes.
            textBytes_.insert(textBytes_.end(), bank.spans.begin(), bank.spans.end());
            // A bank changed only by theirs takes theirs' bytes over each span. A bank changed
            // only by ours, or by neither, already holds ours.
            if (theirsChanged && !oursChanged)
                for (const auto &[begin, end] : bank.spans)
                    std::copy(theirs_.bytes().begin() + begin, theirs_.bytes().begin() + end,
                              merged_.bytes().begin() + begin);
            else if (theirsChanged)
                mergeBankTexts(bank, spacesOf(spacesBase, bank.bankBase), spacesOf(spacesOurs, bank.bankBase),
                               spacesOf(spacesTheirs, bank.bankBase));
        }
        // The fixed texts merge after the banks, as single values.
        for (int entry = 0; entry < textEntryCount(kCharactersGroup); ++entry)
            mergeFixedText(kCharactersGroup, entry);
        mergeFixedText(kPrologueGroup, 0);
    }

    static TextBankSpace spacesOf(const std::vector<TextBankSpace> &spaces, std::int64_t bankBase)
    {
        for (const TextBankSpace &space : spaces)
            if (space.bankBase == bankBase)
                return space;
        // A bank an image lacks yields an empty space carrying the bank's base.
        TextBankSpace none;
        none.bankBase = bankBase;
        return none;
    }

    static std::vector<std::uint8_t> reachedBytes(const RomImage &image, const KnownTextPointer &pointer)
    {
        const auto text = textReachedBy(image, pointer);
        // An empty result stands for no whole text. It compares equal to another empty result, so
        // two sides that both reach nothing count as unchanged.
        if (!text || !text->terminated)
            return {};
        return {image.bytes().begin() + text->begin, image.bytes().begin() + text->end};
    }

    std::string textConflict(const KnownTextPointer &pointer)
    {
        // A pointer with no group is named by its place instead of its entry.
        if (pointer.group < 0)
            return "text " + pointer.name(base_.romBase()) + ": changed differently";
        return textConflict(pointer.group, pointer.entry);
    }

    std::string textConflict(int group, int entry)
    {
        // On the first conflict, every script entry of the three images is decoded once: index 0
        // is base, 1 ours, 2 theirs. A key that is absent reads as an empty string.
        if (decoded_.empty())
            for (const RomImage *image : {&base_, &ours_, &theirs_}) {
                auto &texts = decoded_.emplace_back();
                for (ScriptEntry &script : scriptEntries(*image, names_, KeywordList::build(*image, names_)))
                    texts[{script.group, script.entry}] = std::move(script.text);
            }
        const std::pair<int, int> key{group, entry};
        return "text " + std::to_string(group) + " " + std::to_string(entry) + ": " + quotedText(decoded_[0][key])
               + " -> " + quotedText(decoded_[1][key]) + " | " + quotedText(decoded_[2][key]);
    }

    void mergeBankTexts(const TextBank &bank, const TextBankSpace &baseSpace, const TextBankSpace &oursSpace,
                        const TextBankSpace &theirsSpace)
    {
        std::map<std::int64_t, std::vector<std::uint8_t>> newTexts;
        // Only the pointers known in base are merged, each by the text it reaches in each image.
        for (const KnownTextPointer &pointer : knownTextPointers(base_)) {
            if (pointer.bankBase != bank.bankBase)
                continue;
            const auto base = reachedBytes(base_, pointer);
            const auto ours = reachedBytes(ours_, pointer);
            const auto theirs = reachedBytes(theirs_, pointer);
            if (theirs == base || theirs == ours)
                continue;
            // When both sides changed a text differently, ours is kept unless the preference is
            // theirs.
            if (ours != base) {
                conflict(textConflict(pointer));
                if (!takeTheirs())
                    continue;
            }
            // An empty theirs cannot be placed, so the conflict stays unsettled.
            if (theirs.empty()) {
                conflict(textConflict(pointer) + " (theirs reaches no whole text)", false);
                continue;
            }
            newTexts[pointer.location] = theirs;
        }
        if (newTexts.empty())
            return;
        // What either side's texts took and ours no longer uses may hold texts again.
        std::vector<bool> room(static_cast<std::size_t>(merged_.size()), false);
        // A byte is free when it lies in base's or theirs' text ranges and ours either left it as
        // in base or holds an end-of-string there. Ours' live texts and ours' pointer bytes are
        // then taken back out.
        for (const TextBankSpace *space : {&baseSpace, &theirsSpace})
            for (const auto &[begin, end] : space->ranges)
                for (std::int64_t i = begin; i < end; ++i)
                    room[static_cast<std::size_t>(i)] = ours_.at(i) == base_.at(i) || ours_.at(i) == kEndOfString;
        for (const StoredText &text : oursSpace.texts)
            std::fill(room.begin() + text.begin, room.begin() + text.end, false);
        for (const KnownTextPointer &pointer : knownTextPointers(ours_))
            room[static_cast<std::size_t>(pointer.location)] = room[static_cast<std::size_t>(pointer.location + 1)] =
                false;
        Spans extra;
        for (const auto &[begin, end] : bank.spans)
            for (std::int64_t i = begin; i < end; ++i)
                if (room[static_cast<std::size_t>(i)]) {
                    // Free bytes are gathered into ascending runs, and each is cleared once taken
                    // so overlapping spans add it only once. For example, free bytes 10, 11, 12
                    // and 20 give (10, 13) and (20, 21).
                    if (!extra.empty() && extra.back().second == i)
                        ++extra.back().second;
                    else if (extra.empty() || extra.back().second < i)
                        extra.emplace_back(i, i + 1);
                    room[static_cast<std::size_t>(i)] = false;
                }
        // New texts are placed in ours' space plus the freed runs. Refusals and overflow become
        // unsettled conflicts, and the layout is written either way.
        const TextBankLayout layout = layOutTextBank(merged_, oursSpace, newTexts, extra);
        for (const std::string &refusal : layout.refusals)
            conflict(refusal, false);
        if (layout.over > 0)
            conflict("text " + textBankName(bank.bankBase) + ": " + groupedNumber(layout.over) + " bytes over", false);
        writeTextBankLayout(merged_, layout);
    }

    void mergeFixedText(int group, int entry)
    {
        // begin ends up as theirs' location, and end as the furthest of the three stored ends, so
        // the span covers the longest text. If the entry has no location in any image, it is left
        // out entirely.
        std::int64_t begin = -1;
        std::int64_t end = -1;
        for (const RomImage *image : {&base_, &ours_, &theirs_}) {
            const TextEntryLocation location = locateTextEntry(*image, group, entry);
            if (!location.textLocation)
                return;
            begin = *location.textLocation;
            end = std::max(end, begin + storedTextLength(*image, group, location, kMaxDecodedBytes));
        }
        // The span is recorded before the checks below, so the byte pass leaves the text alone
        // even when it is unchanged.
        textBytes_.emplace_back(begin, end);
        const Spans span{{begin, end}};
        // Nothing is done when theirs matches base or ours.
        if (!differsWithin(base_, theirs_, span) || !differsWithin(ours_, theirs_, span))
            return;
        if (differsWithin(base_, ours_, span)) {
            conflict(textConflict(group, entry));
            if (!takeTheirs())
                return;
        }
        // Theirs' bytes are copied over the whole span.
        std::copy(theirs_.bytes().begin() + begin, theirs_.bytes().begin() + end, merged_.bytes().begin() + begin);
    }

    // Bytes no field or text shows: theirs' change where ours left the byte alone.
    void mergeBytes(const std::vector<ImageChange> &theirsChanges)
    {
        std::vector<bool> inText(static_cast<std::size_t>(merged_.size()), false);
        for (const auto &[begin, end] : textBytes_)
            std::fill(inText.begin() + begin, inText.begin() + end, true);
        // conflictStart opens a run of clashing bytes. closeConflict reports the run as the
        // inclusive range [start, end] and resets it.
        std::int64_t conflictStart = -1;
        auto closeConflict = [&](std::int64_t end) {
            if (conflictStart < 0)
                return;
            ImageChange range;
            range.start = conflictStart;
            range.end = end;
            conflict(describeChange(range));
            conflictStart = -1;
        };
        for (const ImageChange &change : theirsChanges) {
            if (change.type != ImageChange::Type::Bytes)
                continue;
            // A change's end is inclusive, and the loop stops at the image's end.
            for (std::int64_t i = change.start; i <= change.end && i < merged_.size(); ++i) {
                const auto at = static_cast<std::size_t>(i);
                // A clash is a byte outside the texts that ours changed, to a value different from
                // theirs.
                const bool clash =
                    !inText[at] && ours_.bytes()[at] != base_.bytes()[at] && ours_.bytes()[at] != theirs_.bytes()[at];
                if (clash && conflictStart < 0)
                    conflictStart = i;
                // For example, in a change over bytes 5 to 9 where only 6 and 7 clash, the run
                // opens at 6 and closes at 8, and 6 to 7 is reported.
                if (!clash)
                    closeConflict(i - 1);
                // Non-clashing bytes take theirs; clashing bytes take theirs only when the
                // preference is theirs.
                if (!inText[at] && (!clash || takeTheirs()))
                    merged_.bytes()[at] = theirs_.bytes()[at];
            }
            // This reports a run that reaches the change's last byte.
            closeConflict(std::min(change.end, merged_.size() - 1));
        }
    }

    void mergeFields(const std::vector<ImageChange> &oursChanges, const std::vector<ImageChange> &theirsChanges)
    {
        // Ours' field changes are grouped by kind and element index, so each theirs change meets
        // only ours' changes to the same element.
        std::map<std::pair<std::string, int>, std::vector<const ImageChange *>> oursByElement;
        for (const ImageChange &change : oursChanges)
            if (change.type == ImageChange::Type::Field)
                oursByElement[{change.kind, change.index}].push_back(&change);
        Json document = Json::object();
        for (const ImageChange &change : theirsChanges) {
            if (change.type != ImageChange::Type::Field)
                continue;
            bool take = true;
            // The first ours change whose path fieldPathsRelated accepts decides: the same path
            // with the same value is skipped, and anything else is a conflict settled by the
            // preference.
            for (const ImageChange *ours : oursByElement[{change.kind, change.index}]) {
                if (!fieldPathsRelated(ours->path, change.path))
                    continue;
                if (ours->path == change.path && ours->after == change.after) {
                    take = false; // the same change on both sides
                    break;
                }
                // On the same path only theirs' value is shown; otherwise theirs' change is
                // described in full.
                conflict(describeChange(*ours) + " | "
                         + (ours->path == change.path ? json_support::printed(change.after) : describeChange(change)));
                take = takeTheirs();
                break;
            }
            if (!take)
                continue;
            // A kind is read from the merged image once, on its first taken change, so later
            // changes to that kind build on the same document.
            if (!document.contains(change.kind))
                document[change.kind] = catalog_.find(change.kind)->read(merged_, names_);
            setField(document, change);
        }
        if (document.empty())
            return;
        try {
            // All the taken kinds are imported together. A rule the import rejects becomes one
            // unsettled conflict.
            importAllRecords(merged_, document, names_, catalog_);
        } catch (const std::exception &error) {
            conflict(std::string("the merged values break a rule: ") + error.what(), false);
        }
    }

    const RomImage &base_;
    const RomImage &ours_;
    const RomImage &theirs_;
    const TextTable &names_;
    const RecordCatalog &catalog_;
    MergePreference preference_;
    RomImage merged_;
    MergeResult result_;
    Spans textBytes_;
    std::vector<std::map<std::pair<int, int>, std::string>> decoded_; // base, ours, theirs; read for conflicts
};

} // namespace

MergeResult mergeImages(const RomImage &base, const RomImage &ours, const RomImage &theirs, const TextTable &names,
                        const RecordCatalog &catalog, MergePreference preference)
{
    // The sizes must match, since every pass indexes all three images by the same offsets.
    if (base.size() != ours.size() || base.size() != theirs.size())
        throw MergeError("the three images differ in size (" + groupedNumber(base.size()) + ", "
                         + groupedNumber(ours.size()) + ", " + groupedNumber(theirs.size()) + " bytes)");
    if (base.romBase() != ours.romBase() || base.romBase() != theirs.romBase()
        || base.isPrototype() != ours.isPrototype() || base.isPrototype() != theirs.isPrototype())
        throw MergeError("the three images do not hold the game at the same place");
    // One side alone changed something: that side's bytes, exactly.
    if (theirs.bytes() == base.bytes() || theirs.bytes() == ours.bytes())
        return {ours.bytes(), {}, false};
    // If ours is unchanged, theirs is taken whole.
    if (ours.bytes() == base.bytes())
        return {theirs.bytes(), {}, false};
    return Merger(base, ours, theirs, names, catalog, preference).run();
}

} // namespace talvek
