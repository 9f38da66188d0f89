/*
 * Holds an editable copy of one map grid, either the world map or one town's tilemap, next to the
 * cells as last stored. Drawing tools change `cells_` at once and return lists of `CellChange`
 * that `apply` can redo or undo. Edits that are not cells (trigger values, NPC and start
 * positions, table field values, and a copy to a fresh tilemap) wait in members until `save`.
 * `save` first checks the grid, then writes the changed rows through the run-length packer, then
 * single bytes and fields. On success it makes the edited cells the stored ones and clears every
 * pending edit.
 */
#include "core/maps/grid_edit.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/maps/map_layout.h"
#include "core/maps/run_length.h"
#include "core/maps/run_length_block.h"
#include "core/maps/town_map.h"
#include "core/maps/world_map.h"
#include "core/tables/generic_table.h"

namespace talvek::maps {

GridEdit GridEdit::world(const RomImage &image)
{
    GridEdit edit;
    edit.side_ = kWorldSide;
    // World cells are the decoded rows concatenated row by row, `kWorldSide` per row. `stored_`
    // keeps a copy so that `save` can skip rows that were not edited.
    for (const WorldMap::Row &row : decodeWorld(image).rows)
        edit.cells_.insert(edit.cells_.end(), row.ids.begin(), row.ids.end());
    edit.stored_ = edit.cells_;
    return edit;
}

GridEdit GridEdit::tilemapOf(const RomImage &image, int map)
{
    GridEdit edit;
    const TownMap town = decodeTownMap(image, map);
    // Only a town edit sets `map_` and `tilemap_`; `mapsSharing` and `save` use them to find the
    // tilemap's bank and pointer.
    edit.map_ = town.id;
    edit.tilemap_ = town.tilemapId;
    edit.side_ = kMapSide;
    edit.cells_.assign(town.blocks.begin(), town.blocks.end());
    edit.stored_ = edit.cells_;
    return edit;
}

std::vector<CellChange> GridEdit::pencil(int x, int y, std::uint8_t id)
{
    // A pencil is a one-cell rectangle, so a point off the grid changes nothing.
    return rectangle(x, y, x, y, id);
}

std::vector<CellChange> GridEdit::rectangle(int x0, int y0, int x1, int y1, std::uint8_t id)
{
    std::vector<CellChange> changes;
    // Corners may come in any order, and the range is clipped to the grid; with x0=5, x1=-2 on a
    // side of 32, x runs 0..5. Only cells whose id differs are recorded, each with its old id, so
    // undo restores exactly those cells.
    for (int y = std::max(0, std::min(y0, y1)); y <= std::min(side_ - 1, std::max(y0, y1)); ++y)
        for (int x = std::max(0, std::min(x0, x1)); x <= std::min(side_ - 1, std::max(x0, x1)); ++x)
            if (std::uint8_t &cell = cells_[static_cast<std::size_t>(side_ * y + x)]; cell != id) {
                changes.push_back({x, y, cell, id});
                cell = id;
            }
    return changes;
}

std::vector<CellChange> GridEdit::line(int x0, int y0, int x1, int y1, std::uint8_t id)
{
    // Bresenham's line: a fast drag skips cells between two mouse positions; the stroke does not.
    std::vector<CellChange> changes;
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    // For (0,0) to (3,1): dx=3, dy=-1, error=2. The cells painted are (0,0), (1,0), then (2,1)
    // where both steps fire, then (3,1), where the loop returns. Off-grid points along the way are
    // dropped by `pencil`.
    for (int error = dx + dy;;) {
        const auto cell = pencil(x0, y0, id);
        changes.insert(changes.end(), cell.begin(), cell.end());
        if (x0 == x1 && y0 == y1)
            return changes;
        const int twice = 2 * error; // both steps are decided on the error before either
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

GridClip GridEdit::copy(int x0, int y0, int x1, int y1) const
{
    GridClip clip;
    // Each edge is clamped to the grid, so a selection wholly off one side still yields a
    // one-cell-wide strip along that edge; x0=x1=-5 gives left=right=0 and width 1.
    const int left = std::clamp(std::min(x0, x1), 0, side_ - 1);
    const int top = std::clamp(std::min(y0, y1), 0, side_ - 1);
    const int right = std::clamp(std::max(x0, x1), 0, side_ - 1);
    const int bottom = std::clamp(std::max(y0, y1), 0, side_ - 1);
    clip.width = right - left + 1;
    clip.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            clip.ids.push_back(at(x, y));
    return clip;
}

std::vector<CellChange> GridEdit::paste(int x, int y, const GridClip &clip)
{
    std::vector<CellChange> changes;
    for (int row = 0; row < clip.height; ++row)
        for (int column = 0; column < clip.width; ++column) {
            const std::uint8_t id = clip.ids[static_cast<std::size_t>(row * clip.width + column)];
            // `kMissing` entries of the clip leave the target cell as it is, and cells landing
            // past the grid are dropped by `pencil`.
            if (id != kMissing) {
                const auto cell = pencil(x + column, y + row, id);
                changes.insert(changes.end(), cell.begin(), cell.end());
            }
        }
    return changes;
}

std::vector<CellChange> GridEdit::replace(const std::vector<std::uint8_t> &cells)
{
    std::vector<CellChange> changes;
    // Compares position by position up to the shorter length. Index k maps back to x=k%side and
    // y=k/side; on a side of 32, k=70 is (6,2).
    for (std::size_t k = 0; k < cells.size() && k < cells_.size(); ++k)
        if (cells_[k] != cells[k]) {
            changes.push_back({static_cast<int>(k) % side_, static_cast<int>(k) / side_, cells_[k], cells[k]});
            cells_[k] = cells[k];
        }
    return changes;
}

std::vector<CellChange> GridEdit::fill(int x, int y, std::uint8_t id)
{
    std::vector<CellChange> changes;
    if (x < 0 || y < 0 || x >= side_ || y >= side_)
        return changes;
    const std::uint8_t from = at(x, y);
    // Without this return, filling with the same id would never stop: every filled cell would
    // still equal `from` and push its neighbours again.
    if (from == id)
        return changes;
    std::vector<std::pair<int, int>> todo{{x, y}};
    // An iterative four-neighbour fill using an explicit stack. A cell pushed twice is skipped on
    // its second pop, because it no longer holds `from`.
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        if (cx < 0 || cy < 0 || cx >= side_ || cy >= side_)
            continue;
        std::uint8_t &cell = cells_[static_cast<std::size_t>(side_ * cy + cx)];
        if (cell != from)
            continue;
        changes.push_back({cx, cy, cell, id});
        cell = id;
        todo.insert(todo.end(), {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}});
    }
    return changes;
}

void GridEdit::apply(const std::vector<CellChange> &changes, bool undo)
{
    // Undo walks the list backwards, so a cell changed twice in one list ends at its first
    // `before`. Redo walks forwards and ends at its last `after`.
    if (undo) {
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
            cells_[static_cast<std::size_t>(side_ * change->y + change->x)] = change->before;
    } else {
        for (const CellChange &change : changes)
            cells_[static_cast<std::size_t>(side_ * change.y + change.x)] = change.after;
    }
}

std::vector<int> GridEdit::mapsSharing(const RomImage &image) const
{
    if (isWorld())
        return {};
    // The maps whose tilemap id byte equals this tilemap's, with this map first; the world shares
    // with none.
    std::vector<int> maps{map_};
    for (int other = 0; other < kMapCount; ++other)
        if (other != map_ && image.game(kTilemapIds + other) == tilemap_)
            maps.push_back(other);
    return maps;
}

std::optional<std::uint8_t> GridEdit::copyTarget(const RomImage &image) const
{
    if (isWorld() || std::ranges::find(cells_, kMissing) != cells_.end())
        return std::nullopt;
    std::vector<bool> used(kMapCount, false);
    for (int map = 0; map < kMapCount; ++map)
        used[image.game(kTilemapIds + map)] = true;
    // An id's top bit is its bank and its low 7 bits are the pointer index. For id 0x85, bank 1 is
    // tried and then bank 0; index 3 in bank 0 gives id 0x03.
    const int ownBank = tilemap_ >> 7;
    for (const int bank : {ownBank, 1 - ownBank}) {
        const RunLengthBlock block = tilemapBlock(bank);
        for (int index = 0; index < block.pointerCount; ++index) {
            const auto id = static_cast<std::uint8_t>(bank << 7 | index);
            if (used[id])
                continue;
            // `writeBlock` returns a refusal when the packed bank would not fit; no refusal means
            // this unused pointer can take the tilemap.
            RomImage trial = image; // the packer says whether the bank has room
            if (!writeBlock(trial, block, {{index, cells_}}))
                return id;
            break; // another free pointer of this bank would need the same room
        }
    }
    return std::nullopt;
}

std::optional<std::string> GridEdit::placeholderProblem(const RomImage &image) const
{
    for (const int map : mapsSharing(image)) {
        // The tileset byte's low bit picks interior blocks. Each quarter of every non-missing
        // block is counted when its tile is one of the seven values from `kFirstPlaceholder`, and
        // the first sharing map over `kMaxPlaceholders` refuses.
        const bool interior = (image.game(kTilesets + map) & 1) != 0;
        int placeholders = 0;
        for (const std::uint8_t block : cells_)
            for (int q = 0; q < 4; ++q) {
                const std::uint8_t tile = blockQuarter(image, interior, block, q);
                placeholders += block != kMissing && tile >= kFirstPlaceholder && tile < kFirstPlaceholder + 7;
            }
        if (placeholders > kMaxPlaceholders)
            return "Map " + std::to_string(map) + " would have " + std::to_string(placeholders)
                   + " chests, doors and entrances; the game has trigger bytes for 8.";
    }
    return std::nullopt;
}

std::vector<PaintedPlaceholder> GridEdit::placeholders(const RomImage &image, int map) const
{
    const TownMap stored = decodeTownMap(image, map);
    const TownMap painted = withBlocks(image, stored, cells_);
    std::vector<PaintedPlaceholder> list;
    // Each painted placeholder keeps the trigger of a resolved stored one at the same place and of
    // the same kind, and is then not counted as added. New placeholders get trigger 0, and a value
    // from `setTrigger` overrides both.
    for (const Placeholder &p : painted.placeholders) {
        PaintedPlaceholder placed{p.kind, p.x, p.y, 0, true};
        for (const Placeholder &old : stored.placeholders)
            if (old.resolved && old.x == p.x && old.y == p.y && old.kind == p.kind) {
                placed.trigger = static_cast<std::uint8_t>(old.trigger);
                placed.added = false;
            }
        if (const auto set = triggers_.find({map, p.x, p.y}); set != triggers_.end())
            placed.trigger = set->second;
        list.push_back(placed);
    }
    return list;
}

void GridEdit::applyMoves(TownMap &town) const
{
    // Only NPCs with a pending move, and the start position if moved, are overwritten in the town
    // passed in.
    for (Npc &npc : town.npcs)
        if (const auto moved = npcMoves_.find(npc.slot); moved != npcMoves_.end())
            std::tie(npc.x, npc.y) = moved->second;
    if (startMove_)
        std::tie(town.startX, town.startY) = *startMove_;
}

std::vector<int> GridEdit::mapsSharingNpcs(const RomImage &image) const
{
    if (isWorld())
        return {};
    std::vector<int> maps{map_};
    // Maps share objects when the low 7 bits of their first property byte match this map's.
    const std::uint8_t set = image.game(kMapProperties + kMapPropertySize * map_) & 0x7F;
    for (int other = 0; other < kMapCount; ++other)
        if (other != map_ && (image.game(kMapProperties + kMapPropertySize * other) & 0x7F) == set)
            maps.push_back(other);
    return maps;
}

void GridEdit::setTrigger(int map, int x, int y, std::uint8_t value)
{
    // Keyed by map and place, so a later value for the same placeholder replaces the earlier one.
    triggers_[{map, x, y}] = value;
}

std::int64_t GridEdit::fieldValue(const RomImage &image, const tables::FieldDefinition &field, int record) const
{
    const auto set = fields_.find({&field, record});
    // A pending value wins; otherwise the image's stored value is read.
    return set != fields_.end() ? set->second : tables::readValue(image, field, record);
}

void GridEdit::setFieldValue(const RomImage &image, const tables::FieldDefinition &field, int record,
                             std::int64_t value)
{
    // The value is clamped to the field's range. Setting it back to the image's value drops the
    // pending entry, so `applyFields` does not rewrite it.
    value = std::clamp(value, field.lowest(), field.highest());
    if (value == tables::readValue(image, field, record))
        fields_.erase({&field, record});
    else
        fields_[{&field, record}] = value;
}

void GridEdit::applyFields(RomImage &image) const
{
    for (const auto &[place, value] : fields_)
        tables::storeValue(image, *place.first, place.second, 0, value);
}

std::optional<std::string> GridEdit::save(RomImage &image)
{
    // Trigger bytes follow their placeholders in reading order; only those that move or were set change.
    std::vector<std::pair<std::int64_t, int>> triggerBytes; // property and object bytes, with their new values
    if (!isWorld())
        for (const int map : mapsSharing(image)) {
            // One trigger byte per placeholder, in `placeholders`' order, up to
            // `kMaxPlaceholders`, at consecutive offsets from `kFirstTrigger` in each sharing
            // map's property record.
            const auto list = placeholders(image, map);
            for (std::size_t k = 0; k < list.size() && k < kMaxPlaceholders; ++k)
                triggerBytes.emplace_back(kMapProperties + kMapPropertySize * map + kFirstTrigger
                                              + static_cast<std::int64_t>(k),
                                          list[k].trigger);
        }
    // Moved objects keep the other bits of their bytes: movement flags, the fill index.
    if (!isWorld()) {
        const TownMap town = decodeTownMap(image, map_);
        for (const auto &[slot, place] : npcMoves_) {
            const std::int64_t record = npcRecord(town, slot);
            // Only the low five bits take the coordinate; byte 0xA3 with x=7 becomes 0xA7.
            triggerBytes.emplace_back(record + 1, (image.game(record + 1) & 0xE0) | (place.first & 0x1F));
            triggerBytes.emplace_back(record + 2, (image.game(record + 2) & 0xE0) | (place.second & 0x1F));
        }
        if (startMove_) {
            triggerBytes.emplace_back(kStartX + map_, (image.game(kStartX + map_) & 0xE0) | (startMove_->first & 0x1F));
            // The start Y is written as a whole byte, while the start X keeps its top three bits.
            triggerBytes.emplace_back(kStartY + map_, startMove_->second & 0xFF);
        }
    }
    // Bytes that already hold their value are dropped; if no cell changed and none remain, there
    // is nothing to write.
    std::erase_if(triggerBytes, [&](const auto &entry) { return image.game(entry.first) == entry.second; });
    if (!changed() && triggerBytes.empty())
        return std::nullopt;
    const int rowLength = isWorld() ? kWorldSide : kRowLength;
    std::map<int, std::vector<std::uint8_t>> rows;
    for (int row = 0; row * rowLength < static_cast<int>(cells_.size()); ++row) {
        const auto first = cells_.begin() + row * rowLength;
        if (std::equal(first, first + rowLength, stored_.begin() + row * rowLength))
            continue;
        // A changed row still holding a block the decoder could not give is refused before
        // anything is written.
        if (std::find(first, first + rowLength, kMissing) != first + rowLength)
            return isWorld()
                       ? "Row " + std::to_string(row) + " has tiles the stored data did not give: paint them first."
                       : std::string("The tilemap has blocks the stored data did not give: paint them first.");
        rows[isWorld() ? row : tilemap_ & 0x7F] = std::vector<std::uint8_t>(first, first + rowLength);
    }
    // A copy writes the whole tilemap under its new pointer index and adds a byte pointing this
    // map's tilemap id at it.
    if (copy_) {
        if (std::ranges::find(cells_, kMissing) != cells_.end())
            return std::string("The tilemap has blocks the stored data did not give: paint them first.");
        rows[tilemap_ & 0x7F] = cells_;
        triggerBytes.emplace_back(kTilemapIds + map_, tilemap_);
    }
    // Both checks run before any write, so a refusal here leaves the image as it was.
    if (!isWorld()) {
        if (const auto problem = placeholderProblem(image))
            return problem;
        if ((tilemap_ & 0x7F) >= tilemapBlock(tilemap_ >> 7).pointerCount)
            return std::string("The tilemap has no pointer the game uses.");
    }
    const RunLengthBlock block = isWorld() ? worldBlock() : tilemapBlock(tilemap_ >> 7);
    // The rows are written first, so a packer refusal returns before any trigger byte or field is
    // written.
    if (const auto refusal = writeBlock(image, block, rows))
        return refusal->message;
    for (const auto &[offset, value] : triggerBytes)
        image.setGame(offset, static_cast<std::uint8_t>(value));
    applyFields(image);
    // Only after every write does the edited grid become the stored one, and every pending edit is
    // cleared.
    stored_ = cells_;
    fields_.clear();
    copy_ = false;
    triggers_.clear();
    npcMoves_.clear();
    startMove_.reset();
    return std::nullopt;
}

} // namespace talvek::maps
