#include "judging/compile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "common/text.h"
#include "judging/inherited_limit.h"
#include "judging/parallel_for.h"
#include "judging/process.h"

namespace fs = std::filesystem;

namespace {

// A compiler gets far longer than a program of the problem.
constexpr RunLimits kCompileLimits{std::chrono::minutes(2), 1U << 20U, std::chrono::seconds(0)};
constexpr const char* kCcacheFails = "ccache: error:";
// Newest first, as near as a compiler comes to the judges' gnu++23; else c++17.
constexpr std::array<const char*, 3> kStandards{"gnu++23", "gnu++2b", "gnu++20"};
constexpr const char* kLastStandard = "c++17";

// $CXX split at spaces, as make does with it ("ccache g++" works), never
// through a shell. A bare name is looked up in PATH.
std::vector<std::string> compiler() {
    const char* cxx = std::getenv("CXX");
    std::istringstream words(cxx != nullptr && *cxx != '\0' ? cxx : "c++");
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    if (argv.empty()) throw ToolFault("CXX names no compiler");
    const std::string found = find_program(argv[0]);
    if (found.empty()) throw ToolFault("cannot find the C++ compiler " + argv[0] + "; set CXX to one");
    argv[0] = found;
    return argv;
}

// ccache, unless $CXX runs it already, by name or through one of its links.
std::string ccache_for(const std::string& cxx) {
    std::string ccache = find_program("ccache");
    if (ccache.empty()) return "";
    std::error_code error;
    const fs::path real = fs::canonical(cxx, error);
    if (fs::path(cxx).filename() == "ccache" || (!error && real == fs::canonical(ccache, error))) return "";
    return ccache;
}

// Throws ToolFault where the compiler failed for a limit of the tool's own:
// one that finds no memory may crash (GCC calls it an internal error), and
// the loader then says it cannot map a library.
ProgramRun run_compiler(std::vector<std::string> argv, const ScratchFolder& scratch) {
    Command command;
    command.argv = std::move(argv);
    command.tmpdir = scratch.path();
    command.cwd = scratch.path();
    ProgramRun run = run_program(command, "", kCompileLimits);
    const std::string cause = inherited_limit(run, kCompileLimits,
                                              {std::strerror(ENOMEM), "memory exhausted", "out of memory", "bad_alloc",
                                               "internal compiler error", "failed to map segment"});
    if (!cause.empty()) throw ToolFault(command.argv[0] + " fails (" + run.how_it_ended() + ") under " + cause);
    return run;
}

// The compiler's words with the lines that start with the copy's path
// starting with the source's own.
std::string with_shown_path(const std::string& said, const CompileJob& b) {
    std::string shown;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(b.source + ":", 0) == 0) line.replace(0, b.source.size(), b.shown);
        shown += line + "\n";
    }
    return shown;
}

// The newest of kStandards with which the compiler builds an empty
// translation unit, all tried at once, else kLastStandard.
std::string newest_standard(const std::vector<std::string>& cxx, const ScratchFolder& scratch) {
    scratch.make_folder("standards");
    scratch.write_file("standards/empty.cpp", "", "the empty source that tries the compiler's standards");
    std::vector<char> takes(kStandards.size(), 0);  // chars: each thread writes its own
    parallel_for(kStandards.size(), [&](std::size_t i) {
        std::vector<std::string> argv = cxx;
        argv.insert(argv.end(), {std::string("-std=") + kStandards[i], "-c", "standards/empty.cpp", "-o",
                                 std::string("standards/") + kStandards[i] + ".o"});
        takes[i] = static_cast<char>(run_compiler(argv, scratch).exited_with(0));
    });
    for (std::size_t i = 0; i < kStandards.size(); ++i)
        if (takes[i] != 0) return kStandards[i];
    return kLastStandard;
}

struct CompileResult {
    std::string failure;  // empty if it was built, else why not
    // When the fault is not the source's but one that fails every compile
    // alike (a full TMPDIR, a broken ccache), what it is.
    std::string shared;
};

// Compiles (through ccache, which caches compiles, not links) and links one
// program.
CompileResult compile_one(const CompileJob& b, const std::vector<std::string>& cxx, const std::string& ccache,
                          const std::string& standard, const ScratchFolder& scratch) {
    const std::string object = b.binary + ".o";
    std::vector<std::string> compile;
    if (!ccache.empty()) compile.push_back(ccache);
    compile.insert(compile.end(), cxx.begin(), cxx.end());
    compile.insert(compile.end(), {"-std=" + standard, "-O2", "-c", b.source, "-o", object});
    ProgramRun done = run_compiler(compile, scratch);
    if (done.exited_with(0)) {
        std::vector<std::string> link = cxx;
        link.insert(link.end(), {object, "-o", b.binary});
        done = run_compiler(link, scratch);
        if (done.exited_with(0)) return {};
    }
    const std::string said = with_shown_path(done.err + done.out, b);
    const std::string room = scratch.out_of_room(said);
    if (!room.empty()) return {said, "cannot compile the problem's programs in " + room};
    if (!ccache.empty() && said.rfind(kCcacheFails, 0) == 0)
        return {said,
                "cannot compile the problem's programs: ccache fails (set CCACHE_DISABLE=1 to compile "
                "without it)"};
    return {b.shown + " does not compile (" + done.how_it_ended() + "):\n" + said, ""};
}

}  // namespace

std::string compile_all(const std::vector<CompileJob>& builds, const ScratchFolder& scratch) {
    const std::vector<std::string> cxx = compiler();
    const std::string ccache = ccache_for(cxx[0]);
    const std::string standard = newest_standard(cxx, scratch);
    std::vector<CompileResult> built(builds.size());
    parallel_for(builds.size(),
                 [&](std::size_t i) { built[i] = compile_one(builds[i], cxx, ccache, standard, scratch); });
    // Said once, with the first compiler's words.
    for (const CompileResult& b : built)
        if (!b.shared.empty()) throw ToolFault(b.shared + ":\n" + trimmed(b.failure));
    const std::string warning =
        standard != kLastStandard
            ? ""
            : cxx[0] + " takes none of -std=gnu++23, -std=gnu++2b, -std=gnu++20, so the programs are compiled " +
                  "with -std=c++17, where both judges use -std=gnu++23: a submission may compile there and not here";
    std::string failures;
    for (const CompileResult& b : built) failures += b.failure;
    // The source may be at fault only for the older standard.
    if (!failures.empty()) throw ToolFault(failures + warning);
    return warning;
}

std::vector<std::string> strict_standards(const std::vector<std::string>& sources, const ScratchFolder& scratch) {
    constexpr std::array<const char*, 3> kStrict{"c++17", "c++20", "c++23"};
    const std::vector<std::string> cxx = compiler();
    std::vector<std::string> oldest(sources.size());
    parallel_for(sources.size(), [&](std::size_t i) {
        for (const char* standard : kStrict) {
            std::vector<std::string> argv = cxx;
            argv.insert(argv.end(), {std::string("-std=") + standard, "-fsyntax-only", sources[i]});
            if (run_compiler(argv, scratch).exited_with(0)) {
                oldest[i] = standard;
                return;
            }
        }
    });
    return oldest;
}
