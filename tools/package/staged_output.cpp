#include "package/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "package/manifest.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShownEntries = 5;
constexpr int kKeptNames = 100;
constexpr std::size_t kNameSuffix = 6;  // mkdtemp's XXXXXX
constexpr std::size_t kMarkerCap = 4096;

// A staging folder holds this file, which make_problem writes, and besides it
// only new/ (the output staged, or, once swapped, the one taken out of
// OUT_DIR) or old/ (the one taken out, checked, and being removed).
constexpr const char* kMarker = "made-by-make_problem";
constexpr const char* kMarkerLine = "A staging folder of make_problem's; a later run of make_problem removes it.\n";
constexpr const char* kStaged = "new";
constexpr const char* kRetired = "old";

// The names of OUT_DIR's own folders beside it. A staging folder is made
// under a temporary name and takes its staging name once its marker is in
// it, and takes the temporary name back before the marker goes: a staging
// name never comes without the marker.
std::string staging_prefix(const std::string& name) {
    return "." + name + ".make_problem-staging-";
}
std::string temporary_prefix(const std::string& name) {
    return "." + name + ".make_problem-temporary-";
}

// Whether `name` is `prefix` and a suffix that mkdtemp could have given.
bool named_as(const std::string& name, const std::string& prefix) {
    return name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + kNameSuffix;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool identity(const fs::path& path, struct stat& st) {
    return stat(path.c_str(), &st) == 0;
}

bool real_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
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

// The marker names the folder staged in it, by identity: once the swap has
// taken it, new/ is another folder, the one that was OUT_DIR.
std::string marker_text(const struct stat& staged) {
    return std::string(kMarkerLine) + kStaged + " " + std::to_string(staged.st_dev) + " " +
           std::to_string(staged.st_ino) + "\n";
}

// The marker in `folder`, or empty if there is none that make_problem wrote.
// `whole` is false for one that a kill cut short (empty).
bool read_marker(const fs::path& folder, struct stat& staged, bool& whole) {
    const fs::path path = folder / kMarker;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    const FileBytes file = read_small_file(AT_FDCWD, path.string(), kMarkerCap, true);
    if (!file.fault.empty()) return false;
    whole = !file.bytes.empty();
    if (!whole) return true;
    std::istringstream fields(file.bytes.substr(std::min(file.bytes.size(), std::strlen(kMarkerLine))));
    std::string word;
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    if (!(fields >> word >> dev >> ino)) return false;
    staged = {};
    staged.st_dev = static_cast<dev_t>(dev);
    staged.st_ino = static_cast<ino_t>(ino);
    return file.bytes == marker_text(staged);
}

// Whether `folder` is one of make_problem's staging folders: a folder, not a
// link, with the whole marker, and nothing but new/ and old/ beside it.
bool is_staging_folder(const fs::path& folder, struct stat& staged) {
    bool whole = false;
    if (!real_folder(folder) || !read_marker(folder, staged, whole) || !whole) return false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string inside = entry.path().filename().string();
        if (inside != kMarker && ((inside != kStaged && inside != kRetired) || !real_folder(entry.path())))
            return false;
    }
    return !error;
}

// What the flags of `path` say against its removal, if anything.
std::string removal_flag(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd == -1 && out_of_resources(errno)) limited(path, errno);
    if (fd == -1) return "";
    int flags = 0;
    const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;  // NOLINT: the kernel's variadic interface
    close(fd);
    if (known && (static_cast<unsigned>(flags) & FS_IMMUTABLE_FL) != 0) return "immutable (chattr +i)";
    if (known && (static_cast<unsigned>(flags) & FS_APPEND_FL) != 0) return "append-only (chattr +a)";
    return "";
}

