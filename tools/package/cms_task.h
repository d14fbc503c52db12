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

// The task named `name`. The samples are its public cases, and they and the
// secret cases (in the judges' order) form one subtask of 100 points, so
// that no wrong answer that a sample rejects can score. One statement is
// statement/statement.pdf; several are statement/english.pdf, statement/german.pdf, ...,
// as CMS names each language, English the primary one.
std::vector<ZipMember> cms_task(const std::string& name, const ProblemFacts& facts,
                                const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                const std::vector<Statement>& statements);
