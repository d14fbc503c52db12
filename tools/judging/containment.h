// A judged program kept in as a judge's sandbox keeps it: its own user and PID namespace,
// Landlock writes in its run folder only, and a bound on its tasks (containment.cpp says how).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "common/file_io.h"

struct Containment {
    bool namespaces = false;
    int landlock = 0;      // Landlock's ABI version, 0 for none
    bool cgroup = false;   // root's bound, a pids cgroup a run
    bool bounded = false;  // the processes of a run bounded, either way
};

// What this machine gives, found out once.
const Containment& containment();

// What the judged programs' runs have of the above and what they lack, for
// a warning, or empty where they lack nothing.
std::string containment_warning();

// The processes and threads of one run, its supervisor among them.
inline constexpr long kMostTasks = 64;

// The pids cgroup of one run where root's bound is a cgroup, made before it
// starts and removed after; else none.
class RunCgroup {
public:
    RunCgroup();
    RunCgroup(const RunCgroup&) = delete;
    RunCgroup& operator=(const RunCgroup&) = delete;
    ~RunCgroup();
    // Its cgroup.procs, open for the supervisor to join it by writing "0", or -1.
    [[nodiscard]] int procs() const { return procs_.get(); }

private:
    std::string path_;
    Fd procs_;
};

// The supervisor's own uid and gid maps, "ID ID 1", worked out before the fork.
struct IdMaps {
    static constexpr std::size_t kBytes = 32;  // two ids of ten digits
    std::array<char, kBytes> uid{};
    std::array<char, kBytes> gid{};
};
IdMaps own_id_maps();

// The rest is async-signal-safe, for the forked supervisor and its program.
// Maps the ids in the user namespace that the supervisor was cloned into.
bool map_ids(const IdMaps& maps);
// A Landlock ruleset under which only `folder` and /dev/null can be written,
// signals reach only the same domain, and abstract sockets too; -1 on failure.
int writes_only_in(const char* folder, int abi);
// Puts the calling process, and all it starts, under `ruleset`.
bool restrict_self(int ruleset);
