// Reads an input file the way a contestant's program does, number by number
// across any white space, trusting nothing but the format's order: the two
// sizes, then that many values for each of the two lines.
#pragma once

#include <istream>
#include <stdexcept>
#include <vector>

struct Groups {
    std::vector<int> first;  // as listed first in the file
    std::vector<int> second;
};

// Reads `in` to its end. Throws std::runtime_error if it runs out of numbers
// or has more.
Groups read_groups(std::istream& in);
