#include "package/staged_output.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "package/manifest.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShownEntries = 5;
constexpr int kKeptNames = 100;
constexpr std::size_t kStagingSuffix = 6;  // mkdtemp's XXXXXX

// Marks the staging folders of OUT_DIR's name, so that the next run knows them.
std::string staging_prefix(const std::string& name) {
    return "." + name + ".make_problem-staging-";
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool identity(const fs::path& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0;
}

// `path` and each folder above it, as a real path.
std::vector<fs::path> self_and_ancestors(const fs::path& path) {
    std::vector<fs::path> all;
    for (fs::path p = path; !p.empty(); p = p.parent_path()) {
        all.push_back(p);
        if (p == p.root_path()) break;
    }
    return all;
}

// Whether `path` has the shape of a staging folder of make_problem's: the
// name that mkdtemp gave it, a folder (not a link), holding only new/ (and
// work/, which a killed run of an older version may have left), each a
// folder. Anything else of a similar name is someone else's.
bool is_staging_folder(const fs::path& path, const std::string& prefix) {
    const std::string name = path.filename().string();
    if (name.rfind(prefix, 0) != 0 || name.size() != prefix.size() + kStagingSuffix) return false;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error))) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        const std::string inside = entry.path().filename().string();
        if ((inside != "new" && inside != "work") || !fs::is_directory(fs::symlink_status(entry.path(), error)))
            return false;
    }
    return !error;
}

std::string unique_kept_name(const fs::path& parent, const std::string& name) {
    for (int n = 1; n <= kKeptNames; ++n) {
        const fs::path candidate = parent / (name + ".previous" + (n == 1 ? "" : "." + std::to_string(n)));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate.string();
    }
    return "";
}

// The output swapped out of OUT_DIR, or found in a stale staging folder:
// removed if it is as make_problem wrote it, else kept under a visible name.
// Returns a warning when it was kept.
std::string remove_or_keep(const fs::path& old, const fs::path& parent, const std::string& name) {
    const std::vector<std::string> changes = not_as_written(old.string());
    std::error_code error;
    if (changes.empty()) {
        fs::remove_all(old, error);
        return error ? "cannot remove the earlier output in " + old.string() + ": " + error.message() : "";
    }
    std::string change = changes.front();
    if (change.rfind(old.string() + "/", 0) == 0) change.erase(0, old.string().size() + 1);
    const std::string kept = unique_kept_name(parent, name);
    const std::string why = "the earlier output changed during the run (" + change + "), so it is kept in ";
    if (kept.empty() || std::rename(old.c_str(), kept.c_str()) != 0) return why + old.string();
    return why + kept;
}

// OUT_DIR as the output goes there: absolute, with every link resolved.
fs::path resolved(const std::string& out_dir) {
    std::error_code error;
    fs::path given = fs::absolute(out_dir).lexically_normal();
    if (!given.has_filename()) given = given.parent_path();  // "out/" is "out"
    fs::path target;
    if (fs::is_symlink(fs::symlink_status(given, error))) {
        // The user's link stays: the output goes where it points.
        target = fs::canonical(given, error);
        if (error) throw ToolFault(out_dir + ": a link to nothing; give the folder itself, or a new one");
    } else {
        target = fs::weakly_canonical(given, error);
        if (error) throw ToolFault(out_dir + ": " + error.message());
    }
    if (target == target.root_path()) throw ToolFault(out_dir + ": not a folder make_problem can fill");
    return target;
}

// Refuses an OUT_DIR that is, holds or lies in a folder the run reads (the
// data's, the problem's), by the folders' identity, whatever the path.
void refuse_read_folders(const fs::path& target, const std::vector<std::string>& read_folders) {
    std::error_code error;
    struct stat out {};
    struct stat st {};
    const bool exists = identity(target, out);
    if (exists && !S_ISDIR(out.st_mode))
        throw ToolFault(target.string() +
                        ": not a folder; make_problem writes a folder there, and leaves this as it is");
    fs::path nearest = target;
    while (!fs::exists(nearest, error) && nearest != nearest.root_path()) nearest = nearest.parent_path();
    const std::vector<fs::path> above_target = self_and_ancestors(fs::canonical(nearest, error));
    for (const std::string& folder : read_folders) {
        struct stat read {};
        if (!identity(folder, read)) continue;
        if (exists && same_file(out, read))
            throw ToolFault(target.string() + " is " + folder + ", which make_problem reads; choose another OUT_DIR");
        for (const fs::path& up : self_and_ancestors(fs::canonical(folder, error)))
            if (exists && !error && identity(up, st) && same_file(st, out))
                throw ToolFault(target.string() + " holds " + folder +
                                ", which make_problem reads; choose another OUT_DIR");
        for (const fs::path& up : above_target)
            if (identity(up, st) && same_file(st, read))
                throw ToolFault(target.string() + " is inside " + folder +
                                ", which make_problem reads, and would change it; choose another OUT_DIR");
    }
}

}  // namespace

StagedOutput::StagedOutput(const std::string& out_dir, const std::vector<std::string>& read_folders) {
    const fs::path target = resolved(out_dir);
    target_ = target.string();
    parent_ = target.parent_path().string();
    name_ = target.filename().string();
    refuse_read_folders(target, read_folders);
    lock_parent();
    clean_stale();
    refuse_unless_ours();
    make_staging();
}

