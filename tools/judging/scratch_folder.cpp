#include "judging/scratch_folder.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/exit_status.h"
#include "common/file_io.h"

namespace fs = std::filesystem;

namespace {

// Below this, a compile's temporary files and a program no longer fit.
constexpr unsigned long long kRoomNeeded = 4ULL << 20U;
constexpr unsigned long long kKiB = 1024;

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
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchFolder::make_folder(const std::string& relative) const {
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
