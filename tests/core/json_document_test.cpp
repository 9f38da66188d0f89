/*
 * Tests that parseJsonDocument rejects numbers that overflow, nesting deeper than 256 levels, keys
 * given twice in one object, and malformed text, and that each message says where the problem was.
 * It also checks that an ordinary document keeps its key order and values, and that 200 levels of
 * nesting pass.
 */
#include <gtest/gtest.h>

#include "core/records/json_document.h"

namespace talvek {
namespace {

// Returns the error message, or "accepted" when no error is thrown, so a failed case prints what
// the parser actually said.
std::string refusal(const std::string &text)
{
    try {
        (void)parseJsonDocument(text);
    } catch (const JsonDocumentError &error) {
        return error.what();
    }
    return "accepted";
}

TEST(JsonDocument, HostileDocumentsAreRefusedWithTheirPlace)
{
    // Each message only has to appear somewhere in the refusal, so it can be a prefix of a longer
    // place or a longer message.
    const struct {
        std::string text;
        const char *message;
    } cases[] = {
        {R"({"description": 1e400})", "number overflow"},
        {"[77777E77777777777777]", "number overflow"},
        {std::string(50000, '[') + std::string(50000, ']'), "nested deeper than 256 levels at"},
        {[] {
             // 300 unclosed levels of {"a": [ exceed the limit before the text ends, so the depth
             // error wins over the parse error, and its place is a path of a[0] steps.
             std::string deep;
             for (int level = 0; level < 300; ++level)
                 deep += R"({"a": [)";
             return deep;
         }(),
         "nested deeper than 256 levels at a[0].a[0].a[0]"},
        {R"({"armor": [], "armor": []})", "the top level: the key \"armor\" is given twice"},
        {R"({"tables": [{"key": "a"}, {"fields": [{}, {"name": 1, "name": 2}]}]})",
         "tables[1].fields[1]: the key \"name\" is given twice"},
        {R"({"a": )", "parse error"},
    };
    // The refusal is recomputed in the failure message so that the actual text shows next to the
    // truncated input.
    for (const auto &c : cases)
        EXPECT_NE(refusal(c.text).find(c.message), std::string::npos)
            << c.text.substr(0, 60) << ": " << refusal(c.text);
}

TEST(JsonDocument, OrdinaryDocumentsKeepTheirOrderAndValues)
{
    // The nesting is 200 brackets deep, below the 256-level limit, so it has to parse.
    const auto document = parseJsonDocument(R"({"b": [1, {"x": 2, "y": [3]}], "a": {"b": 1, "c": 1}, "deep": )"
                                            + std::string(200, '[') + std::string(200, ']') + "}");
    // "b" comes first only if the parser keeps the written order; sorted keys would put "a" first.
    EXPECT_EQ(document.begin().key(), "b");
    EXPECT_EQ(document["b"][1]["y"][0], 3);
    // "b" is a key of both the top level and the object "a", which must not count as given twice.
    EXPECT_EQ(document["a"]["c"], 1) << "the same key in two objects is no duplicate";
}

} // namespace
} // namespace talvek
