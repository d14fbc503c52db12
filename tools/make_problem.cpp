// make_problem: the problem's packages, judged as the judges' checkers judge
// them, put in OUT_DIR in one step; `--help` says how it is used.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/command_line.h"
#include "common/faults.h"
#include "common/file_io.h"
#include "common/tool_main.h"
#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/statement_languages.h"
#include "judging/invalid_inputs.h"
#include "judging/judgement_faults.h"
#include "judging/judging.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"
#include "package/dmoj_problem.h"
#include "package/fps_problem.h"
#include "package/layout.h"
#include "package/staged_output.h"
#include "package/statement_pdf.h"

namespace {

// The order of the two operands is the order in which main() hands operands[0] and operands[1] to
// make_problem(), so swapping them here would swap the folders.
ToolCommandLine command_line() {
    return {"make_problem",
            "Makes the problem's packages for the judges from the cases that gen wrote into DATA_DIR. Unless it "
            "exits with 0, OUT_DIR is left as it was.",
            {{"DATA_DIR", "the folder that gen wrote its 32 files into (.1.in, .1.out, ... .16.out)"},
             {"OUT_DIR",
              "where the packages go: a new or empty folder (any missing folder above it made, as cmake -B "
              "does), or an earlier output, replaced whole"}},
            true,
            {"done: the packages are in OUT_DIR", "the data or the problem is not sound (each fault named)",
             "anything else: OUT_DIR in the way, a program that does not compile, a command line it cannot take "
             "(a path to nothing among them)"}};
}

// The line is passed as an argument, never as the format itself, so a "%" in a path or a fault is
// printed as it stands.
void say(const std::string& line) {
    std::fprintf(stderr, "make_problem: %s\n", line.c_str());
}

// An empty reason means that there is nothing to warn of, so callers can pass on what a check
// returned without testing it first.
void say_warning_of(const std::string& reason) {
    if (!reason.empty()) say("warning: " + reason);
}

// What make_problem writes itself has no place in the problem's folder: the
// PDF and the 2025-09 statement folder are made from problem_statement/, and
// the 2025-09 output_validator/ from output_validators/NAME/.
void refuse_generated_parts(const ProblemFolder& problem) {
    // rfind(made, 0) == 0 matches at the start of the path alone. The slash at the end of the
    // folder names keeps a longer name apart: "statements/a.tex" does not begin with "statement/".
    for (const ProblemFile& file : problem.files)
        for (const std::string& made :
             {std::string(kStatementPdf), std::string("statement/"), std::string(kOutputValidatorFolder) + "/"})
            if (file.path.rfind(made, 0) == 0)
                throw ToolFault(problem.root + "/" + file.path + ": make_problem makes " + made +
                                " itself, so the problem's folder must not hold it");
}

// A testdata.yaml (test_group.yaml in the 2025-09 format) sets how the
// judges judge the cases beneath it: validator flags, above all.
void refuse_group_settings(const ProblemFolder& problem) {
    for (const ProblemFile& file : problem.files) {
        // Only the last part of the path is compared, so a settings file is found at any depth
        // below data/.
        const std::string name = std::filesystem::path(file.path).filename().string();
        if (file.path.rfind("data/", 0) == 0 && (name == "testdata.yaml" || name == "test_group.yaml"))
            throw ToolFault(problem.root + "/" + file.path +
                            ": sets how the judges judge the cases beneath it (output_validator_flags, "
                            "input_validator_flags, ...), but the tools judge every case alike, by problem.yaml's "
                            "validation and validator_flags, so they do not take it");
    }
}

// The statement shows every sample, as BAPCtools' does; problemtools' shows those directly in data/sample/ alone.
std::string grouped_samples_warning(const ProblemFolder& problem, const std::vector<TestCase>& samples) {
    // Each group once, in the order in which the samples first name it.
    std::vector<std::string> groups;
    for (const TestCase& c : samples) {
        const std::string name = case_name_beneath(problem, kSampleFolder, c);
        // For the name "easy/1", rfind gives 4 and the group ends in "easy/". For a plain "1" it
        // gives npos, which wraps to 0 when 1 is added; the test for a slash below then skips it,
        // as such a sample is in no group.
        const std::string group = std::string(kSampleFolder) + "/" + name.substr(0, name.rfind('/') + 1);
        if (name.find('/') != std::string::npos && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    if (groups.empty()) return "";
    std::string listed;
    for (const std::string& group : groups) listed += (listed.empty() ? "" : ", ") + group;
    return "the samples in " + listed +
           " are in the statement, as in BAPCtools', but problemtools' shows only those directly in " + kSampleFolder +
           "/";
}

// The hand-made secret cases of the problem's folder, beside gen's: in
// data/secret/ under names of their own, or in its groups (folders).
std::vector<TestCase> hand_made_cases(const ProblemFolder& problem, const std::vector<DataCase>& generated,
                                      std::vector<std::string>& faults) {
    // Faults in the case files go into `faults`, to be told along with the others, while a clash
    // of names throws at once: two cases cannot share one place in data/secret/, so there would be
    // no order to judge them in.
    std::vector<TestCase> cases = cases_beneath(problem, kSecretFolder, faults);
    for (const TestCase& c : cases)
        for (const DataCase& g : generated)
            if (case_name_beneath(problem, kSecretFolder, c) == case_name(g.k))
                throw ToolFault(c.input_file + ": has the name of the generated case " + case_name(g.k) +
                                "; give the hand-made case a name of its own");
    return cases;
}

// Throws ToolFault where problemtools and BAPCtools would judge two of the
// cases (named by their paths below data/, in BAPCtools' order) in orders apart.
void check_judges_agree_on_order(const std::string& root, const std::vector<std::string>& paths) {
    // Comparing neighbours is enough: if no case comes before the one ahead of it in problemtools'
    // order, the whole list is in that order too. An empty list or a single case passes.
    for (std::size_t i = 1; i < paths.size(); ++i)
        if (problemtools_before(paths[i], paths[i - 1]))
            throw ToolFault(
                std::string(root)
                    .append("/data/")
                    .append(paths[i - 1])
                    .append(" and ")
                    .append(root)
                    .append("/data/" + paths[i] +
                            ": BAPCtools judges these cases in this order, problemtools in the other (it takes a "
                            "folder's entries by name, a case as NAME.ans); rename one so that both agree"));
}

// The samples, then the secret cases by their paths in the package: the judges' order.
std::vector<TestCase> judged_order(const ProblemFolder& problem, const std::vector<TestCase>& samples,
                                   const std::string& data_dir, const std::vector<DataCase>& generated,
                                   const std::vector<TestCase>& hand_made) {
    // Each case travels with its name below data/secret/, which serves as the sort key and then as
    // the path to check.
    std::vector<std::pair<std::string, TestCase>> secret;
    secret.reserve(generated.size() + hand_made.size());
    for (const DataCase& c : generated) secret.emplace_back(case_name(c.k), test_case(data_dir, c));
    for (const TestCase& c : hand_made) secret.emplace_back(case_name_beneath(problem, kSecretFolder, c), c);
    // Names compare character by character, not as numbers, so "10" comes before "2". Only the
    // name is compared, never the case.
    std::stable_sort(secret.begin(), secret.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> paths;
    paths.reserve(samples.size() + secret.size());
    // The samples keep the order they came in; they are checked here but not sorted.
    for (const TestCase& c : samples) paths.push_back("sample/" + case_name_beneath(problem, kSampleFolder, c));
    for (const auto& named : secret) paths.push_back("secret/" + named.first);
    check_judges_agree_on_order(problem.root, paths);
    std::vector<TestCase> cases = samples;
    cases.reserve(samples.size() + secret.size());
    // The cases are moved out of `secret` only now that the paths have been built and checked;
    // afterwards its entries must not be read.
    for (auto& [name, c] : secret) cases.push_back(std::move(c));
    return cases;
}

// The published set whose packages an earlier output in `out_dir` holds, or
// empty: so that a run with the other set says that it replaces them.
std::string earlier_set(const std::string& out_dir) {
    std::vector<DataCase> cases;
    // The cases are read back from the legacy package's files. One that is missing or cannot be
    // read ends the search with an empty answer, so a new, empty or partial folder counts as
    // holding no known set.
    for (int k = 1; k <= kCases; ++k) {
        const FileBytes in = read_small_file(AT_FDCWD, out_dir + "/" + legacy_case_file(k, ".in"), kDataFileCap);
        const FileBytes answer = read_small_file(AT_FDCWD, out_dir + "/" + legacy_case_file(k, ".ans"), kDataFileCap);
        if (!in.fault.empty() || !answer.fault.empty()) return "";
        // The names are those that gen gives, not those just read: for k = 3, ".3.in" and
        // ".3.out". The answer is parsed back to a number, as a DataCase holds it.
        cases.push_back({k, "." + std::to_string(k) + ".in", "." + std::to_string(k) + ".out", in.bytes,
                         answer_number(answer.bytes), "", ""});
    }
    return published_set_of(cases);
}

// The tail of the closing message: nothing for 0, ", and 1 hand-made secret case beside it" for 1,
// and "cases" from 2 up.
std::string beside(std::size_t hand_made) {
    if (hand_made == 0) return "";
    return ", and " + std::to_string(hand_made) + " hand-made secret case" + (hand_made == 1 ? "" : "s") + " beside it";
}

// Checks come first, then building and judging, then rendering, and the output is committed last.
// Faults in the data or the cases are said and returned as kStatusDataFault; a ToolFault thrown on
// the way leaves through this function to its caller.
int make_problem(const std::string& problem_dir, const std::string& data_dir, const std::string& out_dir) {
    const DataSet data = read_data_set(data_dir);
    // Bad data ends the run before the problem's folder is read, with every fault of the set told,
    // not just the first.
    if (!data.faults.empty()) {
        for (const std::string& fault : data.faults) say(fault);
        say("no package written");
        return kStatusDataFault;
    }
    const ProblemFolder problem = read_problem_folder(problem_dir);
    for (const std::string& message : problem.left_out) say("warning: " + message);
    for (const std::string& warning : case_file_warnings(problem)) say("warning: " + warning);
    const ProblemFacts facts = read_facts(problem);
    const std::vector<StatementLanguage> languages = statement_languages(problem, facts.name);
    if (facts.license.empty() || facts.license == "unknown")
        say("warning: problem.yaml gives no licence, so it is \"unknown\", which problemtools warns of");
    if (!facts.keywords.empty())
        say("warning: problem.yaml's keywords go into the legacy package only: BAPCtools warns of each keyword "
            "it knows, and bt all fails on that warning");
    const JudgingFacts limits = judging_facts(facts);
    refuse_generated_parts(problem);
    refuse_group_settings(problem);
    StagedOutput place(out_dir, {data_dir, problem_dir});
    // Must be read before commit() puts the new packages there, or the earlier set could no longer
    // be told.
    const std::string replaced = earlier_set(place.target());

    // One list gathers the faults of the case files, the judging and the invalid inputs, so that a
    // single run tells them all. It is looked at only after the last of these steps.
    std::vector<std::string> faults;
    const std::vector<TestCase> samples = cases_beneath(problem, kSampleFolder, faults);
    const std::vector<TestCase> hand_made = hand_made_cases(problem, data.cases, faults);
    const std::vector<TestCase> cases = judged_order(problem, samples, data_dir, data.cases, hand_made);
    // Building, judging, rendering and the DMOJ compiles share this folder, so it has to outlive
    // them all; it goes when the function returns.
    const ScratchFolder scratch("make_problem");
    const ProblemPrograms programs = build_programs(problem, scratch, limits.custom_output);
    for (const std::string& note : build_notes(programs)) say(note);
    const Judgement judgement = judge(programs, cases, limits, scratch);
    for (const std::string& fault : judged_faults(cases, programs, judgement, limits)) faults.push_back(fault);
    // The range is worked out once, before the first push_back, so `faults` can be handed to
    // invalid_inputs() here and still grow in the body.
    for (const std::string& fault : accepted_invalid_inputs(
             programs.validator, invalid_inputs(problem, samples, faults), validator_limits(limits), scratch))
        faults.push_back(fault);
    if (!faults.empty()) {
        for (const std::string& fault : faults) say(fault);
        say("no package written");
        return kStatusDataFault;
    }
    for (const std::string& warning : judged_warnings(programs, judgement, limits)) say("warning: " + warning);
    say_warning_of(grouped_samples_warning(problem, samples));

    // Rendered only once the cases are known to be sound, so a faulty problem never waits for its
    // PDFs.
    const Statements statements = render_statements(problem, facts, samples, scratch, languages);
    for (const std::string& warning : statements.warnings) say("warning: " + warning);
    const std::string left_out = token_judges_left_out(facts);
    const std::string fps_out = fps_left_out(problem, facts, cases);
    // A reason in `left_out` means that the token judges' packages are not made, so the strict
    // compiles that find DMOJ's language codes are skipped and no warning speaks of a dmoj/ that
    // is not there.
    const DmojSubmissions dmoj = left_out.empty() ? dmoj_submissions(programs, scratch) : DmojSubmissions{};
    for (const std::string& warning : dmoj.warnings) say("warning: " + warning);
    // Files are only handed to `place` here; commit() below is the step that puts them in OUT_DIR.
    for (const OutputFile& file : package_files(problem, facts, samples, data.cases, hand_made, statements.each, dmoj))
        place.add_file(file.path, file.bytes);
    const std::string warning = place.commit();
    for (const std::string* reason : {&left_out, &fps_out}) say_warning_of(*reason);
    if (languages.size() > 1) say(languages_summary(statements.each));
    // front() needs at least one statement. The PDF is named in the summary only if it was
    // rendered and the token judges' packages are made.
    say("wrote " +
        package_summary(!statements.each.front().pdf.empty() && left_out.empty(), left_out.empty(), fps_out.empty()) +
        " into " + place.target() + ", from " + data.set_name + beside(hand_made.size()));
    // Silent for a new folder and for a rerun with the same set; only a change of set is worth a
    // warning.
    if (!replaced.empty() && replaced != data.set_name)
        say("warning: " + place.target() + " held the packages of " + replaced + ", which those of " + data.set_name +
            " now replace");
    if (!warning.empty()) say("warning: " + warning);  // the new output is in place all the same
    return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_main(
        argc, argv, command_line(),
        [](const ToolArgs& args) { return make_problem(args.problem, args.operands[0], args.operands[1]); },
        "no package written");
}
