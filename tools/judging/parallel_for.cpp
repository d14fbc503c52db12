#include "judging/parallel_for.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <future>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/faults.h"
#include "common/file_io.h"

namespace {

// How many of `per_run` the limit on `resource` leaves room for beside
// `the_tools_own`; any number where there is no limit.
std::size_t fit(int resource, rlim_t the_tools_own, rlim_t per_run) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::size_t>::max();
    const rlim_t room = limit.rlim_cur > the_tools_own ? limit.rlim_cur - the_tools_own : 0;
    return static_cast<std::size_t>(room / per_run);
}

// As many at once as the open files (a few pipes each) and the address space (a stack and an
// arena per thread, beside the tool's own) have room for, at least one where the files have.
std::size_t runs_that_fit() {
    constexpr rlim_t kToolsFiles = 16;
    constexpr rlim_t kFilesPerRun = 12;
    constexpr rlim_t kMiB = rlim_t{1} << 20U;
    constexpr rlim_t kToolsSpace = 100 * kMiB;
    constexpr rlim_t kSpacePerRun = 80 * kMiB;
    const std::size_t files = fit(RLIMIT_NOFILE, kToolsFiles, kFilesPerRun);
    // Without room for one, a compiler's linker runs out of them, and the failure would seem the source's.
    if (files == 0)
        throw ToolFault(with_cause("cannot run the problem's programs, which need " +
                                       std::to_string(kToolsFiles + kFilesPerRun) + " open files",
                                   EMFILE));
    return std::min(files, std::max<std::size_t>(1, fit(RLIMIT_AS, kToolsSpace, kSpacePerRun)));
}

}  // namespace

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
    if (n == 0) return;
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
    for (std::size_t w = 0; w < workers; ++w) {
        try {
            running.push_back(std::async(std::launch::async, worker));
        } catch (const std::system_error& e) {
            // A thread's stack that finds no room (an address space limit) leaves fewer at work.
            if (running.empty())
                throw ToolFault(with_cause("cannot start a thread to run the programs", e.code().value()));
            break;
        }
    }
    for (std::future<void>& r : running) r.get();
    for (const std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);
}
