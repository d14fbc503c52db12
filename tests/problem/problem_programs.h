// The problem's own programs as this build compiled them from problem/, for
// the suite's checks of the programs themselves and of the data.
#pragma once

#include <string>

#include "judging/judging.h"  // kValidatorAccepts, kValidatorRejects
#include "judging/process.h"
#include "test_programs.h"  // made by tests/problem/CMakeLists.txt

// Runs `program` on `input` with a judge's limits.
ProgramRun run_on(const char* program, const std::string& input);

// What the input validator says of `input`: empty if it accepts it, else its
// reason.
std::string validator_rejection(const std::string& input);

// What the submission prints for `input`, or nothing if it does not exit
// with status 0.
std::string output_of(const BuiltSubmission& submission, const std::string& input);
