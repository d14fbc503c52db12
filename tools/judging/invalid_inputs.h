// Inputs that no valid input can be, the setter's and BAPCtools' generic ones: a validator that
// accepts one lets through what the judges' checkers refuse.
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

// A few fixed texts, then each kind made from each of the first three samples, named for what was
// done to it; a kind that does not apply to a sample is left out.
std::vector<InvalidInput> generic_invalid_inputs(const std::vector<TestCase>& samples);

// data/invalid_input/'s files, then the generic ones that equal no sample; a file there that no
// judge takes as an invalid input is a fault.
std::vector<InvalidInput> invalid_inputs(const ProblemFolder& problem, const std::vector<TestCase>& samples,
                                         std::vector<std::string>& faults);

// One message for each input the validator accepts, after a count where there are several;
// ToolFault, naming the input, where it neither accepts nor rejects one.
std::vector<std::string> accepted_invalid_inputs(const Program& validator, const std::vector<InvalidInput>& inputs,
                                                 const RunLimits& limits, const ScratchFolder& scratch);
