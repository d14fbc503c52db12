#include "judging/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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
#include <initializer_list>
#include <mutex>
#include <sstream>
#include <system_error>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/text.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

constexpr int kCannotRun = 127;  // as a shell exits when it cannot start a program
constexpr int kReportFd = 3;     // the supervisor's end of the pipe it reports through

// The step of a start that failed.
enum Step : int { exec_step, folder_step, limits_step, descriptors_step };

// What the supervisor tells the tool, in one write, once its program has ended.
struct Report {
    int start_error;         // errno of a failed start, or 0
    int start_step;          // the Step that failed
    int status;              // the program's wait status
    int at_cpu_limit;        // whether the CPU time limit stopped it
    std::int64_t cpu_us;     // its CPU time, from wait4
    std::int64_t queued_us;  // how long it waited for a CPU, as last seen
    int left_running;        // whether a process that it started was still running when it ended
};

// The limits that the program gets, worked out before the fork: setrlimit's
// with the user's own hard limits as a cap, and the CPU time that the
// supervisor holds it to.
struct ChildLimits {
    struct Resource {
        int resource;
        rlimit limit;
    };
    static constexpr std::size_t kMost = 5;  // the core file, CPU time, memory, file size and stack
    std::array<Resource, kMost> resources{};
    std::size_t count = 0;
    std::int64_t cpu_ns = 0;  // 0 for none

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

// Kills this process's children until none is left: as a subreaper, it is
// the parent of all that its program started and left, also in a session of
// its own. Returns how many of them were still running, not just ended.
// Async-signal-safe.
int kill_descendants() {
    int running = 0;
    constexpr int kRounds = 1000;  // against a fork bomb
    constexpr std::size_t kListBytes = 4096;
    constexpr int kDecimal = 10;
    for (int round = 0; round < kRounds; ++round) {
        const int fd = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
        if (fd == -1) return running;
        std::array<char, kListBytes> list{};
        const ssize_t n = read(fd, list.data(), list.size());
        close(fd);
        if (n <= 0) return running;
        pid_t pid = 0;
        for (ssize_t i = 0; i < n; ++i) {  // each pid ends with a space, one cut short by the buffer not yet
            if (list[i] != ' ') {
                pid = pid * kDecimal + (list[i] - '0');
                continue;
            }
            if (waitpid(pid, nullptr, WNOHANG) == 0) {  // not one that had ended already
                ++running;
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            pid = 0;
        }
    }
    return running;
}

// The supervisor's answer to the tool's death or stop: all that its program
// started dies, then its process group, itself included.
void kill_all(int /*signal*/) {
    kill_descendants();
    kill(0, SIGKILL);
}

// Leaves only the program's three streams, as 0, 1 and 2, and the report
// pipe as 3: other threads start programs too, and a copy of one of their
// pipes kept here would hold back its end. Async-signal-safe.
bool keep_only(std::array<int, 4> fds) {
    constexpr int kOutOfTheWay = 10;
    const int report = fds[3];
    // Out of descriptors (a limit on open files), it says so through the report pipe as given.
    const auto failed = [report](int error) {
        const Report said{error, descriptors_step, 0, 0, 0, 0, 0};
        const ssize_t n = write(report, &said, sizeof said);
        (void)n;
        return false;
    };
    for (int& fd : fds) fd = fcntl(fd, F_DUPFD, kOutOfTheWay);
    for (int i = 0; i < 4; ++i)
        if (fds[i] == -1 || dup2(fds[i], i) == -1) return failed(errno);
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    if (close_range(kReportFd + 1, ~0U, 0) == 0) return true;
    // Linux before 5.9 has no close_range, and older container filters refuse
    // it with EPERM: close each one that can be open.
    rlimit open_files{};
    if (getrlimit(RLIMIT_NOFILE, &open_files) == -1) return false;
    constexpr rlim_t kMostFds = 1U << 20U;  // the kernel's own cap
    for (rlim_t fd = kReportFd + 1; fd < std::min(open_files.rlim_cur, kMostFds); ++fd) close(static_cast<int>(fd));
    return true;
}

constexpr std::int64_t kNsPerUs = 1000;
constexpr std::int64_t kUsPerSecond = 1000000;
constexpr std::int64_t kNsPerSecond = 1000000000;

// Waits for the program to end, retrying on EINTR. Async-signal-safe.
void reap(pid_t program, int& status, rusage& usage) {
    while (wait4(program, &status, 0, &usage) == -1 && errno == EINTR) {}
}

// How long `program` has been ready to run but waiting for a CPU, in ns,
// from /proc/PID/schedstat's second field (of its main thread); -1 where
// the kernel does not say. Async-signal-safe.
std::int64_t queued_ns(pid_t program) {
    constexpr int kDecimal = 10;
    constexpr std::size_t kPathBytes = 32;  // "/proc/" a pid "/schedstat"
    constexpr std::size_t kPidDigits = 16;
    constexpr std::size_t kStatBytes = 64;  // three numbers
    std::array<char, kPathBytes> path{};
    const char* const prefix = "/proc/";
    std::size_t at = 0;
    for (const char* c = prefix; *c != '\0'; ++c) path[at++] = *c;
    std::array<char, kPidDigits> digits{};
    std::size_t count = 0;
    for (pid_t left = program; left > 0 && count < digits.size(); left /= kDecimal)
        digits[count++] = static_cast<char>('0' + left % kDecimal);
    while (count > 0) path[at++] = digits[--count];
    for (const char* c = "/schedstat"; *c != '\0'; ++c) path[at++] = *c;
    const int fd = open(path.data(), O_RDONLY | O_CLOEXEC);
    if (fd == -1) return -1;
    std::array<char, kStatBytes> text{};
    const ssize_t n = read(fd, text.data(), text.size() - 1);
    close(fd);
    if (n <= 0) return -1;
    ssize_t i = 0;
    while (i < n && text[i] != ' ') ++i;  // past the time on a CPU
    std::int64_t queued = 0;
    bool any = false;
    for (++i; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        queued = queued * kDecimal + (text[i] - '0');
        any = true;
    }
    return any ? queued : -1;
}

// Waits for the program to end, and kills it once it has used `cpu_ns` of
// CPU time; true if it did. SIGCHLD, blocked, wakes it at once at the end.
// Notes in `queued` how long it has waited for a CPU, as last seen.
// Async-signal-safe.
bool watch(pid_t program, std::int64_t cpu_ns, int& status, rusage& usage, std::int64_t& queued) {
    clockid_t clock{};
    if (cpu_ns == 0 || clock_getcpuclockid(program, &clock) != 0) {
        reap(program, status, usage);
        return false;
    }
    // A program of many threads uses CPU time faster than the clock on the
    // wall, by up to this much per thread.
    constexpr std::int64_t kMostWaitNs = 20'000'000;
    sigset_t ended{};
    sigemptyset(&ended);
    sigaddset(&ended, SIGCHLD);
    for (;;) {
        const pid_t done = wait4(program, &status, WNOHANG, &usage);
        if (done == program || (done == -1 && errno != EINTR)) return false;
        const std::int64_t seen = queued_ns(program);
        if (seen >= 0) queued = seen;
        timespec used{};
        std::int64_t left = kMostWaitNs;
        if (clock_gettime(clock, &used) == 0) left = cpu_ns - (used.tv_sec * kNsPerSecond + used.tv_nsec);
        if (left <= 0) {
            kill(program, SIGKILL);
            reap(program, status, usage);
            return true;
        }
        left = std::min(left, kMostWaitNs);
        const timespec wait{0, static_cast<long>(left)};
        sigtimedwait(&ended, nullptr, &wait);
    }
}

// Waits for the program to end, and puts in the report how it did.
// Async-signal-safe.
void report_end(pid_t program, const ChildLimits& limits, Report& report) {
    rusage usage{};
    std::int64_t queued = 0;
    const bool killed_at_limit = watch(program, limits.cpu_ns, report.status, usage, queued);
    report.queued_us = queued / kNsPerUs;
    report.cpu_us = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * kUsPerSecond + usage.ru_utime.tv_usec +
                    usage.ru_stime.tv_usec;
    // Beside the kill at the limit, RLIMIT_CPU's SIGXCPU, and its SIGKILL for
    // a program that ignores that, are the limit's too.
    if (limits.cpu_ns != 0 && WIFSIGNALED(report.status)) {
        const int signal = WTERMSIG(report.status);
        const bool spent = report.cpu_us * kNsPerUs >= limits.cpu_ns;
        report.at_cpu_limit = signal == SIGXCPU || (signal == SIGKILL && (killed_at_limit || spent)) ? 1 : 0;
    }
}

// In the forked child, which supervises: it leads a process group of its
// own, dies with the tool and takes all that its program started along, and
// reports how the program ended. Async-signal-safe calls only.
[[noreturn]] void supervise(pid_t tool, char* const* argv, char* const* envp, const char* cwd,
                            const ChildLimits& limits, std::array<int, 4> fds) {
    if (!keep_only(fds)) _exit(kCannotRun);  // the tool then hears nothing, and says so
    setpgid(0, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction on_death {};
    on_death.sa_handler = kill_all;
    sigaction(SIGTERM, &on_death, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != tool) kill_all(SIGTERM);  // the tool died before the line above
    signal(SIGCHLD, SIG_DFL);                  // ignored, it would reap the program before wait4 could

    // vfork: a fork's copy of the tool's page tables, dropped at exec, was
    // over half the tools' kernel time under AddressSanitizer. As in
    // posix_spawn, signals wait until the child has reset the handler above.
    sigset_t all{};
    sigset_t mask{};
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &mask);
    // The program starts with every signal's default, as a judge starts it:
    // the tool ignores SIGPIPE and SIGXFSZ, and its caller may have ignored
    // others, which exec would keep. (SIGTERM's handler is this process's;
    // the child resets it.)
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGTERM && s != SIGKILL && s != SIGSTOP) sigaction(s, &by_default, nullptr);
    volatile int start_error = 0;  // written by the child, which borrows this memory until it execs
    volatile int start_step = exec_step;
    // NOLINTNEXTLINE(bugprone-unsafe-functions,cert-msc24-c,cert-msc33-c,clang-analyzer-security.insecureAPI.vfork)
    const pid_t program = vfork();
    if (program == 0) {
        // Linux lets the child make system calls on its own process before it
        // execs, which POSIX leaves undefined, as the lint says.
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // NOLINT(clang-analyzer-unix.Vfork)
        signal(SIGTERM, SIG_DFL);
        sigset_t none{};
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);  // nor any blocked that its caller blocked
        // The limits last: past a limit on the address space, which this
        // borrowed one of the tool is far over, nothing can be mapped.
        if (*cwd != '\0' && chdir(cwd) == -1) {
            start_step = folder_step;  // NOLINT(clang-analyzer-unix.Vfork)
        } else if (!limits.apply()) {
            start_step = limits_step;
        } else {
            execve(argv[0], argv, envp);
        }
        start_error = errno;
        _exit(kCannotRun);
    }
    Report report{program == -1 ? errno : 0, exec_step, 0, 0, 0, 0, 0};
    sigset_t watched = mask;
    sigaddset(&watched, SIGCHLD);  // for watch() to wait for
    sigprocmask(SIG_SETMASK, &watched, nullptr);
    for (int fd = 0; fd < kReportFd; ++fd) close(fd);
    if (program != -1) report_end(program, limits, report);
    // Nothing it started outlives it, nor holds its output open.
    report.left_running = program != -1 && kill_descendants() > 0 ? 1 : 0;
    if (start_error != 0) report.start_error = start_error;
    report.start_step = start_step;
    const ssize_t n = write(kReportFd, &report, sizeof report);
    (void)n;  // if even this fails, the tool hears nothing and says so
    _exit(0);
}

