#include "process.h"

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
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "faults.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

constexpr int kCannotRun = 127;  // as a shell exits when it cannot start a program
constexpr std::size_t kChunk = 65536;

// What the supervising child tells the tool through the report pipe.
struct Report {
    enum Kind : int { exec_failed = 1, ended = 2 };
    int kind;
    int value;         // errno of the failed exec, or the wait status of the program
    int at_cpu_limit;  // whether the CPU time limit stopped it
};

// A pipe's two ends, closed on exec so that each program gets only the ends
// it is given.
class Pipe {
public:
    Pipe() {
        if (pipe2(ends_.data(), O_CLOEXEC) == -1) throw ToolFault(with_reason("cannot make a pipe", errno));
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        close_read();
        close_write();
    }
    [[nodiscard]] int read_end() const { return ends_[0]; }
    [[nodiscard]] int write_end() const { return ends_[1]; }
    void close_read() { close_end(0); }
    void close_write() { close_end(1); }

private:
    void close_end(std::size_t i) {
        if (ends_[i] != -1) close(ends_[i]);
        ends_[i] = -1;
    }
    std::array<int, 2> ends_{-1, -1};
};

void write_report(int fd, Report report) {
    const ssize_t n = write(fd, &report, sizeof report);
    (void)n;  // if even this fails, the tool sees no report and says so
}

constexpr std::size_t kPathBytes = 64;
constexpr std::size_t kListBytes = 4096;
constexpr int kRounds = 1000;
constexpr int kDecimal = 10;

// Kills every child of this process, round after round: as a subreaper, the
// supervisor inherits whatever its program started and left, also in a
// session of its own, out of reach of the process group. Async-signal-safe.
void kill_descendants() {
    std::array<char, kPathBytes> path{};
    const char* head = "/proc/self/task/";
    std::size_t at = 0;
    for (const char* c = head; *c != '\0'; ++c) path[at++] = *c;
    std::array<char, kDecimal> digits{};
    std::size_t count = 0;
    for (pid_t pid = getpid(); pid > 0; pid /= kDecimal) digits[count++] = static_cast<char>('0' + pid % kDecimal);
    while (count > 0) path[at++] = digits[--count];
    for (const char* c = "/children"; *c != '\0'; ++c) path[at++] = *c;

    for (int round = 0; round < kRounds; ++round) {
        const int fd = open(path.data(), O_RDONLY | O_CLOEXEC);
        if (fd == -1) return;
        std::array<char, kListBytes> list{};
        const ssize_t n = read(fd, list.data(), list.size() - 1);
        close(fd);
        if (n <= 0) return;  // none left
        pid_t pid = 0;
        for (ssize_t i = 0; i <= n; ++i) {
            if (i < n && list[i] >= '0' && list[i] <= '9') {
                pid = pid * kDecimal + (list[i] - '0');
            } else if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                pid = 0;
            }
        }
    }
}

// The supervisor's answer to its parent's death, or to the tool's stop: all
// that its program started dies, then the whole process group.
void kill_group(int /*signal*/) {
    kill_descendants();
    kill(0, SIGKILL);
}

constexpr int kReportFd = 3;
constexpr int kHighFd = 10;
constexpr unsigned kFallbackFdLimit = 1024;

// Leaves the child with only the program's three streams as 0, 1 and 2 and
// the report pipe as 3 (closed on exec). Other threads of the tool start
// programs too, and a copy of one of their pipes kept here would hold back
// the end of that program's input or output. Async-signal-safe.
bool keep_only(int in, int out, int err, int report) {
    std::array<int, 4> fds{in, out, err, report};
    for (int& fd : fds) fd = fcntl(fd, F_DUPFD, kHighFd);  // out of the way of 0 to 3
    for (int i = 0; i < 4; ++i)
        if (fds[i] == -1 || dup2(fds[i], i) == -1) return false;
    fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    if (close_range(kReportFd + 1, ~0U, 0) == -1)
        for (unsigned fd = kReportFd + 1; fd < kFallbackFdLimit; ++fd) close(static_cast<int>(fd));
    return true;
}

