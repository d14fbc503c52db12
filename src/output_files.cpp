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

constexpr int kNameSize = 16;  // ".16.out" and its terminator fit with room to spare

struct Failure {
    char name[kNameSize];
    int error;
};

constexpr int kMaxFailures = 2 * kCases;  // every file of the run
Failure failures[kMaxFailures];
int failure_count = 0;

char current[kNameSize];  // the file standard output is open on, if is_open
bool is_open = false;
bool started = false;  // whether the first file has been asked for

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
bool closes_cleanly(std::FILE* stream) {
#ifdef _WIN32
    const int copy = _dup(_fileno(stream));
    return copy != -1 && _close(copy) == 0;
#else
    const int copy = dup(fileno(stream));
    return copy != -1 && close(copy) == 0;
#endif
}

// A full disk or a broken device shows once the buffer is flushed, a refusal
// at close once the file is closed.
void check_current_file() {
    if (!is_open) return;
    is_open = false;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !closes_cleanly(stdout)) {
        record_failure(current, errno);
        // freopen() closes this file once more, and when the next file cannot
        // be opened, glibc reports the error of that close as the opening's.
        // Point standard output at the null device now, so that the next
        // opening's failure keeps its own reason; this one is recorded.
        (void)std::freopen(kNullDevice, "w", stdout);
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
