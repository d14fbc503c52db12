// The problem's input validator accepts exactly the input format: valid
// inputs in either order, and one broken variant for each rule, each
// rejected with kValidatorRejects and a message that names the line.
#include <gtest/gtest.h>

#include <string>

#include "problem_programs.h"

namespace {

TEST(InputValidator, AcceptsValidInputsInEitherOrder) {
    const char* valid[] = {
        "1 2\n7\n9 12\n",                                                // the lower group first
        "2 3\n800 900\n3 5 6\n",                                         // the upper group first
        "2 2\n12 41\n42 97\n",                                           // touching groups
        "3 3\n1 5 5\n5 5 1000\n",                                        // equal values across the split
        "2 3\n8 8\n8 8 8\n",                                             // every value equal
        "1 1\n1000\n1\n",                                                // the extremes, upper first
        "25 1\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2\n2\n",  // the largest size
    };
    for (const char* input : valid) {
        SCOPED_TRACE(input);
        const ProgramRun run = run_on(kValidator, input);
        EXPECT_TRUE(run.exited_with(kValidatorAccepts)) << run.how_it_ended() << ": " << run.err;
    }
}

struct Broken {
    const char* what;
    const char* input;
    int line;  // the line the message must name
};

const Broken kBroken[] = {
    {"\\r\\n line ends", "1 2\r\n7\r\n9 12\r\n", 1},
    {"a trailing space", "1 2\n7 \n9 12\n", 2},
    {"a missing last line end", "1 2\n7\n9 12", 3},
    {"an empty line after the last", "1 2\n7\n9 12\n\n", 4},
    {"a size of 0", "0 2\n\n9 12\n", 1},
    {"a size of 26", "26 1\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n2\n", 1},
    {"a value of 0", "1 1\n0\n5\n", 2},
    {"a value of 1001", "1 1\n5\n1001\n", 3},
    {"a line out of order", "1 2\n7\n12 9\n", 3},
    {"overlapping groups", "2 2\n1 5\n3 4\n", 3},
    {"a leading zero", "1 1\n05\n7\n", 2},
    {"a sign", "1 1\n+5\n7\n", 2},
    {"a double space", "1 2\n7\n9  12\n", 3},
    {"a tab for a space", "1\t2\n7\n9 12\n", 1},
    {"a line shorter than its size", "2 2\n7\n9 12\n", 2},
    {"a line longer than its size", "1 2\n7 8\n9 12\n", 2},
    {"a missing size", "1\n7\n", 1},
    {"an empty file", "", 1},
    {"a huge number", "1 1\n99999999999999999999\n1\n", 2},
};

TEST(InputValidator, RejectsEachBrokenRuleNamingTheLine) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.what);
        const ProgramRun run = run_on(kValidator, b.input);
        EXPECT_TRUE(run.exited_with(kValidatorRejects)) << run.how_it_ended();
        const std::string line = "line " + std::to_string(b.line) + ": ";
        EXPECT_EQ(run.err.rfind(line, 0), 0U) << "the message does not start with \"" << line << "\": " << run.err;
    }
}

}  // namespace
