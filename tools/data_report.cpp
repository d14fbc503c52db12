// data_report DIR: runs the problem's model solution and its wrong-answer
// submissions over the sixteen cases in DIR, as a judge would, and prints for
// each one the cases that reject it. Exits 0 when the model passes every
// case, 1 when it does not (an answer file is wrong), and 2 when DIR is not a
// readable set of sixteen cases or an input file is not one of this problem's.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "case_folder.h"
#include "judge.h"

namespace {

std::string report_line(const std::string& name, const std::vector<int>& rejecting) {
    std::string line = name + ": ";
    if (rejecting.empty()) return line + "passes every case";
    line += rejecting.size() == 1 ? "rejected by case" : "rejected by cases";
    for (int k : rejecting) line += " " + std::to_string(k);
    return line;
}

// What keeps the folder from being reported on: unreadable files, and input
// files that break the format (the solutions trust it, so such a file is
// refused rather than handed to them).
std::vector<std::string> problems_with(const std::string& dir, const CaseFolder& folder) {
    std::vector<std::string> problems = folder.problems;
    for (const CaseFiles& c : folder.cases) {
        const std::string reason = validator_rejection(c.input);
        if (!reason.empty())
            problems.push_back(case_path(dir, c.in_name) + " is not an input file of this problem: " + reason);
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_report DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const CaseFolder folder = read_case_folder(dir);
        const std::vector<std::string> problems = problems_with(dir, folder);
        for (const std::string& problem : problems) std::fprintf(stderr, "data_report: %s\n", problem.c_str());
        if (!problems.empty()) return 2;
        const std::vector<CaseFiles>& cases = folder.cases;

        std::vector<Submission> solutions{model_submission()};
        for (const Submission& s : wrong_answer_submissions()) solutions.push_back(s);
        bool model_passes = false;
        for (const Submission& s : solutions) {
            std::vector<int> rejecting;
            for (const CaseFiles& c : cases)
                if (!same_answer(output_of(s, c.input), c.answer)) rejecting.push_back(c.k);
            std::printf("%s\n", report_line(s.name, rejecting).c_str());
            if (&s == &solutions.front()) model_passes = rejecting.empty();
        }
        return model_passes ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "data_report: %s\n", e.what());
        return 2;
    }
}
