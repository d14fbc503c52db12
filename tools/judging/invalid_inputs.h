// Inputs that no valid input can be, and the validator run on each: the
// setter's own in data/invalid_input/, and generic ones made from the samples
// as BAPCtools makes them (an empty file, Windows line ends, a leading zero...).
// A validator that accepts one of them lets through what the judges' checkers
// refuse.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "judging/judging.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"

struct InvalidInput {
    std::string name;  // as messages show it: "problem/data/invalid_input/size_zero.in"
    std::string bytes;
};

// The generic ones: a few fixed texts, then each kind made from each of the
// first three samples, named for what was done to it ("problem/data/sample/1.in
// with a leading zero"). A kind that does not apply to a sample (a missing
// last line end of a sample without one) is left out for it.
std::vector<InvalidInput> generic_invalid_inputs(const std::vector<TestCase>& samples);

// The files of `problem`'s data/invalid_input/, by path, then the generic
// ones but for any that equals a sample. A file there that no judge would
// take as an invalid input (not NAME.in, or a name BAPCtools skips) is added
// to `faults`.
std::vector<InvalidInput> invalid_inputs(const ProblemFolder& problem, const std::vector<TestCase>& samples,
                                         std::vector<std::string>& faults);

// Runs the validator on each input, several side by side, each run in a
// folder of its own in `scratch`: one message for each that it accepts,
// after one that counts them where there are several.
// Throws ToolFault, naming the input, if it neither accepts nor rejects one
// (an overrun, a crash, another status).
std::vector<std::string> accepted_invalid_inputs(const Program& validator, const std::vector<InvalidInput>& inputs,
                                                 const RunLimits& limits, const ScratchFolder& scratch);
