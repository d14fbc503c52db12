#include "package/manifest.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "common/text.h"
#include "package/layout.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kManifestCap = 1U << 20U;
constexpr std::size_t kOutputFileCap = 64U << 20U;  // far above any file make_problem writes
constexpr std::size_t kHexDigits = 64;

[[noreturn]] void unreadable(const std::string& path, const std::string& dir, int error) {
    if (out_of_resources(error)) limited(path, error);
    throw ToolFault(with_reason(path + ": cannot be read", error) + ", so make_problem cannot tell whether " + dir +
                    " is an output of its own as it wrote it");
}

// Whether an open that failed with `error` tells that the file is not there
// as a file, rather than that it cannot be read.
bool absent(int error) {
    return error == ENOENT || error == ENXIO;
}

// The manifest's entries, path -> SHA-256; false if it is not one that
// make_problem writes.
bool read_manifest(const std::string& dir, std::map<std::string, std::string>& listed) {
    const std::string path = dir + "/" + kManifest;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) return false;
    const FileBytes file = read_small_file(AT_FDCWD, path, kManifestCap);
    if (file.error != 0 && !absent(file.error)) unreadable(path, dir, file.error);
    if (!file.fault.empty()) return false;
    std::istringstream lines(file.bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < kHexDigits + 3 || line.compare(kHexDigits, 2, "  ") != 0) return false;
        const std::string hash = line.substr(0, kHexDigits);
        const std::string entry = line.substr(kHexDigits + 2);
        if (hash.find_first_not_of(kLowerHex) != std::string::npos) return false;
        const fs::path p(entry);
        if (p.is_absolute() || entry == kManifest ||
            std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == "." || part == ".."; }))
            return false;
        if (!listed.emplace(entry, hash).second) return false;
    }
    // A checksum list of someone else's files has the same form: the
    // manifest must list make_problem's own layout, and nothing else.
    const bool ours =
        std::all_of(listed.begin(), listed.end(), [](const auto& entry) { return in_output_layout(entry.first); });
    return ours && listed.count(kAlwaysWritten) == 1;
}

// The entries of `dir` (with those of every folder below if `deep`),
// relative to it; a link is an entry, not where it points.
std::vector<fs::path> entries_of(const std::string& dir, bool deep) {
    std::vector<fs::path> entries;
    std::vector<fs::path> folders{fs::path()};
    while (!folders.empty()) {
        const fs::path rel = folders.back();
        folders.pop_back();
        const fs::path here = rel.empty() ? fs::path(dir) : fs::path(dir) / rel;
        std::error_code error;
        for (auto e = fs::directory_iterator(here, error); !error && e != fs::directory_iterator();
             e.increment(error)) {
            const fs::path entry = rel / e->path().filename();
            entries.push_back(entry);
            if (deep && fs::is_directory(e->symlink_status(error))) folders.push_back(entry);
        }
        if (error) unreadable(here.string(), dir, error.value());
    }
    return entries;
}

// A folder without a manifest: each entry at its top is someone else's.
std::vector<std::string> unlisted_entries(const std::string& dir, const std::vector<fs::path>& entries) {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::path& entry : entries) {
        const bool folder = fs::is_directory(fs::symlink_status(fs::path(dir) / entry, error));
        found.push_back(dir + "/" + entry.string() + (folder ? "/" : "") + ": not written by make_problem");
    }
    if (found.empty()) found.push_back(dir + "/" + kManifest + ": not one that make_problem writes");
    return found;
}

// Whether the file `path` that the manifest lists with `hash` is as written;
// false if it changed, and `gone` if it was removed in the meantime.
bool as_listed(const std::string& path, const std::string& hash, const std::string& dir, bool& gone) {
    const FileBytes file = read_small_file(AT_FDCWD, path, kOutputFileCap, true);
    if (file.error != 0 && !absent(file.error)) unreadable(path, dir, file.error);
    gone = file.error != 0;
    return file.fault.empty() && sha256_hex(file.bytes) == hash;
}

// What differs between the entries and the manifest that lists them.
OutputCheck differences(const std::string& dir, const std::vector<fs::path>& entries,
                        const std::map<std::string, std::string>& listed) {
    std::set<std::string> folders;
    for (const auto& [path, hash] : listed)
        for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path())
            folders.insert(p.generic_string());
    OutputCheck found;
    std::set<std::string> seen;
    std::error_code error;
    for (const fs::path& entry : entries) {
        const std::string rel = entry.generic_string();
        const std::string full = (fs::path(dir) / entry).string();
        const fs::file_status status = fs::symlink_status(full, error);
        const auto it = listed.find(rel);
        bool gone = false;
        if (rel == kManifest) continue;
        if (fs::is_directory(status)) {
            if (folders.count(rel) == 0) found.foreign.push_back(full + "/: not written by make_problem");
        } else if (!fs::is_regular_file(status) || it == listed.end()) {
            found.foreign.push_back(full + ": not written by make_problem");
        } else if (!as_listed(full, it->second, dir, gone) && !gone) {
            found.changed.push_back(full + ": changed since make_problem wrote it");
        }
        if (!gone) seen.insert(rel);
    }
    for (const auto& [path, hash] : listed) {
        if (seen.count(path) != 0) continue;
        std::string gone = dir;
        gone.append("/").append(path).append(": written by make_problem, but gone");
        found.gone.push_back(gone);
    }
    return found;
}

}  // namespace

OutputCheck check_output(const std::string& dir) {
    // Whose a folder is, its top and its manifest tell; only an output of
    // make_problem's is read further.
    const std::vector<fs::path> top = entries_of(dir, false);
    if (top.empty()) return {};
    std::map<std::string, std::string> listed;
    if (!read_manifest(dir, listed)) return {unlisted_entries(dir, top), {}, {}};
    return differences(dir, entries_of(dir, true), listed);
}
