/*
 * Checks editorRefusal, which decides whether an editor may open on the loaded image and returns a
 * message when it may not. An image of kGbaImageSize bytes gets each editor's own message, images
 * of at least 0x40010 bytes open, and smaller or empty images are refused with a message naming
 * both sizes.
 */
#include <gtest/gtest.h>

#include "test_support.h"
#include "ui/common/editor_contract.h"

namespace talvek {
namespace {

TEST(EditorContract, SixteenMebibyteImageIsRefusedWithEachEditorsMessage)
{
    const RomImage gba(std::vector<std::uint8_t>(kGbaImageSize), "g.gba");
    const std::pair<EditorKind, const char *> cases[] = {
        {EditorKind::Armor, "New gear?!"},
        {EditorKind::Character, "Haven't even found this yet."},
        {EditorKind::Monster, "New monsters?!"},
        {EditorKind::Spells, "Whoa! Spells don't suck!"},
        {EditorKind::Weapon, "That'd be nice, huh?"},
        {EditorKind::Text, "This could potentially be the easiest to find."},
        {EditorKind::Shop, "I'm not that smart yet."},
        {EditorKind::Font, "The font looks compressed, as do all the graphics. *sigh*"},
        {EditorKind::Formation, "*sigh*"},
    };
    for (const auto &[kind, message] : cases)
        EXPECT_EQ(editorRefusal(kind, gba), message);
}

TEST(EditorContract, OtherSizesOpenWhenTheLayoutFits)
{
    // 0x40010 is the smallest size accepted; larger sizes open too, whether or not they are round
    // numbers.
    for (std::size_t size : {std::size_t(0x40010), std::size_t(0x40011), std::size_t(0x80010), std::size_t(600000)})
        EXPECT_FALSE(editorRefusal(EditorKind::Monster, RomImage(std::vector<std::uint8_t>(size), "r.nes"))) << size;
}

TEST(EditorContract, TooSmallOrMissingImagesAreRefusedClearly)
{
    // The message names the image's actual size and 262160, which is 0x40010 in decimal.
    const auto small = editorRefusal(EditorKind::Armor, RomImage(std::vector<std::uint8_t>(1000), "s.nes"));
    ASSERT_TRUE(small);
    EXPECT_NE(small->find("1000 bytes"), std::string::npos);
    EXPECT_NE(small->find("262160"), std::string::npos);
    EXPECT_TRUE(editorRefusal(EditorKind::Armor, RomImage{}));
    // Every editor in kEditors refuses each of the sizes 0, 1 and one byte below 0x40010.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(0x40010 - 1)})
        for (const auto &editor : kEditors)
            EXPECT_TRUE(editorRefusal(editor.kind, RomImage(std::vector<std::uint8_t>(size, 0x12), "small.nes")))
                << size;
}

} // namespace
} // namespace talvek
