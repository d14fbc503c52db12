#include "input/problem_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProblemFileCap = 16U << 20U;  // far above any statement, source or sample

// Whether a file or folder of the problem belongs in the package: not what an
// editor or a file manager leaves behind there, whose hidden names the format
// forbids. Only .timelimit is hidden on purpose.
bool packaged(const fs::path& name) {
    const std::string text = name.filename().string();
    return text.empty() || text[0] != '.' || text == kTimeLimitFile;
}

// Where each format keeps each part that the tools read: a file, or a folder with all under it.
struct Place {
    const char* path;
    bool folder;
    const char* kind;
};
constexpr std::array<Place, 19> kPlaces{{
    {kProblemYaml, false, "configuration"},
    {kTimeLimitFile, false, "time limit"},
    {kStatementFolder, true, "statement"},
    {"attachments", true, "attachments"},
    {kSampleFolder, true, "sample cases"},
    {kSecretFolder, true, "secret cases"},
    {kInvalidInputFolder, true, "invalid inputs"},
    {"input_validators", true, "input validator"},
    {"output_validators", true, "output validator"},
    {"include", true, "files included in submissions"},
    {kAcceptedFolder, true, "accepted submissions"},
    {kWrongAnswerFolder, true, "wrong-answer submissions"},
    {kTimeLimitFolder, true, "too slow submissions"},
    {kRunTimeErrorFolder, true, "crashing submissions"},
    {"generators", true, "generators"},
    {"statement", true, "2025-09 statement"},
    {kOutputValidatorFolder, true, "2025-09 output validator"},
    {kGroupSettings, false, "settings of the cases"},
    {"data/testdata.yaml", false, "settings of the cases"},
}};

bool lies_under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// What editors leave beside a file they save: problem.en.tex~, #problem.en.tex#,
// validate.cpp.swp, .bak and .orig copies.
bool editors_backup(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::string extension = path.extension().string();
    if (name.empty()) return false;
    return name.back() == '~' || (name.size() > 1 && name.front() == '#' && name.back() == '#') ||
           extension == ".swp" || extension == ".bak" || extension == ".orig";
}

// Whether the folder at `path` is a place, in one, or holds one.
bool may_hold_places(const std::string& path) {
    return std::any_of(kPlaces.begin(), kPlaces.end(), [&](const Place& place) {
        return (place.folder && (path == place.path || lies_under(path, place.path))) || lies_under(place.path, path);
    });
}

std::string left_out(const fs::path& path, bool is_folder) {
    const char* backup = !is_folder && editors_backup(path) ? "an editor's backup, which " : "";
    return path.string() + ": " + backup + "has no place in a problem package, so it is left out";
}

}  // namespace

const char* place_kind(const std::string& path) {
    if (path.empty() || editors_backup(path)) return nullptr;
    for (const Place& place : kPlaces)
        if (place.folder ? lies_under(path, place.path) : path == place.path) return place.kind;
    return nullptr;
}

const ProblemFile* ProblemFolder::find(const std::string& path) const {
    for (const ProblemFile& file : files)
        if (file.path == path) return &file;
    return nullptr;
}

bool judged_file_name(const std::string& name) {
    static const std::regex allowed("[a-zA-Z0-9_][a-zA-Z0-9_.-]{0,254}");
    return std::regex_match(name, allowed);
}

bool judged_path(const std::string& relative) {
    const fs::path path(relative);
    return std::all_of(path.begin(), path.end(), [](const fs::path& part) { return judged_file_name(part.string()); });
}

