// run_supervisor: started by the setters' tools for each program that they judge, to keep it in
// and report how it ended (supervisor/protocol.h); not a command for a person to run.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "supervisor/confinement.h"
#include "supervisor/holding.h"
#include "supervisor/proc_facts.h"
#include "supervisor/protocol.h"

namespace {

constexpr int kUsage = 2;

// Without a PID namespace, the supervisor's answer to the tool's death or
// stop: all that its program started dies, then its session, itself included.
void kill_all(int /*signal*/) {
    kill_descendants();
    kill(0, SIGKILL);
}

[[noreturn]] void say(Report& report) {
    const ssize_t n = write(kReportFd, &report, sizeof report);
    (void)n;  // if even this fails, the tool hears nothing and says so
    _exit(0);
}

[[noreturn]] void failed(int step) {
    Report report{errno, step, 0, 0, 0, 0, 0, 0, 0};
    say(report);
}

// It dies with the tool (PR_SET_PDEATHSIG, set before its exec), which may have died before that.
void end_if_tool_gone() {
    pollfd tool{kReportFd, 0, 0};
    if (poll(&tool, 1, 0) == 1 && (tool.revents & POLLERR) != 0) _exit(0);
}

// Keeps 0-2 for the program, the report pipe and cgroup.procs for itself
// alone, and nothing else that the tool's caller left open.
void keep_own_descriptors(bool cgroup) {
    const int last = cgroup ? kCgroupFd : kReportFd;
    for (int fd = kReportFd; fd <= last; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (close_range(last + 1, ~0U, 0) == 0) return;
    // Linux before 5.9 has no close_range, and older container filters refuse
    // it with EPERM: close each one that can be open.
    rlimit open_files{};
    if (getrlimit(RLIMIT_NOFILE, &open_files) == -1) return;
    constexpr rlim_t kMostFds = 1U << 20U;  // the kernel's own cap
    for (rlim_t fd = last + 1; fd < std::min(open_files.rlim_cur, kMostFds); ++fd) close(static_cast<int>(fd));
}

// In a session and cgroup of its own, dying with the tool; returns its program's Landlock
// ruleset, or -1, and ends, saying why, where it cannot.
int contain_self(const Plan& plan, const char* cwd) {
    setsid();
    prctl(PR_SET_DUMPABLE, 0);  // no program of the same user may trace it, nor write its memory
    if (plan.in_namespaces == 0) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        struct sigaction on_death {};
        on_death.sa_handler = kill_all;
        sigaction(SIGTERM, &on_death, nullptr);
    }
    end_if_tool_gone();
    if (plan.cgroup != 0 && (write(kCgroupFd, "0", 1) != 1 || close(kCgroupFd) != 0)) failed(containment_step);
    if (plan.landlock == 0) return -1;
    const int ruleset = writes_only_in(*cwd != '\0' ? cwd : ".", plan.landlock);
    if (ruleset == -1) failed(containment_step);
    return ruleset;
}

[[noreturn]] void supervise(const Plan& plan, const char* cwd, char* const* argv) {
    const int ruleset = contain_self(plan, cwd);
    Start start;
    const pid_t program = start_program(plan, argv, cwd, ruleset, start);
    for (int fd = 0; fd < kReportFd; ++fd) close(fd);
    if (ruleset != -1) close(ruleset);
    Report report{0, exec_step, 0, 0, 0, 0, 0, 0, 0};
    if (program != -1) {
        // In a PID namespace, /proc names it otherwise; it is the one child.
        std::int64_t in_proc = program;
        if (plan.in_namespaces != 0) own_children(&in_proc, 1);
        hold_to_limits(program, in_proc, start.started, plan, report);
        report.left_running = any_left(plan.in_namespaces != 0) ? 1 : 0;
    }
    report.start_error = start.error;
    report.start_step = start.step;
    say(report);
}

}  // namespace

int main(int argc, char** argv) {
    Plan plan;
    if (argc < 4 || !read_plan(argv[1], plan)) {
        std::fputs("run_supervisor: started by the setters' tools for each program that they judge\n", stderr);
        return kUsage;
    }
    sigset_t none{};
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);  // the tool starts it with every signal blocked
    keep_own_descriptors(plan.cgroup != 0);
    supervise(plan, argv[2], argv + 3);
}
