#include "judging/scratch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"
#include "judging/stop_signals.h"

namespace fs = std::filesystem;

namespace {

// Below this, a compile's temporary files and a program no longer fit.
constexpr unsigned long long kRoomNeeded = 4ULL << 20U;
constexpr unsigned long long kKiB = 1024;

// Held under the lock from the first moment: a later run removes a folder with this marker whose
// lock it can take, as it does a staging folder beside OUT_DIR.
constexpr const char* kMarker = "made-by-the-tools";
constexpr const char* kMarkerText =
    "A scratch folder of make_problem, data_report or check_package; a later run removes it once its run is gone.\n";
constexpr std::size_t kNameSuffix = 6;  // mkdtemp's XXXXXX

// Whether `name` is a name that mkdtemp gave to one: "tool-" and six letters or digits.
bool scratch_name(const std::string& name) {
    if (name.size() < kNameSuffix + 2 || name[name.size() - kNameSuffix - 1] != '-') return false;
    for (std::size_t i = name.size() - kNameSuffix; i < name.size(); ++i)
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
    return true;
}

bool holds_marker(int folder) {
    const int fd = openat(folder, kMarker, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd == -1) return false;
    std::string text(std::strlen(kMarkerText) + 1, '\0');
    const ssize_t got = read(fd, text.data(), text.size());
    close(fd);
    return got >= 0 && text.substr(0, static_cast<std::size_t>(got)) == kMarkerText;
}

// Removes the scratch folders in `base` of the tools' runs that are gone:
// this user's, with the marker, and no run holding the lock.
void remove_gone_runs(const std::string& base) {
    std::error_code error;
    for (auto e = fs::directory_iterator(base, error); !error && e != fs::directory_iterator(); e.increment(error)) {
        const std::string path = e->path().string();
        if (!scratch_name(e->path().filename().string())) continue;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd == -1) continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 && holds_marker(fd))
            remove_marked_folder(path.c_str(), fd, kMarker, kMarkerText);
        close(fd);
    }
}

std::string tmpdir() {
    const char* given = std::getenv("TMPDIR");
    return given != nullptr && *given != '\0' ? given : "/tmp";
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& tool) {
    const std::string base = tmpdir();
    place_ = "TMPDIR (" + base + ")";
    std::string templ = (fs::path(base) / (tool + "-XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr)
        throw ToolFault(with_reason("cannot make a scratch folder in " + place_, errno));
    std::error_code error;
    const fs::path absolute = fs::absolute(templ, error);
    path_ = error ? templ : absolute.lexically_normal().string();
    // The compiled programs run from here, which a noexec mount (a hardened /tmp) forbids.
    struct statvfs mounted {};
    if (statvfs(path_.c_str(), &mounted) == 0 && (mounted.f_flag & static_cast<unsigned long>(ST_NOEXEC)) != 0) {
        fs::remove(path_, error);
        throw ToolFault("cannot run the compiled programs in " + place_ + ": it is mounted noexec");
    }
    install_stop_handlers();
    lock_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (lock_ != -1 && flock(lock_, LOCK_EX) == -1 && errno == EINTR) {}
    try {
        // Unlocked, it goes unmarked: no later run could tell that it is gone.
        if (lock_ != -1) write_file(kMarker, kMarkerText, "the marker of the scratch folder");
    } catch (const ToolFault&) {
        fs::remove_all(path_, error);
        close(lock_);
        throw;
    }
    stop_slot_ = remove_on_stop(path_, kMarker, kMarkerText);
}

ScratchFolder::~ScratchFolder() {
    if (lock_ != -1) {
        remove_marked_folder(path_.c_str(), lock_, kMarker, kMarkerText);  // what stays, a later run removes
    } else {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    forget_folder(stop_slot_);
    if (lock_ != -1) close(lock_);
    // Last, so that what a run does before does not hang on what else is in TMPDIR.
    if (!stop_begun()) remove_gone_runs(fs::path(path_).parent_path().string());
}

void ScratchFolder::make_folder(const std::string& relative) const {
    if (stop_begun()) throw ToolFault("stopped");  // what is made now, a stop's removal might miss
    const fs::path folder = fs::path(path_) / relative;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw ToolFault("cannot make " + relative + " in " + place_ + ": " + error.message());
}

void ScratchFolder::write_file(const std::string& relative, const std::string& bytes, const std::string& shown) const {
    write_new_file((fs::path(path_) / relative).string(), bytes, shown + " in " + place_);
}

std::string ScratchFolder::out_of_room(const std::string& said) const {
    for (const int why : {ENOSPC, EDQUOT})
        if (said.find(std::strerror(why)) != std::string::npos) return place_ + ": " + std::strerror(why);
    struct statvfs room {};
    if (statvfs(path_.c_str(), &room) != 0) return "";
    const unsigned long long free_bytes = static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
    // (A file system that keeps no count of inodes reports none at all.)
    if (free_bytes < kRoomNeeded || (room.f_files != 0 && room.f_favail == 0))
        return place_ + ": " + std::strerror(ENOSPC) + " (" + std::to_string(free_bytes / kKiB) + " KiB free)";
    return "";
}
