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
#include <exception>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/faults.h"
#include "common/sha256.h"
#include "package/manifest.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShownEntries = 5;
constexpr int kPreviousNames = 100;
constexpr std::size_t kNameSuffix = 6;  // mkdtemp's XXXXXX
constexpr std::size_t kMarkerCap = 4096;
constexpr const char* kNothingChanged = ". Nothing was changed.";

// A staging folder holds the marker and new/ (the output staged, or once swapped the one taken out of
// OUT_DIR) or old/ (the one taken out, checked, and being removed).
constexpr const char* kMarker = "made-by-make_problem";
constexpr const char* kMarkerLine = "A staging folder of make_problem's; a later run of make_problem removes it.\n";
constexpr const char* kStaged = "new";
constexpr const char* kRetired = "old";

// A staging folder is made under the temporary name and takes the staging name once its marker is in it,
// and the temporary name back before the marker goes: a staging name never comes without the marker.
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

bool is_real_folder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The first of `path` and the folders above it that is the folder `wanted`; empty if none is.
fs::path first_that_is(const fs::path& path, const struct stat& wanted) {
    for (fs::path p = path; !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (identity(p, st) && same_file(st, wanted)) return p;
        if (p == p.root_path()) break;
    }
    return {};
}

std::vector<fs::path> entries_of(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> entries;
    for (auto e = fs::directory_iterator(folder, error); !error && e != fs::directory_iterator(); e.increment(error))
        entries.push_back(e->path());
    return entries;
}

// Whether `folder` is a folder, not a link, that can be read and whose every entry `allowed` takes.
template <typename Allowed>
bool holds_only(const fs::path& folder, const Allowed& allowed) {
    std::error_code error;
    if (!is_real_folder(folder)) return false;
    const std::vector<fs::path> entries = entries_of(folder, error);
    return !error && std::all_of(entries.begin(), entries.end(), allowed);
}

// Runs `check`, which changes nothing, so that a ToolFault from it says so.
template <typename Check>
auto before_any_change(const Check& check) {
    try {
        return check();
    } catch (const ToolFault& e) {
        throw ToolFault(e.what() + std::string(kNothingChanged));
    }
}

void make_folders(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) throw ToolFault("cannot make " + path.string() + ": " + error.message());
}

void warn(const std::string& warning) {
    if (!warning.empty()) std::fprintf(stderr, "make_problem: warning: %s\n", warning.c_str());
}

// The marker names new/ by identity: once the swap has taken it, new/ is the folder that was OUT_DIR.
std::string marker_text(const struct stat& staged) {
    return std::string(kMarkerLine) + kStaged + " " + std::to_string(staged.st_dev) + " " +
           std::to_string(staged.st_ino) + "\n";
}

enum class Marker { none, cut_short, whole };  // cut short: empty, as a kill while it is written leaves it

// The marker in `folder`, and if whole, new/ as it names it.
Marker read_marker(const fs::path& folder, struct stat& staged) {
    const fs::path path = folder / kMarker;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return Marker::none;
    const FileBytes file = read_small_file(AT_FDCWD, path.string(), kMarkerCap, true);
    if (!file.fault.empty()) return Marker::none;
    if (file.bytes.empty()) return Marker::cut_short;
    std::istringstream fields(file.bytes.substr(std::min(file.bytes.size(), std::strlen(kMarkerLine))));
    std::string word;
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    if (!(fields >> word >> dev >> ino)) return Marker::none;
    staged = {};
    staged.st_dev = static_cast<dev_t>(dev);
    staged.st_ino = static_cast<ino_t>(ino);
    return file.bytes == marker_text(staged) ? Marker::whole : Marker::none;
}

bool is_staging_folder(const fs::path& folder, struct stat& staged) {
    return read_marker(folder, staged) == Marker::whole && holds_only(folder, [](const fs::path& entry) {
               const fs::path name = entry.filename();
               return name == kMarker || ((name == kStaged || name == kRetired) && is_real_folder(entry));
           });
}

