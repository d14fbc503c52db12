#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <tuple>

#include "faults.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX declares it nowhere

namespace {

constexpr int kCannotRun = 127;  // as a shell exits when it cannot start a program
constexpr std::size_t kChunk = 65536;

// What the supervising child tells the tool through the report pipe.
struct Report {
    enum Kind : int { exec_failed = 1, ended = 2 };
    int kind;
    int value;  // errno of the failed exec, or the wait status of the program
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

// The supervisor's answer to its parent's death: the whole process group
// dies, the program and all it started with it.
void kill_group(int /*signal*/) {
    kill(0, SIGKILL);
}

// In the forked child, which supervises: it leads a process group of its
// own, dies with the tool, and runs the program as its own child so that it
// can report how the program ended. Only async-signal-safe calls from here on.
[[noreturn]] void supervise(pid_t tool, char* const* argv, char* const* envp, const std::array<int, 4>& tools_ends,
                            int in, int out, int err, int report) {
    for (const int fd : tools_ends) close(fd);  // or the program would never see the end of its input
    setpgid(0, 0);
    struct sigaction on_death {};
    on_death.sa_handler = kill_group;
    sigaction(SIGTERM, &on_death, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != tool) kill_group(SIGTERM);  // the tool died before the line above

    const pid_t program = fork();
    if (program == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        signal(SIGPIPE, SIG_DFL);  // the tool ignores it, and exec would keep that
        if (dup2(in, 0) != -1 && dup2(out, 1) != -1 && dup2(err, 2) != -1) execve(argv[0], argv, envp);
        write_report(report, {Report::exec_failed, errno});
        _exit(kCannotRun);
    }
    close(in);
    close(out);
    close(err);
    int status = 0;
    if (program == -1) {
        write_report(report, {Report::exec_failed, errno});
        _exit(kCannotRun);
    }
    while (waitpid(program, &status, 0) == -1 && errno == EINTR) {
    }
    write_report(report, {Report::ended, status});
    _exit(0);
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

std::string ProgramRun::how_it_ended() const {
    switch (end) {
    case End::exited:
        return "exit status " + std::to_string(exit_status);
    case End::signalled:
        return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    case End::timed_out:
        return "stopped at the time limit";
    case End::too_much_output:
        return "stopped for writing more than the output limit";
    }
    return "";
}

ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits) {
    static std::once_flag ignore_sigpipe;
    std::call_once(ignore_sigpipe, [] { signal(SIGPIPE, SIG_IGN); });  // a program that reads no input is no fault

    std::vector<std::string> args = command.argv;
    std::vector<std::string> env = environment(command.tmpdir);
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(env);

    Pipe in;
    Pipe out;
    Pipe err;
    Pipe report;
    const pid_t tool = getpid();
    const pid_t child = fork();
    if (child == -1) throw ToolFault(with_reason("cannot start " + command.argv.at(0), errno));
    if (child == 0)
        supervise(tool, argv.data(), envp.data(),
                  {in.write_end(), out.read_end(), err.read_end(), report.read_end()}, in.read_end(), out.write_end(),
                  err.write_end(), report.write_end());
    setpgid(child, child);  // as the child does, whichever comes first
    in.close_read();
    out.close_write();
    err.close_write();
    report.close_write();
    fcntl(in.write_end(), F_SETFL, O_NONBLOCK);

    ProgramRun run;
    Report told{0, 0};
    std::size_t told_bytes = 0;
    std::size_t written = 0;
    if (input.empty()) in.close_write();
    const auto deadline = std::chrono::steady_clock::now() + limits.wall_time;
    bool stopped = false;
    for (;;) {
        std::array<pollfd, 4> fds{{{in.write_end(), POLLOUT, 0},
                                   {out.read_end(), POLLIN, 0},
                                   {err.read_end(), POLLIN, 0},
                                   {report.read_end(), POLLIN, 0}}};
        if (std::all_of(fds.begin(), fds.end(), [](const pollfd& p) { return p.fd == -1; })) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.end = ProgramRun::End::timed_out;
            stopped = true;
            break;
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1) == -1) {
            if (errno == EINTR) continue;
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
            throw ToolFault(with_reason("cannot wait for " + command.argv[0], errno));
        }
        if (fds[0].revents != 0) {
            const ssize_t n = write(in.write_end(), input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) in.close_write();
        }
        char buffer[kChunk];
        for (auto [index, pipe, text] : {std::tuple{1, &out, &run.out}, std::tuple{2, &err, &run.err}}) {
            if (fds[index].revents == 0) continue;
            const ssize_t n = read(pipe->read_end(), buffer, sizeof buffer);
            if (n > 0) text->append(buffer, static_cast<std::size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) pipe->close_read();
            if (text->size() > limits.output_bytes) {
                text->resize(limits.output_bytes);
                run.end = ProgramRun::End::too_much_output;
                stopped = true;
            }
        }
        if (stopped) break;
        if (fds[3].revents != 0) {
            const ssize_t n = read(report.read_end(), reinterpret_cast<char*>(&told) + told_bytes, sizeof told - told_bytes);
            if (n > 0) told_bytes += static_cast<std::size_t>(n);
            if (n == 0 || told_bytes == sizeof told || (n < 0 && errno != EINTR)) report.close_read();
        }
    }
    kill(-child, SIGKILL);  // whatever of the group is left, stopped or not
    while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
    if (stopped) return run;

    if (told_bytes != sizeof told)
        throw ToolFault("cannot run " + command.argv[0] + ": its supervising process ended without a word");
    if (told.kind == Report::exec_failed) throw ToolFault(with_reason("cannot run " + command.argv[0], told.value));
    if (WIFEXITED(told.value)) {
        run.exit_status = WEXITSTATUS(told.value);
    } else {
        run.end = ProgramRun::End::signalled;
        run.signal = WTERMSIG(told.value);
    }
    return run;
}
