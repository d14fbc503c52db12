#include "judging/side_by_side.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <limits>
#include <thread>
#include <vector>

namespace {

// As many runs at once as the limit on open files leaves room for: each
// holds a few pipes, and its supervisor, a copy of the tool's descriptors,
// dups four of its own.
std::size_t runs_that_fit() {
    constexpr rlim_t kTheToolsOwn = 16;
    constexpr rlim_t kPerRun = 12;
    rlimit open_files{};
    if (getrlimit(RLIMIT_NOFILE, &open_files) != 0 || open_files.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    const rlim_t room = open_files.rlim_cur > kTheToolsOwn ? open_files.rlim_cur - kTheToolsOwn : 0;
    return std::max<std::size_t>(1, static_cast<std::size_t>(room / kPerRun));
}

}  // namespace

void side_by_side(std::size_t n, const std::function<void(std::size_t)>& body) {
    std::vector<std::exception_ptr> faults(n);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto worker = [&] {
        for (std::size_t i = next++; i < n && !stop; i = next++) {
            try {
                body(i);
            } catch (...) {
                faults[i] = std::current_exception();
                stop = true;
            }
        }
    };
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t workers = std::min({n, cores, runs_that_fit()});
    std::vector<std::future<void>> running;
    running.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) running.push_back(std::async(std::launch::async, worker));
    for (std::future<void>& r : running) r.get();
    for (const std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);
}
