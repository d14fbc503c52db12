// The answer rule on groups that the random data may never reach, checked
// against the model solution reading the input file an odd and an even case
// would write for the same groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_file.h"
#include "captured_output.h"
#include "input_file.h"
#include "model_solution.h"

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
    {"the narrowest gap", {999}, {1000}, -1},
};

std::string input_file_of(int k, const Row& row) {
    std::vector<int> A{0};
    A.insert(A.end(), row.lower.begin(), row.lower.end());
    A.insert(A.end(), row.upper.begin(), row.upper.end());
    const int n = static_cast<int>(row.lower.size());
    const Case c{k, n, static_cast<int>(row.upper.size()), A.data()};
    return captured_output([&](std::FILE* out) {
        write_header(out, c);
        write_values(out, c);
    });
}

TEST(AnswerRule, CountsTheIntegersStrictlyBetweenTheGroupsOrGivesMinusOne) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(answer(Extremes{row.lower.back(), row.upper.front()}), row.expected);
        for (int k : {1, 2}) {
            SCOPED_TRACE(k % 2 == 1 ? "odd case" : "even case");
            EXPECT_EQ(model_answer(input_file_of(k, row)), row.expected);
        }
    }
}

}  // namespace
