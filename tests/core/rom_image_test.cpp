/*
 * Tests for RomImage. The byte count alone decides the SizeClass, the romBase and whether the game
 * layout is held. A combo image maps game addresses onto its upper half, access outside the buffer
 * is ignored, and the prototype signature is looked for at romBase + 0x3FFF0. Two parameterised
 * suites drive these checks with SizeCase and PrototypeCase rows; PrintTo and the name generators
 * make failures and test names readable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/rom/rom_file.h"
#include "core/rom/rom_image.h"
#include "test_support.h"

namespace talvek {
namespace {

// One expected outcome for an image of the given size. romBase is the offset added to every game
// address.
struct SizeCase {
    std::int64_t size;
    SizeClass sizeClass;
    std::int64_t romBase;
    bool holdsLayout;
};

// gtest prints a parameter through PrintTo in failure messages, and only the size is needed to
// identify a row.
void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.size << " bytes";
}

class SizeClassTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeClassTest, ClassAndBaseFollowTheSizeAlone)
{
    const auto &c = GetParam();
    // The bytes are all zero, so only the length can decide the class.
    const RomImage image(std::vector<std::uint8_t>(static_cast<std::size_t>(c.size)), "x.nes");
    EXPECT_EQ(image.sizeClass(), c.sizeClass);
    EXPECT_EQ(image.romBase(), c.romBase);
    EXPECT_EQ(image.holdsGameLayout(), c.holdsLayout);
}

// 0x40010 exactly is Ff2. One byte more is Unknown but still holds the layout, and one byte less
// does not, so the layout needs at least 0x40010 bytes. Only the 0x80010 combo size moves romBase,
// to 0x40000.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SizeClassTest,
    ::testing::Values(SizeCase{0x40010, SizeClass::Ff2, 0, true}, SizeCase{0x40011, SizeClass::Unknown, 0, true},
                      SizeCase{0x4000F, SizeClass::Unknown, 0, false},
                      SizeCase{0x80010, SizeClass::Combo, 0x40000, true}, SizeCase{0x1000000, SizeClass::Gba, 0, true},
                      SizeCase{1000, SizeClass::Unknown, 0, false}, SizeCase{0, SizeClass::Unknown, 0, false}),
    [](const ::testing::TestParamInfo<SizeCase> &info) {
        std::ostringstream name;
        // Gives test names such as Bytes0x40010.
        name << "Bytes0x" << std::hex << std::uppercase << info.param.size;
        return name.str();
    });

TEST(RomImage, ComboImageAddressesTheUpperHalf)
{
    auto bytes = test::sampleBytes(SampleKind::Combo);
    // 0x40F90 is the combo romBase 0x40000 plus game address 0xF90.
    bytes[0x40F90] = 0xAB;
    RomImage image(std::move(bytes), "combo.nes");
    EXPECT_EQ(image.game(0xF90), 0xAB);
    image.setGame(0xF91, 0xCD);
    EXPECT_EQ(image.bytes()[0x40F91], 0xCD);
}

TEST(RomImage, AccessOutsideTheBufferIsHarmless)
{
    RomImage image(std::vector<std::uint8_t>(16, 0x11), "tiny.nes");
    // Index 16 is one past a 16-byte buffer, and it reads as 0, as does -1.
    EXPECT_EQ(image.at(16), 0);
    EXPECT_EQ(image.at(-1), 0);
    // Game address 0x3FFFF lies far past 16 bytes, so the write is dropped and the buffer stays
    // unchanged.
    image.setGame(0x3FFFF, 0x22);
    EXPECT_EQ(image.bytes(), std::vector<std::uint8_t>(16, 0x11));
}

struct PrototypeCase {
    const char *label;
    std::int64_t size;
    std::int64_t signatureAt;
    const char *signature;
    bool prototype;
};

void PrintTo(const PrototypeCase &c, std::ostream *out)
{
    *out << c.label;
}

class PrototypeDetectionTest : public ::testing::TestWithParam<PrototypeCase> {};

TEST_P(PrototypeDetectionTest, SignatureAtBasePlus3FFF0)
{
    const auto &c = GetParam();
    // Sixteen signature bytes are copied in at signatureAt. A negative signatureAt leaves the
    // buffer all zero.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.size));
    if (c.signatureAt >= 0)
        std::copy_n(c.signature, 16, bytes.begin() + c.signatureAt);
    EXPECT_EQ(RomImage(std::move(bytes), "p.nes").isPrototype(), c.prototype) << c.label;
}

// A combo image needs the signature at 0x40000 + 0x3FFF0 = 0x7FFF0, so a signature only in the
// lower half does not count, and neither does the combo's own title. At 0x40000 bytes the
// signature fits at 0x3FFF0, yet the image is too small to count.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrototypeDetectionTest,
    ::testing::Values(PrototypeCase{"plain image", 0x40010, 0x3FFF0, " FINAL FANTASY 2", true},
                      PrototypeCase{"combo upper half", 0x80010, 0x7FFF0, " FINAL FANTASY 2", true},
                      PrototypeCase{"combo lower half only", 0x80010, 0x3FFF0, " FINAL FANTASY 2", false},
                      PrototypeCase{"combo title", 0x80010, 0x7FFF0, "FINAL FANTASY1/2", false},
                      PrototypeCase{"unrecognised size", 0x40011, 0x3FFF0, " FINAL FANTASY 2", true},
                      PrototypeCase{"too small", 0x40000, 0x3FFF0, " FINAL FANTASY 2", false},
                      PrototypeCase{"nothing there", 0x40010, -1, "", false}),
    [](const ::testing::TestParamInfo<PrototypeCase> &info) {
        // Spaces are not allowed in gtest parameter names, so the label's spaces become
        // underscores.
        std::string name = info.param.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(RomImage, ReloadingClearsThePrototypeFlag)
{
    test::TempDir dir;
    const auto prototype = dir.write("proto.nes", test::sampleBytes(SampleKind::Prototype));
    const auto standard = dir.write("std.nes", test::sampleBytes(SampleKind::Standard));
    auto image = readRomFile(prototype);
    ASSERT_TRUE(image && image->isPrototype());
    // Assigning the second read replaces the whole image, so the prototype flag and path come only
    // from the new file.
    image = readRomFile(standard);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isPrototype());
    EXPECT_EQ(image->path(), standard);
}

} // namespace
} // namespace talvek