// In the forked child, which supervises: it leads a process group of its
// own, dies with the tool, and runs the program as its own child so that it
// can report how the program ended. Only async-signal-safe calls from here on.
[[noreturn]] void supervise(pid_t tool, char* const* argv, char* const* envp, const char* cwd, const rlimit* cpu,
                            int in, int out, int err, int report) {
    if (!keep_only(in, out, err, report)) _exit(kCannotRun);  // the tool then hears nothing, and says so
    setpgid(0, 0);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction on_death {};
    on_death.sa_handler = kill_group;
    sigaction(SIGTERM, &on_death, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != tool) kill_group(SIGTERM);  // the tool died before the line above

    // vfork: the child borrows the supervisor's memory until it execs, where
    // a fork would copy the tool's page tables only for exec to drop them,
    // which costs more the larger the tool is (under AddressSanitizer, over
    // half of the tools' time in the kernel). Before it execs, the child
    // makes only system calls on its own process's state, which Linux
    // allows; POSIX leaves it undefined, which is what the lint's checks
    // flag here. posix_spawn, which does the same in glibc, cannot set the
    // death signal. As posix_spawn does, every signal is held back until the
    // child has reset the supervisor's handler, so that it never runs there.
    sigset_t all{};
    sigset_t mask{};
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &mask);
    // NOLINTNEXTLINE(bugprone-unsafe-functions,cert-msc24-c,cert-msc33-c,clang-analyzer-security.insecureAPI.vfork)
    const pid_t program = vfork();
    if (program == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // NOLINT(clang-analyzer-unix.Vfork): as said above
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);  // the tool ignores it, and exec would keep that
        sigprocmask(SIG_SETMASK, &mask, nullptr);
        if (cpu != nullptr) {
            const rlimit core{0, 0};  // and no core file left behind
            if (setrlimit(RLIMIT_CPU, cpu) == -1 || setrlimit(RLIMIT_CORE, &core) == -1) {
                write_report(kReportFd, {Report::exec_failed, errno, 0});
                _exit(kCannotRun);
            }
        }
        if (*cwd == '\0' || chdir(cwd) == 0) execve(argv[0], argv, envp);
        write_report(kReportFd, {Report::exec_failed, errno, 0});
        _exit(kCannotRun);
    }
    const int vfork_error = errno;
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    for (int fd = 0; fd < kReportFd; ++fd) close(fd);
    int status = 0;
    if (program == -1) {
        write_report(kReportFd, {Report::exec_failed, vfork_error, 0});
        _exit(kCannotRun);
    }
    rusage usage{};
    while (wait4(program, &status, 0, &usage) == -1 && errno == EINTR) {}
    kill_descendants();  // nothing it started outlives it, nor holds its output open
    // SIGXCPU is the limit's, and so is a SIGKILL once the program had used
    // half the hard limit. The kernel applies the limit to its own sampled
    // count of CPU time, which on a loaded machine can run well ahead of the
    // exact count that rusage gives (by 0.1 s to over 0.5 s of 4 s, seen here).
    bool at_cpu_limit = false;
    if (cpu != nullptr && WIFSIGNALED(status)) {
        constexpr long kMsPerSecond = 1000;
        constexpr long kUsPerMs = 1000;
        const long cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * kMsPerSecond +
                            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / kUsPerMs;
        const bool past_half_hard_limit = 2 * cpu_ms >= static_cast<long>(cpu->rlim_max) * kMsPerSecond;
        at_cpu_limit = WTERMSIG(status) == SIGXCPU || (WTERMSIG(status) == SIGKILL && past_half_hard_limit);
    }
    write_report(kReportFd, {Report::ended, status, at_cpu_limit ? 1 : 0});
    _exit(0);
}

// The program's CPU time limit as setrlimit takes it: SIGXCPU at `limit`,
// and SIGKILL a second later for a program that ignores it, within the
// user's own hard limit.
rlimit cpu_rlimit(std::chrono::seconds limit) {
    const auto seconds = static_cast<rlim_t>(limit.count());
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_max = std::min(cpu.rlim_max, seconds + 1);
    cpu.rlim_cur = cpu.rlim_max > 1 ? std::min(cpu.rlim_max - 1, seconds) : cpu.rlim_max;
    return cpu;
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

}  // namespace

std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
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

namespace {

// One run in progress: the tool's ends of the program's pipes, and what has
// come through them.
class Session {
public:
    Session(const std::string& input, const RunLimits& limits) : input_(input), limits_(limits) {}

    // Starts the supervisor; returns its pid, which is also the group's.
    pid_t start(const std::vector<char*>& argv, const std::vector<char*>& envp, const std::string& cwd,
                const std::string& name) {
        const pid_t tool = getpid();
        const bool cpu_limited = limits_.cpu_time.count() > 0;
        const rlimit cpu = cpu_limited ? cpu_rlimit(limits_.cpu_time) : rlimit{};
        const rlimit* cpu_limit = cpu_limited ? &cpu : nullptr;
        const pid_t child = fork();
        if (child == -1) throw ToolFault(with_reason("cannot start " + name, errno));
        if (child == 0)
            supervise(tool, argv.data(), envp.data(), cwd.c_str(), cpu_limit, in_.read_end(), out_.write_end(),
                      err_.write_end(), report_.write_end());
        setpgid(child, child);  // as the child does, whichever comes first
        in_.close_read();
        out_.close_write();
        err_.close_write();
        report_.close_write();
        fcntl(in_.write_end(), F_SETFL, O_NONBLOCK);
        if (input_.empty()) in_.close_write();
        return child;
    }

