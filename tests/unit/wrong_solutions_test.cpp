// Each wrong solution of the data report is wrong on a small case made for its
// mistake, and the model solution is right on all of them: a wrong solution
// that passes every case of a data set then shows a gap in the data, not a
// wrong solution that is not wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "solutions.h"

namespace {

struct Row {
    const char* solution;
    const char* mistake;     // what the case is made to show
    const char* input_file;  // odd cases list the lower group first, even ones the upper
    int answer;
    int wrong_answer;  // what the solution answers instead
};

const Row kRows[] = {
    {"no-minus-one", "touching groups: U - L - 1 is 0", "2 2\n12 41\n42 97\n", -1, 0},
    {"zero-when-none", "the same value on both sides: none between is -1", "2 2\n3 500\n500 501\n", -1, 0},
    {"first-line-lower", "an even case lists the upper group first", "2 3\n800 900\n3 5 6\n", 793, -1},
    {"off-by-one", "one integer between is one, not two", "1 2\n7\n9 12\n", 1, 2},
    {"header-split", "an even case's header gives the upper group's size first", "2 3\n800 900\n3 5 6\n", 793, -1},
};

int run(int (*solve)(std::istream&), const char* input_file) {
    std::istringstream in(input_file);
    return solve(in);
}

TEST(WrongSolutions, EachIsWrongOnACaseMadeForItsMistakeAndTheModelIsRight) {
    for (const Solution& s : kSolutions) {
        if (std::string(s.name) == "model") continue;
        SCOPED_TRACE(s.name);
        int rows = 0;
        for (const Row& row : kRows) {
            if (std::string(row.solution) != s.name) continue;
            ++rows;
            SCOPED_TRACE(row.mistake);
            EXPECT_EQ(run(model, row.input_file), row.answer);
            EXPECT_EQ(run(s.solve, row.input_file), row.wrong_answer);
        }
        EXPECT_GT(rows, 0) << "no case made for this wrong solution";
    }
}

}  // namespace
