#include "judging/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"
#include "judging/containment.h"
#include "judging/stop_signals.h"
#include "supervisor/protocol.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

// Built with the tools, beside them.
constexpr const char* kSupervisor = GEN_RUN_SUPERVISOR;
constexpr int kCannotStart = 127;  // as a shell exits when it cannot start a program
constexpr std::int64_t kNsPerMs = 1000000;
constexpr std::int64_t kNsPerSecond = 1000000000;

// setrlimit's limit, with the user's own hard limit as a cap.
void add(Plan& plan, int resource, rlim_t soft, rlim_t hard) {
    rlimit user{};
    getrlimit(resource, &user);
    hard = std::min(hard, user.rlim_max);
    plan.limits.at(plan.limit_count++) = {resource, {std::min(soft, hard), hard}};
}

// What the supervisor is told of a run but its Landlock and cgroup: the program's limits, the CPU
// and wall time it holds it to, and whether it is the init of namespaces of its own.
Plan run_plan(const RunLimits& limits, bool own_user_namespace) {
    Plan child;
    child.wall_ns = limits.wall_time.count() * kNsPerMs;
    child.ns_per_tick = kNsPerSecond / sysconf(_SC_CLK_TCK);
    child.in_namespaces = own_user_namespace ? 1 : 0;
    add(child, RLIMIT_CORE, 0, 0);  // a SIGXCPU, SIGXFSZ or SIGSEGV leaves no core file behind
    if (limits.cpu_time.count() > 0) {
        constexpr std::int64_t kMsPerSecond = 1000;
        child.cpu_ns = limits.cpu_time.count() * kNsPerMs;
        // A backstop, for the processes that the program starts, and should the
        // supervisor not be there in time: SIGXCPU a second past the limit,
        // rounded up, and SIGKILL a second later for one that ignores it.
        const auto seconds = static_cast<rlim_t>((limits.cpu_time.count() + kMsPerSecond - 1) / kMsPerSecond + 1);
        add(child, RLIMIT_CPU, seconds, seconds + 1);
    }
    if (limits.memory_bytes > 0) add(child, RLIMIT_AS, limits.memory_bytes, limits.memory_bytes);
    if (limits.file_bytes > 0) add(child, RLIMIT_FSIZE, limits.file_bytes, limits.file_bytes);
    if (limits.unlimited_stack) add(child, RLIMIT_STACK, RLIM_INFINITY, RLIM_INFINITY);
    // Counted in the run's own user namespace, it bounds this run alone; root it does not bind.
    if (own_user_namespace && geteuid() != 0) add(child, RLIMIT_NPROC, kMostTasks, kMostTasks);
    return child;
}

