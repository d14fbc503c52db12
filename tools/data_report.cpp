// data_report [--problem DIR] DIR: runs the problem's model solution and its
// wrong-answer submissions, compiled from the problem's folder (problem/ of
// this repository unless --problem names a copy), over the sixteen cases in
// DIR, as a judge would, and prints for each one the cases that reject it.
//
// Exit status: 0 when the model passes every case; 1 when the data is wrong
// (a file missing or malformed, an input the validator rejects, an answer
// the model disagrees with); 2 anything else (a program that does not
// compile or fails, a TMPDIR that cannot hold the compiled programs).
// Every message goes to standard error.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "input/data_set.h"
#include "input/problem_folder.h"
#include "judging/judging.h"
#include "judging/scratch_folder.h"

namespace {

constexpr const char* kUsage = "usage: data_report [--problem DIR] DIR\n";

void say(const std::string& line) {
    std::fprintf(stderr, "data_report: %s\n", line.c_str());
}

std::string report_line(const std::string& name, const std::vector<int>& rejecting) {
    std::string line = name + ": ";
    if (rejecting.empty()) return line + "passes every case";
    line += rejecting.size() == 1 ? "rejected by case" : "rejected by cases";
    for (const int k : rejecting) line += " " + std::to_string(k);
    return line;
}

int report(const std::string& problem_dir, const std::string& dir) {
    // The cases that can be read are judged even when others cannot, so
    // that every culprit is named at once.
    const DataSet data = read_data_set(dir);
    for (const std::string& fault : data.faults) say(fault);

    const ProblemFolder problem = read_problem_folder(problem_dir);
    const ScratchFolder scratch("data_report");
    const ProblemPrograms programs = build_programs(problem, scratch);
    std::vector<TestCase> cases;
    cases.reserve(data.cases.size());
    for (const DataCase& c : data.cases) cases.push_back(test_case(dir, c));
    const Judgement j = judge(programs, cases);

    // The solutions trust the format, so an input it breaks is refused, not reported on.
    const std::vector<std::string> rejected = rejected_inputs(cases, j);
    for (const std::string& fault : rejected) say(fault);
    if (!data.faults.empty() || !rejected.empty()) return kStatusDataFault;

    std::vector<int> model_rejected;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!j.model_agrees[i]) model_rejected.push_back(data.cases[i].k);
    std::printf("%s\n", report_line(programs.model.name, model_rejected).c_str());
    for (std::size_t w = 0; w < programs.wrong_answers.size(); ++w) {
        std::vector<int> rejecting;
        for (const std::size_t i : j.rejected_by[w]) rejecting.push_back(data.cases[i].k);
        std::printf("%s\n", report_line(programs.wrong_answers[w].name, rejecting).c_str());
    }
    return model_rejected.empty() ? kStatusDone : kStatusDataFault;
}

}  // namespace

int main(int argc, char** argv) {
    ToolArgs args;
    if (!parse_args(argc, argv, 1, kUsage, args)) return kStatusToolFault;
    try {
        return report(args.problem, args.operands[0]);
    } catch (const DataFault& e) {
        say(e.what());
        return kStatusDataFault;
    } catch (const std::exception& e) {
        say(e.what());
        return kStatusToolFault;
    }
}
