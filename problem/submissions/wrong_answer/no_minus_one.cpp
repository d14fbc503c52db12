// Wrong: prints U - L - 1 whatever it is, so 0 for touching groups (U = L + 1),
// where the answer is -1.
#include <algorithm>
#include <iostream>
#include <vector>

namespace {

std::vector<int> read_line(int count) {
    std::vector<int> values(count);
    for (int& v : values) std::cin >> v;
    return values;
}

}  // namespace

int main() {
    int a = 0;
    int b = 0;
    if (!(std::cin >> a >> b)) return 1;
    const std::vector<int> first = read_line(a);
    const std::vector<int> second = read_line(b);
    // The lower group's largest value is the smaller of the two maxima, the
    // upper group's smallest the larger of the two minima.
    const int L = std::min(first.back(), second.back());
    const int U = std::max(first.front(), second.front());
    std::cout << U - L - 1 << '\n';
    return 0;
}