ChildLimits child_limits(const RunLimits& limits) {
    ChildLimits child;
    child.add(RLIMIT_CORE, 0, 0);  // a SIGXCPU, SIGXFSZ or SIGSEGV leaves no core file behind
    if (limits.cpu_time.count() > 0) {
        constexpr std::int64_t kNsPerMs = 1000000;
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
    return child;
}

// What failed, for the message of a program that did not start.
std::string start_failure(const Command& command, const Report& report) {
    const std::string& name = command.argv[0];
    if (report.start_step == folder_step) return "cannot run " + name + " in " + command.cwd;
    if (report.start_step == limits_step) return "cannot set the limits of " + name;
    if (report.start_step == descriptors_step) return "cannot start " + name + ": no descriptor is left for its pipes";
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

// A descriptor, closed with its owner.
class Fd {
public:
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ != -1) close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The tool's side of one run: its ends of the pipes, and what came through.
struct Exchange {
    Exchange(const std::string& input, const RunLimits& limits) : input(input), limits(limits) {}

    const std::string& input;
    const RunLimits& limits;
    std::array<Fd, 4> ends;  // the program's input, output and error output, and the report
    ProgramRun run;
    Report report{};
    bool told = false;  // whether the report came whole
    int poll_error = 0;
    std::size_t written = 0;

    // Until every pipe is closed, which the supervisor's exit makes sure of;
    // false if a limit stops the run first, as run.end then says, or poll fails.
    bool pump() {
        const auto deadline = std::chrono::steady_clock::now() + limits.wall_time;
        while (std::any_of(ends.begin(), ends.end(), [](const Fd& fd) { return fd.get() != -1; })) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                run.end = ProgramRun::End::wall_time_out;
                return false;
            }
            std::array<pollfd, 4> fds{{{ends[0].get(), POLLOUT, 0},
                                       {ends[1].get(), POLLIN, 0},
                                       {ends[2].get(), POLLIN, 0},
                                       {ends[3].get(), POLLIN, 0}}};
            if (poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1) == -1) {
                if (errno == EINTR) continue;
                poll_error = errno;
                return false;
            }
            if (fds[0].revents != 0) feed();
            if (fds[1].revents != 0 && !gather(ends[1], run.out, limits.output_bytes)) {
                run.end = ProgramRun::End::too_much_output;
                return false;
            }
            if (fds[2].revents != 0) gather(ends[2], run.err, RunLimits::kErrorBytes);
            if (fds[3].revents != 0) {
                told = read(ends[3].get(), &report, sizeof report) == sizeof report;  // written in one piece
                ends[3].reset();
            }
        }
        return true;
    }

    void feed() {
        const ssize_t n = write(ends[0].get(), input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) ends[0].reset();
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

// How many times the tool has been resumed from a stop (Ctrl-Z, SIGSTOP),
// during which its programs' wall time ran on. Every thread holds SIGCONT
// pending (hold_resume_signal), and the kernel makes it pending as it
// resumes them, so whichever run looks first takes it, and none can look
// before it is there, as a handler run on some other thread could be.
std::mutex resumes_mutex;
unsigned resumes = 0;

unsigned resumes_so_far() {
    const std::scoped_lock lock(resumes_mutex);
    sigset_t resume{};
    sigemptyset(&resume);
    sigaddset(&resume, SIGCONT);
    const timespec now{0, 0};
    while (sigtimedwait(&resume, nullptr, &now) == SIGCONT) ++resumes;
    return resumes;
}

// The first line of `said` that holds one of `words`, shown for a message
// after ": ", or empty if none does.
std::string line_with(const std::string& said, std::initializer_list<const char*> words) {
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        for (const char* word : words)
            if (line.find(word) != std::string::npos) return ": " + shown(trimmed(line));
    return "";
}

// A limit of the program's, of this process's own where it inherits it.
struct InheritedLimit {
    int resource;
    std::size_t given;  // 0: none, so that it has this process's own
    const char* name;
};

// "this process's file size limit (RLIMIT_FSIZE) of 1000 bytes, which it
// inherits", where this process's own limit holds the program below what it
// is given (or it is given none), else empty.
std::string below_given(const InheritedLimit& limit) {
    rlimit own{};
    if (getrlimit(limit.resource, &own) != 0) return "";
    const rlim_t had = limit.given == 0 ? own.rlim_cur : std::min<rlim_t>(limit.given, own.rlim_max);
    if (had == RLIM_INFINITY || (limit.given != 0 && had >= limit.given)) return "";
    const std::string how =
        limit.given == 0 ? "it inherits" : "holds it below the " + std::to_string(limit.given) + " bytes it is given";
    return std::string("this process's ") + limit.name + " of " + std::to_string(had) + " bytes, which " + how;
}

// Why `run`, which failed, failed for a limit of this process's that the
// program inherited, lower than the one it is given or in place of none, or
// empty: the file size limit where SIGXFSZ killed it or its words tell of
// it, the address space limit where its words tell of memory run out.
std::string inherited_cause(const ProgramRun& run, const RunLimits& limits) {
    const bool signalled = run.end == ProgramRun::End::signalled;
    const bool failed = signalled || (run.end == ProgramRun::End::exited && run.exit_status != 0);
    if (!failed) return "";
    const std::string said = run.err + run.out;
    const std::string file_words = line_with(said, {strsignal(SIGXFSZ), std::strerror(EFBIG)});
    if (!file_words.empty() || (signalled && run.signal == SIGXFSZ)) {
        const std::string cause = below_given({RLIMIT_FSIZE, limits.file_bytes, "file size limit (RLIMIT_FSIZE)"});
        if (!cause.empty()) return cause + file_words;
    }
    // A compiler that finds no memory may crash (GCC calls it an internal
    // error), and the loader then says it cannot map a library.
    const std::string memory_words = line_with(said, {std::strerror(ENOMEM), "memory exhausted", "out of memory",
                                                      "bad_alloc", "internal compiler error", "failed to map segment"});
    if (memory_words.empty()) return "";
    const std::string cause = below_given({RLIMIT_AS, limits.memory_bytes, "address space limit (RLIMIT_AS)"});
    return cause.empty() ? "" : cause + memory_words;
}

ProgramRun run_once(const Command& command, const std::string& input, const RunLimits& limits) {
    const std::string& name = command.argv.at(0);
    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = command.env.empty() ? environment(command.tmpdir) : command.env;
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);
    const ChildLimits rlimits = child_limits(limits);

    Exchange x(input, limits);
    std::array<Fd, 4> theirs;  // closed on exec, so that each program gets only the ends it is given
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) == -1) throw ToolFault(with_cause("cannot make a pipe", errno));
        const std::size_t ours = i == 0 ? 1 : 0;  // the tool writes the input and reads the rest
        x.ends[i].reset(ends[ours]);
        theirs[i].reset(ends[1 - ours]);
    }
    const pid_t tool = getpid();
    const pid_t child = fork();
    if (child == -1) throw ToolFault(with_cause("cannot start " + name, errno));
    if (child == 0)
        supervise(tool, argv.data(), envp.data(), command.cwd.c_str(), rlimits,
                  {theirs[0].get(), theirs[1].get(), theirs[2].get(), theirs[3].get()});
    for (Fd& end : theirs) end.reset();
    fcntl(x.ends[0].get(), F_SETFL, O_NONBLOCK);
    if (input.empty()) x.ends[0].reset();
    const auto started = std::chrono::steady_clock::now();
    const bool ended = x.pump();
    x.run.wall_used = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    kill(child, SIGTERM);  // a supervisor still at work takes all that its program started along
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {}

    if (x.poll_error != 0) throw ToolFault(with_reason("cannot wait for " + name, x.poll_error));
    ProgramRun& run = x.run;
    if (!ended) return run;
    if (!x.told) throw ToolFault("cannot run " + name + ": its supervising process ended without a word");
    // Out of descriptors, the supervisor was under this process's own limit;
    // a failed exec may be under the program's limits, which are not.
    if (x.report.start_error != 0)
        throw ToolFault((x.report.start_step == descriptors_step ? with_cause : with_reason)(
            start_failure(command, x.report), x.report.start_error));
    run.cpu_used = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(x.report.cpu_us));
    run.left_running = x.report.left_running != 0;
    run.queued = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::microseconds(x.report.queued_us));
    if (WIFEXITED(x.report.status)) {
        run.exit_status = WEXITSTATUS(x.report.status);
    } else if (x.report.at_cpu_limit != 0) {
        run.end = ProgramRun::End::cpu_time_out;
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

void hold_resume_signal() {
    sigset_t resume{};
    sigemptyset(&resume);
    sigaddset(&resume, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &resume, nullptr);
}

ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits) {
    static std::once_flag handlers;
    std::call_once(handlers, [] { signal(SIGPIPE, SIG_IGN); });  // a program that reads no input is no fault
    // A run during which the tool was stopped is run again: its wall time
    // holds the stop, and its program may have waited for the tool meanwhile.
    constexpr int kMostRuns = 10;
    for (int runs = 1;; ++runs) {
        const unsigned before = resumes_so_far();
        ProgramRun run = run_once(command, input, limits);
        if (resumes_so_far() != before && runs < kMostRuns) continue;
        const std::string cause = inherited_cause(run, limits);
        if (!cause.empty()) throw ToolFault(command.argv[0] + " fails (" + run.how_it_ended() + ") under " + cause);
        return run;
    }
}
