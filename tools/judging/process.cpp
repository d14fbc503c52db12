#include "judging/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"
#include "judging/containment.h"
#include "judging/proc_facts.h"
#include "judging/stop_signals.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

constexpr int kCannotRun = 127;                      // as a shell exits when it cannot start a program
constexpr int kReportFd = 3;                         // the supervisor's end of the pipe it reports through
constexpr int kCgroupFd = 4;                         // the run's cgroup.procs, where it has one
using Descriptors = std::array<int, kCgroupFd + 1>;  // the supervisor's, at those numbers

constexpr std::int64_t kNsPerUs = 1000;
constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNsPerSecond = 1000000000;

// The step of a start that failed.
enum Step : int { exec_step, folder_step, limits_step, descriptors_step, containment_step };

// What the supervisor tells the tool, in one write, once its program has ended.
struct Report {
    int start_error;   // errno of a failed start, or 0
    int start_step;    // the Step that failed
    int status;        // the program's wait status
    int at_cpu_limit;  // whether the CPU time limit stopped it
    int at_wall_limit;
    int left_running;  // whether a process that it started was still running when it ended
    std::int64_t cpu_ns;
    std::int64_t wall_ns;
    std::int64_t queued_ns;
};

// The limits that the program gets, worked out before the fork: setrlimit's
// with the user's own hard limits as a cap, and the CPU time that the
// supervisor holds it to.
struct ChildLimits {
    struct Resource {
        int resource;
        rlimit limit;
    };
    static constexpr std::size_t kMost = 6;  // the core file, CPU time, memory, file size, stack and processes
    std::array<Resource, kMost> resources{};
    std::size_t count = 0;
    std::int64_t cpu_ns = 0;  // 0 for none
    std::int64_t wall_ns = 0;
    std::int64_t ns_per_tick = 0;  // of /proc's CPU times

    void add(int resource, rlim_t soft, rlim_t hard) {
        rlimit user{};
        getrlimit(resource, &user);
        hard = std::min(hard, user.rlim_max);
        resources.at(count++) = {resource, {std::min(soft, hard), hard}};
    }
    // Async-signal-safe.
    [[nodiscard]] bool apply() const {
        for (std::size_t i = 0; i < count; ++i)
            if (setrlimit(resources[i].resource, &resources[i].limit) == -1) return false;
        return true;
    }
};

// What the supervisor needs, worked out before the fork.
struct Plan {
    char* const* argv;
    char* const* envp;
    const char* cwd;
    ChildLimits limits;
    bool in_namespaces;  // cloned into a user and PID namespace of its own, as their init
    IdMaps maps;
    int landlock;  // the ABI version to keep the program's writes in with, or 0
};

// The rest until run_program is async-signal-safe, for the forked supervisor.

std::int64_t now_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * kNsPerSecond + now.tv_nsec;
}

// Without a PID namespace, the supervisor is the subreaper of all its program left: kills them
// until none is left, and returns how many still ran.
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

// Without a PID namespace, the supervisor's answer to the tool's death or
// stop: all that its program started dies, then its session, itself included.
void kill_all(int /*signal*/) {
    kill_descendants();
    kill(0, SIGKILL);
}

