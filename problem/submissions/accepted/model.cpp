// The model solution. It is not told which line holds the lower group: it
// counts, by brute force, the integers that lie above every value of one line
// and below every value of the other.
#include <algorithm>
#include <iostream>
#include <vector>

namespace {

// Values are 1 to 1000, so whatever lies between the groups is in 2 to 999;
// sweeping one past each end of the range costs nothing and assumes less.
constexpr int kLowest = 0;
constexpr int kHighest = 1001;

std::vector<int> read_line(int count) {
    std::vector<int> values(count);
    for (int& v : values) std::cin >> v;
    return values;
}

bool between(int x, const std::vector<int>& below, const std::vector<int>& above) {
    return std::all_of(below.begin(), below.end(), [x](int v) { return v < x; }) &&
           std::all_of(above.begin(), above.end(), [x](int v) { return x < v; });
}

}  // namespace

int main() {
    int a = 0;
    int b = 0;
    if (!(std::cin >> a >> b)) return 1;
    const std::vector<int> first = read_line(a);
    const std::vector<int> second = read_line(b);

    int count = 0;
    for (int x = kLowest; x <= kHighest; ++x)
        if (between(x, first, second) || between(x, second, first)) ++count;
    std::cout << (count > 0 ? count : -1) << '\n';
    return 0;
}
