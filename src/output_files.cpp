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

// NFS, SMB and FUSE may refuse a file only at its close, which freopen()
// ignores: closing a duplicate of the descriptor gets that answer.
// With no descriptor to spare, Linux closes the file's own (Windows' freopen()
// would end the program on a descriptor closed behind its back, so it skips).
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
    // On no descriptor now (opening "" fails), so no stale one's EBADF hides a later opening's reason.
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
        // glibc would report this file's failed close again as the next opening's error
        // (a closed descriptor has no such close, and the null device would take its slot).
        if (!descriptor_closed) (void)std::freopen(kNullDevice, "w", stdout);
    }
}

// Started with descriptor 1 closed, glibc's failed freopen() would close it
// anyway and report that EBADF in place of the opening's reason.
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
