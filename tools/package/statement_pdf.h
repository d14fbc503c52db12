// The statement as a PDF, which DOMjudge shows teams (it renders no LaTeX), made by pdfLaTeX,
// the same bytes on every run.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "judging/scratch_folder.h"

struct StatementPdf {
    std::string pdf;      // empty without a working pdfLaTeX
    std::string warning;  // then why, and what to install; else pdfLaTeX's warnings, if any
};

// Up to three passes while TeX's log asks; $PDFLATEX names the program. ToolFault with TeX's errors,
// or naming the file that makes TeX write more than 64 MiB.
StatementPdf render_statement(const ProblemFolder& problem, const ProblemFacts& facts,
                              const std::vector<TestCase>& samples, const ScratchFolder& scratch);
