#include "output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

void record_failure(const char* name, int error) {
    if (failure_count == kMaxFailures) return;
    Failure& f = failures[failure_count++];
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.error = error != 0 ? error : EIO;  // a failure that left no reason is still a failure
}

// A full disk or a broken device shows only once the buffer is flushed.
void check_current_file() {
    if (!is_open) return;
    is_open = false;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) record_failure(current, errno);
}

}  // namespace

bool point_stdout_at(const char* name) {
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
