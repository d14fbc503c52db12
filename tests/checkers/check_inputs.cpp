// check_inputs DIR lf|crlf: the sixteen input files in DIR must be what gen
// writes. Each must have the C library's text-mode line end (lf: "\n", crlf:
// "\r\n") on every line, pass the problem's input validator, and follow the
// generator's own rules, which the problem does not ask of every input: each
// group of case k has k to k + 9 values, and odd cases list the lower group
// first, even cases the upper group.
#include <fcntl.h>  // AT_FDCWD

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>

#include "case.h"  // kSizeSpread
#include "common/file_io.h"
#include "contestant_reader.h"
#include "every_case.h"
#include "input/data_set.h"  // kDataFileCap
#include "problem_programs.h"

namespace {

// The file with "\n" line ends; throws unless every line end is `eol`.
std::string with_lf(const std::string& bytes, const std::string& eol) {
    std::string lf;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && eol == "\r\n" && (lf.empty() || lf.back() != '\r'))
            throw std::runtime_error(R"(a line ends in "\n" alone, not "\r\n")");
        if (bytes[i] == '\n' && eol == "\r\n") lf.pop_back();
        if (bytes[i] == '\r' && (eol == "\n" || i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            throw std::runtime_error(R"(a carriage return that does not end a line as "\r\n")");
        lf += bytes[i];
    }
    return lf;
}

void check_size(const char* group, std::size_t size, int k) {
    if (size < static_cast<std::size_t>(k) || size > static_cast<std::size_t>(k + kSizeSpread - 1))
        throw std::runtime_error(std::string("the ") + group + " group has " + std::to_string(size) + " values; case " +
                                 std::to_string(k) + " has " + std::to_string(k) + " to " +
                                 std::to_string(k + kSizeSpread - 1));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string eol_name = argc == 3 ? argv[2] : "";
    if (eol_name != "lf" && eol_name != "crlf") {
        std::fprintf(stderr, "usage: check_inputs DIR lf|crlf\n");
        return 2;
    }
    const std::string eol = eol_name == "lf" ? "\n" : "\r\n";

    return check_every_case(argv[1], ".in", "input files valid", [&](int k, const std::string& path) {
        const std::string input = with_lf(read_whole_file(AT_FDCWD, path, kDataFileCap), eol);
        const std::string rejection = validator_rejection(input);
        if (!rejection.empty()) throw std::runtime_error("rejected by the input validator: " + rejection);

        std::istringstream numbers(input);
        const Groups g = read_groups(numbers);
        const bool lower_first = k % 2 == 1;
        const std::vector<int>& lower = lower_first ? g.first : g.second;
        const std::vector<int>& upper = lower_first ? g.second : g.first;
        check_size("lower", lower.size(), k);
        check_size("upper", upper.size(), k);
        if (lower.back() > upper.front())
            throw std::runtime_error(std::string("an ") + (lower_first ? "odd" : "even") + " case lists the " +
                                     (lower_first ? "lower" : "upper") + " group first, but line 2 is the " +
                                     (lower_first ? "upper" : "lower") + " group");
    });
}
