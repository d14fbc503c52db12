#include "compile.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sstream>

#include "faults.h"
#include "process.h"

namespace {

// A compiler gets far longer than a program of the problem.
constexpr RunLimits kCompileLimits{std::chrono::minutes(2), 1U << 20U};

// $CXX split at spaces, as make does with it ("ccache g++" works), never
// through a shell. A bare name is looked up in PATH.
std::vector<std::string> compiler() {
    const char* cxx = std::getenv("CXX");
    std::istringstream words(cxx != nullptr && *cxx != '\0' ? cxx : "c++");
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    return argv;
}

// The full path of a program named without a slash, as execvp would find it.
std::string in_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    throw ToolFault("cannot find the C++ compiler " + name + " in PATH; set CXX to one");
}

}  // namespace

void compile_all(const std::vector<Build>& builds, const std::string& scratch) {
    std::vector<std::string> cxx = compiler();
    if (cxx.empty()) throw ToolFault("CXX names no compiler");
    cxx[0] = in_path(cxx[0]);
    std::vector<std::future<ProgramRun>> runs;
    for (const Build& build : builds) {
        Command command{cxx, scratch};
        for (const char* flag : {"-std=c++17", "-O2", "-o"}) command.argv.emplace_back(flag);
        command.argv.push_back(build.binary);
        command.argv.push_back(build.source);
        runs.push_back(std::async(std::launch::async, [command] { return run_program(command, "", kCompileLimits); }));
    }
    std::string failures;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ProgramRun run = runs[i].get();
        if (!run.exited_with(0))
            failures += builds[i].source + " does not compile (" + run.how_it_ended() + "):\n" + run.err + run.out;
    }
    if (!failures.empty()) throw ToolFault(failures);
}
