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

// The package of the problem `name`: one testset, tests, of the samples (marked sample) and then
// `secret` in the judges' order; a secret case without an input file is gen's (method generated),
// the others hand-made (manual). The submissions are tagged by their folders' verdicts, the first
// accepted one the model (main). The statement is the English one, with its PDF where there is one.
std::vector<ZipMember> polygon_package(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                       const Statement& english, const std::vector<DmojSubmission>& submissions);
