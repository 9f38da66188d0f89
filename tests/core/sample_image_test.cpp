/*
 * Checks the sample images built by the test support code. Each SampleKind has its expected size,
 * matched release and prototype flag; every name index decodes with the shipped table; and the
 * combo sample has a filled lower half and its own title at 0x7FFF0. Other test files rely on
 * these samples, so these checks pin down what they contain.
 */
#include <gtest/gtest.h>

#include "core/rom/release_identifier.h"
#include "core/sample/sample_names.h"
#include "core/text/text_codec.h"
#include "test_support.h"

namespace talvek {
namespace {

TEST(SampleImage, KindsHaveTheirSizesAndReleases)
{
    const struct {
        SampleKind kind;
        std::int64_t size;
        std::optional<Release> release;
        bool prototype;
    } cases[] = {
        {SampleKind::Standard, 0x40010, Release::VarnV103, false},
        {SampleKind::Combo, 0x80010, Release::ComboTranslation, false},
        {SampleKind::Prototype, 0x40010, Release::Prototype, true},
        {SampleKind::Gba, 0x1000000, std::nullopt, false},
    };
    for (const auto &c : cases) {
        const RomImage image(test::sampleBytes(c.kind), "s.nes");
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(matchRelease(image), c.release);
        EXPECT_EQ(image.isPrototype(), c.prototype);
    }
    const RomImage gba(test::sampleBytes(SampleKind::Gba), "s.gba");
    EXPECT_TRUE(identifyRelease(gba));
}

TEST(SampleImage, EveryNameDecodesWithTheShippedTable)
{
    for (SampleKind kind : {SampleKind::Standard, SampleKind::Combo}) {
        const RomImage image(test::sampleBytes(kind), "s.nes");
        const auto &table = test::shippedDteTable();
        // Decimal and hexadecimal indices are mixed: 0x7A is 122 and 0x8E is 142.
        EXPECT_EQ(decodeName(image, 1, table), "Potion");
        EXPECT_EQ(decodeName(image, 47, table), "Lost Letter");
        EXPECT_EQ(decodeName(image, 49, table), "Bronze Knife");
        EXPECT_EQ(decodeName(image, 111, table), "Dragon Bow");
        EXPECT_EQ(decodeName(image, 112, table), "Leather Helm");
        EXPECT_EQ(decodeName(image, 0x7A, table), "Leather Mail");
        EXPECT_EQ(decodeName(image, 0x8E, table), "Leather Gloves");
        EXPECT_EQ(decodeName(image, 152, table), "[book]Fire");
        EXPECT_EQ(decodeName(image, 192, table), "Fire");
        EXPECT_EQ(decodeName(image, 232, table), "Attack");
        EXPECT_EQ(decodeName(image, 255, table), "Ice Lord");
        // Index 0 is left out; every index from 1 to 255 must decode to a non-empty name.
        for (int k = 1; k < 256; ++k)
            EXPECT_FALSE(decodeName(image, k, table).empty()) << k;
    }
}

TEST(SampleImage, ComboKeepsAFinalFantasy1Half)
{
    const auto bytes = test::sampleBytes(SampleKind::Combo);
    // A non-zero byte at 0x1234 shows that the lower half is not left blank.
    EXPECT_NE(bytes[0x1234], 0);
    // The 16 bytes from 0x7FFF0 to 0x80000 are where RomImage looks for the prototype signature in
    // a combo image.
    EXPECT_EQ(std::string(bytes.begin() + 0x7FFF0, bytes.begin() + 0x80000), "FINAL FANTASY1/2");
}

} // namespace
} // namespace talvek
