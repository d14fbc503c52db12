// The sixteen cases in a folder that gen filled: .1.in/.1.out .. .16.in/.16.out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "case.h"  // kCases

struct CaseFiles {
    int k;
    std::string in_name;   // ".k.in"
    std::string out_name;  // ".k.out"
    std::string input;     // the input file, with "\n" line ends
    std::string answer;    // the answer file as it is
};

// The whole file as bytes; false if it is not a readable file.
bool read_bytes(const std::filesystem::path& path, std::string& bytes);

// The path of the file `name` in `dir`, as the messages give it.
std::string case_path(const std::string& dir, const std::string& name);

// "\r\n" line ends, as gen writes them on Windows, become "\n" ones. A file
// that mixes them, or has a carriage return anywhere else, is left as it is
// (and so fails the validator).
std::string with_lf_line_ends(const std::string& bytes);

struct CaseFolder {
    std::vector<CaseFiles> cases;       // every case whose two files could be read
    std::vector<std::string> problems;  // "<path>: <what is wrong>", one for each file that could not
};

// Reads every case of `dir`.
CaseFolder read_case_folder(const std::string& dir);