// What failed, for the message of a program that did not start.
std::string start_failure(const Command& command, const Report& report) {
    const std::string& name = command.argv[0];
    if (report.start_step == folder_step) return "cannot run " + name + " in " + command.cwd;
    if (report.start_step == limits_step) return "cannot set the limits of " + name;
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
    // A failed exec may be under the program's limits, which are not this process's.
    if (x.report.start_error != 0) throw ToolFault(with_reason(start_failure(command, x.report), x.report.start_error));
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

// What the clone that becomes a run's supervisor reads, worked out before it: plain arrays
// and pointers, as the clone calls no function of the tool's.
struct Launch {
    char* const* argv;
    char* const* envp;
    int fds[kCgroupFd + 1];  // to be its 0 to 4, each above 4 (-1: none)
    const char* uid_map;     // its ids in its own user namespace, or null for none
    const char* gid_map;
    int death;               // its PR_SET_PDEATHSIG
    volatile int error = 0;  // errno, where it did not get to exec
    volatile int step = exec_step;
};

// NOLINTBEGIN(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-pointer-arithmetic)
// The clone, which shares the tool's memory until it execs, as in posix_spawn: system calls
// alone, uninstrumented, on a stack that is not its thread's. Its errno is its caller's thread's.
__attribute__((no_sanitize("address", "undefined"))) int become_supervisor(void* arg) {
    Launch& launch = *static_cast<Launch*>(arg);
    errno = 0;
    syscall(SYS_prctl, PR_SET_PDEATHSIG, launch.death, 0, 0, 0);
    bool ready = launch.uid_map == nullptr || map_ids(launch.uid_map, launch.gid_map);
    if (!ready) launch.step = containment_step;
    for (int i = 0; ready && i <= kCgroupFd; ++i)
        ready = launch.fds[i] == -1 || syscall(SYS_dup3, launch.fds[i], i, 0) == i;
    if (ready) syscall(SYS_execve, launch.argv[0], launch.argv, launch.envp);
    launch.error = errno != 0 ? errno : EIO;  // a short write sets none
    syscall(SYS_exit, kCannotStart);
    return kCannotStart;
}
// NOLINTEND(cppcoreguidelines-pro-type-vararg,cppcoreguidelines-pro-bounds-pointer-arithmetic)

// A supervisor's death with the tool, and at a stop: the init of a PID namespace takes all in it
// along; one without handles SIGTERM by killing all that its program started.
int death_of_supervisor(bool in_namespaces) {
    return in_namespaces ? SIGKILL : SIGTERM;
}

// The supervisor of one run, given `fds` as its descriptors 0 to 4 (-1: none), every signal
// blocked until it sets its own, and the init of a user and PID namespace of its own where
// `in_namespaces`; the run's program is on its command line, and `envp` is the program's.
pid_t start_supervisor(const std::string& name, const std::vector<char*>& argv, const std::vector<char*>& envp,
                       std::array<int, kCgroupFd + 1> fds, bool in_namespaces) {
    // Each moved above the numbers that it is put at, so that none is put over another.
    std::array<Fd, kCgroupFd + 1> moved;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds.at(i) == -1 || fds.at(i) > kCgroupFd) continue;
        moved.at(i).reset(fcntl(fds.at(i), F_DUPFD_CLOEXEC, kCgroupFd + 1));
        if (moved.at(i).get() == -1)
            throw ToolFault(with_cause("cannot start " + name + ": no descriptor is left for its pipes", errno));
        fds.at(i) = moved.at(i).get();
    }
    const IdMaps maps = own_id_maps();
    Launch launch{argv.data(),
                  envp.data(),
                  {fds[0], fds[1], fds[2], fds[3], fds[4]},
                  in_namespaces ? maps.uid.data() : nullptr,
                  in_namespaces ? maps.gid.data() : nullptr,
                  death_of_supervisor(in_namespaces)};
    constexpr std::size_t kStackBytes = 32768;
    alignas(std::max_align_t) std::array<char, kStackBytes> stack;  // the clone's, while this thread waits
    sigset_t all{};
    sigset_t mask{};
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &mask);  // no handler of the tool's may run in the clone
    const int flags = CLONE_VM | CLONE_VFORK | SIGCHLD | (in_namespaces ? CLONE_NEWUSER | CLONE_NEWPID : 0);
    const pid_t pid = clone(become_supervisor, stack.data() + stack.size(), flags, &launch);
    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    if (pid == -1) throw ToolFault(with_cause("cannot start " + name, error));
    if (launch.error == 0) return pid;
    while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {}
    if (launch.step == containment_step)
        throw ToolFault(with_reason("cannot keep " + name + " in as a judged program", launch.error));
    throw ToolFault(with_cause("cannot start " + name + ": cannot run " + std::string(argv[0]), launch.error));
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
    std::vector<std::string> env = command.env.empty() ? environment(command.tmpdir) : command.env;
    const std::vector<char*> envp = pointers(env);
    const bool in_namespaces = command.judged && containment().namespaces;
    Plan plan = run_plan(limits, in_namespaces);
    plan.landlock = command.judged ? containment().landlock : 0;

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
    plan.cgroup = cgroup && cgroup->procs() != -1 ? 1 : 0;
    std::vector<std::string> supervisor_args{kSupervisor, plan_text(plan), command.cwd};
    supervisor_args.insert(supervisor_args.end(), command.argv.begin(), command.argv.end());
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = start_supervisor(
        name, pointers(supervisor_args), envp,
        {stdin_file.get(), theirs[0].get(), theirs[1].get(), theirs[2].get(), cgroup ? cgroup->procs() : -1},
        in_namespaces);
    const int death = death_of_supervisor(in_namespaces);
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
