#include "package/dmoj_problem.h"

#include <cstddef>

#include "judging/compile.h"
#include "judging/languages.h"
#include "judging/verdict.h"
#include "package/yaml_text.h"

namespace {

constexpr std::size_t kKibPerMib = 1024;
constexpr const char* kSleepFeedback = "clock_nanosleep syscall disallowed";  // DMOJ's words for it
constexpr const char* kSleepRefused =
    "Over the time limit, or a run-time error where it sleeps: DMOJ refuses the clock_nanosleep syscall.";

// DMOJ's codes for a folder's verdict. A run that fails is a signal (RTE),
// a status but 0 (IR), or past the memory or the output limit (MLE, OLE),
// each of which the tools call a run-time error.
std::string dmoj_codes(Verdict verdict) {
    switch (verdict) {
        case Verdict::accepted:
            return "AC";
        case Verdict::wrong_answer:
            return "WA";
        case Verdict::time_limit:
            return "TLE";
        case Verdict::run_time_error:
            return "RTE, IR, MLE, OLE";
    }
    return "";
}

std::string test_cases(const std::string& archive, const std::vector<DmojCase>& cases) {
    std::string yaml = "archive: " + yaml_value(archive) + "\n";
    yaml += "# One batch: a case failed, a sample too, fails the problem, as on an ICPC judge.\n";
    yaml += "test_cases:\n- points: 1\n  batched:\n";
    for (const DmojCase& c : cases)
        yaml += "  - in: " + yaml_value(c.path + ".in") + "\n    out: " + yaml_value(c.path + ".ans") + "\n";
    return yaml;
}

// A self-test for each submission, at the problem's limits. In one batch a
// case failed makes DMOJ skip the rest (SC), so the last case is anything but
// AC exactly when some case failed: that is what a rejected one must get.
std::string self_tests(const ProblemFacts& facts, std::size_t cases, const DmojSubmissions& submissions) {
    const std::string limits = "  time: " + facts.time_limit +
                               "\n  memory: " + std::to_string(judging_facts(facts).memory_mib * kKibPerMib) + "\n";
    std::string yaml = "# The self-tests: each submission at the site's limits (s, KiB), with its folder's verdict.\n";
    yaml += "tests:\n";
    for (const DmojSubmission& sub : submissions.each) {
        yaml += "- source: " + yaml_value(sub.source) + "\n";
        yaml += "  language: " + sub.language + "\n";
        yaml += limits;
        if (sub.expected == Verdict::accepted) {
            yaml += "  expect: AC\n";
        } else if (sub.expected == Verdict::time_limit) {
            // DMOJ's sandbox refuses clock_nanosleep, which sleep_for calls through glibc, and ends the run
            // as RTE: a time-limit submission that sleeps is still rejected there, so that is taken too.
            yaml += "  # " + std::string(kSleepRefused) + "\n";
            yaml += "  expect: [AC, TLE, RTE, SC]\n";
            yaml += "  cases:\n    " + std::to_string(cases) + ": [TLE, RTE, SC]\n";
            yaml += "  feedback: ['', " + yaml_value(kSleepFeedback) + "]\n";
        } else {
            const std::string codes = dmoj_codes(sub.expected);
            yaml += "  expect: [AC, " + codes + ", SC]\n";
            yaml += "  cases:\n    " + std::to_string(cases) + ": [" + codes + ", SC]\n";
        }
    }
    return yaml;
}

}  // namespace

DmojSubmissions dmoj_submissions(const ProblemPrograms& programs, const ScratchFolder& scratch) {
    std::vector<std::string> compiled;
    for (const Submission& s : programs.submissions)
        if (language_of(s.program.source) != Language::python) compiled.push_back(s.program.source);
    const std::vector<std::string> standards = strict_standards(compiled, scratch);
    DmojSubmissions submissions;
    std::size_t next = 0;  // the next of `compiled`, in the order of programs.submissions
    for (const Submission& s : programs.submissions) {
        const Language language = language_of(s.program.source);
        std::string code = "PY3";
        if (language == Language::c) {
            // DMOJ's C is -std=c99; its C11 is nearer the judges' gnu11 and gnu17.
            code = "C11";
            if (standards[next++].empty())
                submissions.warnings.push_back(s.program.source +
                                               " compiles only as GNU C, and DMOJ compiles C as -std=c99 or c11: its "
                                               "self-test in dmoj/ (as C11) fails");
        } else if (language == Language::cpp) {
            const std::string& standard = standards[next++];
            code = standard.empty() ? "CPP23" : "CPP" + standard.substr(std::string("c++").size());
            if (standard.empty())
                submissions.warnings.push_back(s.program.source +
                                               " compiles only as GNU C++, and DMOJ compiles C++ as -std=c++17, "
                                               "c++20 or c++23: its self-test in dmoj/ (as CPP23) fails");
        }
        submissions.each.push_back({s.program.source, s.folder->expected, code});
    }
    return submissions;
}

std::vector<ZipMember> dmoj_problem(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                    const std::vector<StatementLanguage>& languages, const std::vector<DmojCase>& cases,
                                    const DmojSubmissions& submissions) {
    const std::string archive_name = name + ".zip";
    std::vector<ZipMember> archive;
    archive.reserve(2 * cases.size());
    for (const DmojCase& c : cases) {
        archive.push_back({c.path + ".in", c.input});
        archive.push_back({c.path + ".ans", c.answer});
    }
    std::string init = "# Made by make_problem. DMOJ takes the limits from the site's problem settings: set " +
                       facts.time_limit + " s and " + facts.memory + " MiB there.\n";
    for (std::size_t i = 1; i < languages.size(); ++i)
        init += "# The site keeps the name and the description too: add the translation " + languages[i].code + ", " +
                yaml_value(languages[i].name) + ", from " + languages[i].source + ".\n";
    init += test_cases(archive_name, cases);
    init += self_tests(facts, cases.size(), submissions);

    std::vector<ZipMember> files{{"init.yml", init}, {archive_name, zip_archive(archive)}};
    for (const DmojSubmission& sub : submissions.each) files.push_back({sub.source, problem.find(sub.source)->bytes});
    return files;
}