    // Feeds the input and gathers the output until every pipe is closed, or
    // a limit is hit; false then, with `run.end` saying which. Returns
    // errno's value in `error` if waiting fails.
    bool pump(ProgramRun& run, int& error) {
        const auto deadline = std::chrono::steady_clock::now() + limits_.wall_time;
        for (;;) {
            std::array<pollfd, 4> fds{{{in_.write_end(), POLLOUT, 0},
                                       {out_.read_end(), POLLIN, 0},
                                       {err_.read_end(), POLLIN, 0},
                                       {report_.read_end(), POLLIN, 0}}};
            if (std::all_of(fds.begin(), fds.end(), [](const pollfd& p) { return p.fd == -1; })) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                run.end = ProgramRun::End::wall_time_out;
                return false;
            }
            if (poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1) == -1) {
                if (errno == EINTR) continue;
                error = errno;
                return false;
            }
            if (fds[0].revents != 0) feed();
            if ((fds[1].revents != 0 && !gather(out_, run.out)) || (fds[2].revents != 0 && !gather(err_, run.err))) {
                run.end = ProgramRun::End::too_much_output;
                return false;
            }
            if (fds[3].revents != 0) hear();
        }
    }

    // What the supervisor said, once every pipe is closed.
    [[nodiscard]] bool told(Report& report) const {
        report = told_;
        return told_bytes_ == sizeof told_;
    }

private:
    void feed() {
        const ssize_t n = write(in_.write_end(), input_.data() + written_, input_.size() - written_);
        if (n > 0) written_ += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written_ == input_.size()) in_.close_write();
    }

    // False once `text` is over the limit.
    bool gather(Pipe& pipe, std::string& text) const {
        std::array<char, kChunk> buffer{};
        const ssize_t n = read(pipe.read_end(), buffer.data(), buffer.size());
        if (n > 0) text.append(buffer.data(), static_cast<std::size_t>(n));
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) pipe.close_read();
        if (text.size() <= limits_.output_bytes) return true;
        text.resize(limits_.output_bytes);
        return false;
    }

    void hear() {
        auto* bytes = reinterpret_cast<char*>(&told_);  // NOLINT: a plain struct, read as it was written
        const ssize_t n = read(report_.read_end(), bytes + told_bytes_, sizeof told_ - told_bytes_);
        if (n > 0) told_bytes_ += static_cast<std::size_t>(n);
        if (n == 0 || told_bytes_ == sizeof told_ || (n < 0 && errno != EINTR)) report_.close_read();
    }

    const std::string& input_;
    const RunLimits& limits_;
    Pipe in_;
    Pipe out_;
    Pipe err_;
    Pipe report_;
    std::size_t written_ = 0;
    Report told_{0, 0, 0};
    std::size_t told_bytes_ = 0;
};

}  // namespace

ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits) {
    static std::once_flag ignore_sigpipe;
    std::call_once(ignore_sigpipe, [] { signal(SIGPIPE, SIG_IGN); });  // a program that reads no input is no fault

    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = command.env.empty() ? environment(command.tmpdir) : command.env;
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);

    Session session(input, limits);
    const pid_t child = session.start(argv, envp, command.cwd, command.argv.at(0));
    ProgramRun run;
    int error = 0;
    const bool ended = session.pump(run, error);
    kill(child, SIGTERM);  // the supervisor kills all that its program started,
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {}
    kill(-child, SIGKILL);  // and whatever of the group is left goes too
    if (error != 0) throw ToolFault(with_reason("cannot wait for " + command.argv[0], error));
    if (!ended) return run;

    Report told{0, 0, 0};
    if (!session.told(told))
        throw ToolFault("cannot run " + command.argv[0] + ": its supervising process ended without a word");
    if (told.kind == Report::exec_failed) throw ToolFault(with_reason("cannot run " + command.argv[0], told.value));
    if (WIFEXITED(told.value)) {
        run.exit_status = WEXITSTATUS(told.value);
    } else if (told.at_cpu_limit != 0) {
        run.end = ProgramRun::End::cpu_time_out;
    } else {
        run.end = ProgramRun::End::signalled;
        run.signal = WTERMSIG(told.value);
    }
    return run;
}
