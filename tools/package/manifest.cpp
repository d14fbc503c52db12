#include "package/manifest.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "common/file_io.h"
#include "common/sha256.h"
#include "package/layout.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kManifestCap = 1U << 20U;
constexpr std::size_t kOutputFileCap = 64U << 20U;  // far above any file make_problem writes
constexpr std::size_t kHexDigits = 64;

// The manifest's entries, path -> SHA-256; false if it is not one that
// make_problem writes.
bool read_manifest(const std::string& dir, std::map<std::string, std::string>& listed) {
    const SmallFile file = read_small_file(AT_FDCWD, dir + "/" + kManifest, kManifestCap);
    if (!file.fault.empty()) return false;
    std::istringstream lines(file.bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < kHexDigits + 3 || line.compare(kHexDigits, 2, "  ") != 0) return false;
        const std::string hash = line.substr(0, kHexDigits);
        const std::string path = line.substr(kHexDigits + 2);
        if (hash.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        const fs::path p(path);
        if (p.is_absolute() || path == kManifest ||
            std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == "." || part == ".."; }))
            return false;
        if (!listed.emplace(path, hash).second) return false;
    }
    // A checksum list of someone else's files has the same form: the
    // manifest must list make_problem's own layout, and nothing else.
    const bool ours =
        std::all_of(listed.begin(), listed.end(), [](const auto& entry) { return in_output_layout(entry.first); });
    return ours && listed.count(kAlwaysWritten) == 1;
}

// Every entry under `dir`, relative to it; false if it cannot be read.
bool entries_of(const std::string& dir, std::vector<fs::path>& entries, std::string& fault) {
    std::error_code error;
    for (auto e = fs::recursive_directory_iterator(dir, error); !error && e != fs::recursive_directory_iterator();
         e.increment(error))
        entries.push_back(e->path().lexically_relative(dir));  // a link is an entry, not where it points
    if (error && out_of_resources(error.value())) limited(dir, error.value());
    if (error) fault = dir + ": cannot be read: " + error.message();
    return !error;
}

// A folder without a manifest: each entry at its top is someone else's.
std::vector<std::string> unlisted_entries(const std::string& dir, const std::vector<fs::path>& entries) {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::path& entry : entries) {
        if (entry.has_parent_path()) continue;
        const bool folder = fs::is_directory(fs::symlink_status(fs::path(dir) / entry, error));
        found.push_back(dir + "/" + entry.string() + (folder ? "/" : "") + ": not written by make_problem");
    }
    if (found.empty()) found.push_back(dir + "/" + kManifest + ": not one that make_problem writes");
    return found;
}

// What differs between the entries and the manifest that lists them.
std::vector<std::string> differences(const std::string& dir, const std::vector<fs::path>& entries,
                                     const std::map<std::string, std::string>& listed) {
    std::set<std::string> folders;
    for (const auto& [path, hash] : listed)
        for (fs::path p = fs::path(path).parent_path(); !p.empty(); p = p.parent_path())
            folders.insert(p.generic_string());
    std::vector<std::string> found;
    std::set<std::string> seen;
    std::error_code error;
    for (const fs::path& entry : entries) {
        const std::string rel = entry.generic_string();
        const fs::path full = fs::path(dir) / entry;
        const fs::file_status status = fs::symlink_status(full, error);
        const auto it = listed.find(rel);
        if (rel == kManifest) continue;
        if (fs::is_directory(status)) {
            if (folders.count(rel) == 0) found.push_back(full.string() + "/: not written by make_problem");
        } else if (!fs::is_regular_file(status) || it == listed.end()) {
            found.push_back(full.string() + ": not written by make_problem");
        } else {
            seen.insert(rel);
            const SmallFile file = read_small_file(AT_FDCWD, full.string(), kOutputFileCap, true);
            if (!file.fault.empty() || sha256_hex(file.bytes) != it->second)
                found.push_back(full.string() + ": changed since make_problem wrote it");
        }
    }
    for (const auto& [path, hash] : listed) {
        if (seen.count(path) != 0) continue;
        std::string gone = dir;
        gone.append("/").append(path).append(": written by make_problem, but gone");
        found.push_back(gone);
    }
    return found;
}

}  // namespace

std::vector<std::string> not_as_written(const std::string& dir) {
    std::vector<fs::path> entries;
    std::string fault;
    if (!entries_of(dir, entries, fault)) return {fault};
    if (entries.empty()) return {};
    std::map<std::string, std::string> listed;
    if (!read_manifest(dir, listed)) return unlisted_entries(dir, entries);
    return differences(dir, entries, listed);
}
