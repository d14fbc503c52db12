// Reads an input file the way a contestant's program does, number by number
// across any white space, trusting nothing but the format's order: the two
// sizes, then that many values for each of the two lines.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

struct Groups {
    std::vector<int> first;  // as listed first in the file
    std::vector<int> second;
};

// Throws std::runtime_error if the file runs out of numbers or has more.
Groups read_groups(std::string_view bytes);
