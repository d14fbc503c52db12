// The Polygon package (Codeforces Polygon's export, which ejudge, CMS and pol2dom import):
// problem.xml, tests/NN and NN.a, the checker in files/, solutions/, statements/.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "package/dmoj_problem.h"
#include "package/statement_pdf.h"
#include "package/zip_archive.h"

// One testset of the samples (marked) then `secret`, gen's cases "generated", the rest "manual"; the
// submissions tagged by their folders, the first accepted one "main"; the English statement.
std::vector<ZipMember> polygon_package(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                       const Statement& english, const std::vector<DmojSubmission>& submissions);
