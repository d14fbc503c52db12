// data_report: which of the problem's submissions each case rejects, as a
// report on standard output; `--help` says how it is used.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/faults.h"
#include "common/file_io.h"
#include "common/tool_main.h"
#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "judging/judgement_faults.h"
#include "judging/judging.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"

namespace {

ToolCommandLine command_line() {
    return {"data_report",
            "Runs the problem's submissions over the cases that gen wrote into DIR and prints which reject each.",
            {{"DIR", "the folder that gen wrote its 32 files into (.1.in, .1.out, ... .16.out), either line end"}},
            true,
            {"every accepted submission passes every case",
             "the data is wrong: a file missing or malformed, an invalid input, an answer an accepted one disputes",
             "anything else: a program that does not compile or cannot run, a command line it cannot take (a path to "
             "nothing among them)"}};
}

void say(const std::string& line) {
    std::fprintf(stderr, "data_report: %s\n", line.c_str());
}

std::string case_list(const std::vector<int>& cases) {
    std::string list = cases.size() == 1 ? "case" : "cases";
    for (const int k : cases) list += " " + std::to_string(k);
    return list;
}

// "rejected by cases 1 2", with the cases of each verdict other than a wrong
// answer named: "(run-time error on case 2)".
std::string report_line(const std::string& name, const std::vector<DataCase>& data, const std::vector<CaseRun>& runs) {
    std::vector<int> rejecting;
    std::map<Verdict, std::vector<int>> others;
    bool some_not_run = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        some_not_run = some_not_run || !runs[i].judged;
        if (!runs[i].judged || runs[i].verdict == Verdict::accepted) continue;
        rejecting.push_back(data[i].k);
        if (runs[i].verdict != Verdict::wrong_answer) others[runs[i].verdict].push_back(data[i].k);
    }
    std::string line = name + ": ";
    if (rejecting.empty()) return line + "passes every case";
    line += "rejected by " + case_list(rejecting);
    std::string named;
    for (const auto& [verdict, cases] : others)
        named += (named.empty() ? "" : "; ") + verdict_name(verdict) + " on " + case_list(cases);
    if (!named.empty()) line += " (" + named + ")";
    if (some_not_run) line += ", and not run on the rest";
    return line;
}

int report(const std::string& problem_dir, const std::string& dir) {
    // The cases that can be read are judged even when others cannot, so
    // that every culprit is named at once.
    const DataSet data = read_data_set(dir);
    for (const std::string& fault : data.faults) say(fault);
    if (data.cases.empty()) return kStatusDataFault;  // nothing to judge

    const ProblemFolder problem = read_problem_folder(problem_dir);
    for (const std::string& stray : problem.left_out) say("warning: " + stray);
    const JudgingFacts limits = judging_facts(read_facts(problem));
    const ScratchFolder scratch("data_report");
    const ProblemPrograms programs = build_programs(problem, scratch);
    for (const std::string& note : build_notes(programs)) say(note);
    std::vector<TestCase> cases;
    cases.reserve(data.cases.size());
    for (const DataCase& c : data.cases) cases.push_back(test_case(dir, c));
    const Judgement j = judge(programs, cases, limits, scratch);

    // The solutions trust the format, so an input it breaks is refused, not reported on.
    const std::vector<std::string> rejected = rejected_inputs(cases, j);
    for (const std::string& fault : rejected) say(fault);
    if (!data.faults.empty() || !rejected.empty()) return kStatusDataFault;

    // The accepted and the wrong answers by name alone, as the report has
    // always named them; the other folders' with the folder.
    bool accepted_everywhere = true;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s) {
        const Submission& sub = programs.submissions[s];
        const bool plain = sub.folder->expected == Verdict::accepted || sub.folder->expected == Verdict::wrong_answer;
        const std::string name =
            plain ? sub.program.name
                  : std::filesystem::path(sub.folder->path).filename().string() + "/" + sub.program.name;
        const std::string line = report_line(name, data.cases, j.runs[s]);
        std::printf("%s\n", line.c_str());
        if (sub.folder->expected == Verdict::accepted)
            accepted_everywhere =
                accepted_everywhere && std::none_of(j.runs[s].begin(), j.runs[s].end(), [](const CaseRun& run) {
                    return run.judged && run.verdict != Verdict::accepted;
                });
    }
    return accepted_everywhere ? kStatusDone : kStatusDataFault;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_main(argc, argv, command_line(), [](const ToolArgs& args) {
        const int reported = report(args.problem, args.operands[0]);
        // A report that never reached its file (a full disk) is no report.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
            throw ToolFault(with_cause("cannot write the report to standard output", errno));
        return reported;
    });
}
