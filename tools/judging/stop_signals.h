// On SIGINT, SIGTERM or SIGHUP the supervisors end, the scratch folders go, and the tool dies of
// the signal; fixed slots and raw system calls only, as it may run on any thread at any moment.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handlers, once per process.
void install_stop_handlers();

// The scratch folder at `path`, whose marker file `marker` holds
// `marker_text`, is removed on a stop, marker last. Returns its slot, or
// -1 where none is free.
int remove_on_stop(const std::string& path, const std::string& marker, const std::string& marker_text);
void forget_folder(int slot);

// A supervisor just started, sent `death` on a stop (at once, if one has
// begun) until it is forgotten: before it is reaped, as its pid may then
// go to another process.
class EndedOnStop {
public:
    EndedOnStop(pid_t supervisor, int death);
    EndedOnStop(const EndedOnStop&) = delete;
    EndedOnStop& operator=(const EndedOnStop&) = delete;
    ~EndedOnStop() { forget(); }
    void forget();

private:
    int slot_ = -1;  // none where all are taken
};

// Whether a stop has begun: no new run starts then.
bool stop_begun();

// Removes the folder, its marker last, not following links; where something stays, the marker is
// put back for a later run to know it by. Async-signal-safe.
bool remove_marked_folder(const char* path, int fd, const char* marker, const char* marker_text);
