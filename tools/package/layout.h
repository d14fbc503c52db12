// What make_problem writes into OUT_DIR, from the problem's parts and the
// data: a package folder named `between` in each format, since judges take
// the problem's name from the folder's, and an archive for each kind of
// judge.
//
//   legacy/between/       the legacy format, with the statement PDF
//   legacy/between.zip    for DOMjudge: those files at the zip's top
//   legacy/between.kpp    for Kattis: a zip holding the folder between/
//   2025-09/between/      the 2025-09 format, for BAPCtools and newer tools
//   2025-09/between.zip   those files at the zip's top
//   cms/between/          a CMS task (italy_yaml), made only with the PDF,
//                         which CMS requires
//   cms/between.zip       a zip holding the folder between/
//   dmoj/between/         for DMOJ's judge: init.yml, the archive of the
//                         cases between.zip, and the submissions it tests
//   dmoj/between.zip      a zip holding the folder between/
#pragma once

#include <string>
#include <vector>

#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"
#include "package/dmoj_problem.h"

struct OutputFile {
    std::string path;  // relative to OUT_DIR, with "/" between folders
    std::string bytes;
};

// Every file of the output, in a fixed order, with `samples` and the
// hand-made secret cases the problem's; the same data, problem and PDF give
// the same bytes. `pdf` may be empty: then no package has one, and there is
// no CMS task.
std::vector<OutputFile> package_files(const ProblemFolder& problem, const ProblemFacts& facts,
                                      const std::vector<TestCase>& samples, const std::vector<DataCase>& cases,
                                      const std::vector<TestCase>& hand_made, const std::string& pdf,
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

// What the output holds, for the line make_problem prints when it is done.
std::string package_summary(bool with_cms);
