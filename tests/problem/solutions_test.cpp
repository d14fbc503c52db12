// The problem's submissions on cases made by hand: the model solution is
// right on the answer rule's edge cases in either order, and each
// wrong-answer submission is wrong on a case made for its mistake, so that a
// wrong submission that passes a data set shows a gap in the data, not a
// wrong submission that is not wrong.
#include <gtest/gtest.h>

#include <string>

#include "judging/answer_compare.h"
#include "judging/judging.h"
#include "problem_programs.h"

namespace {

struct Row {
    const char* what;
    const char* lower_first;  // the input with the lower group on line 2
    const char* upper_first;  // the same groups, the upper group on line 2
    const char* answer;
};

const Row kModelRows[] = {
    {"one integer between", "1 2\n7\n9 12\n", "2 1\n9 12\n7\n", "1\n"},
    {"a wide gap", "3 2\n3 5 6\n800 900\n", "2 3\n800 900\n3 5 6\n", "793\n"},
    {"touching groups give -1, never 0", "2 2\n12 41\n42 97\n", "2 2\n42 97\n12 41\n", "-1\n"},
    {"the same value on both sides", "2 2\n3 500\n500 501\n", "2 2\n500 501\n3 500\n", "-1\n"},
    {"every value equal", "2 3\n8 8\n8 8 8\n", "3 2\n8 8 8\n8 8\n", "-1\n"},
    {"the widest gap", "1 1\n1\n1000\n", "1 1\n1000\n1\n", "998\n"},
};

TEST(Model, AnswersTheEdgeCasesInEitherOrder) {
    for (const Row& row : kModelRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(output_of(kModel, row.lower_first), row.answer);
        EXPECT_EQ(output_of(kModel, row.upper_first), row.answer);
    }
}

struct Mistake {
    const char* submission;
    const char* what;   // what the case is made to show
    const char* input;  // a case the submission gets wrong
    const char* wrong;  // what it prints there
};

const Mistake kMistakes[] = {
    {"no_minus_one", "touching groups: U - L - 1 is 0", "2 2\n12 41\n42 97\n", "0\n"},
    {"zero_when_none", "the same value on both sides: none between is -1", "2 2\n3 500\n500 501\n", "0\n"},
    {"first_line_lower", "the upper group listed first", "2 3\n800 900\n3 5 6\n", "-1\n"},
    {"off_by_one", "one integer between is one, not two", "1 2\n7\n9 12\n", "2\n"},
    {"header_split", "the header gives the upper group's size first", "2 3\n800 900\n3 5 6\n", "-1\n"},
};

TEST(WrongAnswers, EachIsWrongOnACaseMadeForItsMistake) {
    for (const BuiltSubmission& s : kWrongAnswers) {
        SCOPED_TRACE(s.name);
        int rows = 0;
        for (const Mistake& m : kMistakes) {
            if (std::string(s.name) != m.submission) continue;
            ++rows;
            SCOPED_TRACE(m.what);
            EXPECT_EQ(output_of(s, m.input), m.wrong);
            EXPECT_FALSE(same_answer(output_of(s, m.input), output_of(kModel, m.input)));
        }
        EXPECT_GT(rows, 0) << "no case made for this submission";
    }
}

}  // namespace