// Keeps only the streams as 0-2, the report pipe as 3 and cgroup.procs as 4: a copy of another
// thread's pipe kept here would hold back that pipe's end.
bool keep_run_descriptors(Descriptors fds) {
    constexpr int kOutOfTheWay = 10;
    const int report = fds[kReportFd];
    const int last = fds[kCgroupFd] == -1 ? kReportFd : kCgroupFd;
    // Out of descriptors (a limit on open files), it says so through the report pipe as given.
    const auto failed = [report](int error) {
        const Report said{error, descriptors_step, 0, 0, 0, 0, 0, 0, 0};
        const ssize_t n = write(report, &said, sizeof said);
        (void)n;
        return false;
    };
    for (int i = 0; i <= last; ++i) fds[i] = fcntl(fds[i], F_DUPFD, kOutOfTheWay);
    for (int i = 0; i <= last; ++i)
        if (fds[i] == -1 || dup2(fds[i], i) == -1) return failed(errno);
    for (int i = kReportFd; i <= last; ++i) fcntl(i, F_SETFD, FD_CLOEXEC);
    if (close_range(last + 1, ~0U, 0) == 0) return true;
    // Linux before 5.9 has no close_range, and older container filters refuse
    // it with EPERM: close each one that can be open.
    rlimit open_files{};
    if (getrlimit(RLIMIT_NOFILE, &open_files) == -1) return false;
    constexpr rlim_t kMostFds = 1U << 20U;  // the kernel's own cap
    for (rlim_t fd = last + 1; fd < std::min(open_files.rlim_cur, kMostFds); ++fd) close(static_cast<int>(fd));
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

// Waits for the program to end, noting the longest that its threads have
// queued for a CPU, and kills it once it has used its CPU time, or its wall
// time but for that queueing. SIGCHLD, blocked, wakes it at once at the end.
void hold_to_limits(pid_t program, std::int64_t in_proc, std::int64_t started, const ChildLimits& limits,
                    Report& report) {
    constexpr std::int64_t kTick = 20'000'000;  // ns; the most that a thread of many can overrun the CPU limit by
    clockid_t clock{};
    const bool timed = limits.cpu_ns != 0 && clock_getcpuclockid(program, &clock) == 0;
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
        std::int64_t left = limits.wall_ns - (now - started - report.queued_ns);
        timespec used{};
        if (timed && clock_gettime(clock, &used) == 0) {
            run_cpu = std::max(used.tv_sec * kNsPerSecond + used.tv_nsec, descendants_ticks() * limits.ns_per_tick);
            left = std::min(left, limits.cpu_ns - run_cpu);
        }
        if (left <= 0) {
            report.at_cpu_limit = timed && run_cpu >= limits.cpu_ns ? 1 : 0;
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
    if (limits.cpu_ns != 0 && WIFSIGNALED(report.status) && report.at_wall_limit == 0) {
        const int signal = WTERMSIG(report.status);
        if (signal == SIGXCPU || (signal == SIGKILL && report.cpu_ns >= limits.cpu_ns)) report.at_cpu_limit = 1;
    }
}

// Whether any process that the program started runs still. In a PID
// namespace they are all this init's children once the program is gone.
bool any_left(bool in_namespaces) {
    if (!in_namespaces) return kill_descendants() > 0;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {}
    return waitpid(-1, nullptr, WNOHANG) == 0;
}

[[noreturn]] void say(Report& report) {
    const ssize_t n = write(kReportFd, &report, sizeof report);
    (void)n;  // if even this fails, the tool hears nothing and says so
    _exit(0);
}

// The supervisor in a session and cgroup of its own, dying with the tool; returns its program's
// Landlock ruleset, or -1, and ends, saying why, where it cannot.
int contain_self(const Plan& plan, bool cgroup) {
    Report report{0, containment_step, 0, 0, 0, 0, 0, 0, 0};
    if (plan.in_namespaces && !map_ids(plan.maps)) {
        report.start_error = errno;
        say(report);
    }
    setsid();
    prctl(PR_SET_DUMPABLE, 0);  // no program of the same user may trace it, nor write its memory
    prctl(PR_SET_PDEATHSIG, plan.in_namespaces ? SIGKILL : SIGTERM);
    if (!plan.in_namespaces) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        struct sigaction on_death {};
        on_death.sa_handler = kill_all;
        sigaction(SIGTERM, &on_death, nullptr);
    }
    pollfd tool{kReportFd, 0, 0};
    if (poll(&tool, 1, 0) == 1 && (tool.revents & POLLERR) != 0) _exit(0);  // the tool died before the line above
    if (cgroup && (write(kCgroupFd, "0", 1) != 1 || close(kCgroupFd) != 0)) {
        report.start_error = errno;
        say(report);
    }
    if (plan.landlock == 0) return -1;
    const int ruleset = writes_only_in(*plan.cwd != '\0' ? plan.cwd : ".", plan.landlock);
    if (ruleset == -1) {
        report.start_error = errno;
        say(report);
    }
    return ruleset;
}

// When the program started, and where it failed to; written by the vforked
// child, which borrows the supervisor's memory until it execs.
struct Start {
    volatile int error = 0;
    volatile int step = exec_step;
    std::int64_t started = 0;  // when, in ns
};

// Every signal's default, as a judge starts a program: exec would keep what the tool or its caller
// ignored. Returns with SIGCHLD blocked, for hold_to_limits() to wait for.
pid_t start_program(const Plan& plan, int ruleset, Start& start) {
    signal(SIGCHLD, SIG_DFL);  // ignored, it would reap the program before wait4 could
    // vfork: a fork's copy of the tool's page tables, dropped at exec, was
    // over half the tools' kernel time under AddressSanitizer. As in
    // posix_spawn, signals wait until the child has reset the handlers.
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
        // The limits last: past a limit on the address space, which this
        // borrowed one of the tool is far over, nothing can be mapped.
        if (*plan.cwd != '\0' && chdir(plan.cwd) == -1) {
            start.step = folder_step;  // NOLINT(clang-analyzer-unix.Vfork)
        } else if (ruleset != -1 && !restrict_self(ruleset)) {
            start.step = containment_step;
        } else if (!plan.limits.apply()) {
            start.step = limits_step;
        } else {
            execve(plan.argv[0], plan.argv, plan.envp);
        }
        start.error = errno;
        _exit(kCannotRun);
    }
    if (program == -1) start.error = errno;
    sigaddset(&mask, SIGCHLD);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    return program;
}

