#include "solutions.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "contestant_reader.h"
#include "model_solution.h"

namespace {

std::string bytes_of(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Gap {
    int L;  // the lower group's largest value
    int U;  // the upper group's smallest value
};

// Reads both lines without knowing which holds the lower group: the lower
// group's largest value is the smaller of the two maxima, the upper group's
// smallest the larger of the two minima.
Gap read_gap(std::istream& in) {
    const Groups g = read_groups(bytes_of(in));
    const auto [a_min, a_max] = std::minmax_element(g.first.begin(), g.first.end());
    const auto [b_min, b_max] = std::minmax_element(g.second.begin(), g.second.end());
    return {std::min(*a_max, *b_max), std::max(*a_min, *b_min)};
}

int count_between(int L, int U) {
    return U - L - 1 > 0 ? U - L - 1 : -1;
}

}  // namespace

int model(std::istream& in) {
    return model_answer(bytes_of(in));
}

int no_minus_one(std::istream& in) {
    const Gap g = read_gap(in);
    return g.U - g.L - 1;
}

int zero_when_none(std::istream& in) {
    const Gap g = read_gap(in);
    return std::max(g.U - g.L - 1, 0);
}

int first_line_lower(std::istream& in) {
    const Groups g = read_groups(bytes_of(in));
    return count_between(*std::max_element(g.first.begin(), g.first.end()),
                         *std::min_element(g.second.begin(), g.second.end()));
}

int off_by_one(std::istream& in) {
    const Gap g = read_gap(in);
    return g.U - g.L - 1 > 0 ? g.U - g.L : -1;
}

int header_split(std::istream& in) {
    const Groups g = read_groups(bytes_of(in));
    std::vector<int> all = g.first;
    all.insert(all.end(), g.second.begin(), g.second.end());
    std::sort(all.begin(), all.end());
    const std::size_t p = g.first.size();  // the header's first size
    return count_between(all[p - 1], all[p]);
}
