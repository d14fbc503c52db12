// The 2025-09 package: the legacy one's parts with the statement in
// statement/, the limits in problem.yaml and no .timelimit. Its tools render
// the statement themselves, and would count a PDF as a second one.
#pragma once

#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/statement_languages.h"
#include "package/zip_archive.h"

// The package's files: the problem's folder so changed, then `data`. The name is one string for
// an English statement alone, else a map of each language's \problemname.
std::vector<ZipMember> package_2025_09(const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<StatementLanguage>& languages,
                                       const std::vector<ZipMember>& data);
