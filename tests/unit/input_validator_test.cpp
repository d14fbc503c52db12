// The validator must accept exactly the format: a few well-formed files, and
// one broken variant for each thing a judge's validator would reject.
#include <gtest/gtest.h>

#include <string>

#include "input_validator.h"

namespace {

struct Sample {
    const char* what;
    int k;
    const char* bytes;
};

TEST(InputValidator, AcceptsWellFormedFiles) {
    const Sample valid[] = {
        {"odd case", 1, "1 2\n7\n9 12\n"},
        {"even case", 2, "2 3\n800 900\n3 5 6\n"},
        {"equal values across the split", 3, "3 3\n1 5 5\n5 5 1000\n"},
        {"largest sizes of the last case", 16,
         "16 25\n"
         "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\n"
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"},
    };
    for (const Sample& s : valid) {
        SCOPED_TRACE(s.what);
        EXPECT_NO_THROW(validate_input(s.bytes, s.k, "\n"));
    }
    EXPECT_NO_THROW(validate_input("1 2\r\n7\r\n9 12\r\n", 1, "\r\n"));
}

TEST(InputValidator, ReturnsTheLinesInFileOrder) {
    const InputLines lines = validate_input("2 3\n800 900\n3 5 6\n", 2, "\n");
    EXPECT_EQ(lines.line2, (std::vector<int>{800, 900}));
    EXPECT_EQ(lines.line3, (std::vector<int>{3, 5, 6}));
}

TEST(InputValidator, RejectsBrokenFiles) {
    const Sample broken[] = {
        {"a trailing space", 1, "1 2\n7 \n9 12\n"},
        {"a missing final line end", 1, "1 2\n7\n9 12"},
        {"an extra byte after line 3", 1, "1 2\n7\n9 12\n\n"},
        {"odd case with the upper group first", 1, "2 1\n9 12\n7\n"},
        {"even case with the lower group first", 2, "3 2\n3 5 6\n800 900\n"},
        {"a line shorter than its size", 1, "2 2\n7\n9 12\n"},
        {"a line longer than its size", 1, "1 2\n7 8\n9 12\n"},
        {"a size below k", 3, "2 3\n1 2\n3 4 5\n"},
        {"a size above k + 9", 1, "11 1\n1 1 1 1 1 1 1 1 1 1 1\n2\n"},
        {"a value of 0", 1, "1 1\n0\n5\n"},
        {"a value above 1000", 1, "1 1\n5\n1001\n"},
        {"a leading zero", 1, "1 1\n05\n7\n"},
        {"a sign", 1, "1 1\n+5\n7\n"},
        {"a double space", 1, "1 2\n7\n9  12\n"},
        {"a tab for a space", 1, "1\t2\n7\n9 12\n"},
        {"a line out of order", 1, "1 2\n7\n12 9\n"},
        {"an empty line", 1, "1 2\n\n7\n9 12\n"},
        {"a carriage return where a line feed is the line end", 1, "1 2\r\n7\r\n9 12\r\n"},
        {"an empty file", 1, ""},
    };
    for (const Sample& s : broken) {
        SCOPED_TRACE(s.what);
        EXPECT_THROW(validate_input(s.bytes, s.k, "\n"), InvalidInput);
    }
}

TEST(InputValidator, WithCrLfLineEndsRejectsALoneLineFeedOrCarriageReturn) {
    EXPECT_THROW(validate_input("1 2\r\n7\n9 12\r\n", 1, "\r\n"), InvalidInput);
    EXPECT_THROW(validate_input("1 2\r\n7\r9 12\r\n", 1, "\r\n"), InvalidInput);
    EXPECT_THROW(validate_input("1 2\r\n7\r\n9 12\r\r\n", 1, "\r\n"), InvalidInput);
}

}  // namespace
