// The answer rule on groups that the random data may never reach. (The
// problem's model solution is checked on the same groups, in either order, by
// problem.Model.*.)
#include <gtest/gtest.h>

#include "answer_file.h"
#include "answer_rows.h"

namespace {

TEST(AnswerRule, CountsTheIntegersStrictlyBetweenTheGroupsOrGivesMinusOne) {
    for (const AnswerRow& row : kAnswerRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(answer(Extremes{row.L, row.U}), row.answer);
    }
}

}  // namespace
