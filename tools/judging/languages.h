// The languages in which the tools judge submissions, as both judges run
// them: C, C++ and Python 3.
#pragma once

#include <string>
#include <vector>

#include "input/problem_folder.h"

enum class Language { c, cpp, python };

// The language of a submission's file, by its extension; cpp for anything
// that is neither C nor Python (submission_files has refused the rest).
Language language_of(const std::string& path);
// Whether the file at `path` is a source in one of those languages, by its extension.
bool in_a_judged_language(const std::string& path);

// The submissions in the folder `under` of the problem, sorted. Throws
// ToolFault for a file in another language, naming it and the languages the
// tools run, and for a folder in it (a submission of several files).
std::vector<std::string> submission_files(const ProblemFolder& problem, const std::string& under);

// The Python 3 that runs the Python submissions: pypy3 where it is installed,
// as the judges prefer, else python3. Throws ToolFault if there is neither.
std::string python_interpreter();
