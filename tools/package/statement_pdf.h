// The statement as a PDF, which DOMjudge shows teams (it renders no LaTeX), made by pdfLaTeX,
// the same bytes on every run.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/statement_languages.h"
#include "input/test_cases.h"
#include "judging/scratch_folder.h"

struct StatementPdf {
    std::string pdf;      // empty without a working pdfLaTeX
    std::string warning;  // then why, and what to install; else pdfLaTeX's warnings, if any
};

// The statement in one language on make_problem's page, up to three passes while TeX's log asks;
// $PDFLATEX names the program. ToolFault with TeX's errors, or naming the file that makes TeX write
// more than 64 MiB.
StatementPdf render_statement(const ProblemFolder& problem, const ProblemFacts& facts,
                              const std::vector<TestCase>& samples, const ScratchFolder& scratch,
                              const StatementLanguage& statement);

// A statement and its PDF, which is empty without a working pdfLaTeX.
struct Statement {
    StatementLanguage language;
    std::string pdf;
};
struct Statements {
    std::vector<Statement> each;  // in the order of the languages given, English first
    std::vector<std::string> warnings;
};
// Each language's PDF, each in a folder of its own; none, and one warning, without a working pdfLaTeX.
Statements render_statements(const ProblemFolder& problem, const ProblemFacts& facts,
                             const std::vector<TestCase>& samples, const ScratchFolder& scratch,
                             const std::vector<StatementLanguage>& languages);
