// Landlock, which keeps a judged program's writes in its run folder.
#pragma once

// The Landlock ABI that this kernel gives, 0 for none.
int landlock_abi();

// A Landlock ruleset under which only `folder` and /dev/null can be written,
// signals reach only the same domain, and abstract sockets too; -1 on failure.
int writes_only_in(const char* folder, int abi);
// Puts the calling process, and all it starts, under `ruleset`.
bool restrict_self(int ruleset);
