// The statement as a Polygon package keeps it in statements/english/: problem.tex, in the
// layout of Polygon's olymp.sty, and problem-properties.json, its parts one by one, which
// Polygon's converters (pol2dom) read in place of the TeX.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/test_cases.h"

// The statement's TeX cut at its \section*{Input} and \section*{Output}, each part trimmed, without
// the \problemname line; all of it the legend where it has neither heading.
struct StatementParts {
    std::string legend;
    std::string input;
    std::string output;
};
StatementParts statement_parts(const std::string& tex);

// The samples' file names beside the statement: example.01 with example.01.a, ...
std::string example_name(std::size_t sample);

std::string polygon_problem_tex(const StatementParts& parts, const ProblemFacts& facts, std::size_t samples);
// Every key that pol2dom reads (it fails on a missing one, and on notes that are no string), the
// samples' texts and file names, and the limits as problem.xml gives them.
std::string polygon_properties_json(const StatementParts& parts, const ProblemFacts& facts,
                                    const std::vector<TestCase>& samples);

// The time limit in milliseconds, at least 1, and the memory limit in bytes, as problem.xml gives them.
long long time_limit_ms(const ProblemFacts& facts);
unsigned long long memory_limit_bytes(const ProblemFacts& facts);