// What would keep the tree at `top`, an output as make_problem wrote it,
// from going when the new output takes its place: an entry with a flag
// against its removal, or in a folder whose entries this user may not
// remove, or a top that may not be moved. Empty if nothing would.
std::string first_unremovable(const fs::path& top) {
    const auto flagged = [](const fs::path& path) {
        const std::string flag = removal_flag(path.string());
        if (flag.empty()) return std::string();
        return path.string().append(" is ").append(flag).append(
            ", so make_problem could not remove it with the earlier output");
    };
    std::string why = flagged(top);
    if (!why.empty()) return why;
    // A folder moved to another parent has its ".." entry rewritten.
    if (faccessat(AT_FDCWD, top.c_str(), W_OK, AT_EACCESS) != 0)
        return with_reason(top.string() + ": may not be moved aside", errno) +
               ", so the new output cannot take its place";
    std::error_code error;
    for (auto e = fs::recursive_directory_iterator(top, error); !error && e != fs::recursive_directory_iterator();
         e.increment(error)) {
        const fs::path& path = e->path();
        why = flagged(path);
        if (!why.empty()) return why;
        if (faccessat(AT_FDCWD, path.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return with_reason(path.string() + ": may not be removed from its folder", errno) +
                   ", so make_problem could not remove it with the earlier output";
    }
    if (error)
        return with_cause(top.string() + ": cannot be read through", error.value()) +
               ", so make_problem cannot tell that it could remove the earlier output";
    return "";
}

// Refuses, before anything is changed, an earlier output that could not be
// removed, and one that could not be looked through (a limit of the process).
void refuse_unremovable(const fs::path& top) {
    std::string unremovable;
    try {
        unremovable = first_unremovable(top);
    } catch (const ToolFault& e) {
        throw ToolFault(std::string(e.what()) + ". Nothing was changed.");
    }
    if (!unremovable.empty()) throw ToolFault(unremovable + ". Nothing was changed.");
}

// Why the entry `path` would not go, with what its flags say.
std::string unremoved(const std::string& path, int error) {
    std::string why = with_reason(path + ": cannot be removed", error);
    const std::string flag = error == EPERM ? removal_flag(path) : "";
    return flag.empty() ? why : why + " (it is " + flag + ")";
}

// Removes the entry `name` of the folder `at`, shown as `shown`, and all
// below it, a link as a link, as far as it can; the first entry that would
// not go is kept in `failed`.
void remove_entry(int at, const std::string& name, const std::string& shown, std::string& failed) {
    const auto fail = [&](int error) {
        if (failed.empty()) failed = unremoved(shown, error);
    };
    struct stat st {};
    if (fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == -1) {
        if (errno != ENOENT) fail(errno);
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (unlinkat(at, name.c_str(), 0) == -1 && errno != ENOENT) fail(errno);
        return;
    }
    const int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* folder = fd == -1 ? nullptr : fdopendir(fd);
    if (folder == nullptr) {
        fail(errno);
        if (fd != -1) close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))  // NOLINT: this thread alone reads this folder
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    for (const std::string& inside : names)
        remove_entry(fd, inside, std::string(shown).append("/").append(inside), failed);
    closedir(folder);
    if (unlinkat(at, name.c_str(), AT_REMOVEDIR) == -1 && errno != ENOENT) fail(errno);
}

// Removes `path` and all below it; why not all went, or empty.
std::string remove_tree(const fs::path& path) {
    std::string failed;
    const int at = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at == -1) return with_reason(path.string() + ": cannot be removed", errno);
    remove_entry(at, path.filename().string(), path.string(), failed);
    close(at);
    return failed;
}

// A tree that make_problem staged, whose top may have taken the mode of the
// user's OUT_DIR: made the user's to empty first.
std::string remove_staged(const fs::path& path) {
    chmod(path.c_str(), S_IRWXU);
    return remove_tree(path);
}

// What is left of a staging folder once new/ and old/ are gone: it takes its
// temporary name back, so that the marker goes last.
void dismantle(const fs::path& staging, const std::string& name) {
    fs::path folder = staging.parent_path() /
                      (temporary_prefix(name) + staging.filename().string().substr(staging_prefix(name).size()));
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == -1) folder = staging;
    unlink((folder / kMarker).c_str());
    rmdir(folder.c_str());
}

