// What make_problem writes into OUT_DIR: a folder named as the problem in each format, since
// judges take the name from it, and an archive for each kind of judge (the README's table).
#pragma once

#include <string>
#include <vector>

#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "package/dmoj_problem.h"
#include "package/statement_pdf.h"

struct OutputFile {
    std::string path;  // relative to OUT_DIR, with "/" between folders
    std::string bytes;
};

// Every file of the output, in a fixed order, the same bytes for the same inputs. `statements`
// holds English first; DOMjudge shows one PDF, so the legacy package has the English one alone.
// Without PDFs no package has one, and there is no CMS task.
std::vector<OutputFile> package_files(const ProblemFolder& problem, const ProblemFacts& facts,
                                      const std::vector<TestCase>& samples, const std::vector<DataCase>& cases,
                                      const std::vector<TestCase>& hand_made, const std::vector<Statement>& statements,
                                      const DmojSubmissions& dmoj_submissions);

// Case k's name in the packages' data/secret/: its number with two digits, 01 .. 16.
std::string case_name(int k);
// Where an output holds case k's file of `extension` (".in", ".ans") in its legacy package.
std::string legacy_case_file(int k, const std::string& extension);

// Whether `path`, relative to OUT_DIR, is where make_problem writes, and a
// file that every output holds: so a manifest of make_problem's is known
// from a checksum list of someone else's files.
bool in_output_layout(const std::string& path);
inline constexpr const char* kAlwaysWritten = "legacy/between.zip";

// Why CMS's task and DMOJ's problem are left out, or empty where they are made: both compare
// by their own rule, which takes no validator flags, and judge by checkers of their own protocols.
std::string token_judges_left_out(const ProblemFacts& facts);

// What the output holds, for the line make_problem prints when it is done.
std::string package_summary(bool with_cms, bool with_dmoj, bool with_fps);
// Where each language's statement goes, for a line of make_problem's when there are several.
std::string languages_summary(const std::vector<Statement>& statements);