// In the forked child, which supervises: it keeps its program in, and
// reports how it ended. Async-signal-safe calls only.
[[noreturn]] void supervise(const Plan& plan, Descriptors fds) {
    // Not the tool's handlers of a stop: a supervisor ends as the tool's death ends it.
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) signal(stop, SIG_DFL);
    if (!keep_run_descriptors(fds)) _exit(kCannotRun);  // the tool then hears nothing, and says so
    const int ruleset = contain_self(plan, fds[kCgroupFd] != -1);
    Start start;
    const pid_t program = start_program(plan, ruleset, start);
    for (int fd = 0; fd < kReportFd; ++fd) close(fd);
    if (ruleset != -1) close(ruleset);
    Report report{0, exec_step, 0, 0, 0, 0, 0, 0, 0};
    if (program != -1) {
        // In a PID namespace, /proc names it otherwise; it is the one child.
        std::int64_t in_proc = program;
        if (plan.in_namespaces) own_children(&in_proc, 1);
        hold_to_limits(program, in_proc, start.started, plan.limits, report);
        report.left_running = any_left(plan.in_namespaces) ? 1 : 0;
    }
    report.start_error = start.error;
    report.start_step = start.step;
    say(report);
}

ChildLimits child_limits(const RunLimits& limits, bool own_user_namespace) {
    ChildLimits child;
    child.wall_ns = limits.wall_time.count() * kNsPerMs;
    child.ns_per_tick = kNsPerSecond / sysconf(_SC_CLK_TCK);
    child.add(RLIMIT_CORE, 0, 0);  // a SIGXCPU, SIGXFSZ or SIGSEGV leaves no core file behind
    if (limits.cpu_time.count() > 0) {
        constexpr std::int64_t kMsPerSecond = 1000;
        child.cpu_ns = limits.cpu_time.count() * kNsPerMs;
        // A backstop, for the processes that the program starts, and should the
        // supervisor not be there in time: SIGXCPU a second past the limit,
        // rounded up, and SIGKILL a second later for one that ignores it.
        const auto seconds = static_cast<rlim_t>((limits.cpu_time.count() + kMsPerSecond - 1) / kMsPerSecond + 1);
        child.add(RLIMIT_CPU, seconds, seconds + 1);
    }
    if (limits.memory_bytes > 0) child.add(RLIMIT_AS, limits.memory_bytes, limits.memory_bytes);
    if (limits.file_bytes > 0) child.add(RLIMIT_FSIZE, limits.file_bytes, limits.file_bytes);
    if (limits.unlimited_stack) child.add(RLIMIT_STACK, RLIM_INFINITY, RLIM_INFINITY);
    // Counted in the run's own user namespace, it bounds this run alone; root it does not bind.
    if (own_user_namespace && geteuid() != 0) child.add(RLIMIT_NPROC, kMostTasks, kMostTasks);
    return child;
}