// A staging folder that holds at most the marker and an empty new/: whether it went.
bool remove_emptied(const fs::path& folder) {
    unlink((folder / kMarker).c_str());
    rmdir((folder / kStaged).c_str());
    return rmdir(folder.c_str()) == 0;
}

// A folder of the temporary name that a kill left while it was made or dismantled: removed if it holds
// no more than a marker and an empty new/.
bool clean_temporary(const fs::path& folder) {
    struct stat staged {};
    const bool marked = read_marker(folder, staged) != Marker::none;
    return holds_only(folder,
                      [&](const fs::path& entry) {
                          std::error_code error;
                          return (entry.filename() == kMarker && marked) ||
                                 (entry.filename() == kStaged && is_real_folder(entry) && fs::is_empty(entry, error));
                      }) &&
           remove_emptied(folder);
}

// What the flags of `path` say against its removal, if anything.
std::string removal_flag(const std::string& path) {
    const Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() == -1 && out_of_resources(errno)) limited(path, errno);
    int flags = 0;
    if (fd.get() == -1 || ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return "";  // NOLINT: a variadic call
    if ((static_cast<unsigned>(flags) & FS_IMMUTABLE_FL) != 0) return "immutable (chattr +i)";
    if ((static_cast<unsigned>(flags) & FS_APPEND_FL) != 0) return "append-only (chattr +a)";
    return "";
}

