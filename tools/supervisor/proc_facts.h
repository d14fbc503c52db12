// What /proc tells a run's supervisor of the processes below it, read with
// system calls alone, as its handler of the tool's death reads it too.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest that a thread of the process `pid`, as /proc names it, has
// waited for a CPU so far, in ns: on a busy machine, time not its own.
std::int64_t longest_queued(std::int64_t pid);

// How long the calling thread has waited for a CPU so far, in ns.
std::int64_t own_queued();

// The CPU time, in clock ticks, of every process below the calling thread,
// with the children that each has waited for: a run's, as a judge's cgroup
// counts it.
std::int64_t descendants_ticks();

// The pids of the calling thread's children, as /proc names them, up to
// `most` of them into `pids`; how many.
std::size_t own_children(std::int64_t* pids, std::size_t most);
