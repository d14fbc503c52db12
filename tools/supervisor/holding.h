// How a supervisor starts its program, holds it to its limits and finds what it left;
// kill_descendants() async-signal-safe, as its handler of the tool's death calls it.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "supervisor/protocol.h"

std::int64_t now_ns();

// When the program started, and where it failed to; written by the vforked
// child, which borrows the supervisor's memory until it execs.
struct Start {
    volatile int error = 0;
    volatile int step = exec_step;
    std::int64_t started = 0;  // when, in ns
};

// Starts `argv` with this process's environment in `cwd` (empty: here),
// under `ruleset` where it is not -1 and the plan's limits, every signal at
// its default. Returns its pid, or -1; with SIGCHLD blocked, for
// hold_to_limits() to wait for.
pid_t start_program(const Plan& plan, char* const* argv, const char* cwd, int ruleset, Start& start);

// Waits for the program to end, killing it at its time limits, and reports
// how it ended. `in_proc` is its pid as /proc names it.
void hold_to_limits(pid_t program, std::int64_t in_proc, std::int64_t started, const Plan& plan, Report& report);

// Without a PID namespace, the supervisor is the subreaper of all its program left: kills them
// until none is left, and returns how many still ran.
int kill_descendants();

// Whether any process that the program started runs still. In a PID
// namespace they are all this init's children once the program is gone.
bool any_left(bool in_namespaces);
