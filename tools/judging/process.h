// Runs a program as a judge does, without a shell: its input from a file, its output through
// pipes, its limits held, and all it starts dying with the tool, a SIGKILL included.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct RunLimits {
    // On the clock, but for the time the program waited for a CPU.
    std::chrono::milliseconds wall_time;
    // For standard output: past it the run stops. Of standard error, which
    // never stops a run, the first kErrorBytes are kept and the rest dropped.
    std::size_t output_bytes;
    // Of the program and all its processes, or 0 for none: it is killed once
    // they have used that, within a few ms for one process, 20 ms for many.
    std::chrono::milliseconds cpu_time;
    // Its address space (RLIMIT_AS), or 0 for none: an allocation past it
    // fails, and the program ends as it then does (bad_alloc, a signal, ...).
    std::size_t memory_bytes = 0;
    // The size of any file it writes (RLIMIT_FSIZE), or 0 for none: a write
    // past it kills it with SIGXFSZ.
    std::size_t file_bytes = 0;
    // RLIMIT_STACK unlimited, up to the user's hard limit, as judges give a
    // submission: deep recursion then needs only memory.
    bool unlimited_stack = false;

    static constexpr std::size_t kErrorBytes = std::size_t{64} << 10U;
};

// What happened to one run: facts, for the caller to judge.
struct ProgramRun {
    enum class End { exited, signalled, cpu_time_out, wall_time_out, too_much_output };
    End end = End::exited;
    int exit_status = 0;  // when it exited
    int signal = 0;       // when a signal ended it
    // The user and system CPU time of it and its processes, when it ended by
    // itself or at a time limit; else 0.
    std::chrono::milliseconds cpu_used{0};
    // From its start to its end, measured by the process that waits for it.
    std::chrono::milliseconds wall_used{0};
    // The longest that any of its threads was ready to run but waited for a
    // CPU, where the kernel says: on a busy machine, wall time not its own.
    std::chrono::milliseconds queued{0};
    // Whether a process that it started was still running when it ended: a
    // judge that waits for the output to close waits for that one too.
    bool left_running = false;
    std::string out;
    std::string err;  // its first RunLimits::kErrorBytes

    [[nodiscard]] bool exited_with(int status) const { return end == End::exited && exit_status == status; }
    [[nodiscard]] bool failed() const { return end == End::signalled || (end == End::exited && exit_status != 0); }
    // Its wall time but for the time it queued for a CPU.
    [[nodiscard]] std::chrono::milliseconds wall_unqueued() const { return wall_used - queued; }
    // How it ended, for a message: "exit status 3", "killed by signal 11 (Segmentation fault)", ...
    [[nodiscard]] std::string how_it_ended() const;
};

struct Command {
    std::vector<std::string> argv;  // argv[0] is the program's path, from cwd if relative
    std::string tmpdir;             // the program's TMPDIR, or empty to leave it as it is
    std::string cwd;                // where it runs, or empty for the tool's own folder
    // Its whole environment, if not empty; else the tool's, with TMPDIR as above.
    std::vector<std::string> env;
    // A judged program (a submission, a validator), kept in as containment.h
    // says, cwd being the one folder it may write in; not a compiler or TeX.
    bool judged = false;
};

// The absolute path of a program named without a slash, as execvp would find
// it in PATH, or empty; a name with a slash is taken from the current folder.
std::string find_program(const std::string& name);

// Runs `command` with `input` on its standard input. Throws ToolFault if it
// cannot be started.
ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits);
