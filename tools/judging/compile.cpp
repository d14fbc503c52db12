#include "judging/compile.h"

#include <algorithm>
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
// gold links a program of this size in a third of the default linker's time; where the compiler
// takes it, and for any program that it cannot link, the default links it.
constexpr const char* kFastLinker = "-fuse-ld=gold";

// C as each judge compiles it; the first is the one whose program runs.
struct CStandard {
    const char* name;
    const char* judge;
};
constexpr std::array<CStandard, 2> kCStandards{{{"gnu17", "problemtools"}, {"gnu11", "BAPCtools"}}};

struct CompilerOf {
    const char* variable;  // that names it
    const char* fallback;  // where the variable is unset or empty
    const char* language;  // as messages name it
};
constexpr CompilerOf kCxx{"CXX", "c++", "C++"};
constexpr CompilerOf kCc{"CC", "cc", "C"};

// $CXX or $CC split at spaces, as make does with it ("ccache g++" works),
// never through a shell. A bare name is looked up in PATH.
std::vector<std::string> compiler(const CompilerOf& of) {
    const char* named = std::getenv(of.variable);
    std::istringstream words(named != nullptr && *named != '\0' ? named : of.fallback);
    std::vector<std::string> argv;
    for (std::string word; words >> word;) argv.push_back(word);
    if (argv.empty()) throw ToolFault(std::string(of.variable) + " names no compiler");
    const std::string found = find_program(argv[0]);
    if (found.empty())
        throw ToolFault(std::string("cannot find the ") + of.language + " compiler " + argv[0] + "; set " +
                        of.variable + " to one");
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

struct CompileResult {
    std::string failure;  // empty if it was built, else why not
    // When the fault is not the source's but one that fails every compile
    // alike (a full TMPDIR, a broken ccache), what it is.
    std::string shared;
};

// The fault of the failed `done` of `b`: one that fails every compile alike, else the source's,
// `what` with the compiler's words.
CompileResult failed(const ProgramRun& done, const CompileJob& b, bool through_ccache, const std::string& what,
                     const ScratchFolder& scratch) {
    const std::string said = with_shown_path(done.err + done.out, b);
    const std::string room = scratch.out_of_room(said);
    if (!room.empty()) return {said, "cannot compile the problem's programs in " + room};
    if (through_ccache && said.rfind(kCcacheFails, 0) == 0)
        return {said,
                "cannot compile the problem's programs: ccache fails (set CCACHE_DISABLE=1 to compile "
                "without it)"};
    return {what + " (" + done.how_it_ended() + "):\n" + said, ""};
}

// A compiler and how it runs for one language.
struct Toolchain {
    std::vector<std::string> argv;
    std::string ccache;  // empty where it is not used
    std::vector<std::string> link_libraries;
    bool fast_link = false;  // whether it links with kFastLinker
};

Toolchain toolchain_of(const CompilerOf& of, std::vector<std::string> link_libraries) {
    std::vector<std::string> argv = compiler(of);
    const std::string ccache = ccache_for(argv[0]);
    return {std::move(argv), ccache, std::move(link_libraries)};
}

// Compiles `b` at `standard` into `object` (through ccache, which caches compiles, not links).
ProgramRun compile_object(const CompileJob& b, const Toolchain& tools, const std::string& standard,
                          const std::string& object, const std::string& optimisation, const ScratchFolder& scratch) {
    std::vector<std::string> compile;
    if (!tools.ccache.empty()) compile.push_back(tools.ccache);
    compile.insert(compile.end(), tools.argv.begin(), tools.argv.end());
    compile.insert(compile.end(), {"-std=" + standard, optimisation, "-c", b.source, "-o", object});
    return run_compiler(compile, scratch);
}

ProgramRun linked(const Toolchain& tools, const std::string& object, const std::string& binary, bool fast,
                  const ScratchFolder& scratch) {
    std::vector<std::string> argv = tools.argv;
    if (fast) argv.emplace_back(kFastLinker);
    argv.insert(argv.end(), {object, "-o", binary});
    argv.insert(argv.end(), tools.link_libraries.begin(), tools.link_libraries.end());
    return run_compiler(argv, scratch);
}

// Links `object` into `binary`, with kFastLinker where the toolchain takes it, else as the
// compiler links by default.
ProgramRun link(const Toolchain& tools, const std::string& object, const std::string& binary,
                const ScratchFolder& scratch) {
    ProgramRun done = linked(tools, object, binary, tools.fast_link, scratch);
    return done.exited_with(0) || !tools.fast_link ? done : linked(tools, object, binary, false, scratch);
}

// The newest of kStandards with which the compiler builds a program that does nothing, all
// tried at once, else kLastStandard; and whether kFastLinker links it.
std::string newest_standard(Toolchain& cxx, const ScratchFolder& scratch) {
    scratch.make_folder("standards");
    scratch.write_file("standards/main.cpp", "int main() { return 0; }\n",
                       "the source that tries the compiler's standards");
    std::vector<char> takes(kStandards.size(), 0);  // chars: each thread writes its own
    parallel_for(kStandards.size(), [&](std::size_t i) {
        const CompileJob job{"standards/main.cpp", std::string("standards/") + kStandards[i], "", Language::cpp};
        takes[i] = static_cast<char>(
            compile_object(job, cxx, kStandards[i], job.binary + ".o", "-O0", scratch).exited_with(0));
    });
    const auto newest = std::find(takes.begin(), takes.end(), 1);
    if (newest == takes.end()) return kLastStandard;
    const std::string object = std::string("standards/") + kStandards.at(newest - takes.begin()) + ".o";
    cxx.fast_link = linked(cxx, object, "standards/linked", true, scratch).exited_with(0);
    return kStandards.at(newest - takes.begin());
}

// Compiles and links one program at `standard`, for C once more at the other judge's standard,
// which must take it too.
CompileResult compile_one(const CompileJob& b, const Toolchain& tools, const std::string& standard,
                          const ScratchFolder& scratch) {
    const std::string object = b.binary + ".o";
    const bool through_ccache = !tools.ccache.empty();
    const std::string does_not = b.shown + " does not compile";
    ProgramRun done = compile_object(b, tools, standard, object, "-O2", scratch);
    if (b.language == Language::c) {
        const CStandard& other = kCStandards[1];
        const ProgramRun there =
            compile_object(b, tools, other.name, b.binary + "." + other.name + ".o", "-O2", scratch);
        if (done.exited_with(0) != there.exited_with(0)) {
            const bool first_takes = done.exited_with(0);
            const CStandard& takes = first_takes ? kCStandards[0] : other;
            const CStandard& refuses = first_takes ? other : kCStandards[0];
            return failed(first_takes ? there : done, b, through_ccache,
                          b.shown + " compiles with -std=" + takes.name + ", as " + takes.judge +
                              " compiles C, but not with -std=" + refuses.name + ", as " + refuses.judge + " does",
                          scratch);
        }
    }
    if (!done.exited_with(0)) return failed(done, b, through_ccache, does_not, scratch);
    done = link(tools, object, b.binary, scratch);
    if (done.exited_with(0)) return {};
    return failed(done, b, through_ccache, does_not, scratch);
}

bool any_in(const std::vector<CompileJob>& builds, Language language) {
    return std::any_of(builds.begin(), builds.end(), [&](const CompileJob& b) { return b.language == language; });
}

}  // namespace

