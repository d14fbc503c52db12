#include "supervisor/proc_facts.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <system_error>

#include "supervisor/protocol.h"

namespace {

// The decimal number at `at` in [at, end), and `at` moved past it; -1 if none.
std::int64_t number_at(const char*& at, const char* end) {
    std::int64_t value = -1;
    const std::from_chars_result read = std::from_chars(at, end, value);
    if (read.ec != std::errc()) return -1;
    at = read.ptr;
    return value;
}

// `prefix` then `pid` then `suffix`, in `path`, as a C string.
template <std::size_t N>
void proc_path(std::array<char, N>& path, const char* prefix, std::int64_t pid, const char* suffix) {
    std::size_t at = 0;
    for (const char* c = prefix; *c != '\0' && at + 1 < N; ++c) path[at++] = *c;
    at = static_cast<std::size_t>(std::to_chars(&path[at], &path[N - 1], pid).ptr - path.data());
    for (const char* c = suffix; *c != '\0' && at + 1 < N; ++c) path[at++] = *c;
    path[at] = '\0';
}

// Up to N - 1 bytes of the file at `path`; their count, 0 if none.
template <std::size_t N>
std::size_t read_proc(const char* path, std::array<char, N>& text) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == -1) return 0;
    const ssize_t n = read(fd, text.data(), N - 1);
    close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Calls `each(tid)` for each thread of the process `pid`, as /proc names them.
template <typename Each>
void for_each_thread(std::int64_t pid, Each each) {
    constexpr std::size_t kPathBytes = 48;
    std::array<char, kPathBytes> path{};
    proc_path(path, "/proc/", pid, "/task");
    const int tasks = open(path.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks == -1) return;
    constexpr std::size_t kEntryBytes = 4096;
    alignas(std::uint64_t) std::array<char, kEntryBytes> entries{};
    for (long n = 0; (n = syscall(SYS_getdents64, tasks, entries.data(), entries.size())) > 0;) {
        for (long at = 0; at < n;) {
            // linux_dirent64: inode, offset, record length, type, name.
            constexpr std::size_t kLengthAt = 16;
            constexpr std::size_t kNameAt = 19;
            std::uint16_t length = 0;
            std::memcpy(&length, &entries[static_cast<std::size_t>(at) + kLengthAt], sizeof length);
            const char* name = &entries[static_cast<std::size_t>(at) + kNameAt];
            at += length;
            const std::int64_t tid = number_at(name, name + std::strlen(name));
            if (tid > 0) each(tid);
        }
    }
    close(tasks);
}

// Calls `each(pid)` for each child of a thread, from its /proc "children".
template <typename Each>
void for_each_child(const char* children_path, Each each) {
    constexpr std::size_t kListBytes = 1024;
    std::array<char, kListBytes> list{};
    const std::size_t size = read_proc(children_path, list);
    const char* const end = list.data() + size;
    for (const char* at = list.data(); at < end; ++at) {
        const std::int64_t pid = number_at(at, end);
        if (pid <= 0 || at == end) break;  // each ends with a space; one cut short is left out
        each(pid);
    }
}

// How long the thread whose schedstat is at `path` has waited for a CPU, in
// ns: the file's second field. 0 where the kernel does not say.
std::int64_t queued_at(const char* path) {
    constexpr std::size_t kStatBytes = 96;  // three numbers
    std::array<char, kStatBytes> stat{};
    const std::size_t size = read_proc(path, stat);
    const char* field = std::find(stat.data(), stat.data() + size, ' ');  // past the time on a CPU
    if (field == stat.data() + size) return 0;
    ++field;
    return std::max<std::int64_t>(0, number_at(field, stat.data() + size));
}

// User and system CPU time, in ticks, of `pid` and its waited-for children (stat fields 14-17).
std::int64_t stat_ticks(std::int64_t pid) {
    constexpr std::size_t kPathBytes = 48;
    std::array<char, kPathBytes> path{};
    proc_path(path, "/proc/", pid, "/stat");
    constexpr std::size_t kStatBytes = 512;
    std::array<char, kStatBytes> stat{};
    const std::size_t size = read_proc(path.data(), stat);
    const char* const end = stat.data() + size;
    const char* at = end;
    while (at > stat.data() && at[-1] != ')') --at;  // past the name, which may hold anything
    constexpr int kSkipped = 11;                     // the state to cmajflt
    for (int field = 0; field < kSkipped && at < end; ++field) at = std::find(at + 1, end, ' ');
    std::int64_t ticks = 0;
    for (int field = 0; field < 4 && at < end; ++field) {
        ++at;
        ticks += std::max<std::int64_t>(0, number_at(at, end));
    }
    return ticks;
}

}  // namespace

std::int64_t longest_queued(std::int64_t pid) {
    std::int64_t longest = 0;
    for_each_thread(pid, [&longest](std::int64_t tid) {
        constexpr std::size_t kPathBytes = 48;
        std::array<char, kPathBytes> path{};
        proc_path(path, "/proc/", tid, "/schedstat");
        longest = std::max(longest, queued_at(path.data()));
    });
    return longest;
}

std::int64_t descendants_ticks() {
    constexpr std::size_t kMostVisits = 2 * kMostTasks;
    std::array<std::int64_t, kMostVisits> pending{};
    std::size_t count = 0;
    std::size_t visits = 0;
    const auto push = [&](std::int64_t pid) {
        if (count < pending.size()) pending.at(count++) = pid;
    };
    for_each_child("/proc/thread-self/children", push);
    std::int64_t ticks = 0;
    while (count > 0 && visits++ < kMostVisits) {
        const std::int64_t pid = pending.at(--count);
        ticks += stat_ticks(pid);
        for_each_thread(pid, [&](std::int64_t tid) {
            constexpr std::size_t kPathBytes = 64;
            std::array<char, kPathBytes> path{};
            proc_path(path, "/proc/", pid, "/task/");
            std::size_t at = std::strlen(path.data());
            at = static_cast<std::size_t>(std::to_chars(&path.at(at), &path.back(), tid).ptr - path.data());
            std::memcpy(&path.at(at), "/children", sizeof "/children");
            for_each_child(path.data(), push);
        });
    }
    return ticks;
}

std::int64_t own_queued() {
    return queued_at("/proc/thread-self/schedstat");
}

std::size_t own_children(std::int64_t* pids, std::size_t most) {
    std::size_t count = 0;
    for_each_child("/proc/thread-self/children", [&](std::int64_t pid) {
        if (count < most) pids[count++] = pid;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    });
    return count;
}
