/*
 * Checks sharedEntryChanges and sharedChangeQuestion. Together they find the shared table entries
 * whose bytes differ between two images and, for the record being saved, list the other records
 * that use each entry. Each test copies an image, changes the bytes of one entry, and compares the
 * reported entry name, its users and the question text.
 */
#include <gtest/gtest.h>

#include "core/records/monster_record.h"
#include "core/records/shared_entries.h"
#include "core/records/shop_record.h"
#include "core/text/text_codec.h"
#include "test_support.h"

namespace talvek {
namespace {

using Kind = SavingRecord::Kind;

TEST(SharedEntries, ABuyPriceNamesTheOtherShopsSlotsThatUseIt)
{
    const RomImage before(test::sampleBytes(), "s.nes");
    const auto &names = test::shippedDteTable();
    // Slot 0 of shop 0 keeps its price code in the byte after the item; codes at or above
    // kPriceCodeBase name buy price entries, counted from that base.
    const int code = before.game(shop::recordOffset(0) + 1);
    ASSERT_GE(code, shop::kPriceCodeBase);
    const int entry = code - shop::kPriceCodeBase;
    std::vector<std::string> expected;
    // The users are collected by hand from shop 1 on, since shop 0 is the record being saved and
    // is not listed. Each label numbers shop and slot from one and names the slot's item.
    for (int s = 1; s < shop::kRecordCount; ++s)
        for (int k = 0; k < shop::kSlotCount; ++k)
            if (before.game(shop::recordOffset(s) + 2 * k + 1) == code)
                expected.push_back("Shop " + std::to_string(s + 1) + " slot " + std::to_string(k + 1) + " ("
                                   + decodeName(before, before.game(shop::recordOffset(s) + 2 * k), names) + ")");
    ASSERT_FALSE(expected.empty()) << "the sample shares buy prices";

    RomImage after = before;
    // Buy prices are two bytes each; flipping bit 0 of the low byte changes this entry and nothing
    // else.
    after.setGame(shop::kBuyPrices + 2 * entry,
                  static_cast<std::uint8_t>(after.game(shop::kBuyPrices + 2 * entry) ^ 1));
    // Only one entry's bytes differ, so exactly one change is expected for the saving of shop 0.
    const auto changes = sharedEntryChanges(before, after, {Kind::Shop, 0}, names);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].entry, "Buy price entry " + std::to_string(entry));
    EXPECT_EQ(changes[0].users, expected);
    // rfind at position 0 checks that the question begins with the entry and its first user.
    EXPECT_EQ(sharedChangeQuestion(changes).rfind(
                  "Buy price entry " + std::to_string(entry) + " is also used by " + expected[0], 0),
              0u);
    EXPECT_TRUE(sharedChangeQuestion(changes).ends_with(".\nChange it for all of them?"));

    // Nothing shared changed: nothing to ask.
    EXPECT_TRUE(sharedEntryChanges(before, before, {Kind::Shop, 0}, names).empty());
    EXPECT_EQ(sharedChangeQuestion({}), "");
}

// A table entry many monsters share names ten of them and counts the rest; the monster saving is not named.
TEST(SharedEntries, AMonsterTableEntryNamesTenUsersAndCountsTheRest)
{
    auto bytes = test::sampleBytes();
    for (int m = 0; m < 20; ++m)
        bytes[static_cast<std::size_t>(monster::recordOffset(m) + 1)] = 3; // HP index 3 for monsters 0 to 19
    const RomImage before(std::move(bytes), "s.nes");
    RomImage after = before;
    // HP/MP entries are two bytes apart, so offset 6 is entry 3.
    after.setGame(monster::kHpMpValues + 6, 0x77);
    const auto changes = sharedEntryChanges(before, after, {Kind::Monster, 0}, test::shippedDteTable());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].entry, "HP/MP entry 3");
    // The user count is read from the image rather than assumed to be 19, since other sample
    // monsters may already use entry 3. The one taken off is monster 0, the record being saved.
    const int users = monster::usersOf(after, monster::Table::HpMp, 3) - 1;
    ASSERT_EQ(static_cast<int>(changes[0].users.size()), users);
    // With monster 0 left out, the first listed user is monster 1.
    EXPECT_EQ(changes[0].users[0], monster::name(after, 1, test::shippedDteTable()));
    const std::string question = sharedChangeQuestion(changes);
    // Only ten users are named; the rest appear as a count, " and N more.", at the end of the
    // list.
    EXPECT_NE(question.find(" and " + std::to_string(users - 10) + " more.\n"), std::string::npos) << question;
}

} // namespace
} // namespace talvek
