#include "judging/stop_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kMostFolders = 4;
constexpr std::size_t kMostSupervisors = 1024;
constexpr std::size_t kLongestPath = 4096;
constexpr std::size_t kLongestMarker = 256;
// Folders below a scratch folder that a removal goes into; a later run's
// removal takes the rest, as a stop leaves the marker where it cannot.
constexpr int kDeepest = 64;
constexpr long kNsPerMs = 1'000'000;
constexpr int kWaitRounds = 1000;           // of 2 ms, for the supervisors to end
constexpr long kRetryMs = 10;               // before another pass over what would not go
constexpr std::size_t kEntriesRead = 1024;  // bytes of a folder's entries read at once

enum FolderState : int { kFree, kFilling, kSet };

struct FolderSlot {
    std::atomic<int> state{kFree};
    std::array<char, kLongestPath> path{};
    std::array<char, kLongestMarker> marker{};  // the marker's name
    std::array<char, kLongestMarker> marker_text{};
};

struct SupervisorSlot {
    std::atomic<pid_t> pid{0};  // 0 free, -1 being filled
    std::atomic<int> death{0};
};

std::array<FolderSlot, kMostFolders> folders;
std::array<SupervisorSlot, kMostSupervisors> supervisors;
std::atomic<bool> stopping{false};
std::atomic<pid_t> tool{0};

void pause_ms(long ms) {
    timespec wait{0, ms * kNsPerMs};
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {}
}

// Sends each supervisor its death, as the tool's own death would, and waits
// a while for each to end, with all that its program started.
void end_supervisors() {
    for (SupervisorSlot& slot : supervisors) {
        const pid_t pid = slot.pid.load();
        if (pid > 0) kill(pid, slot.death.load());
    }
    int rounds = 0;
    for (SupervisorSlot& slot : supervisors) {
        const pid_t pid = slot.pid.load();
        if (pid <= 0) continue;
        for (; rounds < kWaitRounds; ++rounds) {
            siginfo_t ended{};
            // Not reaped here: the thread that started it reaps it.
            const int got = waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
            if ((got == -1 && errno != EINTR) || (got == 0 && ended.si_pid != 0)) break;  // ended, or reaped
            pause_ms(2);
        }
    }
}

long empty_below(int fd, const char* kept, int depth);

// Removes the entry `name` of the folder `fd`, and all below it; whether it went.
bool remove_entry(int fd, const char* name, int depth) {
    if (unlinkat(fd, name, 0) == 0) return true;
    if (errno != EISDIR || depth >= kDeepest) return false;
    const int below = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below != -1) {
        empty_below(below, nullptr, depth + 1);
        close(below);
    }
    return unlinkat(fd, name, AT_REMOVEDIR) == 0;
}

// Removes what is in the folder `fd` but `kept`, and below it: how many
// entries went, or -1 where one stays.
long empty_below(int fd, const char* kept, int depth) {
    alignas(dirent64) std::array<char, kEntriesRead> buffer{};
    long removed = 0;
    bool stays = false;
    lseek(fd, 0, SEEK_SET);
    for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (got < 0) return -1;
        if (got == 0) return stays ? -1 : removed;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            if (kept != nullptr && std::strcmp(name, kept) == 0) continue;
            if (remove_entry(fd, name, depth)) {
                ++removed;
            } else {
                stays = true;
            }
        }
    }
}

void remove_folder(const FolderSlot& slot) {
    if (slot.state.load() != kSet) return;
    const int fd = open(slot.path.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd == -1) return;
    remove_marked_folder(slot.path.data(), fd, slot.marker.data(), slot.marker_text.data());
    close(fd);
}

void on_stop(int signal_number) {
    // A supervisor, before it sets its own handlers: it takes the default,
    // which as a PID namespace's init it ignores.
    if (getpid() != tool.load()) return;
    if (stopping.exchange(true)) return;  // another thread's stop is under way, and ends the process
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null != -1) {
        dup2(null, STDERR_FILENO);  // what the other threads would say of the runs it ends is not so
        close(null);
    }
    end_supervisors();
    for (FolderSlot& slot : folders) remove_folder(slot);
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered as the handler returns
}

// At exit during a stop, the main thread waits for the stop to end the process.
void wait_for_stop() {
    if (stopping.load() && getpid() == tool.load())
        for (;;) pause();
}

}  // namespace

void install_stop_handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        tool = getpid();
        std::atexit(wait_for_stop);
        struct sigaction stop {};
        stop.sa_handler = on_stop;
        stop.sa_flags = SA_RESTART;
        sigemptyset(&stop.sa_mask);
        for (const int s : kStopSignals) sigaddset(&stop.sa_mask, s);
        for (const int s : kStopSignals) {
            struct sigaction before {};
            // One that the caller ignores (nohup's SIGHUP) stays ignored.
            if (sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) sigaction(s, &stop, nullptr);
        }
    });
}

int remove_on_stop(const std::string& path, const std::string& marker, const std::string& marker_text) {
    if (path.size() >= kLongestPath || marker.size() >= kLongestMarker || marker_text.size() >= kLongestMarker)
        return -1;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        FolderSlot& slot = folders[i];
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
        std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
        std::memcpy(slot.marker.data(), marker.c_str(), marker.size() + 1);
        std::memcpy(slot.marker_text.data(), marker_text.c_str(), marker_text.size() + 1);
        slot.state = kSet;
        return static_cast<int>(i);
    }
    return -1;
}

void forget_folder(int slot) {
    if (slot >= 0) folders.at(static_cast<std::size_t>(slot)).state = kFree;
}

EndedOnStop::EndedOnStop(pid_t supervisor, int death) {
    for (std::size_t i = 0; i < supervisors.size() && slot_ == -1; ++i) {
        pid_t free = 0;
        if (!supervisors[i].pid.compare_exchange_strong(free, -1)) continue;
        supervisors[i].death = death;
        supervisors[i].pid = supervisor;
        slot_ = static_cast<int>(i);
    }
    // The stop's handler sees it, or this sees the stop.
    if (stopping.load()) kill(supervisor, death);
}

void EndedOnStop::forget() {
    if (slot_ >= 0) supervisors.at(static_cast<std::size_t>(slot_)).pid = 0;
    slot_ = -1;
}

bool stop_begun() {
    return stopping.load();
}

bool remove_marked_folder(const char* path, int fd, const char* marker, const char* marker_text) {
    // Entries removed while the folder is read may hide others from that
    // read: it is empty once a pass finds nothing to remove. A run that a
    // stop ends may still write for a moment.
    bool emptied = false;
    for (int pass = 0; pass < 4 && !emptied; ++pass) {
        const long removed = empty_below(fd, marker, 0);
        emptied = removed == 0;
        if (removed < 0) pause_ms(kRetryMs);
    }
    if (!emptied) return false;
    unlinkat(fd, marker, 0);
    if (rmdir(path) == 0) return true;
    const int again = openat(fd, marker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (again != -1) {
        const ssize_t n = write(again, marker_text, std::strlen(marker_text));
        (void)n;
        close(again);
    }
    return false;
}
