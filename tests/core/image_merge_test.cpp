/*
 * Tests the three-way merge of ROM images by building two edited copies of a sample, "ours" and
 * "theirs", from a shared base. Record values go in through the record export and import, and
 * texts go in through the script import. `mergeImages` combines the copies and returns bytes plus
 * conflict lines. The merged bytes are then checked by turning `diffImages` output into readable
 * lines against the base or one side. Conflicts that differ by field, text or leftover byte are
 * listed and can be settled by a preference, but a text bank that overflows cannot. The last test
 * checks that `imageAsText` prints one stable line per field, text, map row or leftover byte run.
 */
#include <gtest/gtest.h>

#include "core/image/image_diff.h"
#include "core/image/record_json.h"
#include "core/merge/image_merge.h"
#include "core/merge/image_text.h"
#include "core/rom/rom_image.h"
#include "core/text/script_export.h"
#include "core/text/script_import.h"
#include "core/text/text_space.h"
#include "test_support.h"

namespace talvek {
namespace {

using json_support::Json;

// Every helper passes this one table to both sides of a diff or merge, so texts decode identically
// in each image.
const TextTable &names()
{
    return test::shippedDteTable();
}

// The sample with the values set, written through the export's own import.
RomImage withValues(const RomImage &from, const std::vector<std::pair<Json::json_pointer, Json>> &values)
{
    RomImage image = from;
    // Exports every record kind first so that each pointer below can be applied to a complete
    // document of the sample's current values.
    Json document = exportAllRecords(image, names(), test::codedKinds());
    Json changed = Json::object();
    for (const auto &[pointer, value] : values) {
        document[pointer] = value;
        // Takes the first path segment as the record kind; for "/armor/1/defense", find('/', 1) is
        // 6, so substr(1, 5) gives "armor".
        const std::string kind = pointer.to_string().substr(1, pointer.to_string().find('/', 1) - 1);
        // Copies the whole kind from the running document, so a second edit to the same kind also
        // carries the first one.
        changed[kind] = document[kind];
    }
    // Only the kinds that were touched are imported, so every other kind keeps its bytes as they
    // were.
    importAllRecords(image, changed, names(), test::codedKinds());
    return image;
}

// The sample with texts translated as a script import would.
RomImage withTexts(const RomImage &from, const std::vector<std::tuple<int, int, std::string>> &texts)
{
    RomImage image = from;
    std::vector<ScriptTranslation> translations;
    for (const auto &[group, entry, text] : texts)
        translations.push_back({group, entry, "", text, 0});
    // The refusals collected in the report are checked next; the text is set only if the import
    // accepts it.
    const auto report = importScript(image, names(), translations, true);
    // The streamed front() is evaluated only when the expectation fails, so it is never read on an
    // empty list.
    EXPECT_TRUE(report.refusals.empty()) << report.refusals.front();
    return image;
}

// Turns each change between two images into its describeChange line, so tests can look for exact
// human-readable lines.
std::vector<std::string> diffLines(const RomImage &a, const RomImage &b)
{
    std::vector<std::string> lines;
    for (const ImageChange &change : diffImages(a, names(), b, names(), test::codedKinds()))
        lines.push_back(describeChange(change));
    return lines;
}

// Defaults to no preference, so any differing change on both sides stays an open conflict.
MergeResult merge(const RomImage &base, const RomImage &ours, const RomImage &theirs,
                  MergePreference preference = MergePreference::None)
{
    return mergeImages(base, ours, theirs, names(), test::codedKinds(), preference);
}

class ImageMerge : public ::testing::Test {
protected:
    // Every test starts from the same sample bytes; the helpers copy it, so the fixture itself is
    // never changed.
    const RomImage base{test::sampleBytes(), "base.nes"};
    // Builds a JSON pointer such as "/armor/1/defense" for the withValues helper.
    static Json::json_pointer at(const std::string &pointer) { return Json::json_pointer(pointer); }
};

TEST_F(ImageMerge, DisjointAndIdenticalChangesMergeCleanly)
{
    const RomImage ours =
        withTexts(withValues(base, {{at("/armor/1/defense"), 12}, {at("/gil_amounts/7"), 360}}), {{0, 0, "Tonic"}});
    // Theirs repeats ours' gil change with the same value, which must merge as one change rather
    // than a conflict.
    RomImage theirs = withValues(
        base, {{at("/weapons/2/attack_power"), 30}, {at("/world_map/40/17"), 5}, {at("/gil_amounts/7"), 360}});
    // XOR with 0x55 always changes the byte, whatever the sample holds there.
    theirs.bytes()[0x3FF00] ^= 0x55; // a byte no field shows
    const MergeResult result = merge(base, ours, theirs);
    EXPECT_TRUE(result.conflicts.empty()) << result.conflicts.front();
    // ASSERT so that the merged image below is only built from a merge that reports itself clean.
    ASSERT_TRUE(result.clean(MergePreference::None));
    const RomImage merged(result.bytes, "merged.nes");
    const auto lines = diffLines(base, merged);
    for (const std::string expected :
         {"armor 1 \"Leather Helm\": defense 4 -> 12", "weapons 2 \"Iron Knife\": attack_power 8 -> 30",
          "text 0 0: \"Potion\" -> \"Tonic\"", "world_map 40 17: 0 -> 5"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    EXPECT_EQ(merged.at(0x3FF00), theirs.at(0x3FF00));
    // Diffing against theirs leaves only ours' changes, so it must yield fewer lines than diffing
    // against the base.
    EXPECT_TRUE(diffLines(theirs, merged).size() < lines.size()) << "theirs' changes are all in";

    // When both sides are the same, the result must equal ours byte for byte, not merely diff the
    // same.
    EXPECT_EQ(merge(base, ours, ours).bytes, ours.bytes()) << "the same change on both sides: exactly its bytes";
    EXPECT_EQ(merge(base, base, theirs).bytes, theirs.bytes()) << "one side alone: exactly its bytes";
}

TEST_F(ImageMerge, DifferentChangesAreConflictsThatAPreferenceSettles)
{
    // Both sides change the same field, map cell, text and byte to different values, so each one
    // is a conflict.
    RomImage ours =
        withTexts(withValues(base, {{at("/armor/1/defense"), 12}, {at("/world_map/40/17"), 5}}), {{0, 3, "Elixirs"}});
    RomImage theirs =
        withTexts(withValues(base, {{at("/armor/1/defense"), 20}, {at("/world_map/40/17"), 6}}), {{0, 3, "Elixir!"}});
    ours.bytes()[0x3FF00] = 0x11;
    theirs.bytes()[0x3FF00] = 0x22;
    const MergeResult result = merge(base, ours, theirs);
    // Each line shows base -> ours | theirs; the expected order is text, leftover bytes, then
    // fields.
    EXPECT_EQ(result.conflicts, (std::vector<std::string>{"conflict text 0 3: \"Elixir\" -> \"Elixirs\" | \"Elixir!\"",
                                                          "conflict bytes 0x3FF00-0x3FF00 (1 byte)",
                                                          "conflict armor 1 \"Leather Helm\": defense 4 -> 12 | 20",
                                                          "conflict world_map 40 17: 0 -> 5 | 6"}));
    EXPECT_FALSE(result.clean(MergePreference::None));

    // A preference picks one side for each conflict; the conflicts are still reported but no
    // longer block a clean result.
    const MergeResult preferTheirs = merge(base, ours, theirs, MergePreference::Theirs);
    ASSERT_TRUE(preferTheirs.clean(MergePreference::Theirs));
    EXPECT_EQ(preferTheirs.conflicts, result.conflicts) << "the same lines are printed";
    // An empty diff against theirs shows that every conflict went to theirs, and that the
    // non-conflicting parts already matched.
    EXPECT_TRUE(diffLines(theirs, RomImage(preferTheirs.bytes, "m.nes")).empty());
    const MergeResult preferOurs = merge(base, ours, theirs, MergePreference::Ours);
    EXPECT_EQ(preferOurs.bytes, ours.bytes());
}

TEST_F(ImageMerge, TextsBothSidesMovedAreLaidOutAnewOrAConflictWhenTheyDoNotFit)
{
    // Both texts grow, so they no longer fit their old places, and the merge has to lay out the
    // text bank again.
    const RomImage ours = withTexts(base, {{0, 0, "Potion of the North"}, {0, 1, "Greater Potion"}});
    const RomImage theirs = withTexts(base, {{12, 3, "A much longer greeting than before, traveller."}});
    const MergeResult result = merge(base, ours, theirs);
    ASSERT_TRUE(result.conflicts.empty()) << result.conflicts.front();
    const RomImage merged(result.bytes, "m.nes");
    const auto lines = diffLines(base, merged);
    for (const std::string expected :
         {"text 0 0: \"Potion\" -> \"Potion of the North\"", "text 0 1: \"Hi-Potion\" -> \"Greater Potion\""})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    // The old text of group 12 entry 3 is matched only by its prefix and its new ending.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string &line) {
                               return line.starts_with("text 12 3: ")
                                      && line.ends_with("-> \"A much longer greeting than before, traveller.\"");
                           }),
              lines.end());

