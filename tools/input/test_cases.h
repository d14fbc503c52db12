// The test cases of a problem's or a package's folder, as the tools judge them.
#pragma once

#include <string>
#include <vector>

#include "input/problem_folder.h"

// One case as the tools judge it, from a problem's folder or from gen's data.
struct TestCase {
    std::string input_file;   // the input's path, as messages name it
    std::string answer_file;  // the answer's path, likewise
    std::string input;        // with "\n" line ends
    std::string answer;       // the answer file's text
};

// The cases of the folder `under` of a problem or package (kSampleFolder),
// NAME.in with NAME.ans, in the order of their names. A file without its
// partner is added to `faults`.
std::vector<TestCase> cases_in(const ProblemFolder& folder, const std::string& under, std::vector<std::string>& faults);

// What problemtools warns of in the files of the samples and the secret
// cases of `folder`, one message each: a carriage return, a file but an
// empty one that does not end with a line end.
std::vector<std::string> case_file_warnings(const ProblemFolder& folder);
