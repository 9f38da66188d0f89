#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/maps/town_map.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_definition.h"

namespace talvek::maps {

// One cell a stroke changed.
struct CellChange {
    int x = 0;
    int y = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};

// A rectangle of ids copied from a grid, row by row.
struct GridClip {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ids;
};

// A placeholder of a painted map and the trigger byte Save gives it.
struct PaintedPlaceholder {
    Placeholder::Kind kind = Placeholder::Kind::Chest;
    int x = 0; // in tiles of 16 x 16
    int y = 0;
    std::uint8_t trigger = 0;
    bool added = false; // not on the map as stored
};

// The ids being painted: the world's 256 x 256 tiles, or the 16 x 16 blocks of map N's tilemap. Strokes change
// cells and return what they changed (for undo); save writes the changed rows or the tilemap through the
// run-length writer. Cells the stored data does not give hold kMissing until painted.
class GridEdit {
public:
    [[nodiscard]] static GridEdit world(const RomImage &image);
    [[nodiscard]] static GridEdit tilemapOf(const RomImage &image, int map);

    [[nodiscard]] bool isWorld() const { return map_ < 0; }
    [[nodiscard]] int map() const { return map_; }
    [[nodiscard]] std::uint8_t tilemap() const { return tilemap_; }
    [[nodiscard]] int side() const { return side_; }
    [[nodiscard]] std::uint8_t at(int x, int y) const { return cells_[static_cast<std::size_t>(side_ * y + x)]; }
    [[nodiscard]] const std::vector<std::uint8_t> &cells() const { return cells_; }
    [[nodiscard]] const std::vector<std::uint8_t> &stored() const { return stored_; }
    // Whether any cell differs from what is stored, or a trigger byte or a field was set, or an object moved.
    [[nodiscard]] bool changed() const
    {
        return cells_ != stored_ || !triggers_.empty() || !npcMoves_.empty() || startMove_.has_value()
               || !fields_.empty() || copy_;
    }

    // The strokes; each changes only cells on the grid and returns the cells it changed.
    std::vector<CellChange> pencil(int x, int y, std::uint8_t id);
    std::vector<CellChange> rectangle(int x0, int y0, int x1, int y1, std::uint8_t id);
    // The pencil dragged from one cell to another: every cell of the straight line between them.
    std::vector<CellChange> line(int x0, int y0, int x1, int y1, std::uint8_t id);
    std::vector<CellChange> fill(int x, int y, std::uint8_t id); // the 4-connected cells of the same id
    // Copy and paste of a rectangle (corners in any order, clipped to the grid); a paste leaves cells off the grid
    // and cells the copy did not have (kMissing) alone.
    [[nodiscard]] GridClip copy(int x0, int y0, int x1, int y1) const;
    std::vector<CellChange> paste(int x, int y, const GridClip &clip);
    // Every cell at once (an imported grid of the same size).
    std::vector<CellChange> replace(const std::vector<std::uint8_t> &cells);
    // Puts a stroke's cells back (undo) or again (redo).
    void apply(const std::vector<CellChange> &changes, bool undo);

    // The maps drawn from this tilemap (map itself first); none for the world.
    [[nodiscard]] std::vector<int> mapsSharing(const RomImage &image) const;
    // A tilemap of its own for a map that shares one: an id no map uses whose pointer the game reads, in a bank
    // with room for the painted tilemap (the map's own bank first). makeCopy paints that copy: Save writes the
    // tilemap there and points this map at it; the other maps keep theirs.
    [[nodiscard]] std::optional<std::uint8_t> copyTarget(const RomImage &image) const;
    void makeCopy(std::uint8_t id)
    {
        tilemap_ = id;
        copy_ = true;
    }
    [[nodiscard]] bool isCopy() const { return copy_; }

    // Why the painted tilemap cannot be stored: a map drawn from it with more than 8 placeholders.
    [[nodiscard]] std::optional<std::string> placeholderProblem(const RomImage &image) const;

    // The placeholders of a map drawn from the painted tilemap, in reading order (the order of its trigger bytes
    // 7 to 14), each with the trigger byte Save writes: the one it had at its place, the one set here, or 0 for
    // one just painted. Painting a placeholder before others moves their bytes along with them.
    [[nodiscard]] std::vector<PaintedPlaceholder> placeholders(const RomImage &image, int map) const;
    void setTrigger(int map, int x, int y, std::uint8_t value);

    // Objects of the painted map moved to a tile (x, y of 0 to 31): NPC slot `slot` of its set, the start point;
    // nullopt where it stays as stored. applyMoves shows them on the map as decoded.
    using Move = std::optional<std::pair<int, int>>;
    [[nodiscard]] Move npcMove(int slot) const
    {
        const auto found = npcMoves_.find(slot);
        return found == npcMoves_.end() ? Move() : Move(found->second);
    }
    void setNpcMove(int slot, Move to)
    {
        if (to)
            npcMoves_[slot] = *to;
        else
            npcMoves_.erase(slot);
    }
    [[nodiscard]] Move startMove() const { return startMove_; }
    void setStartMove(Move to) { startMove_ = to; }
    void applyMoves(TownMap &town) const;
    // The maps that show the painted map's NPC set (the map first).
    [[nodiscard]] std::vector<int> mapsSharingNpcs(const RomImage &image) const;

    // Values of defined tables shown beside the map (its music, NPC ids, chest contents, exits, entrances) as set
    // here; Save stores them as the Table Editor does. Setting the stored value again forgets the edit.
    [[nodiscard]] std::int64_t fieldValue(const RomImage &image, const tables::FieldDefinition &field,
                                          int record) const;
    void setFieldValue(const RomImage &image, const tables::FieldDefinition &field, int record, std::int64_t value);
    // Puts the values set here into an image (a preview of what Save will write).
    void applyFields(RomImage &image) const;

    // Writes the rows or the tilemap that changed into image; the refusal (bytes over, a cell left empty)
    // leaves image untouched. Afterwards what is stored is what is painted.
    [[nodiscard]] std::optional<std::string> save(RomImage &image);

private:
    int map_ = -1;
    std::uint8_t tilemap_ = 0;
    int side_ = 0;
    std::vector<std::uint8_t> cells_;
    std::vector<std::uint8_t> stored_;
    std::map<std::tuple<int, int, int>, std::uint8_t> triggers_; // set by the user: map, x, y
    std::map<int, std::pair<int, int>> npcMoves_;                // slot -> x, y
    std::optional<std::pair<int, int>> startMove_;
    std::map<std::pair<const tables::FieldDefinition *, int>, std::int64_t> fields_; // field, record -> value
    bool copy_ = false; // tilemap_ is a free id the map moves to on Save
};

} // namespace talvek::maps
