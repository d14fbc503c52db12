#include "judging/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <thread>
#include <vector>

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
    const std::size_t workers = std::min<std::size_t>(n, std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> running;
    running.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) running.push_back(std::async(std::launch::async, worker));
    for (std::future<void>& r : running) r.get();
    for (const std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);
}
