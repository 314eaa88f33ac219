// A group's per-line step must give the count that the votes one by one would give,
// from any starting count: the database applies the step to whatever it holds.
#include "services/reactions/VoteGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace reactions {
namespace {

TEST(VoteGroup, AStepEqualsTheVotesAppliedOneByOne) {
    const std::vector<std::vector<int>> runs = {
        {},
        {+1},
        {-1},
        {-1, +1},
        {+1, -1},
        {-1, -1, +1},
        {+1, +1, -1},
        {-1, +1, -1, -1, +1, +1, +1},
        {+1, -1, -1, -1, +1},
    };
    for (const auto& run : runs) {
        CountStep step;
        for (int delta : run) {
            step.then(delta);
        }
        for (std::int64_t start : {0, 1, 2, 5}) {
            std::int64_t expected = start;
            for (int delta : run) {
                expected = std::max<std::int64_t>(expected + delta, 0);
            }
            EXPECT_EQ(step.applyTo(start), expected)
                << "start " << start << ", run of " << run.size();
        }
    }
}

TEST(VoteGroup, ParametersListLinesInKeyOrderWithFiveStepsEach) {
    VoteGroup group;
    group.add("b", 2, 4, +1);
    group.add("a", 9, 0, -1);
    group.add("a", -3, 1, +1);
    group.add("a", -3, 1, +1);
    auto params = group.parameters();
    EXPECT_EQ(params[0], R"({"a","a","b"})");
    EXPECT_EQ(params[1], "{-3,9,2}");
    EXPECT_EQ(params[2], "{0,2,0,0,0,-1,0,0,0,0,0,0,0,0,1}");
    EXPECT_EQ(params[3], "{0,2,0,0,0,0,0,0,0,0,0,0,0,0,1}");
}

} // namespace
} // namespace reactions
