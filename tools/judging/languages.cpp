#include "judging/languages.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "common/faults.h"
#include "judging/process.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 5> kCppExtensions{".cpp", ".cc", ".cxx", ".c++", ".C"};
constexpr const char* kLanguages = "C (.c), C++ (.cpp, .cc, .cxx, .c++, .C) and Python 3 (.py, .py3)";

bool is_python(const fs::path& path) {
    return path.extension() == ".py" || path.extension() == ".py3";
}

// Case matters: .C is C++, as both judges take it.
bool is_c(const fs::path& path) {
    return path.extension() == ".c";
}

bool known(const fs::path& path) {
    return is_python(path) || is_c(path) ||
           std::find(kCppExtensions.begin(), kCppExtensions.end(), path.extension().string()) != kCppExtensions.end();
}

}  // namespace

bool in_a_judged_language(const std::string& path) {
    return known(path);
}

Language language_of(const std::string& path) {
    if (is_python(path)) return Language::python;
    return is_c(path) ? Language::c : Language::cpp;
}

std::vector<std::string> submission_files(const ProblemFolder& problem, const std::string& under) {
    std::vector<std::string> files;
    const std::string prefix = under + "/";
    for (const ProblemFile& file : problem.files) {
        if (file.path.rfind(prefix, 0) != 0) continue;
        const std::string rest = file.path.substr(prefix.size());
        const std::size_t slash = rest.find('/');
        if (slash != std::string::npos)
            throw ToolFault(problem.root + "/" + prefix + rest.substr(0, slash) +
                            "/: a submission of several files, which the tools do not judge; make it one file");
        if (!known(rest))
            throw ToolFault(problem.root + "/" + file.path + ": not in a language that the tools run: " + kLanguages);
        files.push_back(file.path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string python_interpreter() {
    for (const char* name : {"pypy3", "python3"}) {
        const std::string found = find_program(name);
        if (!found.empty()) return found;
    }
    throw ToolFault(
        "cannot run the Python submissions: neither pypy3 nor python3 is installed "
        "(Debian: apt-get install pypy3)");
}
