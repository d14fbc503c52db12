// Runs a program as a judge does: input on standard input through a pipe,
// standard output and standard error captured through pipes, limits on the
// CPU time, the wall time and the output, and no shell, so that no path,
// argument or input can change what runs. The program and everything it
// starts die with the tool, even when the tool is killed with SIGKILL.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct RunLimits {
    std::chrono::milliseconds wall_time;
    std::size_t output_bytes;            // for standard output and standard error each
    std::chrono::milliseconds cpu_time;  // of the program itself (each process it starts has its own), or 0 for none
    std::size_t memory_bytes = 0;
    std::size_t file_bytes = 0;
};

struct ProgramRun {
    enum class End { exited, signalled, cpu_time_out, wall_time_out, too_much_output };
    End end = End::exited;
    int exit_status = 0;  // when it exited
    int signal = 0;       // when a signal ended it
    std::chrono::milliseconds cpu_used{0};
    std::string out;
    std::string err;

    [[nodiscard]] bool exited_with(int status) const { return end == End::exited && exit_status == status; }
    // How it ended, for a message: "exit status 3", "killed by signal 11 (Segmentation fault)", ...
    [[nodiscard]] std::string how_it_ended() const;
};

struct Command {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string tmpdir;             // the program's TMPDIR, or empty to leave it as it is
    std::string cwd;                // where it runs, or empty for the tool's own folder
    // Its whole environment, if not empty; else the tool's, with TMPDIR as above.
    std::vector<std::string> env;
};

// The absolute path of a program named without a slash, as execvp would find
// it in PATH, or empty; a name with a slash is taken from the current folder.
std::string find_program(const std::string& name);

// Runs `command` with `input` on its standard input. Throws ToolFault if it
// cannot be started.
ProgramRun run_program(const Command& command, const std::string& input, const RunLimits& limits);