std::string unique_kept_name(const fs::path& parent, const std::string& name) {
    for (int n = 1; n <= kKeptNames; ++n) {
        const fs::path candidate = parent / (name + ".previous" + (n == 1 ? "" : "." + std::to_string(n)));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate.string();
    }
    return "";
}

// The output that a swap took out of OUT_DIR into `staging`/new: removed
// whole if nothing in it is anyone else's (renamed to old/ first, so that a
// kill during its removal leaves a tree that the next run removes without a
// look), else kept under a visible name. Returns a warning, if any. It
// throws nothing: by now the new output is in place.
std::string retire(const fs::path& staging, const std::string& name, bool killed_run) {
    const fs::path swapped = staging / kStaged;
    const std::string whose =
        killed_run ? "the earlier output that a killed run took out of OUT_DIR" : "the earlier output";
    try {
        const OutputCheck check = check_output(swapped.string());
        if (check.holds_others()) {
            std::string other = check.all().front();  // a foreign or a changed entry, as it holds others
            if (other.rfind(swapped.string() + "/", 0) == 0) other.erase(0, swapped.string().size() + 1);
            const std::string kept = unique_kept_name(staging.parent_path(), name);
            const std::string why =
                whose + " changed during " + (killed_run ? "that" : "the") + " run (" + other + "), so it is kept in ";
            if (kept.empty() || renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == -1)
                return why + swapped.string();
            return why + kept;
        }
        const fs::path retired = staging / kRetired;
        if (renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, retired.c_str(), RENAME_NOREPLACE) == -1)
            return with_reason("cannot remove " + whose + " in " + swapped.string(), errno);
        const std::string failed = remove_tree(retired);
        if (failed.empty()) return "";
        return failed + ", so what is left of " + whose + " stays in " + retired.string() +
               ", and each later run tries again to remove it";
    } catch (const std::exception& e) {
        return std::string(e.what()) + "; it stays in " + swapped.string() + ", for a later run to check again";
    }
}

// A staging folder that a killed run left: what it staged is removed, what
// it took out of OUT_DIR is retired, what it was removing is removed without
// a look. Returns the warnings.
std::vector<std::string> finish_staging(const fs::path& staging, const std::string& name, const struct stat& staged) {
    std::vector<std::string> warnings;
    const auto report = [&](const std::string& failed, const fs::path& tree, const std::string& what) {
        if (!failed.empty())
            warnings.push_back(failed + ", so what is left of " + what + " stays in " + tree.string() +
                               ", and each later run tries again to remove it");
    };
    const fs::path retired = staging / kRetired;
    if (real_folder(retired)) report(remove_tree(retired), retired, "an earlier output");
    const fs::path made = staging / kStaged;
    struct stat found {};
    if (identity(made, found)) {
        if (same_file(found, staged)) {
            report(remove_staged(made), made, "the output that a killed run staged");
        } else {
            const std::string warning = retire(staging, name, true);
            if (!warning.empty()) warnings.push_back(warning);
        }
    }
    if (!real_folder(staging / kStaged) && !real_folder(staging / kRetired)) dismantle(staging, name);
    return warnings;
}

// A folder of the temporary name that a kill left while it was being made or
// dismantled: removed if it holds no more than a marker and an empty new/.
bool clean_temporary(const fs::path& folder) {
    struct stat staged {};
    bool whole = false;
    const bool marked = read_marker(folder, staged, whole);
    std::error_code error;
    if (!real_folder(folder)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string inside = entry.path().filename().string();
        if (!(inside == kMarker && marked) &&
            !(inside == kStaged && real_folder(entry.path()) && fs::is_empty(entry.path(), error)))
            return false;
    }
    if (error) return false;
    unlink((folder / kMarker).c_str());
    rmdir((folder / kStaged).c_str());
    return rmdir(folder.c_str()) == 0;
}

