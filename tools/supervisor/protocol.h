// What a judged run's supervisor and the tool that starts it agree on: its command line, the
// descriptors it gets, and the one report it writes back.
#pragma once

#include <sys/resource.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The processes and threads of one run, its supervisor among them.
inline constexpr long kMostTasks = 64;

// Besides the program's standard streams as 0-2: the pipe that the supervisor
// reports through, and the run's cgroup.procs where it has one.
inline constexpr int kReportFd = 3;
inline constexpr int kCgroupFd = 4;

// How the program runs and is kept in. The supervisor's command line is
// `run_supervisor PLAN FOLDER PROGRAM [ARG...]`: PLAN as plan_text() writes
// it, FOLDER where the program runs (empty: where the supervisor does), and
// the supervisor's environment is the program's.
struct Plan {
    struct Limit {
        int resource;
        rlimit limit;
    };
    static constexpr std::size_t kMostLimits = 6;  // the core file, CPU time, memory, file size, stack and processes
    std::array<Limit, kMostLimits> limits{};       // setrlimit's
    std::size_t limit_count = 0;
    std::int64_t cpu_ns = 0;  // the CPU time that the supervisor holds it to, 0 for none
    std::int64_t wall_ns = 0;
    std::int64_t ns_per_tick = 0;  // of /proc's CPU times
    int in_namespaces = 0;         // a user and PID namespace of its own, the supervisor their init
    int landlock = 0;              // the Landlock ABI version to keep its writes in with, 0 for none
    int cgroup = 0;                // whether kCgroupFd is open
};

std::string plan_text(const Plan& plan);
// The plan that `text` spells; false where it spells none. Allocates nothing.
bool read_plan(const char* text, Plan& plan);

// The step of a start that failed.
enum Step : int { exec_step, folder_step, limits_step, containment_step };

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
