// Wrong: takes line 2 as the lower group in every case, though the input may
// list the upper group first.
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<int> read_line(int count) {
    std::vector<int> values(count);
    for (int& v : values)
        if (std::scanf("%d", &v) != 1) v = 0;
    return values;
}

}  // namespace

int main() {
    int a = 0;
    int b = 0;
    if (std::scanf("%d %d", &a, &b) != 2) return 1;
    const std::vector<int> lower = read_line(a);
    const std::vector<int> upper = read_line(b);
    const int between = upper.front() - lower.back() - 1;
    std::printf("%d\n", between > 0 ? between : -1);
    return 0;
}
