// check_draws DIR [DRAWS]: replays the C library's rand() from its unseeded
// start, as a fresh process sees it, and requires each case in DIR to be what
// those draws make: the lower group's size, the upper group's size, then the
// values. With DRAWS, the results are taken from that file (numbers separated
// by white space, as record_rand writes them) in place of this tool's own
// rand(): that replays a C runtime this tool cannot be linked against.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "contestant_reader.h"
#include "every_case.h"

namespace {

// The file, opened in binary mode (no line-end translation); throws if it
// cannot be opened.
std::ifstream opened(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    return file;
}

// The results of rand() in order: this process's own, or a recording.
class Draws {
public:
    Draws() = default;

    explicit Draws(const std::string& path) : recorded_(true) {
        std::ifstream numbers = opened(path);
        for (int result = 0; numbers >> result;) results_.push_back(result);
        if (!numbers.eof()) throw std::runtime_error(path + " holds something other than numbers");
    }

    int next() {
        if (!recorded_) return std::rand();
        if (next_ == results_.size())
            throw std::runtime_error("the " + std::to_string(results_.size()) + " recorded draws ran out");
        return results_[next_++];
    }

private:
    bool recorded_ = false;
    std::vector<int> results_;
    std::size_t next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: check_draws DIR [DRAWS]\n");
        return 2;
    }
    Draws draws;
    try {
        if (argc == 3) draws = Draws(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check_draws: %s\n", e.what());
        return 2;
    }
    return check_every_case(argv[1], ".in", "cases match the replayed draws", [&](int k, const std::string& path) {
        // All of a case's draws come first, so a bad file cannot shift the cases after it.
        const int n = k + draws.next() % 10;
        const int m = k + draws.next() % 10;
        std::vector<int> drawn(n + m);
        for (int& v : drawn) v = draws.next() % 1000 + 1;
        std::sort(drawn.begin(), drawn.end());

        std::ifstream file = opened(path);
        const Groups g = read_groups(file);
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