    // Each side's texts fit the bank alone; together they are over.
    const TextBankSpace bank = textSpaces(base)[2];
    // Each added text is more than half of the bank's free space (40 over half), so it fits when
    // added alone but not together with the other.
    const std::string half(static_cast<std::size_t>((bank.size - bank.used) / 2 + 40), 'x');
    const RomImage big1 = withTexts(base, {{12, 10, "Q" + half}});
    const RomImage big2 = withTexts(base, {{12, 11, "Z" + half}});
    // Even with a preference, two texts that do not fit one bank cannot be settled by choosing a
    // side.
    const MergeResult over = merge(base, big1, big2, MergePreference::Theirs);
    ASSERT_EQ(over.conflicts.size(), 1u);
    // The conflict line names the bank by its offset, 0x20010, and ends with how many bytes it is
    // over.
    EXPECT_TRUE(over.conflicts[0].starts_with("conflict text bank 0x20010: ")) << over.conflicts[0];
    EXPECT_TRUE(over.conflicts[0].ends_with(" bytes over")) << over.conflicts[0];
    EXPECT_FALSE(over.clean(MergePreference::Theirs)) << "no preference settles it";
}

TEST_F(ImageMerge, ImagesOfDifferentSizesAreRefused)
{
    // The combo sample has a different length from the standard one, and the merge must refuse to
    // pair them.
    const RomImage combo(test::sampleBytes(SampleKind::Combo), "c.nes");
    EXPECT_THROW((void)merge(base, base, combo), MergeError);
}

TEST(ImageText, FieldsTextsMapRowsAndLeftoverBytesAsStableLines)
{
    const RomImage image(test::sampleBytes(), "s.nes");
    // Lines are newline-separated, so each expected fragment is framed by newlines to match a
    // whole line.
    const std::string text = imageAsText(image, names(), test::codedKinds());
    for (const std::string expected : {"\narmor 1 \"Leather Helm\": defense 4\n", "\ngil: 123456\n",
                                       "\ntext 0 0: \"Potion\"\n", "\nworld_map 40: 0 0 0 0 ", "\nbytes 0x3FF00: "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // Printing the same image twice must give the same text, so line-based tools can compare runs.
    EXPECT_EQ(imageAsText(image, names(), test::codedKinds()), text);

    RomImage changed = image;
    changed.bytes()[0x3FF05] ^= 1;
    const std::string after = imageAsText(changed, names(), test::codedKinds());
    // Flipping one leftover byte must keep the line count, so a text diff of two images shows one
    // changed line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(after.begin(), after.end(), '\n'))
        << "a changed byte changes one line, shifts none";

    // Forty bytes match no known layout, so everything prints as leftover bytes, 32 per line: one
    // line of 32 at 0x0 and one of 8 at 0x20.
    const RomImage small(std::vector<std::uint8_t>(40, 0xAB), "x.bin");
    EXPECT_EQ(imageAsText(small, names(), test::codedKinds()),
              "bytes 0x0: AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB "
              "AB\nbytes 0x20: AB AB AB AB AB AB AB AB\n");
}

} // namespace
} // namespace talvek
