// Runs a program as a judge does: input on standard input through a pipe,
// standard output and standard error captured through pipes, limits on the
// CPU time, the wall time, the memory, the output and the files written, and
// no shell, so that no path, argument or input can change what runs. The
// program starts with every signal's default and none blocked, and it and
// everything it starts die with the tool, even when the tool is killed with
// SIGKILL.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct RunLimits {
    std::chrono::milliseconds wall_time;
    // For standard output: past it the run stops. Of standard error, which
    // never stops a run, the first kErrorBytes are kept and the rest dropped.
    std::size_t output_bytes;
    // Of the program itself, or 0 for none: it is killed once it has used
    // that, within a few ms, or 20 ms more per thread for one of many. Each
    // process it starts has only RLIMIT_CPU's, in whole seconds, 1-2 s above.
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

struct ProgramRun {
    enum class End { exited, signalled, cpu_time_out, wall_time_out, too_much_output };
    End end = End::exited;
    int exit_status = 0;  // when it exited
    int signal = 0;       // when a signal ended it
    // Its user and system CPU time, with that of the processes it waited for
    // (wait4's), when it ended by itself or at the CPU time limit; else 0.
    std::chrono::milliseconds cpu_used{0};
    std::chrono::milliseconds wall_used{0};  // from its start until its output closed, or a limit stopped it
    // How long it was ready to run but waited for a CPU, where the kernel
    // says (a run with a CPU time limit only): on a busy machine, the wall
    // time that is not the program's doing.
    std::chrono::milliseconds queued{0};
    // Whether a process that it started was still running when it ended: a
    // judge that waits for the output to close waits for that one too.
    bool left_running = false;
    std::string out;
    std::string err;  // its first RunLimits::kErrorBytes

    [[nodiscard]] bool exited_with(int status) const { return end == End::exited && exit_status == status; }
    // How it ended, for a message: "exit status 3", "killed by signal 11 (Segmentation fault)", ...
    [[nodiscard]] std::string how_it_ended() const;
};

struct Command {
    std::vector<std::string> argv;  // argv[0] is the program's path, from cwd if relative
    std::string tmpdir;             // the program's TMPDIR, or empty to leave it as it is
    std::string cwd;                // where it runs, or empty for the tool's own folder
    // Its whole environment, if not empty; else the tool's, with TMPDIR as above.
    std::vector<std::string> env;
};

// The absolute path of a program named without a slash, as execvp would find
// it in PATH, or empty; a name with a slash is taken from the current folder.
std::string find_program(const std::string& name);

// Holds SIGCONT pending in this thread and those it starts, so that
// run_program can tell that the tool was stopped and resumed during a run.
// Call it first in main, before any thread starts.
void hold_resume_signal();

// Runs `command` with `input` on its standard input, again if the tool was
// stopped meanwhile (Ctrl-Z), whose stop no wall time should hold. Throws
// ToolFault if it cannot be started, or if it failed for a limit of the
// tool's own that it inherits below the one it is given, or in place of none
// (a file size limit that SIGXFSZ or its words tell of, an address space
// limit where it ran out of memory), which says that limit.
ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits);