namespace {

// Whether `relative` lies where the judges take cases and submissions from, and so judge its name.
bool judged_place(const std::string& relative) {
    return relative.rfind("data/", 0) == 0 || relative.rfind("submissions/", 0) == 0;
}

// Throws ToolFault for a case or a submission at `relative` whose name the judges refuse.
void check_judged_name(const std::string& root, const std::string& relative) {
    if (!judged_place(relative)) return;
    if (!judged_path(relative))
        throw ToolFault(std::string(root).append("/").append(relative).append(
            ": a name that the judges refuse: each part of a case's or a submission's path must be letters, "
            "digits, _ . or -, not beginning with . or -"));
}

// Throws ToolFault for a folder at `relative` named as a case's file, which
// would otherwise pass for a file that is missing.
void check_not_a_case_file(const std::string& root, const std::string& relative) {
    const fs::path path(relative);
    const fs::path parent = path.parent_path();
    const bool case_folder = parent == kSampleFolder || lies_under(parent.generic_string(), kSampleFolder) ||
                             parent == kSecretFolder || lies_under(parent.generic_string(), kSecretFolder) ||
                             parent == kInvalidInputFolder;
    if (case_folder && (path.extension() == ".in" || path.extension() == ".ans"))
        throw ToolFault(std::string(root).append("/").append(relative).append(
            ": a folder, where a case's " + path.extension().string() + " must be a file"));
}

// The problem's folder held open, and its path with no link in it, against which links are resolved.
struct OpenRoot {
    Fd fd;
    std::string real;
};

OpenRoot open_root(const std::string& root) {
    Fd fd(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() == -1 && out_of_resources(errno)) limited(root, errno);
    if (fd.get() == -1) throw ToolFault(with_cause(root + ": cannot be read", errno));
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(root.c_str(), nullptr), &std::free);
    struct stat held {};
    struct stat named {};
    if (!real || fstat(fd.get(), &held) != 0 || stat(real.get(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        throw ToolFault(root + ": changed while it was read");
    return {std::move(fd), real.get()};
}

// The path, relative to the folder, of the file that the link at `relative`
// leads to, as the judges would read it; a ToolFault naming the link where it
// leaves the folder, leads nowhere or loops.
std::string link_target(const OpenRoot& root, const std::string& shown, const std::string& relative) {
    errno = 0;
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath((root.real + "/" + relative).c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw ToolFault(shown + ": a link that leads to no file (its target does not exist)");
        if (errno == ELOOP) throw ToolFault(shown + ": a link in a loop of links (or a chain of too many)");
        throw ToolFault(with_cause(shown + ": a link that cannot be followed", errno));
    }
    const std::string target = resolved.get();
    if (target == root.real) throw ToolFault(shown + ": a link to the problem's folder itself, not to a file");
    if (!lies_under(target, root.real == "/" ? "" : root.real))
        throw ToolFault(shown + ": a link to " + target +
                        ", outside the problem's folder; a link may lead only to a file in the folder");
    return target.substr(root.real.size() + (root.real == "/" ? 0 : 1));
}

// The bytes of the file at `relative`, or of the file in the folder that it links to.
std::string read_problem_file(const OpenRoot& root, const std::string& shown, const std::string& relative,
                              bool is_link) {
    const std::string target = is_link ? link_target(root, shown, relative) : relative;
    const FileBytes file = read_small_file_beneath(root.fd.get(), target, kProblemFileCap, true, shown);
    if (file.error == ELOOP || file.error == ENOTDIR || file.error == EXDEV || file.error == ENOENT)
        throw ToolFault(shown + ": changed while it was read");
    if (!file.fault.empty())
        throw ToolFault(shown + ": " + (is_link ? "a link to " + target + ", which is " : std::string()) + file.fault);
    return file.bytes;
}

}  // namespace

ProblemFolder read_problem_folder(const std::string& given) {
    std::string root = given;
    while (root.size() > 1 && root.back() == '/') root.pop_back();  // "dir/" would look through a link
    ProblemFolder folder{root, {}, {}};
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    if (!fs::exists(status)) throw ToolFault(root + ": no such folder");
    if (!fs::is_directory(status))
        throw ToolFault(root + ": not the problem's folder (it must be a folder, not a link or a file)");
    const OpenRoot opened = open_root(root);
    auto entry = fs::recursive_directory_iterator(root, error);
    if (error) throw ToolFault(with_cause(root + ": cannot be read", error.value()));
    // A step that fails (a folder that cannot be read) ends the walk with an
    // error, which names the last entry reached, the folder it could not enter.
    std::string reached = root;
    for (; entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        reached = path.string();
        if (!packaged(path)) {
            // The judges skip a hidden case or submission too; one there is named, as it may be meant.
            const std::string relative = path.lexically_relative(root).generic_string();
            if (judged_place(relative))
                folder.left_out.push_back(path.string() + ": a hidden name, which the judges skip, so it is left out");
            entry.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = entry->symlink_status(error);
        const bool is_folder = fs::is_directory(status);
        const bool is_link = fs::is_symlink(status);
        if (!is_folder && !is_link && !fs::is_regular_file(status))
            throw ToolFault(path.string() + ": a special file; a problem's folder holds only folders, files and links");
        const std::string relative = path.lexically_relative(root).generic_string();
        if (is_folder) check_not_a_case_file(root, relative);
        if (is_folder ? !may_hold_places(relative) : place_kind(relative) == nullptr) {
            folder.left_out.push_back(left_out(path, is_folder));
            entry.disable_recursion_pending();
        } else if (!is_folder) {
            check_judged_name(root, relative);
            folder.files.push_back({relative, read_problem_file(opened, path.string(), relative, is_link)});
        }
    }
    if (error) throw ToolFault(with_cause(reached + ": cannot be read", error.value()));
    std::sort(folder.files.begin(), folder.files.end(),
              [](const ProblemFile& a, const ProblemFile& b) { return a.path < b.path; });
    std::sort(folder.left_out.begin(), folder.left_out.end());
    return folder;
}
