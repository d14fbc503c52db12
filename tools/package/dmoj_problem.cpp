#include "package/dmoj_problem.h"

#include <cstddef>
#include <utility>

#include "judging/compile.h"
#include "judging/languages.h"
#include "judging/verdict.h"
#include "package/yaml_text.h"

namespace {

constexpr std::size_t kKibPerMib = 1024;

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

// Every submission of the problem, with the verdict its folder asks for, in the order the folders are judged.
std::vector<std::pair<std::string, Verdict>> submissions(const ProblemFolder& problem) {
    std::vector<std::pair<std::string, Verdict>> found;
    for (const SubmissionFolder& folder : kSubmissionFolders)
        for (const std::string& path : submission_files(problem, folder.path))
            found.emplace_back(path, folder.expected);
    return found;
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
std::string self_tests(const ProblemFacts& facts, std::size_t cases,
                       const std::vector<std::pair<std::string, Verdict>>& judged, const DmojLanguages& languages) {
    const std::string limits = "  time: " + facts.time_limit +
                               "\n  memory: " + std::to_string(judging_facts(facts).memory_mib * kKibPerMib) + "\n";
    std::string yaml = "# The self-tests: each submission at the site's limits (s, KiB), with its folder's verdict.\n";
    yaml += "tests:\n";
    for (const auto& [path, verdict] : judged) {
        yaml += "- source: " + yaml_value(path) + "\n";
        std::string language = "PY3";
        if (language_of(path) != Language::python) {
            const auto cpp = languages.of.find(path);
            language = cpp != languages.of.end() ? cpp->second : "CPP17";
        }
        yaml += "  language: " + language + "\n";
        yaml += limits;
        if (verdict == Verdict::accepted) {
            yaml += "  expect: AC\n";
        } else {
            const std::string codes = dmoj_codes(verdict);
            yaml += "  expect: [AC, " + codes + ", SC]\n";
            yaml += "  cases:\n    " + std::to_string(cases) + ": [" + codes + ", SC]\n";
        }
    }
    return yaml;
}

}  // namespace

DmojLanguages dmoj_languages(const ProblemPrograms& programs, const ScratchFolder& scratch) {
    std::vector<std::string> sources;
    for (const Submission& s : programs.submissions)
        if (!s.program.binary.empty()) sources.push_back(s.program.source);
    const std::vector<std::string> standards = strict_standards(sources, scratch);
    DmojLanguages languages;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (standards[i].empty()) {
            languages.of[sources[i]] = "CPP23";
            languages.warnings.push_back(sources[i] +
                                         " compiles only as GNU C++, and DMOJ compiles C++ as -std=c++17, "
                                         "c++20 or c++23: its self-test in dmoj/ (as CPP23) fails");
        } else {
            languages.of[sources[i]] = "CPP" + standards[i].substr(std::string("c++").size());
        }
    }
    return languages;
}

std::vector<ZipMember> dmoj_problem(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                    const std::vector<DmojCase>& cases, const DmojLanguages& languages) {
    const std::string archive_name = name + ".zip";
    std::vector<ZipMember> archive;
    archive.reserve(2 * cases.size());
    for (const DmojCase& c : cases) {
        archive.push_back({c.path + ".in", c.input});
        archive.push_back({c.path + ".ans", c.answer});
    }
    const std::vector<std::pair<std::string, Verdict>> judged = submissions(problem);
    std::string init = "# Made by make_problem. DMOJ takes the limits from the site's problem settings: set " +
                       facts.time_limit + " s and " + facts.memory + " MiB there.\n";
    init += test_cases(archive_name, cases);
    init += self_tests(facts, cases.size(), judged, languages);

    std::vector<ZipMember> files{{"init.yml", init}, {archive_name, zip_archive(archive)}};
    for (const auto& [path, verdict] : judged) files.push_back({path, problem.find(path)->bytes});
    return files;
}
