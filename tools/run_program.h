// Runs one of the problem's programs (the validator or a submission) the way
// a judge does: the input on standard input, standard output and standard
// error captured. No shell is involved, so no path, argument or input can
// change what runs.
#pragma once

#include <string>

struct ProgramRun {
    int exit_status;  // the program's exit status, or -1 if it did not exit normally
    std::string out;  // what it wrote on standard output
    std::string err;  // and on standard error
};

// Runs `program`, with no arguments, with `input` on its standard input.
// Throws std::runtime_error if it cannot be started.
ProgramRun run_program(const std::string& program, const std::string& input);
