// What make_problem writes into OUT_DIR: the problem's parts with the data
// added, as the package judges import, and its archive.
#pragma once

#include <string>
#include <vector>

#include "data_folder.h"
#include "problem_folder.h"

struct OutputFile {
    std::string path;  // relative to OUT_DIR, with "/" between folders
    std::string bytes;
};

// Every file of the output, in a fixed order; the same data and problem give
// the same bytes.
std::vector<OutputFile> package_files(const ProblemFolder& problem, const std::vector<CaseFiles>& cases);

// What the output holds, for the line make_problem prints when it is done.
std::string package_summary();
