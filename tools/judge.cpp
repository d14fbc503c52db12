#include "judge.h"

#include <sstream>

#include "problem_programs.h"
#include "run_program.h"

namespace {

constexpr int kAccepted = 42;
constexpr int kRejected = 43;

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

const Submission& model_submission() {
    return kModel;
}

const std::vector<Submission>& wrong_answer_submissions() {
    static const std::vector<Submission> wrong(kWrongAnswers.begin(), kWrongAnswers.end());
    return wrong;
}

std::string validator_rejection(const std::string& input) {
    const ProgramRun run = run_program(kValidator, input);
    if (run.exit_status == kAccepted) return "";
    std::string reason = run.err;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    if (run.exit_status != kRejected)
        return "the validator failed (status " + std::to_string(run.exit_status) + ")" +
               (reason.empty() ? "" : ": " + reason);
    return reason.empty() ? "rejected by the validator" : reason;
}

std::string output_of(const Submission& submission, const std::string& input) {
    const ProgramRun run = run_program(submission.program, input);
    return run.exit_status == 0 ? run.out : "";
}

bool same_answer(const std::string& output, const std::string& answer) {
    return tokens(output) == tokens(answer);
}
