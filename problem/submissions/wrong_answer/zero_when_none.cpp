// Wrong: prints 0 where no integer lies between the groups and the answer is -1.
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
    const int L = std::min(first.back(), second.back());
    const int U = std::max(first.front(), second.front());
    std::cout << std::max(U - L - 1, 0) << '\n';
    return 0;
}
