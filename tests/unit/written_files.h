// The bytes the writers put in a case's files, captured through a binary
// temporary file (so no line-end translation hides what was written).
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "answer_file.h"
#include "case.h"
#include "input_file.h"

template <typename Write>
std::string captured_output(Write write) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) throw std::runtime_error("cannot create a temporary file");
    write(file);
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(file);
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