// What failed, for the message of a program that did not start.
std::string start_failure(const Command& command, const Report& report) {
    const std::string& name = command.argv[0];
    if (report.start_step == folder_step) return "cannot run " + name + " in " + command.cwd;
    if (report.start_step == limits_step) return "cannot set the limits of " + name;
    if (report.start_step == descriptors_step) return "cannot start " + name + ": no descriptor is left for its pipes";
    if (report.start_step == containment_step) return "cannot keep " + name + " in as a judged program";
    return "cannot run " + name;
}

// The environment for the program: the tool's own, with TMPDIR replaced.
std::vector<std::string> environment(const std::string& tmpdir) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "TMPDIR=", std::strlen("TMPDIR=")) != 0 || tmpdir.empty()) env.emplace_back(*e);
    if (!tmpdir.empty()) env.push_back("TMPDIR=" + tmpdir);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    p.reserve(strings.size() + 1);
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// The program's standard input: a file of its own holding `input`, as a
// judge gives it, so that it never waits on the tool.
Fd input_file(const std::string& name, const std::string& input) {
    Fd file(memfd_create("input", MFD_CLOEXEC));
    if (file.get() == -1) throw ToolFault(with_cause("cannot make the input file of " + name, errno));
    for (std::size_t written = 0; written < input.size();) {
        const ssize_t n = write(file.get(), input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw ToolFault(with_cause("cannot write the input file of " + name, errno));
        written += static_cast<std::size_t>(n);
    }
    lseek(file.get(), 0, SEEK_SET);
    return file;
}

// The tool's ends of the pipes, and what came through them.
struct ToolEnds {
    std::array<Fd, 3> ends;  // the program's output and error output, and the report
    ProgramRun run;
    Report report{};
    bool told = false;  // whether the report came whole
    int poll_error = 0;

    // Until every pipe is closed, which the supervisor's exit makes sure of;
    // false if it is not by `deadline`, or poll fails.
    bool drain(const RunLimits& limits, std::chrono::steady_clock::time_point deadline) {
        while (std::any_of(ends.begin(), ends.end(), [](const Fd& fd) { return fd.get() != -1; })) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            std::array<pollfd, 3> fds{
                {{ends[0].get(), POLLIN, 0}, {ends[1].get(), POLLIN, 0}, {ends[2].get(), POLLIN, 0}}};
            const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, left.count())) + 1);
            if (ready == -1 && errno != EINTR) {
                poll_error = errno;
                return false;
            }
            if (ready == 0 && left.count() <= 0) return false;
            if (fds[0].revents != 0 && !gather(ends[0], run.out, limits.output_bytes)) {
                run.end = ProgramRun::End::too_much_output;
                return false;
            }
            if (fds[1].revents != 0) gather(ends[1], run.err, RunLimits::kErrorBytes);
            if (fds[2].revents != 0) {
                told = read(ends[2].get(), &report, sizeof report) == sizeof report;  // written in one piece
                ends[2].reset();
            }
        }
        return true;
    }

    // Reads what is there into `text`, up to `cap` bytes, and drops the rest;
    // false once more than `cap` came.
    static bool gather(Fd& end, std::string& text, std::size_t cap) {
        constexpr std::size_t kChunk = 65536;
        std::array<char, kChunk> buffer{};
        const ssize_t n = read(end.get(), buffer.data(), buffer.size());
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) end.reset();
        if (n <= 0) return true;
        const auto got = static_cast<std::size_t>(n);
        const std::size_t kept = std::min(got, cap - std::min(cap, text.size()));
        text.append(buffer.data(), kept);
        return kept == got;
    }
};

std::chrono::milliseconds ms(std::int64_t ns) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(ns));
}

