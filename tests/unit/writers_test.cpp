// The two files of a case, byte for byte, for cases small enough to check by eye.
#include <gtest/gtest.h>

#include "answer_rows.h"
#include "written_files.h"

namespace {

TEST(InputFile, OddCaseListsTheLowerGroupFirst) {
    EXPECT_EQ(input_file_of(1, {7}, {9, 12}), "1 2\n7\n9 12\n");
}

TEST(InputFile, EvenCaseListsTheUpperGroupFirstWithItsSizeFirst) {
    EXPECT_EQ(input_file_of(2, {3, 5, 6}, {800, 900}), "2 3\n800 900\n3 5 6\n");
}

TEST(InputFile, RepeatedValuesAreWrittenAsOftenAsTheyOccur) {
    EXPECT_EQ(input_file_of(3, {5, 5}, {5, 5, 1000}), "2 3\n5 5\n5 5 1000\n");
    EXPECT_EQ(input_file_of(4, {1}, {1}), "1 1\n1\n1\n");
}

TEST(AnswerFile, IsJustTheNumberWithoutALineEnd) {
    for (const AnswerRow& row : kAnswerRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(answer_file_of(row.L, row.U), row.bytes);
    }
}

}  // namespace
