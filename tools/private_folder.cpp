#include "private_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "faults.h"

namespace fs = std::filesystem;

namespace {

fs::path cache_folder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && *xdg == '/') return fs::path(xdg) / "gen-tools";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return fs::path(home) / ".cache" / "gen-tools";
    return fs::temp_directory_path() / "gen-tools";
}

// Another run's folder is stale once nobody holds its lock.
void remove_stale(const fs::path& cache, const std::string& prefix) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache, error)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        const int fd = open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd == -1) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(entry.path(), error);
        close(fd);
    }
}

}  // namespace

std::string program_cache() {
    const fs::path programs = cache_folder() / "programs";
    std::error_code error;
    fs::create_directories(programs, error);
    return error ? "" : programs.string();
}

PrivateFolder::PrivateFolder(const std::string& tool) {
    const fs::path cache = cache_folder();
    std::error_code error;
    fs::create_directories(cache, error);
    if (error) throw ToolFault("cannot make " + cache.string() + ": " + error.message());
    const std::string prefix = tool + "-";
    remove_stale(cache, prefix);
    // Another run may take the new folder for a stale one before it is
    // locked; then it is gone, and a new one is made.
    constexpr int kTries = 5;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::string templ = (cache / (prefix + "XXXXXX")).string();
        if (mkdtemp(templ.data()) == nullptr)
            throw ToolFault(with_reason("cannot make a folder in " + cache.string(), errno));
        const int fd = open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd != -1 && flock(fd, LOCK_EX) == 0 && fs::exists(templ, error)) {
            path_ = templ;
            lock_ = fd;
            return;
        }
        if (fd != -1) close(fd);
    }
    throw ToolFault("cannot keep a private folder in " + cache.string());
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
    if (lock_ != -1) close(lock_);
}