// Refuses an earlier output at `top` that would not all go when the new one takes its place: an entry
// flagged against removal or in a folder this user may not change, or a top that may not be moved.
void refuse_unremovable(const fs::path& top) {
    const std::string cannot_remove = ", so make_problem could not remove it with the earlier output";
    const auto refuse_flagged = [&](const fs::path& path) {
        const std::string flag = removal_flag(path.string());
        if (!flag.empty()) throw ToolFault(path.string() + " is " + flag + cannot_remove);
    };
    before_any_change([&] {
        refuse_flagged(top);
        // A folder moved to another parent has its ".." entry rewritten.
        if (faccessat(AT_FDCWD, top.c_str(), W_OK, AT_EACCESS) != 0)
            throw ToolFault(with_reason(top.string() + ": may not be moved aside", errno) +
                            ", so the new output cannot take its place");
        std::error_code error;
        for (auto e = fs::recursive_directory_iterator(top, error); !error && e != fs::recursive_directory_iterator();
             e.increment(error)) {
            refuse_flagged(e->path());
            if (faccessat(AT_FDCWD, e->path().parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
                throw ToolFault(with_reason(e->path().string() + ": may not be removed from its folder", errno) +
                                cannot_remove);
        }
        if (error)
            throw ToolFault(with_cause(top.string() + ": cannot be read through", error.value()) +
                            ", so make_problem cannot tell that it could remove the earlier output");
    });
}

// Removes the entry `name` of the folder `at`, shown as `shown`, and all below it, a link as a link, as
// far as it can; the first entry that would not go, with what its flags say, is kept in `failed`.
void remove_entry(int at, const std::string& name, const std::string& shown, std::string& failed) {
    const auto fail = [&](int error) {
        if (!failed.empty()) return;
        const std::string flag = error == EPERM ? removal_flag(shown) : "";
        failed = with_reason(shown + ": cannot be removed", error) + (flag.empty() ? "" : " (it is " + flag + ")");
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

// Removes `tree`, which holds `what`; the warning, if some of it stays. A tree that make_problem staged
// may have taken the mode of the user's OUT_DIR, so `staged` makes its top the user's to empty first.
std::string remove_tree(const fs::path& tree, const std::string& what, bool staged = false) {
    if (staged) chmod(tree.c_str(), S_IRWXU);
    std::string failed;
    const Fd at(open(tree.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (at.get() == -1) failed = with_reason(tree.string() + ": cannot be removed", errno);
    if (at.get() != -1) remove_entry(at.get(), tree.filename().string(), tree.string(), failed);
    if (failed.empty()) return "";
    return failed + ", so what is left of " + what + " stays in " + tree.string() +
           ", and each later run tries again to remove it";
}

// A staging folder whose new/ and old/ are gone takes its temporary name back, so that the marker goes
// last; one that holds either is left for a later run.
void dismantle_if_done(const fs::path& staging, const std::string& name) {
    if (is_real_folder(staging / kStaged) || is_real_folder(staging / kRetired)) return;
    fs::path folder = staging.parent_path() /
                      (temporary_prefix(name) + staging.filename().string().substr(staging_prefix(name).size()));
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == -1) folder = staging;
    remove_emptied(folder);
}

std::string free_previous_name(const fs::path& parent, const std::string& name) {
    for (int n = 1; n <= kPreviousNames; ++n) {
        const fs::path candidate = parent / (name + ".previous" + (n == 1 ? "" : "." + std::to_string(n)));
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate.string();
    }
    return "";
}

// The output that a swap took out of OUT_DIR into `staging`/new: kept under a visible name if anything
// in it is anyone else's, else removed as old/; the warning, if any. It throws nothing: the new is in place.
std::string retire(const fs::path& staging, const std::string& name, bool killed_run) {
    const fs::path swapped = staging / kStaged;
    const std::string whose =
        killed_run ? "the earlier output that a killed run took out of OUT_DIR" : "the earlier output";
    try {
        const OutputCheck check = check_output(swapped.string());
        if (check.holds_others()) {
            std::string other = check.all().front();  // a foreign or a changed entry, as it holds others
            if (other.rfind(swapped.string() + "/", 0) == 0) other.erase(0, swapped.string().size() + 1);
            const std::string kept = free_previous_name(staging.parent_path(), name);
            const bool moved =
                !kept.empty() && renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0;
            return whose + " changed during " + (killed_run ? "that" : "the") + " run (" + other +
                   "), so it is kept in " + (moved ? kept : swapped.string());
        }
        // Renamed first, so that a kill during its removal leaves a tree that the next run removes unlooked.
        const fs::path retired = staging / kRetired;
        if (renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, retired.c_str(), RENAME_NOREPLACE) == -1)
            return with_reason("cannot remove " + whose + " in " + swapped.string(), errno);
        return remove_tree(retired, whose);
    } catch (const std::exception& e) {
        return std::string(e.what()) + "; it stays in " + swapped.string() + ", for a later run to check again";
    }
}

// A staging folder that a killed run left: what it staged is removed, what it took out of OUT_DIR is
// retired, what it was removing is removed without a look.
void finish_staging(const fs::path& staging, const std::string& name, const struct stat& staged) {
    const fs::path retired = staging / kRetired;
    const fs::path made = staging / kStaged;
    if (is_real_folder(retired)) warn(remove_tree(retired, "an earlier output"));
    struct stat found {};
    if (identity(made, found))
        warn(same_file(found, staged) ? remove_tree(made, "the output that a killed run staged", true)
                                      : retire(staging, name, true));
    dismantle_if_done(staging, name);
}

// What `get(buffer, size)` gives, asked for its size first as getxattr and listxattr are, and again if
// it grew meanwhile; empty where there is nothing.
template <typename Get>
std::string sized_query(const Get& get) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size <= 0) return "";
        std::string bytes(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(bytes.data(), bytes.size());
        if (got == -1 && errno == ERANGE) continue;
        bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return bytes;
    }
}

std::vector<std::string> attribute_names(const std::string& path) {
    const std::string list =
        sized_query([&](char* buffer, std::size_t size) { return listxattr(path.c_str(), buffer, size); });
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size(); at += names.back().size() + 1) names.emplace_back(list.c_str() + at);
    return names;
}

// The user's folder OUT_DIR keeps what is its own, as far as the user's rights and the file system
// allow: owner, group, mode, and the extended attributes, an ACL among them.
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
        const std::string value = sized_query(
            [&](char* buffer, std::size_t size) { return getxattr(from.c_str(), name.c_str(), buffer, size); });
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

// Refuses an OUT_DIR that is, holds or lies in a folder the run reads (the data's, the problem's), by
// the folders' identity, whatever the path.
void refuse_read_folders(const fs::path& target, const std::vector<std::string>& read_folders) {
    std::error_code error;
    struct stat out {};
    const bool exists = identity(target, out);
    if (exists && !S_ISDIR(out.st_mode))
        throw ToolFault(target.string() +
                        ": not a folder; make_problem writes a folder there, and leaves this as it is");
    fs::path nearest = target;
    while (!fs::exists(nearest, error) && nearest != nearest.root_path()) nearest = nearest.parent_path();
    nearest = fs::canonical(nearest, error);
    for (const std::string& folder : read_folders) {
        struct stat read {};
        if (!identity(folder, read)) continue;
        const fs::path real = fs::canonical(folder, error);
        const fs::path holder = exists && !error ? first_that_is(real, out) : fs::path();
        if (!holder.empty())
            throw ToolFault(target.string() + (holder == real ? " is " : " holds ") + folder +
                            ", which make_problem reads; choose another OUT_DIR");
        if (!first_that_is(nearest, read).empty())
            throw ToolFault(target.string() + " is inside " + folder +
                            ", which make_problem reads, and would change it; choose another OUT_DIR");
    }
}

// Refuses an OUT_DIR that is or holds the working folder, which would be gone once the new output takes
// the old one's place.
void refuse_working_folder(const fs::path& target) {
    struct stat out {};
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    const fs::path holder = error || !identity(target, out) ? fs::path() : first_that_is(cwd, out);
    if (holder.empty()) return;
    throw ToolFault(target.string() +
                    (holder == cwd ? " is the working folder" : " holds the working folder (" + cwd.string() + ")") +
                    ", which the new output would take the place of; run make_problem from another folder, "
                    "or give another OUT_DIR");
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
    finish_killed_runs();
    refuse_unless_ours();
    make_staging();
}

void StagedOutput::lock_parent() {
    make_folders(parent_);
    lock_.reset(open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock_.get() == -1) throw ToolFault(with_reason("cannot open " + parent_, errno));
    if (flock(lock_.get(), LOCK_EX | LOCK_NB) == 0) return;
    std::fprintf(stderr, "make_problem: waiting for another run of make_problem in %s\n", parent_.c_str());
    while (flock(lock_.get(), LOCK_EX) == -1)
        if (errno != EINTR) throw ToolFault(with_reason("cannot lock " + parent_, errno));
}

// Under the lock, a staging folder of OUT_DIR's name is a killed run's.
void StagedOutput::finish_killed_runs() const {
    std::error_code error;
    const std::vector<fs::path> beside = entries_of(parent_, error);
    // The parent is open already (the lock), so this is a limit, and a left folder would go unseen.
    if (error)
        throw ToolFault(
            with_cause(parent_ + ": cannot be read, to find what a killed run left beside " + name_, error.value()) +
            kNothingChanged);
    for (const fs::path& folder : beside) {
        const std::string name = folder.filename().string();
        const bool staging = named_as(name, staging_prefix(name_));
        struct stat staged {};
        if (staging && is_staging_folder(folder, staged)) {
            finish_staging(folder, name_, staged);
        } else if (staging || (named_as(name, temporary_prefix(name_)) && !clean_temporary(folder))) {
            warn(folder.string() +
                 " has the name of a staging folder of make_problem's, but not the marker that make_problem writes "
                 "in one, so it is someone else's and stays as it is");
        }
    }
}

void StagedOutput::refuse_unless_ours() const {
    std::error_code error;
    if (!fs::exists(target_, error)) return;
    const OutputCheck check = before_any_change([&] { return check_output(target_); });
    if (check.as_written()) {
        refuse_unremovable(target_);
        return;
    }
    const std::vector<std::string> listed = check.all();
    std::string message = target_ + " is neither new, empty, nor an earlier output of make_problem as it wrote it:";
    for (std::size_t i = 0; i < listed.size() && i < kShownEntries; ++i) message += "\n  " + listed[i];
    if (listed.size() > kShownEntries) message += "\n  and " + std::to_string(listed.size() - kShownEntries) + " more";
    message += "\nNothing was changed. ";
    // Only what make_problem did not write may be someone's to move away.
    message += !check.foreign.empty()
                   ? "Remove what is listed as not written by make_problem (or the whole folder, if nothing in it is "
                     "yours), or give a new or empty folder."
                   : "Give a new or empty folder, or remove this one if nothing in it is yours.";
    if (!check.changed.empty())
        message +=
            " (A tool that writes into an output, as BAPCtools does with its PDF, changes it: run such tools on a "
            "copy.)";
    throw ToolFault(message);
}

void StagedOutput::make_staging() {
    std::string temporary = (fs::path(parent_) / (temporary_prefix(name_) + "XXXXXX")).string();
    if (mkdtemp(temporary.data()) == nullptr) throw ToolFault(with_reason("cannot make a folder in " + parent_, errno));
    const fs::path made = temporary;
    const fs::path staging =
        fs::path(parent_) / (staging_prefix(name_) + temporary.substr(temporary.size() - kNameSuffix));
    try {
        struct stat staged {};
        if (mkdir((made / kStaged).c_str(), S_IRWXU | S_IRWXG | S_IRWXO) != 0 || !identity(made / kStaged, staged))
            throw ToolFault(with_reason("cannot make a folder in " + temporary, errno));
        write_new_file((made / kMarker).string(), marker_text(staged), "the marker of the staging folder " + temporary);
        if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, staging.c_str(), RENAME_NOREPLACE) == -1)
            throw ToolFault(with_reason("cannot make the staging folder " + staging.string(), errno));
    } catch (const ToolFault&) {
        // A marker that a full disk or a file size limit cut short is none that a later run would know.
        remove_emptied(made);
        throw;
    }
    staging_ = staging.string();
}

