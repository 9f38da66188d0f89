/*
 * Builds the named byte regions of an image and answers which of them each editor, the Table
 * Editor or `import` may write, and which region holds a given byte. The constructor adds regions
 * in a fixed order: first the kinds written in code, then the text pointer tables and text
 * reaches, then the defined tables. Because `regionAt` returns the first table region that
 * contains a byte, this order decides whose name a shared byte gets. `add` shifts every region by
 * the image's ROM base and clips it to the image size. Editor and kind pairs are recorded
 * alongside, so that `writableBy` can filter the regions by kind.
 */
#include "core/image/image_map.h"

#include <algorithm>
#include <utility>

#include "core/records/character_json.h"
#include "core/records/character_record.h"
#include "core/tables/generic_table.h"
#include "core/text/text_codec.h"
#include "core/text/text_groups.h"

namespace talvek {

ImageMap::ImageMap(const RomImage &image, const RecordCatalog &catalog)
    : romBase_(image.romBase()), imageSize_(image.size())
{
    // The kinds written in code, then the texts, then the defined tables: a byte a definition shares with
    // them ("alias_of") is known by theirs.
    for (const RecordKind &kind : catalog.kinds()) {
        // Defined tables are skipped here and added after the texts, so a byte a definition shares
        // with a coded kind is found first under the coded kind.
        if (kind.definition)
            continue;
        for (const RecordKind::Run &run : kind.runs)
            add(run.name, kind.key, run.start, run.size, run.alsoReadBy);
        for (const EditorKind editor : kind.writtenBy)
            editorKinds_.emplace_back(editor, kind.key);
    }

    // The texts: pointer tables, the character names inside the character records, and as far as a
    // text's pointer and the longest editable text can reach.
    const std::string text(kTextKey);
    // The text editor writes every region keyed "text", pointer tables and text reaches alike.
    editorKinds_.emplace_back(EditorKind::Text, text);
    for (const TextGroup &group : kTextGroups) {
        const std::string name(group.name);
        switch (group.kind) {
        case TextGroupKind::Names:
        // Each entry takes one two-byte pointer, so a group of 100 entries gives a 200-byte table;
        // `break` then falls through to the group's text reach added after the switch.
        case TextGroupKind::Dialogue: add(name + " pointers", text, group.pointerTable, 2 * group.entries); break;
        case TextGroupKind::Miscellaneous:
            // This pointer table covers one entry fewer than the group holds, and a separate
            // two-byte pointer at its own offset is added for entry 9.
            add(name + " pointers", text, group.pointerTable, 2 * (group.entries - 1));
            add(name + " entry 9 pointer", text, kMiscellaneousEntry9Pointer, 2);
            break;
        case TextGroupKind::Characters:
            // Each character's name is 6 bytes inside that character's record, at a stride of the
            // record size; `alsoReadBy` marks these bytes as the character export's too, and
            // `continue` skips the text reach.
            for (int c = 0; c < group.entries; ++c)
                add("character " + std::to_string(c) + " name", text, kCharacterNames + character::kRecordSize * c, 6,
                    {std::string(character::kKey)});
            continue;
        case TextGroupKind::Prologue:
            // The prologue has no pointer table, only a reach starting at its set's offset,
            // spanning the longest editable text and one byte more.
            add("Prologue text", text, image.isPrototype() ? kPrototypePrologue : kStandardPrologue,
                kMaxEditableBytes + 1, {}, MapRegion::Type::TextReach);
            continue;
        case TextGroupKind::Epilogue: continue;
        }
        // The reach covers the 0x10000 bytes a 16-bit pointer can address from the bank base, plus
        // the longest editable text and one byte, so a text starting at the last addressable byte
        // is still inside it.
        add(name + " text", text, group.bankBase, 0x10000 + kMaxEditableBytes + 1, {}, MapRegion::Type::TextReach);
    }

    // Defined tables come last, and each one's key also becomes a Table Editor kind.
    for (const RecordKind &kind : catalog.kinds()) {
        if (!kind.definition)
            continue;
        for (const RecordKind::Run &run : kind.runs)
            add(run.name, kind.key, run.start, run.size, run.alsoReadBy);
        tableEditorKinds_.push_back(kind.key);
    }
}

void ImageMap::add(std::string name, std::string kind, std::int64_t gameStart, std::int64_t size,
                   std::vector<std::string> alsoReadBy, MapRegion::Type type)
{
    // Game offsets become buffer indexes. Take start 0x3FFF0, size 0x20 and image size 0x40000:
    // end is clipped to 0x40000, leaving 16 bytes. A region that starts at or past the end gives
    // start >= end and is dropped.
    const std::int64_t start = gameStart + romBase_;
    const std::int64_t end = std::min(start + size, imageSize_);
    if (start >= end)
        return;
    regions_.push_back({std::move(name), std::move(kind), start, end, type, std::move(alsoReadBy)});
}

std::vector<MapRegion> ImageMap::writableBy(EditorKind editor) const
{
    std::vector<MapRegion> writable;
    for (const MapRegion &region : regions_)
        if (std::ranges::find(editorKinds_, std::pair(editor, region.kind)) != editorKinds_.end())
            writable.push_back(region);
    return writable;
}

std::vector<MapRegion> ImageMap::writableByTableEditor() const
{
    std::vector<MapRegion> writable;
    for (const MapRegion &region : regions_)
        if (std::ranges::find(tableEditorKinds_, region.kind) != tableEditorKinds_.end())
            writable.push_back(region);
    return writable;
}

std::vector<MapRegion> ImageMap::writableByImport() const
{
    std::vector<MapRegion> writable;
    for (const MapRegion &region : regions_)
        if (region.kind != kTextKey)
            writable.push_back(region);
    return writable;
}

const MapRegion *ImageMap::regionAt(std::int64_t index) const
{
    // A table region wins at once; otherwise the earliest-added text reach containing the byte is
    // returned.
    const MapRegion *reach = nullptr;
    for (const MapRegion &region : regions_) {
        if (!region.contains(index))
            continue;
        if (region.type == MapRegion::Type::Table)
            return &region;
        if (!reach)
            reach = &region;
    }
    return reach;
}

bool allWithin(const std::vector<std::int64_t> &indexes, const std::vector<MapRegion> &regions)
{
    // An empty index list gives true; an empty region list gives false for any non-empty index
    // list.
    return std::ranges::all_of(indexes, [&](std::int64_t index) {
        return std::ranges::any_of(regions, [&](const MapRegion &region) { return region.contains(index); });
    });
}

} // namespace talvek
