/*
 * Builds the viewers' tile pictures and the runs and blocks that say where their tiles lie, each
 * start shifted by the image's romBase.
 */
#include "core/graphics/viewer_pictures.h"

#include "core/graphics/battle_palettes.h"
#include "core/rom/rom_image.h"

namespace talvek {

TileCanvas fontPicture(const RomImage &image)
{
    TileCanvas canvas(128, 80);
    canvas.colorSlots = {0x0F, 0x10, 0x01, 0x20};
    const std::int64_t start = kFontTiles + image.romBase();
    // Sixteen tiles of 16 bytes make 256, so rows at stride 256 read the first 144 tiles as one
    // stretch; tiles 144 and 145 fill the tenth row at y 72 of the 128 x 80 canvas.
    drawBlock(canvas, image, {start, 16, 9, 256});
    drawSingleTile(canvas, image, start + 144 * kTileBytes, 0, 72);
    drawSingleTile(canvas, image, start + 145 * kTileBytes, 8, 72);
    return canvas;
}

std::array<std::uint8_t, 4> blockPictureSlots(const RomImage &image)
{
    const auto colors = readBattlePalette(image, kGraphicViewerPalette);
    return {0x0F, colors[0], colors[1], colors[2]};
}

TileCanvas blockPicture(const RomImage &image, const TileBlock &block, const std::array<std::uint8_t, 4> &colorSlots)
{
    TileCanvas canvas(128, 128);
    canvas.colorSlots = colorSlots;
    drawBlock(canvas, image, block);
    return canvas;
}

TileCanvas blockPicture(const RomImage &image, const TileBlock &block)
{
    return blockPicture(image, block, blockPictureSlots(image));
}

TileBlock characterSpriteBlock(const RomImage &image)
{
    // Rows 0x40 apart are exactly four tiles, so the block is contiguous and characterSpriteRun
    // can list the same 16 tiles as a run of 4 columns.
    return {kCharacterSpriteTiles + image.romBase(), 4, 4, 0x40};
}

TileRun fontRun(const RomImage &image)
{
    return {kFontTiles + image.romBase(), 146, 16};
}

TileRun characterSpriteRun(const RomImage &image)
{
    const TileBlock block = characterSpriteBlock(image);
    return {block.start, block.columns * block.rows, block.columns};
}

} // namespace talvek
