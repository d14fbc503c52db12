#include "solutions.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "model_solution.h"

namespace {

std::vector<int> read_values(std::istream& in, int count) {
    std::vector<int> values(count);
    for (int& v : values) in >> v;
    return values;
}

struct Gap {
    int L;  // the lower group's largest value
    int U;  // the upper group's smallest value
};

// Reads both lines without knowing which holds the lower group: the lower
// group's largest value is the smaller of the two maxima, the upper group's
// smallest the larger of the two minima.
Gap read_gap(std::istream& in) {
    int p = 0;
    int q = 0;
    in >> p >> q;
    const std::vector<int> a = read_values(in, p);
    const std::vector<int> b = read_values(in, q);
    const auto [a_min, a_max] = std::minmax_element(a.begin(), a.end());
    const auto [b_min, b_max] = std::minmax_element(b.begin(), b.end());
    return {std::min(*a_max, *b_max), std::max(*a_min, *b_min)};
}

int count_between(int L, int U) {
    return U - L - 1 > 0 ? U - L - 1 : -1;
}

}  // namespace

int model(std::istream& in) {
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return model_answer(bytes);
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
    int p = 0;
    int q = 0;
    in >> p >> q;
    const std::vector<int> lower = read_values(in, p);
    const std::vector<int> upper = read_values(in, q);
    return count_between(*std::max_element(lower.begin(), lower.end()), *std::min_element(upper.begin(), upper.end()));
}

int off_by_one(std::istream& in) {
    const Gap g = read_gap(in);
    return g.U - g.L - 1 > 0 ? g.U - g.L : -1;
}

int header_split(std::istream& in) {
    int p = 0;
    int q = 0;
    in >> p >> q;
    std::vector<int> all = read_values(in, p + q);
    std::sort(all.begin(), all.end());
    return count_between(all[p - 1], all[p]);
}
