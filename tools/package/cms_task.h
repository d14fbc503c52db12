// The CMS task (the italy_yaml layout): task.yaml, the statement PDF, which
// CMS requires, one per language, and the samples then the cases as inputN.txt
// and outputN.txt.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/test_cases.h"
#include "package/statement_pdf.h"
#include "package/zip_archive.h"

// One subtask of 100 points, samples public, so that no answer a sample rejects can score; the
// statement one PDF, or one per language as CMS names them, English the primary.
std::vector<ZipMember> cms_task(const std::string& name, const ProblemFacts& facts,
                                const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                const std::vector<Statement>& statements);
