// The problem's statements, one per language: problem_statement/problem.LANG.tex, each naming the
// problem in its language with \problemname, as problemtools and BAPCtools find and read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/problem_folder.h"

struct StatementLanguage {
    std::string code;    // "en", "de"
    std::string source;  // its path in the problem's folder: "problem_statement/problem.de.tex"
    std::string name;    // its \problemname
};

// The argument of the first \problemname{...} in `tex` (the file `shown`), to its closing brace, or
// nullopt; ToolFault, naming the file, for one that is not UTF-8.
std::optional<std::string> problem_name_in(const std::string& tex, const std::string& shown);

// English first, then by code; ToolFault, naming the file, for a language the judges do not both
// take, problem.tex beside problem.en.tex, or no \problemname.
std::vector<StatementLanguage> statement_languages(const ProblemFolder& problem, const std::string& english_name);

// The name CMS's italy_yaml loader gives the statement in `code`'s language: "german" for "de".
std::string cms_statement_name(const std::string& code);
