// Wrong: takes line 2 as the lower group in every case, though the input may
// list the upper group first.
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
    const std::vector<int> lower = read_line(a);
    const std::vector<int> upper = read_line(b);
    const int between = upper.front() - lower.back() - 1;
    std::cout << (between > 0 ? between : -1) << '\n';
    return 0;
}
