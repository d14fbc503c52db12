// The test cases of a problem's or a package's folder, as the tools judge them.
#pragma once

#include <string>
#include <vector>

#include "problem_folder.h"

struct TestCase {
    std::string name;    // for messages: "case 3", "sample 1"
    std::string input;   // with "\n" line ends
    std::string answer;  // the answer file's text
};

// The cases of the folder `under` of a problem or package ("data/sample"),
// NAME.in with NAME.ans, in the order of their names. A file without its
// partner is added to `faults`.
std::vector<TestCase> cases_in(const ProblemFolder& folder, const std::string& under, std::vector<std::string>& faults);
