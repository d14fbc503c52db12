#include "supervisor/holding.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "supervisor/confinement.h"
#include "supervisor/proc_facts.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

constexpr int kCannotRun = 127;  // as a shell exits when it cannot start a program
constexpr std::int64_t kNsPerUs = 1000;
constexpr std::int64_t kNsPerSecond = 1000000000;

bool apply_limits(const Plan& plan) {
    for (std::size_t i = 0; i < plan.limit_count; ++i)
        if (setrlimit(plan.limits.at(i).resource, &plan.limits.at(i).limit) == -1) return false;
    return true;
}

// How the program ended, once it has: its wait status, CPU time and queue.
void collect_end(pid_t program, std::int64_t in_proc, Report& report) {
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOWAIT) == -1 && errno == EINTR) {}
    report.queued_ns = std::max(report.queued_ns, longest_queued(in_proc));  // of the zombie, its last word
    rusage usage{};
    while (wait4(program, &report.status, 0, &usage) == -1 && errno == EINTR) {}
    report.cpu_ns = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * kNsPerSecond +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * kNsPerUs;
}

}  // namespace

std::int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kNsPerSecond + now.tv_nsec;
}

int kill_descendants() {
    int running = 0;
    constexpr int kRounds = 1000;  // against a fork bomb
    for (int round = 0, before = -1; round < kRounds && running != before; ++round) {
        before = running;
        std::array<std::int64_t, kMostTasks> children{};
        const std::size_t count = own_children(children.data(), children.size());
        for (std::size_t i = 0; i < count; ++i) {
            const auto pid = static_cast<pid_t>(children.at(i));
            if (waitpid(pid, nullptr, WNOHANG) == 0) {  // not one that had ended already
                ++running;
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    return running;
}

void hold_to_limits(pid_t program, std::int64_t in_proc, std::int64_t started, const Plan& plan, Report& report) {
    constexpr std::int64_t kTick = 20'000'000;  // ns; the most that a thread of many can overrun the CPU limit by
    clockid_t clock{};
    const bool timed = plan.cpu_ns != 0 && clock_getcpuclockid(program, &clock) == 0;
    std::int64_t run_cpu = 0;  // of all its processes, as last seen
    // On a busy machine this process may wait for a CPU after the program
    // ended, before it sees that: that wait is not the program's.
    std::int64_t queued_before = own_queued();
    std::int64_t seen_end = 0;
    sigset_t ended{};
    sigemptyset(&ended);
    sigaddset(&ended, SIGCHLD);
    for (;;) {
        const std::int64_t now = now_ns();
        const std::int64_t queued_now = own_queued();
        siginfo_t done{};
        if (waitid(P_PID, static_cast<id_t>(program), &done, WEXITED | WNOHANG | WNOWAIT) == 0 && done.si_pid != 0) {
            seen_end = now - (queued_now - queued_before);
            break;
        }
        queued_before = queued_now;
        report.queued_ns = std::max(report.queued_ns, longest_queued(in_proc));
        std::int64_t left = plan.wall_ns - (now - started - report.queued_ns);
        timespec used{};
        if (timed && clock_gettime(clock, &used) == 0) {
            run_cpu = std::max(used.tv_sec * kNsPerSecond + used.tv_nsec, descendants_ticks() * plan.ns_per_tick);
            left = std::min(left, plan.cpu_ns - run_cpu);
        }
        if (left <= 0) {
            report.at_cpu_limit = timed && run_cpu >= plan.cpu_ns ? 1 : 0;
            report.at_wall_limit = report.at_cpu_limit == 0 ? 1 : 0;
            kill(program, SIGKILL);
            seen_end = now_ns();
            break;
        }
        const timespec wait{0, static_cast<long>(std::min(left, kTick))};
        sigtimedwait(&ended, nullptr, &wait);
    }
    collect_end(program, in_proc, report);
    report.wall_ns = std::max<std::int64_t>(0, seen_end - started);
    report.cpu_ns = std::max(report.cpu_ns, run_cpu);
    // RLIMIT_CPU's SIGXCPU, and its SIGKILL for a program that ignores that, are the limit's too.
    if (plan.cpu_ns != 0 && WIFSIGNALED(report.status) && report.at_wall_limit == 0) {
        const int signal = WTERMSIG(report.status);
        if (signal == SIGXCPU || (signal == SIGKILL && report.cpu_ns >= plan.cpu_ns)) report.at_cpu_limit = 1;
    }
}

bool any_left(bool in_namespaces) {
    if (!in_namespaces) return kill_descendants() > 0;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {}
    return waitpid(-1, nullptr, WNOHANG) == 0;
}

pid_t start_program(const Plan& plan, char* const* argv, const char* cwd, int ruleset, Start& start) {
    signal(SIGCHLD, SIG_DFL);  // ignored, it would reap the program before wait4 could
    // vfork, as posix_spawn: no copy of this process's pages, dropped at
    // exec. Signals wait until the child has reset the handlers.
    sigset_t all{};
    sigset_t mask{};
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &mask);
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGTERM && s != SIGKILL && s != SIGSTOP) sigaction(s, &by_default, nullptr);
    start.started = now_ns();  // before it runs, which it may do before this process runs again
    // NOLINTNEXTLINE(bugprone-unsafe-functions,cert-msc24-c,cert-msc33-c,clang-analyzer-security.insecureAPI.vfork)
    const pid_t program = vfork();
    if (program == 0) {
        // Linux lets the child make system calls on its own process before it
        // execs, which POSIX leaves undefined, as the lint says. Its own
        // session: no terminal, and a process group of its own.
        setsid();                          // NOLINT(clang-analyzer-unix.Vfork)
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // NOLINT(clang-analyzer-unix.Vfork)
        signal(SIGTERM, SIG_DFL);
        sigset_t none{};
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);  // nor any blocked that its caller blocked
        // The limits last: past a limit on the address space nothing can be mapped.
        if (*cwd != '\0' && chdir(cwd) == -1) {
            start.step = folder_step;  // NOLINT(clang-analyzer-unix.Vfork)
        } else if (ruleset != -1 && !restrict_self(ruleset)) {
            start.step = containment_step;
        } else if (!apply_limits(plan)) {
            start.step = limits_step;
        } else {
            execve(argv[0], argv, environ);
        }
        start.error = errno;
        _exit(kCannotRun);
    }
    if (program == -1) start.error = errno;
    sigaddset(&mask, SIGCHLD);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    return program;
}
