// The two files of a case, byte for byte, for cases small enough to check by eye.
#include <gtest/gtest.h>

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
    EXPECT_EQ(answer_file_of(7, 9), "1");
    EXPECT_EQ(answer_file_of(6, 800), "793");
    EXPECT_EQ(answer_file_of(41, 42), "-1");
    EXPECT_EQ(answer_file_of(1, 1000), "998");
}

}  // namespace
