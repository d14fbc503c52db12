#include "package/dmoj_problem.h"

#include <cstddef>
#include <utility>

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
                       const std::vector<std::pair<std::string, Verdict>>& judged) {
    const std::string limits = "  time: " + facts.time_limit +
                               "\n  memory: " + std::to_string(judging_facts(facts).memory_mib * kKibPerMib) + "\n";
    std::string yaml = "# The self-tests: each submission at the site's limits (s, KiB), with its folder's verdict.\n";
    yaml += "tests:\n";
    for (const auto& [path, verdict] : judged) {
        yaml += "- source: " + yaml_value(path) + "\n";
        yaml += std::string("  language: ") + (language_of(path) == Language::python ? "PY3" : "CPP17") + "\n";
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

std::vector<ZipMember> dmoj_problem(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                    const std::vector<DmojCase>& cases) {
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
    init += self_tests(facts, cases.size(), judged);

    std::vector<ZipMember> files{{"init.yml", init}, {archive_name, zip_archive(archive)}};
    for (const auto& [path, verdict] : judged) files.push_back({path, problem.find(path)->bytes});
    return files;
}
