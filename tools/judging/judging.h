// The one judging loop of the tools: the problem's validator on every input,
// then the model solution and each wrong-answer submission on every case, as
// a judge runs them, and the default output validator's rule to compare.
#pragma once

#include <string>
#include <vector>

#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "judging/scratch_folder.h"

// The exit statuses by which an input validator accepts and rejects an input.
inline constexpr int kValidatorAccepts = 42;
inline constexpr int kValidatorRejects = 43;

struct Program {
    std::string name;    // as messages and reports name it: the source's stem
    std::string source;  // its path in the problem's folder, for messages
    std::string binary;
};

struct ProblemPrograms {
    Program validator;
    Program model;
    std::vector<Program> wrong_answers;  // sorted by name
};

// Writes the problem's sources, as `problem` holds them, into `scratch`, and
// compiles them there. Throws ToolFault if one does not compile, or if the
// scratch folder cannot hold them.
ProblemPrograms build_programs(const ProblemFolder& problem, const ScratchFolder& scratch);

struct Judgement {
    std::vector<std::string> rejections;     // per case: why the validator rejects its input, or empty
    std::vector<bool> model_agrees;          // per case: whether the model's answer is the case's
    std::vector<std::string> model_answers;  // and what it answers
    // Per wrong answer, the indices of the cases that reject it.
    std::vector<std::vector<std::size_t>> rejected_by;
};

// Judges every case, several side by side. The submissions run only on the
// inputs that the validator accepts. Throws ToolFault, naming the program and the case, for
// a program that fails: an overrun, a crash, a signal or a non-zero exit (a
// validator's only statuses are the two above).
Judgement judge(const ProblemPrograms& programs, const std::vector<TestCase>& cases);

// What the judgement of `cases` says is wrong with them, one message each:
// every input that the validator rejects.
std::vector<std::string> rejected_inputs(const std::vector<TestCase>& cases, const Judgement& j);
// Those, and every answer that the model disagrees with; once there are
// none, every wrong answer that no case rejects.
std::vector<std::string> judged_faults(const std::vector<TestCase>& cases, const ProblemPrograms& programs,
                                       const Judgement& j);

// The default output validator's rule: the same tokens, with any white space
// between and around them.
bool same_answer(const std::string& output, const std::string& answer);
