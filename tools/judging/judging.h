// The one judging loop of the tools: the validator on every input, then every submission on
// every case, as a judge runs them.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"
#include "judging/verdict.h"

// The exit statuses by which an input validator accepts and rejects an input.
inline constexpr int kValidatorAccepts = 42;
inline constexpr int kValidatorRejects = 43;

struct Program {
    std::string name;               // as reports name it: the file's stem, or its name where stems clash
    std::string source;             // its path in the problem's folder, for messages
    std::string binary;             // the compiled program, or empty for a script
    std::vector<std::string> argv;  // how it is run
};

struct Submission {
    Program program;
    const SubmissionFolder* folder;
};

struct ProblemPrograms {
    Program validator;                        // with no argv where the package has none, and its inputs go unvalidated
    std::vector<Submission> submissions;      // by folder, as kSubmissionFolders lists them, then by name
    std::string python;                       // the interpreter that runs the Python ones, if there are any
    std::string compiler_warning;             // how the C++ ones are compiled, where the judges' way could not be
    std::optional<Program> output_validator;  // the setter's, for validation: custom
};

// The problem's programs, compiled in `scratch`; ToolFault for one that cannot be had. `shown_as` maps
// a program of a package read from another layout to its own path, which compile errors then name.
ProblemPrograms build_programs(const ProblemFolder& problem, const ScratchFolder& scratch, bool custom_output,
                               bool needs_validator = true,
                               const std::map<std::string, std::string>* shown_as = nullptr);

// What the tools tell of how the programs were built, one line each: the
// compiler's warning, and the Python that runs the Python submissions.
std::vector<std::string> build_notes(const ProblemPrograms& programs);

struct CaseRun {
    bool judged = false;  // false where the validator rejects the input, or it was not needed
    Verdict verdict = Verdict::accepted;
    std::chrono::milliseconds time{0};  // CPU time
    std::string detail;                 // what it answered, or how it ended
    bool past_margin = false;           // whether it ran past the margin that time_limit_exceeded/ asks
    // What its end and its output give, whatever its CPU time: the verdict
    // at any time limit it keeps within.
    Verdict verdict_ignoring_time = Verdict::accepted;
    // The same as problemtools takes it, timing CPU alone with no wall limit: where a run that
    // ended is over by wall time alone, what its end and output give. One that the tools stopped
    // at their wall limit stays over it: problemtools would still be waiting for it.
    Verdict verdict_by_cpu = Verdict::accepted;
    bool on_time = false;  // whether it is over the time limit for its CPU or wall time (not for a process it left)
    bool alone = false;    // whether it ran with no other run of the tool's beside it
};

struct Judgement {
    std::vector<std::string> rejections;         // per case: why the validator rejects its input, or empty
    std::vector<std::string> answer_rejections;  // per case: why the output validator rejects its answer, or empty
    std::vector<std::string> junk_accepted;      // the junk outputs that the setter's output validator takes
    std::vector<std::vector<CaseRun>> runs;      // per submission, per case
    double kattis_limit = 1;  // seconds: the time limit that Kattis derives from the accepted submissions
    // The CPU time that a time-limit submission must reach on some case:
    // time_limit_to_tle times the limit, and past Kattis's own.
    std::chrono::milliseconds overrun_needed{0};
};

// Every submission on every valid case, side by side, each stopped past the overrun margin;
// every run whose time a rule rests on is confirmed alone, time_limit_exceeded/ runs alone last.
Judgement judge(const ProblemPrograms& programs, const std::vector<TestCase>& cases, const JudgingFacts& facts,
                const ScratchFolder& scratch);

// The slowest run of an accepted submission.
std::chrono::milliseconds slowest_accepted(const ProblemPrograms& programs, const Judgement& j);

// How the validator runs: its memory limit is the problem's, its CPU time
// far more than any validator needs, whatever the time limit.
RunLimits validator_limits(const JudgingFacts& facts);

// Throws ToolFault for a validator `source` that neither accepts nor
// rejects `input` under `limits`, saying how it ended and what it said, or
// the tool's own limit that held it below them.
[[noreturn]] void validator_failed(const std::string& source, const std::string& input, const ProgramRun& run,
                                   const RunLimits& limits);
