// The bytes the writers put in a case's files, captured through a file opened
// in binary mode and read back through the same stream (so no line-end
// translation hides what was written).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "answer_file.h"
#include "case.h"
#include "input_file.h"

// A scratch file in the working folder, named after the running test. Not
// tmpfile(): wine's picks the same names in processes started together, and
// CTest runs the tests in parallel, each in a process of its own.
inline std::string scratch_file_name() {
    static int count = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("captured.") + test->test_suite_name() + "." + test->name() + "." + std::to_string(++count);
}

template <typename Write>
std::string captured_output(Write write) {
    const std::string name = scratch_file_name();
    std::FILE* file = std::fopen(name.c_str(), "w+b");
    if (file == nullptr) throw std::runtime_error("cannot create " + name);
    write(file);
    std::string bytes;
    const bool written = std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0;
    std::array<char, 4096> chunk{};
    for (std::size_t n = 0; written && (n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;)
        bytes.append(chunk.data(), n);
    const bool read = written && std::ferror(file) == 0;
    std::fclose(file);
    std::remove(name.c_str());
    if (!read) throw std::runtime_error("cannot write and read back " + name);
    return bytes;
}

// The input file of case k with these groups, each ascending.
inline std::string input_file_of(int k, const std::vector<int>& lower, const std::vector<int>& upper) {
    std::vector<int> A{0};  // the run keeps values from index 1
    A.insert(A.end(), lower.begin(), lower.end());
    A.insert(A.end(), upper.begin(), upper.end());
    const Case c{k, static_cast<int>(lower.size()), static_cast<int>(upper.size()), A.data()};
    return captured_output([&](std::FILE* out) {
        write_header(out, c);
        write_values(out, c);
    });
}

inline std::string answer_file_of(int L, int U) {
    return captured_output([=](std::FILE* out) { write_answer(out, Extremes{L, U}); });
}
