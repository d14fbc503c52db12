// The model solution. It is not told which line holds the lower group: it
// counts, by brute force, the integers that lie above every value of one line
// and below every value of the other.
#include <cstdio>
#include <vector>

namespace {

std::vector<int> read_line(int count) {
    std::vector<int> values(count);
    for (int& v : values)
        if (std::scanf("%d", &v) != 1) v = 0;
    return values;
}

bool between(int x, const std::vector<int>& below, const std::vector<int>& above) {
    for (int v : below)
        if (v >= x) return false;
    for (int v : above)
        if (v <= x) return false;
    return true;
}

}  // namespace

int main() {
    int a = 0;
    int b = 0;
    if (std::scanf("%d %d", &a, &b) != 2) return 1;
    const std::vector<int> first = read_line(a);
    const std::vector<int> second = read_line(b);

    int count = 0;
    // Values are 1 to 1000, so whatever lies between the groups is in 2 to 999;
    // the wider sweep costs nothing and assumes less.
    for (int x = 0; x <= 1001; ++x)
        if (between(x, first, second) || between(x, second, first)) ++count;
    std::printf("%d\n", count > 0 ? count : -1);
    return 0;
}
