// Which bodies reach the store: the accepted shapes and every way of missing them.
#include "services/reactions/VoteRequest.h"

#include <gtest/gtest.h>

#include <string>

namespace reactions {
namespace {

// Feeds literal JSON bodies to parseVote and parseStoryQuery and checks which alternative of the
// returned variant comes back. A table of named bodies runs through one parameterized test that
// looks at acceptance alone, so the values inside an accepted vote and the story-only query have
// tests of their own. The tests share no changing state and need no server or database.
struct BodyCase {
    const char* name;
    std::string body;
    bool accepted;
};

// Empty, but it binds BodyCase to the suite name that TEST_P and the instantiation must both use.
class VoteBodies : public testing::TestWithParam<BodyCase> {};

TEST_P(VoteBodies, AcceptedOnlyWhenWellFormed) {
    const auto& c = GetParam();
    auto result = parseVote(c.body);
    // A refused row passes whatever the reason for refusal, so a new row should break just the
    // rule it is named for.
    EXPECT_EQ(std::holds_alternative<Vote>(result), c.accepted) << c.body;
}

// Both sides of the length limit: 64 letters pass and 65 fail in otherwise equal bodies.
const std::string story64(64, 'a');
const std::string story65(65, 'a');

// Rows at the edges pin the ranges: lineValue takes all of int32, so -2147483648 passes and
// -2147483649 fails, while emoji takes 0 and 4 but not -1 or 5. The duplicate_member row still has
// three members, so counting them would not be enough to refuse it. Row names become test names,
// so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, VoteBodies,
    testing::Values(
        BodyCase{"reader_body", R"({"story":"lantern_path","lineValue":12,"emoji":3})", true},
        BodyCase{"reordered_spaced",
                 " { \"emoji\" : 0 , \"lineValue\" : 0 , \"story\" : \"A-9\" } ", true},
        BodyCase{"line_max", R"({"story":"s","lineValue":2147483647,"emoji":4})", true},
        BodyCase{"story_64", R"({"story":")" + story64 + R"(","lineValue":1,"emoji":1})", true},
        BodyCase{"escaped_letter", R"({"story":"\u0061b","lineValue":1,"emoji":1})", true},
        BodyCase{"story_65", R"({"story":")" + story65 + R"(","lineValue":1,"emoji":1})", false},
        BodyCase{"story_empty", R"({"story":"","lineValue":1,"emoji":1})", false},
        BodyCase{"story_slash", R"({"story":"../x","lineValue":1,"emoji":1})", false},
        BodyCase{"story_quote", R"({"story":"a\"b","lineValue":1,"emoji":1})", false},
        BodyCase{"story_nul", R"({"story":"a\u0000","lineValue":1,"emoji":1})", false},
        BodyCase{"story_unicode", R"({"story":"é","lineValue":1,"emoji":1})", false},
        BodyCase{"story_number", R"({"story":7,"lineValue":1,"emoji":1})", false},
        BodyCase{"line_negative", R"({"story":"s","lineValue":-1,"emoji":1})", true},
        BodyCase{"line_min", R"({"story":"s","lineValue":-2147483648,"emoji":1})", true},
        BodyCase{"line_under_int32", R"({"story":"s","lineValue":-2147483649,"emoji":1})", false},
        BodyCase{"line_over_int32", R"({"story":"s","lineValue":2147483648,"emoji":1})", false},
        BodyCase{"line_huge", R"({"story":"s","lineValue":99999999999999999999999,"emoji":1})",
                 false},
        BodyCase{"line_fraction", R"({"story":"s","lineValue":1.5,"emoji":1})", false},
        BodyCase{"line_float_whole", R"({"story":"s","lineValue":1.0,"emoji":1})", false},
        BodyCase{"line_string", R"({"story":"s","lineValue":"1","emoji":1})", false},
        BodyCase{"emoji_5", R"({"story":"s","lineValue":1,"emoji":5})", false},
        BodyCase{"emoji_negative", R"({"story":"s","lineValue":1,"emoji":-1})", false},
        BodyCase{"emoji_bool", R"({"story":"s","lineValue":1,"emoji":true})", false},
        BodyCase{"missing_emoji", R"({"story":"s","lineValue":1})", false},
        BodyCase{"extra_member", R"({"story":"s","lineValue":1,"emoji":1,"x":0})", false},
        BodyCase{"duplicate_member", R"({"story":"s","story":"t","emoji":1})", false},
        BodyCase{"array", R"([{"story":"s","lineValue":1,"emoji":1}])", false},
        BodyCase{"trailing_data", R"({"story":"s","lineValue":1,"emoji":1}x)", false},
        BodyCase{"nul_then_data",
                 std::string(R"({"story":"s","lineValue":1,"emoji":1})") + std::string(1, '\0') +
                     "junk",
                 false},
        BodyCase{"deep_nesting", std::string(5000, '[') + std::string(5000, ']'), false},
        BodyCase{"truncated", R"({"story":"s","lineValue":1,)", false},
        BodyCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoteRequest, CarriesTheParsedValues) {
    // std::get throws if the body is refused, which fails the test before any field is read.
    auto vote = std::get<Vote>(parseVote(R"({"story":"lantern_path","lineValue":12,"emoji":3})"));
    EXPECT_EQ(vote.story, "lantern_path");
    EXPECT_EQ(vote.lineValue, 12);
    EXPECT_EQ(vote.emoji, 3);
}

TEST(VoteRequest, StoryQueryTakesOnlyTheStory) {
    EXPECT_EQ(std::get<StoryQuery>(parseStoryQuery(R"({"story":"lantern_path"})")).story,
              "lantern_path");
    // In turn: an extra member, a space in the story, no story, a null story, and nested arrays
    // instead of an object.
    for (const char* body : {R"({"story":"lantern_path","x":1})", R"({"story":"a b"})", "{}",
                             R"({"story":null})", "[[[[[[]]]]]]"}) {
        EXPECT_TRUE(std::holds_alternative<BadRequest>(parseStoryQuery(body))) << body;
    }
}

} // namespace
} // namespace reactions