void keep_reason(std::vector<std::string>& names, const fs::path& folder) {
    names.push_back(folder.string() +
                    " has the name of a staging folder of make_problem's, but not the marker that "
                    "make_problem writes in one, so it is someone else's and stays as it is");
}

// The names of the extended attributes of `path`; none where the file
// system has none.
std::vector<std::string> attribute_names(const std::string& path) {
    for (;;) {
        const ssize_t size = listxattr(path.c_str(), nullptr, 0);
        if (size <= 0) return {};
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = listxattr(path.c_str(), list.data(), list.size());
        if (got == -1 && errno == ERANGE) continue;  // one was added meanwhile
        if (got <= 0) return {};
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got); at = list.find('\0', at) + 1)
            names.emplace_back(list.c_str() + at);
        return names;
    }
}

std::string attribute(const std::string& path, const std::string& name) {
    for (;;) {
        const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size <= 0) return "";
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got == -1 && errno == ERANGE) continue;
        value.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return value;
    }
}

// The user's folder OUT_DIR keeps what is its own, as far as the user's
// rights and the file system allow: owner, group, mode, and the extended
// attributes, an ACL among them.
void keep_attributes(const std::string& from, const std::string& to) {
    struct stat old {};
    if (stat(from.c_str(), &old) != 0) return;
    if (chown(to.c_str(), old.st_uid, old.st_gid) != 0) {
        const int ignored = chown(to.c_str(), static_cast<uid_t>(-1), old.st_gid);
        (void)ignored;  // another owner takes root, a group the user is not in stays the user's
    }
    chmod(to.c_str(), old.st_mode & 07777U);  // NOLINT: the permission bits, as stat gives them
    const std::vector<std::string> kept = attribute_names(from);
    for (const std::string& name : attribute_names(to))
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) removexattr(to.c_str(), name.c_str());
    for (const std::string& name : kept) {
        const std::string value = attribute(from, name);
        setxattr(to.c_str(), name.c_str(), value.data(), value.size(), 0);  // security.* may need rights
    }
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

// Refuses an OUT_DIR that is or holds the working folder: the old OUT_DIR
// goes when the new output takes its place, and the caller would be left
// in a folder that is no more.
void refuse_working_folder(const fs::path& target) {
    struct stat out {};
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    if (error || !identity(target, out)) return;
    for (const fs::path& up : self_and_ancestors(cwd)) {
        struct stat st {};
        if (identity(up, st) && same_file(st, out))
            throw ToolFault(
                target.string() +
                (up == cwd ? " is the working folder" : " holds the working folder (" + cwd.string() + ")") +
                ", which the new output would take the place of; run make_problem from another folder, "
                "or give another OUT_DIR");
    }
}

}  // namespace

StagedOutput::StagedOutput(const std::string& out_dir, const std::vector<std::string>& read_folders) {
    const fs::path target = resolved(out_dir);
    target_ = target.string();
    parent_ = target.parent_path().string();
    name_ = target.filename().string();
    refuse_read_folders(target, read_folders);
    refuse_working_folder(target);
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
    std::vector<fs::path> beside;
    std::error_code error;
    for (auto e = fs::directory_iterator(parent_, error); !error && e != fs::directory_iterator(); e.increment(error))
        beside.push_back(e->path());
    // The folder is open already (the lock), so what fails here is a limit
    // of the process or the file system, and a left folder would go unseen.
    if (error)
        throw ToolFault(
            with_cause(parent_ + ": cannot be read, to find what a killed run left beside " + name_, error.value()) +
            ". Nothing was changed.");
    std::vector<std::string> warnings;
    for (const fs::path& folder : beside) {
        const std::string name = folder.filename().string();
        struct stat staged {};
        if (named_as(name, staging_prefix(name_))) {
            if (!is_staging_folder(folder, staged)) {
                keep_reason(warnings, folder);
                continue;
            }
            for (const std::string& warning : finish_staging(folder, name_, staged)) warnings.push_back(warning);
        } else if (named_as(name, temporary_prefix(name_)) && !clean_temporary(folder)) {
            keep_reason(warnings, folder);
        }
    }
    for (const std::string& warning : warnings) std::fprintf(stderr, "make_problem: warning: %s\n", warning.c_str());
}