// The run as the supervisor's report tells it. Throws ToolFault where it
// did not start, or said nothing.
ProgramRun told(const Command& command, ToolEnds& x) {
    const std::string& name = command.argv[0];
    ProgramRun& run = x.run;
    if (!x.told) throw ToolFault("cannot run " + name + ": its supervising process ended without a word");
    // Out of descriptors, the supervisor was under this process's own limit;
    // a failed exec may be under the program's limits, which are not.
    if (x.report.start_error != 0)
        throw ToolFault((x.report.start_step == descriptors_step ? with_cause : with_reason)(
            start_failure(command, x.report), x.report.start_error));
    run.cpu_used = ms(x.report.cpu_ns);
    run.wall_used = ms(x.report.wall_ns);
    run.queued = std::min(ms(x.report.queued_ns), run.wall_used);
    run.left_running = x.report.left_running != 0;
    if (WIFEXITED(x.report.status)) {
        run.exit_status = WEXITSTATUS(x.report.status);
    } else if (x.report.at_cpu_limit != 0) {
        run.end = ProgramRun::End::cpu_time_out;
    } else if (x.report.at_wall_limit != 0) {
        run.end = ProgramRun::End::wall_time_out;
    } else {
        run.end = ProgramRun::End::signalled;
        run.signal = WTERMSIG(x.report.status);
    }
    return run;
}

}  // namespace

std::string find_program(const std::string& name) {
    // Absolute, as the programs found run in folders of their own.
    const auto found = [](const std::string& candidate) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(candidate, error);
        return error ? candidate : full.lexically_normal().string();
    };
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? found(name) : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return found(candidate);
    }
    return "";
}

std::string ProgramRun::how_it_ended() const {
    switch (end) {
        case End::exited:
            return "exit status " + std::to_string(exit_status);
        case End::signalled:
            return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
        case End::cpu_time_out:
            return "stopped at the CPU time limit";
        case End::wall_time_out:
            return "stopped at the wall time limit";
        case End::too_much_output:
            return "stopped for writing more than the output limit";
    }
    return "";
}

ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits) {
    if (stop_begun()) throw ToolFault("stopped");
    static std::once_flag handlers;
    std::call_once(handlers, [] { signal(SIGPIPE, SIG_IGN); });  // a pipe's reader gone is told by EPIPE
    const std::string& name = command.argv.at(0);
    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = command.env.empty() ? environment(command.tmpdir) : command.env;
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);
    const bool in_namespaces = command.judged && containment().namespaces;
    const Plan plan{argv.data(),
                    envp.data(),
                    command.cwd.c_str(),
                    child_limits(limits, in_namespaces),
                    in_namespaces,
                    own_id_maps(),
                    command.judged ? containment().landlock : 0};

    const Fd stdin_file = input_file(name, input);
    ToolEnds x;
    std::array<Fd, 3> theirs;  // closed on exec, so that each program gets only the ends it is given
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) == -1) throw ToolFault(with_cause("cannot make a pipe", errno));
        x.ends[i].reset(ends[0]);
        theirs[i].reset(ends[1]);
    }
    std::optional<RunCgroup> cgroup;
    if (command.judged) cgroup.emplace();
    const auto started = std::chrono::steady_clock::now();
    // Cloned as the init of new user and PID namespaces, by the raw call:
    // glibc's fork takes no namespace, and the child calls only the kernel.
    const pid_t child = in_namespaces
                            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
                            ? static_cast<pid_t>(syscall(SYS_clone, CLONE_NEWUSER | CLONE_NEWPID | SIGCHLD, nullptr,
                                                         nullptr, nullptr, nullptr))
                            : fork();
    if (child == -1) throw ToolFault(with_cause("cannot start " + name, errno));
    if (child == 0)
        supervise(plan,
                  {stdin_file.get(), theirs[0].get(), theirs[1].get(), theirs[2].get(), cgroup ? cgroup->procs() : -1});
    const int death = in_namespaces ? SIGKILL : SIGTERM;  // as its PR_SET_PDEATHSIG
    EndedOnStop ended_on_stop(child, death);
    for (Fd& end : theirs) end.reset();
    // The supervisor holds the limits; this is for one that could not.
    constexpr auto kBackstop = std::chrono::seconds(30);
    const bool ended = x.drain(limits, started + 2 * limits.wall_time + kBackstop);
    if (!ended) kill(child, death);  // it takes all that its program started along
    ended_on_stop.forget();          // before it is reaped, when its pid may go to another process
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {}

    if (x.poll_error != 0) throw ToolFault(with_reason("cannot wait for " + name, x.poll_error));
    ProgramRun& run = x.run;
    if (!ended) {
        if (run.end != ProgramRun::End::too_much_output) run.end = ProgramRun::End::wall_time_out;
        run.wall_used =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        return run;
    }
    return told(command, x);
}
