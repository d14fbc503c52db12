// check_draws DIR: replays the C library's rand() from its unseeded start, as
// a fresh process sees it, and requires each case in DIR to be what those
// draws make: the lower group's size, the upper group's size, then the values.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_files.h"
#include "contestant_reader.h"
#include "read_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check_draws DIR\n");
        return 2;
    }
    return check_every_case(argv[1], ".in", "cases match the replayed draws", [](int k, const std::string& path) {
        // All of a case's draws come first, so a bad file cannot shift the cases after it.
        const int n = k + std::rand() % 10;
        const int m = k + std::rand() % 10;
        std::vector<int> drawn(n + m);
        for (int& v : drawn) v = std::rand() % 1000 + 1;
        std::sort(drawn.begin(), drawn.end());

        const Groups g = read_groups(read_file(path));
        // The header lists the sizes in the order of the lines below it.
        const bool lower_first = k % 2 == 1;
        const int lower_size = static_cast<int>(lower_first ? g.first.size() : g.second.size());
        const int upper_size = static_cast<int>(lower_first ? g.second.size() : g.first.size());
        if (lower_size != n || upper_size != m)
            throw std::runtime_error("sizes " + std::to_string(lower_size) + " and " + std::to_string(upper_size) +
                                     " (lower, upper); the draws give " + std::to_string(n) + " and " +
                                     std::to_string(m));
        std::vector<int> written = g.first;
        written.insert(written.end(), g.second.begin(), g.second.end());
        std::sort(written.begin(), written.end());
        if (written != drawn) throw std::runtime_error("the values are not the ones drawn");
    });
}
