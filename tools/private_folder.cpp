#include "private_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "faults.h"

namespace fs = std::filesystem;

namespace {

constexpr auto kUnused = std::chrono::hours(24 * 30);  // a cached program unused this long goes

// The user's cache, never TMPDIR: a shared folder there would let others
// put programs in it. Empty without XDG_CACHE_HOME or HOME.
fs::path cache_folder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && *xdg == '/') return fs::path(xdg) / "gen-tools";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return fs::path(home) / ".cache" / "gen-tools";
    return {};
}

// Made if need be, the user's own and no one else's to write.
bool private_to_user(const fs::path& folder) {
    std::error_code error;
    if (fs::create_directories(folder, error)) chmod(folder.c_str(), S_IRWXU);
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
    const fs::path cache = cache_folder();
    if (cache.empty() || !private_to_user(cache) || !private_to_user(cache / "programs")) return "";
    const fs::path programs = cache / "programs";
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(programs, error)) {
        const auto used = fs::last_write_time(entry.path(), error);
        if (!error && now - used > kUnused) fs::remove(entry.path(), error);
    }
    return programs.string();
}

PrivateFolder::PrivateFolder(const std::string& tool) {
    const fs::path cache = cache_folder();
    if (cache.empty()) throw ToolFault("no folder of the user's to compile in: set XDG_CACHE_HOME or HOME");
    if (!private_to_user(cache))
        throw ToolFault(cache.string() + ": cannot be made, or is not the user's own folder that only they can write");
    std::error_code error;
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
