/*
 * Finds out by trial what the machine offers to confine judged programs, and holds the pieces that
 * a run uses for it. containment() probes once for namespaces, Landlock and, for root, a pids
 * cgroup, and containment_warning() puts what is lacking into words. A RunCgroup makes and removes
 * the cgroup of one run. The id maps are made in the parent by own_id_maps() and written in the
 * cloned child by map_ids().
 */
#include "judging/containment.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "supervisor/confinement.h"
#include "supervisor/protocol.h"

namespace {

// Whether a child cloned into new user and PID namespaces can map its ids
// and is their init: what a judged run needs of them.
bool namespaces_work() {
    const IdMaps maps = own_id_maps();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): clone's raw call, as in fork
    const long child = syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr);
    // With no stack given and no memory shared, the child goes on from here on its own copy, as
    // after fork.
    if (child == -1) return false;
    // _exit, so that the child runs none of the parent's exit handlers and flushes none of its
    // buffered output. Pid 1 shows that the PID namespace is really new.
    if (child == 0) _exit(map_ids(maps.uid.data(), maps.gid.data()) && getpid() == 1 ? 0 : 1);
    int status = 0;
    // A signal may interrupt the wait; it is then taken up again, so that the child is reaped.
    while (waitpid(static_cast<pid_t>(child), &status, 0) == -1 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Where this process's pids cgroup is in the file system: a cgroup v1
// hierarchy with the pids controller, else the v2 one; empty if none.
std::string own_pids_cgroup() {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string v1;
    std::string v2;
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;) f.push_back(field);
        // The number of optional fields before the dash varies, so the dash has to be searched
        // for. In "36 35 0:30 / /sys/fs/cgroup/pids rw - cgroup cgroup rw,pids" it is field 6, the
        // type field 7 and the options field 9.
        std::size_t dash = 0;
        while (dash < f.size() && f[dash] != "-") ++dash;
        // The mount's root, its mount point; its type, source and options after the dash.
        if (dash + 3 >= f.size() || f[3] != "/") continue;
        const std::string& type = f[dash + 1];
        // The commas put around the options let pids match as a whole word, wherever it is in the
        // list.
        if (type == "cgroup" && ("," + f[dash + 3] + ",").find(",pids,") != std::string::npos) v1 = f[4];
        if (type == "cgroup2") v2 = f[4];
    }
    std::ifstream groups("/proc/self/cgroup");
    for (std::string line; std::getline(groups, line);) {
        // Each line is ID:controllers:path. "5:pids:/a" gives the v1 mount point followed by /a;
        // the v2 line, "0::/a", has no controllers, which makes ",,".
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string path = line.substr(second + 1);
        if (!v1.empty() && controllers.find(",pids,") != std::string::npos) return v1 + path;
        if (v1.empty() && !v2.empty() && controllers == ",,") return v2 + path;
    }
    return "";
}

std::string cgroup_base() {
    // Looked up at the first call and kept, so a later move of this process to another cgroup goes
    // unnoticed.
    static const std::string base = own_pids_cgroup();
    return base;
}

// Writes `text` into the file at `path`, whole; false if it cannot.
bool write_text(const std::string& path, const std::string& text) {
    const Fd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    // A control file takes its value in one write, so a short write counts as a failure.
    return fd.get() != -1 && write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

const Containment& containment() {
    static const Containment found = [] {
        Containment c;
        c.namespaces = namespaces_work();
        c.landlock = landlock_abi();
        if (geteuid() == 0) {
            // A throwaway cgroup, made just as a run's is, and removed at the end of this block.
            // For root the bound depends on it alone, even where namespaces work.
            const RunCgroup probe;
            c.cgroup = probe.procs() != -1;
            c.bounded = c.cgroup;
        } else {
            // Without root no cgroup is tried, and the bound stands or falls with the namespaces.
            c.bounded = c.namespaces;
        }
        return c;
    }();
    return found;
}

std::string containment_warning() {
    const Containment& c = containment();
    std::vector<std::string> have;
    std::vector<std::string> lack;
    (c.namespaces ? have : lack)
        .emplace_back(c.namespaces ? "user and PID namespaces of their own"
                                   : "no user and PID namespaces of their own (the kernel refuses them), so a judged "
                                     "program can signal the tool and every process of the user");
    (c.landlock != 0 ? have : lack)
        .emplace_back(c.landlock != 0 ? "Landlock"
                                      : "no Landlock (the kernel has none, or it is off), so a judged program can "
                                        "write wherever the user can");
    if (c.bounded) {
        have.emplace_back("a bound on their processes");
    } else {
        lack.emplace_back(geteuid() == 0 ? "no pids cgroup that root can make, so a judged program's processes are "
                                           "not bounded"
                                         : "no bound on a judged program's processes");
    }
    if (lack.empty()) return "";
    const auto joined = [](const std::vector<std::string>& parts, const char* between) {
        std::string text;
        for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
        return text;
    };
    // For example, where only Landlock is lacking: the namespaces and the bound joined by "and",
    // then "but" and the Landlock part.
    return (have.empty() ? "" : joined(have, " and ") + ", but ") + joined(lack, "; ");
}

RunCgroup::RunCgroup() {
    // Leaves the path empty and the descriptor at -1, which is how an object without a cgroup
    // looks.
    if (geteuid() != 0 || cgroup_base().empty()) return;
    static std::atomic<unsigned> runs{0};
    // The pid keeps apart tools that run at once, the counter the runs of one tool: the third run
    // of process 812 gets make_problem-812-2.
    path_ = cgroup_base() + "/make_problem-" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    if (mkdir(path_.c_str(), S_IRWXU) == -1) {
        // Cleared so that the destructor does not remove a folder that this object did not make.
        path_.clear();
        return;
    }
    // The bound is written before the way in is opened, so no process can join an unbounded
    // cgroup. If it cannot be written, procs() stays -1, but the path is kept and the folder still
    // removed.
    if (write_text(path_ + "/pids.max", std::to_string(kMostTasks)))
        procs_.reset(open((path_ + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC));
}

RunCgroup::~RunCgroup() {
    procs_.reset();
    if (!path_.empty()) rmdir(path_.c_str());  // empty by now: the run's processes are all reaped
}

IdMaps own_id_maps() {
    IdMaps maps;
    // The id inside, the id outside and a count of one: user 1000 gets "1000 1000 1" and so keeps
    // its own id in the namespace.
    std::snprintf(maps.uid.data(), maps.uid.size(), "%u %u 1", geteuid(), geteuid());
    std::snprintf(maps.gid.data(), maps.gid.size(), "%u %u 1", getegid(), getegid());
    return maps;
}

namespace {

// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-pointer-arithmetic)
__attribute__((no_sanitize("address", "undefined"))) bool write_file(const char* path, const char* text) {
    // Counted by hand, since a call of strlen could lead into a sanitizer's instrumented version.
    long size = 0;
    while (text[size] != '\0') ++size;
    const long fd = syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CLOEXEC);
    if (fd == -1) return false;
    const bool whole = syscall(SYS_write, fd, text, size) == size;
    // The close comes first in the condition, so that the descriptor is closed after a short write
    // too.
    return syscall(SYS_close, fd) == 0 && whole;
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace

__attribute__((no_sanitize("address", "undefined"))) bool map_ids(const char* uid_map, const char* gid_map) {
    // The order matters: without privileges, the kernel refuses a gid_map until setgroups is
    // denied. The first write that fails ends the chain.
    return write_file("/proc/self/setgroups", "deny") && write_file("/proc/self/uid_map", uid_map) &&
           write_file("/proc/self/gid_map", gid_map);
}
