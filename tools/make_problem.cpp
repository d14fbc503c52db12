// make_problem DATA_DIR OUT_DIR: makes the problem package from the sixteen
// cases that gen wrote into DATA_DIR (either line end): OUT_DIR/problem/, the
// problem's own parts with the cases as data/secret/01.in .. 16.ans, and
// OUT_DIR/between.zip holding the same files, as judges import it.
//
// Every input must pass the problem's validator and every answer must be the
// model solution's; otherwise each offending file is named, nothing is
// written, and the status is 1. The package replaces an earlier one only
// once it is complete, so there is never half a package.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "case_folder.h"
#include "judge.h"
#include "problem_programs.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackageFolder = "problem";
constexpr const char* kZipName = "between.zip";

// The answer's text without the white space around it.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An answer as a message quotes it: a file that is not an answer at all may
// be long or hold anything.
std::string shown(const std::string& answer) {
    constexpr std::size_t kLongest = 20;
    std::string text;
    for (const char c : answer.substr(0, kLongest)) text += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    return answer.size() > kLongest ? text + "..." : text;
}

std::vector<std::string> problems_with(const std::string& dir, const CaseFolder& folder) {
    std::vector<std::string> problems = folder.problems;
    for (const CaseFiles& c : folder.cases) {
        const std::string reason = validator_rejection(c.input);
        if (!reason.empty()) {
            problems.push_back(case_path(dir, c.in_name) + ": rejected by the input validator: " + reason);
            continue;  // the model needs a valid input
        }
        const std::string model = output_of(model_submission(), c.input);
        if (!same_answer(model, c.answer))
            problems.push_back(case_path(dir, c.out_name) + ": holds \"" + shown(trimmed(c.answer)) +
                               "\", but the model solution answers " + trimmed(model));
    }
    return problems;
}

// A file of the package just assembled, for the zip.
std::string contents_of(const fs::path& path) {
    std::string bytes;
    if (!read_bytes(path, bytes)) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Checked at the close, where a full disk or a file size limit may show first.
void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
}

// Case k's name in the package: its number with two digits, as 01 .. 16.
std::string two_digits(int k) {
    std::string digits = std::to_string(k);
    if (digits.size() < 2) digits.insert(0, "0");
    return digits;
}

// Whether a file or folder of problem/ belongs in the package: not what an
// editor or a file manager leaves behind there, whose hidden names the format
// forbids. Only .timelimit is hidden on purpose.
bool packaged(const fs::path& name) {
    const std::string text = name.filename().string();
    return text.empty() || text[0] != '.' || text == ".timelimit";
}

// The problem's parts, then the cases, into `package`.
void assemble(const fs::path& package, const std::vector<CaseFiles>& cases) {
    fs::create_directories(package);
    for (auto entry = fs::recursive_directory_iterator(kProblemSource); entry != fs::recursive_directory_iterator();
         ++entry) {
        if (!packaged(entry->path())) {
            if (entry->is_directory()) entry.disable_recursion_pending();
            continue;
        }
        const fs::path target = package / fs::relative(entry->path(), kProblemSource);
        if (entry->is_directory())
            fs::create_directories(target);
        else
            fs::copy_file(entry->path(), target);
    }
    const fs::path secret = package / "data" / "secret";
    fs::create_directories(secret);
    for (const CaseFiles& c : cases) {
        write_file(secret / (two_digits(c.k) + ".in"), c.input);
        write_file(secret / (two_digits(c.k) + ".ans"), trimmed(c.answer) + "\n");
    }
}

// The package's files, relative to it, in a fixed order.
std::vector<std::string> files_of(const fs::path& package) {
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(package))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), package).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The zip, with the files at its top as DOMjudge and Kattis take them.
void zip(const fs::path& package, const fs::path& archive) {
    std::vector<ZipMember> members;
    for (const std::string& file : files_of(package)) members.push_back({file, contents_of(package / file)});
    write_file(archive, zip_archive(members));
}

// Whether one of the two folders is the other or lies inside it.
bool nested(const fs::path& a, const fs::path& b) {
    const fs::path first = fs::weakly_canonical(fs::absolute(a));
    const fs::path second = fs::weakly_canonical(fs::absolute(b));
    const auto [in_first, in_second] = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    return in_first == first.end() || in_second == second.end();
}

// Puts `made` in the place of `target`, whether or not `target` exists.
void replace(const fs::path& made, const fs::path& target) {
    const fs::path old = target.parent_path() / ("." + target.filename().string() + ".old");
    fs::remove_all(old);
    if (fs::exists(target)) fs::rename(target, old);
    fs::rename(made, target);
    fs::remove_all(old);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_problem DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::string data = argv[1];
    const fs::path out = argv[2];
    try {
        // The package is made from problem/ by copying it, and replaces what is in its place.
        if (nested(out / kPackageFolder, kProblemSource)) {
            std::fprintf(stderr,
                         "make_problem: %s would be in or over %s, the problem's own folder; choose another OUT_DIR\n",
                         (out / kPackageFolder).string().c_str(), kProblemSource);
            return 2;
        }
        const CaseFolder folder = read_case_folder(data);
        const std::vector<std::string> problems = problems_with(data, folder);
        if (!problems.empty()) {
            for (const std::string& problem : problems) std::fprintf(stderr, "make_problem: %s\n", problem.c_str());
            std::fprintf(stderr, "make_problem: no package written\n");
            return 1;
        }

        fs::create_directories(out);
        const fs::path package = out / kPackageFolder;
        const fs::path new_package = out / ("." + std::string(kPackageFolder) + ".new");
        const fs::path new_zip = out / ("." + std::string(kZipName) + ".new");
        fs::remove_all(new_package);
        fs::remove(new_zip);
        try {
            assemble(new_package, folder.cases);
            zip(new_package, new_zip);
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(new_package, ignored);
            fs::remove(new_zip, ignored);
            throw;
        }
        replace(new_package, package);
        replace(new_zip, out / kZipName);
        std::printf("wrote %s and %s\n", package.string().c_str(), (out / kZipName).string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_problem: %s\n", e.what());
        return 2;
    }
}
