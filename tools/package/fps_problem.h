// The problem as a Free Problem Set file (FPS 1.2), the XML that HUSTOJ exports and imports and QDUOJ and
// Hydro import: the statement as HTML, the limits, the samples, every case, and the model solution.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"

// Where the output holds it.
inline constexpr const char* kFpsFile = "fps/between.xml";

// Why there is no FPS file, for a warning, or empty: the FPS judges compare outputs by their own rule and run a
// special judge by protocols of their own (Hydro's importer drops it), and a case, the statement or the model
// must be text that XML can hold and QDUOJ's importer can store. `cases` are every case judged, named by their files.
std::string fps_left_out(const ProblemFolder& problem, const ProblemFacts& facts, const std::vector<TestCase>& cases);

// The file: the samples as the statement's, then the samples and the secret cases, in the judges' order, each
// as its test_input and test_output, byte for byte. Empty where fps_left_out() gives a reason.
std::string fps_file(const ProblemFolder& problem, const ProblemFacts& facts, const std::vector<TestCase>& samples,
                     const std::vector<TestCase>& secret);
