// The problem's own programs, built from problem/, used as a judge uses
// them: the input validator on each input file, the submissions on each case,
// and the default output validator's rule to compare their answers.
#pragma once

#include <string>
#include <vector>

struct Submission {
    const char* name;     // as the reports print it: the file's name, with "-" for "_"
    const char* program;  // the built program
};

// The accepted submission, then the wrong-answer ones in the order the
// reports print them.
const Submission& model_submission();
const std::vector<Submission>& wrong_answer_submissions();

// What the input validator says of `input`: empty if it accepts it, else
// its reason. Throws std::runtime_error if the validator cannot be run.
std::string validator_rejection(const std::string& input);

// What the submission prints for `input`; a submission that does not exit
// with status 0 prints nothing a judge would accept.
std::string output_of(const Submission& submission, const std::string& input);

// The default output validator's rule: the same tokens, with any white space
// between them.
bool same_answer(const std::string& output, const std::string& answer);
