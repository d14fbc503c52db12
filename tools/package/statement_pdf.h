// The statement as a PDF, which DOMjudge shows teams (it renders no LaTeX):
// problem.en.tex on a page of make_problem's own, with the name, the limits
// and the samples, rendered by the system's pdfLaTeX. The same problem gives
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

// Renders the statement, with `samples` (the problem's, in order) and every
// file of problem_statement/, in a folder of its own in `scratch`: once, or
// up to three times while TeX's log asks for another pass. `$PDFLATEX`
// names the program, else pdflatex in PATH. Throws ToolFault, with the
// errors from TeX's log, when pdfLaTeX works but the statement does not
// render, and naming the file when it makes TeX write more than 64 MiB
// into one.
StatementPdf render_statement(const ProblemFolder& problem, const ProblemFacts& facts,
                              const std::vector<TestCase>& samples, const ScratchFolder& scratch);
