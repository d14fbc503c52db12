#include "compile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <system_error>

#include "data_files.h"
#include "faults.h"
#include "process.h"
#include "sha256.h"

namespace fs = std::filesystem;

namespace {

// A compiler gets far longer than a program of the problem.
constexpr RunLimits kCompileLimits{std::chrono::minutes(2), 1U << 20U, std::chrono::seconds(0)};
constexpr std::size_t kSourceCap = 16U << 20U;

// $CXX split at spaces, as make does with it ("ccache g++" works), never
// through a shell. A bare name is looked up in PATH.
std::vector<std::string> compiler() {
    const char* cxx = std::getenv("CXX");
    std::istringstream words(cxx != nullptr && *cxx != '\0' ? cxx : "c++");
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    return argv;
}

// What every program built depends on besides its source: the compiler, by
// path, size and time and by what it says it is (the real one behind a
// wrapper such as ccache), and the flags.
std::string compiler_identity(const std::vector<std::string>& argv, const std::string& scratch) {
    struct stat compiler {};
    std::string identity;
    if (stat(argv[0].c_str(), &compiler) == 0)
        identity = std::to_string(compiler.st_size) + " " + std::to_string(compiler.st_mtim.tv_sec) + "." +
                   std::to_string(compiler.st_mtim.tv_nsec) + "\n";
    for (const std::string& arg : argv) identity.append(arg).append("\n");
    Command version;
    version.argv = {argv[0], "--version"};
    version.tmpdir = scratch;
    const ProgramRun run = run_program(version, "", kCompileLimits);
    return identity + run.how_it_ended() + "\n" + run.out;
}

// Copies `from` to `to` whole, or not at all, through a name of its own.
bool copy_whole(const std::string& from, const std::string& to) {
    const std::string partial = to + ".partial-" + std::to_string(getpid());
    std::error_code error;
    if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error)) return false;
    fs::permissions(partial, fs::perms::owner_all, fs::perm_options::add, error);
    if (!error && std::rename(partial.c_str(), to.c_str()) == 0) return true;
    fs::remove(partial, error);
    return false;
}

}  // namespace

void compile_all(const std::vector<Build>& builds, const std::string& scratch, const std::string& cache) {
    std::vector<std::string> cxx = compiler();
    if (cxx.empty()) throw ToolFault("CXX names no compiler");
    const std::string found = find_program(cxx[0]);
    if (found.empty()) throw ToolFault("cannot find the C++ compiler " + cxx[0] + "; set CXX to one");
    cxx[0] = found;
    std::vector<std::string> key_argv = cxx;
    for (const char* flag : {"-std=c++17", "-O2"}) key_argv.emplace_back(flag);
    const std::string identity = cache.empty() ? "" : compiler_identity(key_argv, scratch);
    std::vector<std::string> cached(builds.size());
    std::vector<std::future<ProgramRun>> runs(builds.size());
    for (std::size_t i = 0; i < builds.size(); ++i) {
        if (!cache.empty()) {
            cached[i] =
                (fs::path(cache) / sha256_hex(identity + read_whole_file(AT_FDCWD, builds[i].source, kSourceCap)))
                    .string();
            if (copy_whole(cached[i], builds[i].binary)) {
                std::error_code ignored;
                fs::last_write_time(cached[i], fs::file_time_type::clock::now(), ignored);  // used: kept
                continue;
            }
        }
        Command command;
        command.argv = key_argv;
        command.tmpdir = scratch;
        for (const std::string& arg : {std::string("-o"), builds[i].binary, builds[i].source})
            command.argv.push_back(arg);
        runs[i] = std::async(std::launch::async, [command] { return run_program(command, "", kCompileLimits); });
    }
    std::string failures;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].valid()) continue;
        const ProgramRun run = runs[i].get();
        if (!run.exited_with(0))
            failures += builds[i].source + " does not compile (" + run.how_it_ended() + "):\n" + run.err + run.out;
        else if (!cached[i].empty())
            copy_whole(builds[i].binary, cached[i]);  // a cache that cannot be written only costs time
    }
    if (!failures.empty()) throw ToolFault(failures);
}
