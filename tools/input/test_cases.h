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
    bool sample = false;      // whether it lies in data/sample/, where the judges show it
};

// The cases beneath the folder `under` (kSampleFolder, kSecretFolder), NAME.in
// with NAME.ans, in it and in its groups (folders) at any depth, in the order
// of their names (below). A file without its partner is added to `faults`.
std::vector<TestCase> cases_beneath(const ProblemFolder& folder, const std::string& under,
                                    std::vector<std::string>& faults);

// A case's name, its path below `under` without the extension: "17-tiny",
// "group1/huge", as the packages and messages name it.
std::string case_name_beneath(const ProblemFolder& folder, const std::string& under, const TestCase& c);

// Whether problemtools, which takes a folder's entries by name (a case as NAME.ans), judges `a`
// before `b` (paths below data/, "secret/g/huge"); BAPCtools and DOMjudge sort the paths.
[[nodiscard]] bool problemtools_before(const std::string& a, const std::string& b);

// What problemtools warns of in the files of the samples and the secret
// cases of `folder`, one message each: a carriage return, a file but an
// empty one that does not end with a line end.
std::vector<std::string> case_file_warnings(const ProblemFolder& folder);
