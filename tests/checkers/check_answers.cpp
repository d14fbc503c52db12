// check_answers DIR: every answer file in DIR must be exactly what gen writes
// for the model solution's answer to the case's input file: the number alone,
// one to three bytes, no line end.
#include <fcntl.h>  // AT_FDCWD

#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/file_io.h"
#include "every_case.h"
#include "input/data_set.h"  // kDataFileCap
#include "problem_programs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_answers DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    return check_every_case(dir, ".out", "answers agree with the model solution", [&](int k, const std::string& path) {
        std::string input = read_whole_file(AT_FDCWD, data_file_path(dir, k, ".in"), kDataFileCap);
        // The model reads numbers across any white space, so either line end will do.
        std::string expected = output_of(kModel, input);
        if (!expected.empty() && expected.back() == '\n') expected.pop_back();
        const std::string got = read_whole_file(AT_FDCWD, path, kDataFileCap);
        if (got.empty() || got.size() > 3 || got.find_first_of("\r\n") != std::string::npos)
            throw std::runtime_error("is " + std::to_string(got.size()) +
                                     " bytes; an answer is 1 to 3 bytes with no line end");
        if (got != expected) throw std::runtime_error("holds " + got + ", the model solution answers " + expected);
    });
}
