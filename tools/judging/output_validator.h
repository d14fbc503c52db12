// How a submission's output is judged: by the default output validator's
// rule, or by the setter's own validator, run contained as a judged program
// is, as `validator INPUT ANSWER FEEDBACK_DIR [validator_flags] < output`.
#pragma once

#include <optional>
#include <string>

#include "input/problem_facts.h"
#include "input/test_cases.h"
#include "judging/run_folders.h"

struct Program;

// The exit statuses by which an output validator accepts an output and calls it a wrong answer.
inline constexpr int kOutputAccepted = 42;
inline constexpr int kOutputWrong = 43;
// A testlib checker's: accepted, wrong answer, presentation error (which judges take as a wrong answer).
inline constexpr int kTestlibAccepted = 0;
inline constexpr int kTestlibWrong = 1;
inline constexpr int kTestlibPresentation = 2;

struct OutputVerdict {
    bool accepted = false;
    std::string message;  // what the validator said of a wrong answer (judgemessage.txt, else stderr)
};

class OutputJudge {
public:
    // `validator` is the setter's, or nullptr for the default rule with the facts' flags.
    OutputJudge(const Program* validator, const JudgingFacts& facts, RunFolders& folders);

    // Throws ToolFault for a validator that neither accepts nor rejects, naming it, the
    // case and `whose` output it judged, with what it wrote.
    [[nodiscard]] OutputVerdict judge(const std::string& output, const TestCase& c, const std::string& whose) const;

private:
    [[nodiscard]] OutputVerdict judge_as_testlib(const std::string& output, const TestCase& c,
                                                 const std::string& whose) const;
    const Program* validator_;
    const JudgingFacts& facts_;
    RunFolders& folders_;
};
