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

// The solutions trust the input format, so a file that breaks it is refused
// rather than handed to them.
bool all_inputs_valid(const std::string& dir, const std::vector<CaseFiles>& cases) {
    bool valid = true;
    for (const CaseFiles& c : cases) {
        const std::string reason = validator_rejection(c.input);
        if (reason.empty()) continue;
        std::fprintf(stderr, "data_report: %s is not an input file of this problem: %s\n",
                     case_path(dir, c.in_name).c_str(), reason.c_str());
        valid = false;
    }
    return valid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_report DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const std::vector<CaseFiles> cases = read_case_folder(dir);
        if (!all_inputs_valid(dir, cases)) return 2;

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
    } catch (const FolderError& e) {
        for (const std::string& problem : e.problems) std::fprintf(stderr, "data_report: %s\n", problem.c_str());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "data_report: %s\n", e.what());
        return 2;
    }
}
