#include "model_solution.h"

#include <algorithm>

#include "contestant_reader.h"

namespace {

bool between(int x, const std::vector<int>& below, const std::vector<int>& above) {
    return std::all_of(below.begin(), below.end(), [x](int v) { return v < x; }) &&
           std::all_of(above.begin(), above.end(), [x](int v) { return x < v; });
}

}  // namespace

int model_answer(std::string_view input_file) {
    const Groups g = read_groups(input_file);
    int count = 0;
    // Values are 1 .. 1000, so anything strictly between two groups is in 2 .. 999;
    // the wider sweep costs nothing and assumes less.
    for (int x = 0; x <= 1001; ++x)
        if (between(x, g.first, g.second) || between(x, g.second, g.first)) ++count;
    return count > 0 ? count : -1;
}