void StagedOutput::lock_parent() {
    std::error_code error;
    fs::create_directories(parent_, error);
    if (error) throw ToolFault("cannot make " + parent_ + ": " + error.message());
    lock_ = open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ == -1) throw ToolFault(with_reason("cannot open " + parent_, errno));
    if (flock(lock_, LOCK_EX | LOCK_NB) == 0) return;
    std::fprintf(stderr, "make_problem: waiting for another run of make_problem in %s\n", parent_.c_str());
    while (flock(lock_, LOCK_EX) == -1)
        if (errno != EINTR) throw ToolFault(with_reason("cannot lock " + parent_, errno));
}

// Under the lock, a staging folder of OUT_DIR's name is a killed run's.
void StagedOutput::clean_stale() const {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(parent_, error)) {
        if (!is_staging_folder(entry.path(), staging_prefix(name_))) continue;
        const fs::path stale_output = entry.path() / "new";
        if (fs::exists(stale_output / kManifest, error)) {
            const std::string warning = remove_or_keep(stale_output, parent_, name_);
            if (!warning.empty()) std::fprintf(stderr, "make_problem: %s\n", warning.c_str());
        }
        if (!fs::exists(stale_output / kManifest, error)) fs::remove_all(entry.path(), error);
    }
}

void StagedOutput::refuse_unless_ours() const {
    std::error_code error;
    if (!fs::exists(target_, error)) return;
    const std::vector<std::string> changes = not_as_written(target_);
    if (changes.empty()) return;
    std::string message = target_;
    message += " is neither new, empty, nor an earlier output of make_problem as it wrote it:";
    for (std::size_t i = 0; i < changes.size() && i < kShownEntries; ++i) message += "\n  " + changes[i];
    if (changes.size() > kShownEntries)
        message += "\n  and " + std::to_string(changes.size() - kShownEntries) + " more";
    message +=
        "\nNothing was changed. Remove what is listed (or the whole folder, if nothing in it is yours), or "
        "give a new or empty folder. (A tool that writes into an output, as BAPCtools does with its PDF, "
        "changes it: run such tools on a copy.)";
    throw ToolFault(message);
}

void StagedOutput::make_staging() {
    std::string templ = (fs::path(parent_) / (staging_prefix(name_) + "XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr) throw ToolFault(with_reason("cannot make a folder in " + parent_, errno));
    staging_ = templ;
    std::error_code error;
    fs::create_directory(fs::path(staging_) / "new", error);
    if (error) throw ToolFault("cannot make a folder in " + staging_ + ": " + error.message());
}

StagedOutput::~StagedOutput() {
    std::error_code ignored;
    if (!staging_.empty() && !committed_) fs::remove_all(staging_, ignored);
    if (lock_ != -1) close(lock_);
}

void StagedOutput::add_file(const std::string& path, const std::string& bytes) {
    const fs::path full = fs::path(staging_) / "new" / path;
    std::error_code error;
    fs::create_directories(full.parent_path(), error);
    if (error) throw ToolFault("cannot make " + full.parent_path().string() + ": " + error.message());
    write_new_file(full.string(), bytes, path + " of the new output (staged in " + staging_ + ")");
    written_.emplace_back(path, sha256_hex(bytes));
}

std::string StagedOutput::commit() {
    std::sort(written_.begin(), written_.end());
    std::string manifest;
    for (const auto& [path, hash] : written_) manifest.append(hash).append("  ").append(path).append("\n");
    const fs::path made = fs::path(staging_) / "new";
    write_new_file((made / kManifest).string(), manifest,
                   std::string(kManifest) + " of the new output (staged in " + staging_ + ")");
    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(target_, error));
    if (replacing) {
        // Checked again at the last moment: what was added meanwhile stays.
        const std::vector<std::string> changes = not_as_written(target_);
        if (!changes.empty())
            throw ToolFault(target_ + " changed during the run (" + changes.front() + "), so nothing was changed");
        // The folder keeps its mode and group, as the user's folder it is.
        struct stat old {};
        if (stat(target_.c_str(), &old) == 0) {
            chmod(made.c_str(), old.st_mode & 07777U);  // NOLINT: the permission bits, as stat gives them
            const int ignored = chown(made.c_str(), static_cast<uid_t>(-1), old.st_gid);
            (void)ignored;  // a group the user is not in stays the user's
        }
    }
    if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target_.c_str(), replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE) ==
        -1) {
        const int why = errno;
        if (why == EINVAL || why == EXDEV || why == ENOSYS)
            throw ToolFault(with_reason("the file system of " + target_ +
                                            " cannot swap two folders in one step, so nothing was changed; write "
                                            "OUT_DIR on a local file system",
                                        why));
        throw ToolFault(
            with_reason("cannot put the new output in place at " + target_ + ", so nothing was changed", why));
    }
    committed_ = true;
    std::string warning;
    if (replacing) warning = remove_or_keep(made, parent_, name_);
    if (!fs::exists(made, error)) fs::remove_all(staging_, error);  // else it holds what had to be kept
    return warning;
}