StagedOutput::~StagedOutput() {
    if (staging_.empty() || committed_) return;
    // What stays, a later run removes; a limit hit on the way must not end the tool here.
    try {
        remove_tree(fs::path(staging_) / kStaged, "the output staged", true);
        dismantle_if_done(staging_, name_);
    } catch (const std::exception& e) {
        warn(std::string(e.what()) + "; a later run removes " + staging_);
    }
}

void StagedOutput::add_file(const std::string& path, const std::string& bytes) {
    const fs::path full = fs::path(staging_) / kStaged / path;
    make_folders(full.parent_path());
    write_new_file(full.string(), bytes, path + " of the new output (staged in " + staging_ + ")");
    written_.emplace_back(path, sha256_hex(bytes));
}

std::string StagedOutput::commit() {
    std::sort(written_.begin(), written_.end());
    std::string manifest;
    for (const auto& [path, hash] : written_) manifest.append(hash).append("  ").append(path).append("\n");
    add_file(kManifest, manifest);
    const fs::path staged = fs::path(staging_) / kStaged;
    std::error_code error;
    const bool replacing = fs::exists(fs::symlink_status(target_, error));
    if (replacing) {
        // Checked again at the last moment: what was added meanwhile stays.
        const OutputCheck check = check_output(target_);
        if (!check.as_written())
            throw ToolFault(target_ + " changed during the run (" + check.all().front() + "), so nothing was changed");
        refuse_unremovable(target_);
        keep_attributes(target_, staged.string());
    }
    const unsigned how = replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target_.c_str(), how) == -1) {
        const int why = errno;
        const bool cannot_swap = why == EINVAL || why == EXDEV || why == ENOSYS;
        throw ToolFault(
            with_reason((cannot_swap ? "the file system of " + target_ + " cannot swap two folders in one step"
                                     : "cannot put the new output in place at " + target_) +
                            ", so nothing was changed" + (cannot_swap ? "; write OUT_DIR on a local file system" : ""),
                        why));
    }
    committed_ = true;
    const std::string warning = replacing ? retire(staging_, name_, false) : "";
    dismantle_if_done(staging_, name_);
    return warning;
}
