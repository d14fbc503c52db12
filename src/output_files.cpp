#include "output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "case.h"

namespace {

struct Failure {
    char name[kNameSize];
    int error;
};

constexpr int kMaxFailures = 2 * kCases;  // every file of the run
Failure failures[kMaxFailures];
int failure_count = 0;

char current[kNameSize];  // the file standard output is open on, if is_open
bool is_open = false;
bool started = false;            // whether the first file has been asked for
bool descriptor_closed = false;  // whether the check closed the file's own descriptor

#ifdef _WIN32
constexpr const char* kNullDevice = "NUL";
#else
constexpr const char* kNullDevice = "/dev/null";
#endif

void record_failure(const char* name, int error) {
    if (failure_count == kMaxFailures) return;
    Failure& f = failures[failure_count++];
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.error = error != 0 ? error : EIO;  // a failure that left no reason is still a failure
}

// Some file systems refuse a file only when it is closed (NFS and SMB for
// quota and server errors, many FUSE file systems), and freopen() drops that
// error. Closing a duplicate of the descriptor gets the same answer from the
// file system while standard output stays on the file.
//
// With no descriptor left for the duplicate (EMFILE), a file that was written
// and flushed is not a failed file for that. On Linux the file's own
// descriptor is closed instead: that is the real close, with the file system's
// answer, and glibc's freopen() needs the slot anyway, since it opens the next
// file before it closes this one. The Windows runtime's freopen() closes
// first, and may take a descriptor closed behind its back as an invalid
// parameter, which ends the program, so there the check is left out.
bool closes_cleanly(std::FILE* stream) {
#ifdef _WIN32
    const int copy = _dup(_fileno(stream));
    if (copy == -1) return errno == EMFILE;
    return _close(copy) == 0;
#else
    const int copy = dup(fileno(stream));
    if (copy != -1) return close(copy) == 0;
    if (errno != EMFILE) return false;
    descriptor_closed = true;
    const bool closed = close(fileno(stream)) == 0;
    const int error = errno;
    // Leave the stream on no descriptor, as a failed opening does (opening ""
    // always fails): a later freopen() that fails then has no stale
    // descriptor to close, whose EBADF would hide the reason of its opening.
    (void)std::freopen("", "w", stream);
    errno = error;
    return closed;
#endif
}

// A full disk or a broken device shows once the buffer is flushed, a refusal
// at close once the file is closed.
void check_current_file() {
    if (!is_open) return;
    is_open = false;
    descriptor_closed = false;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !closes_cleanly(stdout)) {
        record_failure(current, errno);
        // freopen() closes this file once more, and when the next file cannot
        // be opened, glibc reports the error of that close as the opening's.
        // Point standard output at the null device now, so that the next
        // opening's failure keeps its own reason; this one is recorded. (A
        // descriptor already closed has no such close, and then the null
        // device would take the slot the next file needs.)
        if (!descriptor_closed) (void)std::freopen(kNullDevice, "w", stdout);
    }
}

// When the program is started with descriptor 1 closed, the first file opens
// on descriptor 1 itself; if that opening fails, glibc's freopen() closes
// descriptor 1 all the same, and the EBADF of that close hides the opening's
// reason. Holding descriptor 1 with the null device gives it something to
// close. (The Windows runtime closes the old file before it opens the new one,
// so the opening's error is the last there.)
void hold_descriptor_1() {
#ifndef _WIN32
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) (void)std::freopen(kNullDevice, "w", stdout);
#endif
}

}  // namespace

bool point_stdout_at(const char* name) {
    if (!started) {
        started = true;
        hold_descriptor_1();
    }
    check_current_file();
    errno = 0;
    if (std::freopen(name, "w", stdout) == nullptr) {
        record_failure(name, errno);
        return false;
    }
    std::snprintf(current, sizeof current, "%s", name);
    is_open = true;
    errno = 0;  // so a later write error is not blamed on anything the opening left behind
    return true;
}

int finish_output() {
    check_current_file();
    for (int i = 0; i < failure_count; ++i)
        std::fprintf(stderr, "gen: cannot write %s: %s\n", failures[i].name, std::strerror(failures[i].error));
    return failure_count == 0 ? 0 : 1;
}
