// The answer rule on groups that the random data may never reach, checked
// against the model solution reading the input file an odd and an even case
// would write for the same groups.
#include <gtest/gtest.h>

#include <vector>

#include "answer_file.h"
#include "model_solution.h"
#include "written_files.h"

namespace {

struct Row {
    const char* what;
    std::vector<int> lower;
    std::vector<int> upper;
    int expected;
};

const Row kRows[] = {
    {"one integer between", {7}, {9, 12}, 1},
    {"a wide gap", {3, 5, 6}, {800, 900}, 793},
    {"touching groups give -1, never 0", {12, 41}, {42, 97}, -1},
    {"the same value on both sides", {3, 500}, {500, 501}, -1},
    {"every value equal", {8, 8}, {8, 8, 8}, -1},
    {"the widest gap", {1}, {1000}, 998},
    {"touching at the top of the range", {999}, {1000}, -1},
};

TEST(AnswerRule, CountsTheIntegersStrictlyBetweenTheGroupsOrGivesMinusOne) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(answer(Extremes{row.lower.back(), row.upper.front()}), row.expected);
        for (int k : {1, 2}) {
            SCOPED_TRACE(k % 2 == 1 ? "odd case" : "even case");
            EXPECT_EQ(model_answer(input_file_of(k, row.lower, row.upper)), row.expected);
        }
    }
}

}  // namespace