std::string compile_all(const std::vector<CompileJob>& builds, const ScratchFolder& scratch) {
    // Each compiler is looked for only where a program needs it.
    Toolchain cxx = any_in(builds, Language::cpp) ? toolchain_of(kCxx, {}) : Toolchain{};
    const Toolchain cc = any_in(builds, Language::c) ? toolchain_of(kCc, {"-lm"}) : Toolchain{};
    const std::string standard = cxx.argv.empty() ? "" : newest_standard(cxx, scratch);
    std::vector<CompileResult> built(builds.size());
    parallel_for(builds.size(), [&](std::size_t i) {
        const bool is_c = builds[i].language == Language::c;
        built[i] = compile_one(builds[i], is_c ? cc : cxx, is_c ? kCStandards[0].name : standard, scratch);
    });
    // Said once, with the first compiler's words.
    for (const CompileResult& b : built)
        if (!b.shared.empty()) throw ToolFault(b.shared + ":\n" + trimmed(b.failure));
    const std::string warning =
        standard != kLastStandard
            ? ""
            : cxx.argv[0] + " takes none of -std=gnu++23, -std=gnu++2b, -std=gnu++20, so the programs are compiled " +
                  "with -std=c++17, where both judges use -std=gnu++23: a submission may compile there and not here";
    std::string failures;
    for (const CompileResult& b : built) failures += b.failure;
    // The source may be at fault only for the older standard.
    if (!failures.empty()) throw ToolFault(failures + warning);
    return warning;
}

std::vector<std::string> strict_standards(const std::vector<std::string>& sources, const ScratchFolder& scratch) {
    const std::vector<const char*> strict_cpp{"c++17", "c++20", "c++23"};
    const std::vector<const char*> strict_c{"c11"};
    std::vector<Language> languages(sources.size());
    std::transform(sources.begin(), sources.end(), languages.begin(), language_of);
    const auto needed = [&](Language language) {
        return std::find(languages.begin(), languages.end(), language) != languages.end();
    };
    const Toolchain cxx = needed(Language::cpp) ? toolchain_of(kCxx, {}) : Toolchain{};
    const Toolchain cc = needed(Language::c) ? toolchain_of(kCc, {}) : Toolchain{};
    std::vector<std::string> oldest(sources.size());
    parallel_for(sources.size(), [&](std::size_t i) {
        const bool is_c = languages[i] == Language::c;
        for (const char* standard : is_c ? strict_c : strict_cpp) {
            // An object file, not -fsyntax-only, so that ccache keeps the answer for the next run.
            const CompileJob job{sources[i], sources[i] + ".strict", sources[i], languages[i]};
            if (compile_object(job, is_c ? cc : cxx, standard, job.binary + "-" + standard + ".o", "-O0", scratch)
                    .exited_with(0)) {
                oldest[i] = standard;
                return;
            }
        }
    });
    return oldest;
}
