// The facts that every package and the statement PDF share, each from its one source: problem.yaml, and
// .timelimit for the time limit, which DOMjudge reads from there.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "input/problem_folder.h"
#include "input/validator_flags.h"

struct ProblemFacts {
    std::string name;  // the statement's \problemname where problem.yaml gives none
    std::string uuid;
    // Each empty where not given (no license is the format's "unknown").
    std::string author;
    std::string source;
    std::string license;
    std::string rights_owner;  // unless given, the author, else the source (none in the public domain)
    std::string time_limit;    // seconds, as .timelimit writes them: "1", "2.5"
    std::string memory;        // MiB, the legacy format's default where not given

    // The rest of problem.yaml, for the 2025-09 package; each empty where not given.
    std::string source_url;
    std::vector<std::string> keywords;
    std::string time_multiplier;  // a number as YAML writes it again: "5", "1.5"
    std::string time_safety_margin;
    // The other limits given, in the format's order, each a whole number: {"output", "16"}.
    std::vector<std::pair<std::string, std::string>> other_limits;

    // validation: custom, judged by the one validator in output_validators/; and validator_flags.
    bool custom_validation = false;
    ValidatorFlags validator_flags{};
};

// Reads the facts, taking what every judge's reader reads alike and the tools can judge by, else throwing
// ToolFault, naming the file; the statement's \problemname must be the name, or give it.
ProblemFacts read_facts(const ProblemFolder& problem);

// The defaults: problemtools' memory limit, BAPCtools' 2025-09 margins, Kattis' multiplier.
inline constexpr std::size_t kDefaultMemoryMib = 1024;
inline constexpr double kDefaultAcToTimeLimit = 2.0;
inline constexpr double kDefaultTimeLimitToTle = 1.5;
inline constexpr double kDefaultKattisMultiplier = 5;
inline constexpr double kDefaultKattisSafetyMargin = 2;

// The time limits and multipliers that a judge can apply: below a tenth of a
// second its timing is noise, and past an hour a run outlasts any contest.
inline constexpr double kLeastTimeLimit = 0.1;
inline constexpr double kMostTimeLimit = 3600;
inline constexpr double kMostTimeMultiplier = 100;

// The limits a judge applies, and the margins the checkers ask of submissions.
struct JudgingFacts {
    double time_limit = 1;  // seconds, CPU time
    std::size_t memory_mib = kDefaultMemoryMib;
    double ac_to_time_limit = kDefaultAcToTimeLimit;      // an accepted submission takes at most time_limit / this
    double time_limit_to_tle = kDefaultTimeLimitToTle;    // a time-limit one at least time_limit * this
    double kattis_multiplier = kDefaultKattisMultiplier;  // Kattis: time limit = slowest accepted * this, rounded up
    // problemtools also takes a submission's verdict at its limit times this.
    double kattis_safety_margin = kDefaultKattisSafetyMargin;
    // Where the package gives the time limit and Kattis's factor, for messages.
    const char* time_limit_key = ".timelimit";
    const char* kattis_multiplier_key = "problem.yaml's limits.time_multiplier";
    bool custom_output = false;  // judged by the setter's output validator, else by the default one
    ValidatorFlags output_flags{};
    // The setter's validator is a Polygon checker, run as `check INPUT OUTPUT ANSWER`: exit 0 accepts,
    // 1 (or testlib's 2, a presentation error) is a wrong answer.
    bool testlib_checker = false;

    // The CPU time, in seconds, that a time-limit submission must reach on some case.
    [[nodiscard]] double overrun_margin() const { return time_limit * time_limit_to_tle; }
};
JudgingFacts judging_facts(const ProblemFacts& facts);  // for make_problem / data_report
// A legacy package's limits or a 2025-09 one's, read by the same rules, with the format's defaults. Throws
// ToolFault for one without a time limit.
JudgingFacts package_judging_facts(const ProblemFolder& package);  // for check_package
