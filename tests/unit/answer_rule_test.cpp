// The answer rule on groups that the random data may never reach. (The
// problem's model solution is checked on the same groups, in either order, by
// problem.solutions.)
#include <gtest/gtest.h>

#include "answer_file.h"

namespace {

struct Row {
    const char* what;
    int L;  // the lower group's largest value
    int U;  // the upper group's smallest value
    int expected;
};

const Row kRows[] = {
    {"one integer between", 7, 9, 1},
    {"a wide gap", 6, 800, 793},
    {"touching groups give -1, never 0", 41, 42, -1},
    {"the same value on both sides", 500, 500, -1},
    {"the widest gap", 1, 1000, 998},
    {"touching at the top of the range", 999, 1000, -1},
};

TEST(AnswerRule, CountsTheIntegersStrictlyBetweenTheGroupsOrGivesMinusOne) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(answer(Extremes{row.L, row.U}), row.expected);
    }
}

}  // namespace
