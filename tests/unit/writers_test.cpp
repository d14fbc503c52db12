// The two files of a case, byte for byte, for cases small enough to check by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answer_file.h"
#include "captured_output.h"
#include "input_file.h"

namespace {

// Values are sorted and stored from index 1, as the run keeps them.
std::string input_file_of(int k, int n, int m, const std::vector<int>& sorted) {
    std::vector<int> A{0};
    A.insert(A.end(), sorted.begin(), sorted.end());
    const Case c{k, n, m, A.data()};
    return captured_output([&](std::FILE* out) {
        write_header(out, c);
        write_values(out, c);
    });
}

TEST(InputFile, OddCaseListsTheLowerGroupFirst) {
    EXPECT_EQ(input_file_of(1, 1, 2, {7, 9, 12}), "1 2\n7\n9 12\n");
}

TEST(InputFile, EvenCaseListsTheUpperGroupFirstWithItsSizeFirst) {
    EXPECT_EQ(input_file_of(2, 3, 2, {3, 5, 6, 800, 900}), "2 3\n800 900\n3 5 6\n");
}

TEST(InputFile, RepeatedValuesAreWrittenAsOftenAsTheyOccur) {
    EXPECT_EQ(input_file_of(3, 2, 3, {5, 5, 5, 5, 1000}), "2 3\n5 5\n5 5 1000\n");
    EXPECT_EQ(input_file_of(4, 1, 1, {1, 1}), "1 1\n1\n1\n");
}

TEST(AnswerFile, IsJustTheNumberWithoutALineEnd) {
    const auto answer_file_of = [](int L, int U) {
        return captured_output([=](std::FILE* out) { write_answer(out, Extremes{L, U}); });
    };
    EXPECT_EQ(answer_file_of(7, 9), "1");
    EXPECT_EQ(answer_file_of(6, 800), "793");
    EXPECT_EQ(answer_file_of(41, 42), "-1");
    EXPECT_EQ(answer_file_of(1, 1000), "998");
}

}  // namespace
