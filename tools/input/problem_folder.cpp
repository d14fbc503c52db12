#include "input/problem_folder.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/exit_status.h"
#include "common/file_io.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProblemFileCap = 16U << 20U;  // far above any statement, source or sample

// Whether a file or folder of the problem belongs in the package: not what an
// editor or a file manager leaves behind there, whose hidden names the format
// forbids. Only .timelimit is hidden on purpose.
bool packaged(const fs::path& name) {
    const std::string text = name.filename().string();
    return text.empty() || text[0] != '.' || text == ".timelimit";
}

}  // namespace

const ProblemFile* ProblemFolder::find(const std::string& path) const {
    for (const ProblemFile& file : files)
        if (file.path == path) return &file;
    return nullptr;
}

std::vector<std::string> ProblemFolder::programs_in(const std::string& under) const {
    std::vector<std::string> stems;
    for (const ProblemFile& file : files) {
        const fs::path path(file.path);
        if (path.parent_path() == under && path.extension() == ".cpp") stems.push_back(path.stem().string());
    }
    std::sort(stems.begin(), stems.end());
    return stems;
}

ProblemFolder read_problem_folder(const std::string& given) {
    std::string root = given;
    while (root.size() > 1 && root.back() == '/') root.pop_back();  // "dir/" would look through a link
    ProblemFolder folder{root, {}};
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    if (!fs::exists(status)) throw ToolFault(root + ": no such folder");
    if (!fs::is_directory(status))
        throw ToolFault(root + ": not the problem's folder (it must be a folder, not a link or a file)");
    auto entry = fs::recursive_directory_iterator(root, error);
    if (error) throw ToolFault(root + ": cannot be read: " + error.message());
    for (; entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (error) throw ToolFault(root + ": cannot be read: " + error.message());
        const fs::path& path = entry->path();
        if (!packaged(path)) {
            entry.disable_recursion_pending();
            continue;
        }
        const fs::file_status status = entry->symlink_status(error);
        if (fs::is_directory(status)) continue;
        if (!fs::is_regular_file(status))
            throw ToolFault(path.string() +
                            ": a link or a special file; a problem's folder holds only folders and files");
        folder.files.push_back(
            {fs::relative(path, root).generic_string(), read_whole_file(AT_FDCWD, path.string(), kProblemFileCap)});
    }
    std::sort(folder.files.begin(), folder.files.end(),
              [](const ProblemFile& a, const ProblemFile& b) { return a.path < b.path; });
    return folder;
}
