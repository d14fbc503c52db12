// Wrong: sorts all the values as one array and splits it after the header's
// first size, which is the size of the upper group when that is listed first.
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
    std::vector<int> all = read_line(a + b);
    std::sort(all.begin(), all.end());
    const int between = all[a] - all[a - 1] - 1;
    std::cout << (between > 0 ? between : -1) << '\n';
    return 0;
}
