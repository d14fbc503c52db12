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

// The caller's uid and gid maps, "ID ID 1", worked out before it clones into
// a user namespace, where its ids are not yet mapped.
struct IdMaps {
    static constexpr std::size_t kBytes = 32;  // two ids of ten digits
    std::array<char, kBytes> uid{};
    std::array<char, kBytes> gid{};
};
IdMaps own_id_maps();

// Maps the ids in the user namespace that the caller was cloned into: system calls alone,
// uninstrumented, for a clone that shares the tool's memory.
bool map_ids(const char* uid_map, const char* gid_map);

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