void StagedOutput::refuse_unless_ours() const {
    std::error_code error;
    if (!fs::exists(target_, error)) return;
    OutputCheck check;
    try {
        check = check_output(target_);
    } catch (const ToolFault& e) {
        throw ToolFault(std::string(e.what()) + ". Nothing was changed.");
    }
    if (check.as_written()) {
        refuse_unremovable(target_);
        return;
    }
    const std::vector<std::string> listed = check.all();
    std::string message = target_;
    message += " is neither new, empty, nor an earlier output of make_problem as it wrote it:";
    for (std::size_t i = 0; i < listed.size() && i < kShownEntries; ++i) message += "\n  " + listed[i];
    if (listed.size() > kShownEntries) message += "\n  and " + std::to_string(listed.size() - kShownEntries) + " more";
    message += "\nNothing was changed. ";
    // Only what make_problem did not write may be someone's to move away.
    if (!check.foreign.empty())
        message +=
            "Remove what is listed as not written by make_problem (or the whole folder, if nothing in it is "
            "yours), or give a new or empty folder.";
    else
        message += "Give a new or empty folder, or remove this one if nothing in it is yours.";
    if (!check.changed.empty())
        message +=
            " (A tool that writes into an output, as BAPCtools does with its PDF, changes it: run such tools on a "
            "copy.)";
    throw ToolFault(message);
}

void StagedOutput::make_staging() {
    std::string templ = (fs::path(parent_) / (temporary_prefix(name_) + "XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr) throw ToolFault(with_reason("cannot make a folder in " + parent_, errno));
    const fs::path made = templ;
    const fs::path staging = fs::path(parent_) / (staging_prefix(name_) + templ.substr(templ.size() - kNameSuffix));
    try {
        struct stat staged {};
        std::error_code error;
        fs::create_directory(made / kStaged, error);
        if (error || !identity(made / kStaged, staged))
            throw ToolFault("cannot make a folder in " + made.string() + ": " + error.message());
        write_new_file((made / kMarker).string(), marker_text(staged), "the marker of the staging folder " + templ);
        if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, staging.c_str(), RENAME_NOREPLACE) == -1)
            throw ToolFault(with_reason("cannot make the staging folder " + staging.string(), errno));
    } catch (const ToolFault&) {
        // All of it this run's own: a marker that a full disk or a file size
        // limit cut short is none that a later run would know as ours.
        unlink((made / kMarker).c_str());
        rmdir((made / kStaged).c_str());
        rmdir(made.c_str());
        throw;
    }
    staging_ = staging.string();
}

StagedOutput::~StagedOutput() {
    if (!staging_.empty() && !committed_) {
        const fs::path staging = staging_;
        if (remove_staged(staging / kStaged).empty()) dismantle(staging, name_);  // else the next run tries again
    }
    if (lock_ != -1) close(lock_);
}

void StagedOutput::add_file(const std::string& path, const std::string& bytes) {
    const fs::path full = fs::path(staging_) / kStaged / path;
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
    const fs::path staging = staging_;
    const fs::path made = staging / kStaged;
    write_new_file((made / kManifest).string(), manifest,
                   std::string(kManifest) + " of the new output (staged in " + staging_ + ")");
    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(target_, error));
    if (replacing) {
        // Checked again at the last moment: what was added meanwhile stays.
        const OutputCheck check = check_output(target_);
        if (!check.as_written()) {
            throw ToolFault(target_ + " changed during the run (" + check.all().front() + "), so nothing was changed");
        }
        refuse_unremovable(target_);
        keep_attributes(target_, made.string());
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
    if (replacing) warning = retire(staging, name_, false);
    if (!real_folder(made) && !real_folder(staging / kRetired)) dismantle(staging, name_);  // else it holds the rest
    return warning;
}
