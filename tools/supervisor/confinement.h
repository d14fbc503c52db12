// The kernel's means of keeping a judged program in: the id maps of its own user namespace, and
// Landlock.
#pragma once

#include <array>
#include <cstddef>

// The Landlock ABI that this kernel gives, 0 for none.
int landlock_abi();

// The caller's uid and gid maps, "ID ID 1", worked out before it clones
// into a user namespace, where its ids are not yet mapped.
struct IdMaps {
    static constexpr std::size_t kBytes = 32;  // two ids of ten digits
    std::array<char, kBytes> uid{};
    std::array<char, kBytes> gid{};
};
IdMaps own_id_maps();

// Maps the ids in the user namespace that the caller was cloned into.
bool map_ids(const IdMaps& maps);
// A Landlock ruleset under which only `folder` and /dev/null can be written,
// signals reach only the same domain, and abstract sockets too; -1 on failure.
int writes_only_in(const char* folder, int abi);
// Puts the calling process, and all it starts, under `ruleset`.
bool restrict_self(int ruleset);
