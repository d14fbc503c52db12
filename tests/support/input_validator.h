// A strict validator of one input file, in the manner of a judge's: it reads
// every byte, each number, single space and line end where the format puts
// it, and then requires the end of the file.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

struct InvalidInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Lines 2 and 3 in file order; the header's sizes are their sizes.
struct InputLines {
    std::vector<int> line2;
    std::vector<int> line3;
};

// Validates the input file of case k whose line end is `eol` ("\n", or
// "\r\n" where the writer's C library translates text-mode line ends).
// Throws InvalidInput saying where and what was wrong.
InputLines validate_input(std::string_view bytes, int k, std::string_view eol);
