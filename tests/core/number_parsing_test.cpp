/*
 * Tests the leading-number parsers. Each skips leading whitespace, takes an optional sign, reads
 * digits up to the first character that is not a digit, and gives 0 when there are none, so "0x10"
 * is 0 in both bases. clampTo limits a value to an inclusive range.
 */
#include <gtest/gtest.h>

#include "core/text/number_parsing.h"

namespace talvek {
namespace {

TEST(NumberParsing, DecimalIsTheLeadingInteger)
{
    const std::pair<const char *, std::int64_t> cases[] = {{"42", 42},   {"  7x", 7}, {"abc", 0}, {"", 0},
                                                           {"-12", -12}, {"+3", 3},   {"1 2", 1}, {"0x10", 0}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseLeadingDecimal(text), value) << text;
    // An overflowing input must not wrap to a small or negative value.
    EXPECT_GT(parseLeadingDecimal("99999999999999999999999"), 255) << "huge input stays huge, never wraps";
}

TEST(NumberParsing, HexStopsAtTheFirstNonHexCharacter)
{
    const std::pair<const char *, std::int64_t> cases[] = {{"1F", 0x1F},   {" \tff", 0xFF}, {"g1", 0},  {"", 0},
                                                           {"12G4", 0x12}, {"-1", -1},      {"0x10", 0}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(parseLeadingHex(text), value) << text;
}

TEST(NumberParsing, Clamp)
{
    EXPECT_EQ(clampTo(300, 0, 255), 255);
    EXPECT_EQ(clampTo(-4, 1, 16), 1);
    EXPECT_EQ(clampTo(7, 0, 9), 7);
}

} // namespace
} // namespace talvek
