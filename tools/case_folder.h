// The sixteen cases in a folder that gen filled: .1.in/.1.out .. .16.in/.16.out.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kCases = 16;

struct CaseFiles {
    int k;
    std::string in_name;   // ".k.in"
    std::string out_name;  // ".k.out"
    std::string input;     // the input file, with "\n" line ends
    std::string answer;    // the answer file as it is
};

// Raised with every problem found, each naming its file.
struct FolderError : std::runtime_error {
    explicit FolderError(std::vector<std::string> found)
        : std::runtime_error(found.empty() ? "" : found.front()), problems(std::move(found)) {}
    std::vector<std::string> problems;  // "<path>: <what is wrong>"
};

// The path of the file `name` in `dir`, as the messages give it.
std::string case_path(const std::string& dir, const std::string& name);

// "\r\n" line ends, as gen writes them on Windows, become "\n" ones. A file
// that mixes them, or has a carriage return anywhere else, is left as it is
// (and so fails the validator).
std::string with_lf_line_ends(const std::string& bytes);

// Reads every case of `dir`. Throws FolderError naming each file that is
// missing or cannot be read, by its path in `dir`.
std::vector<CaseFiles> read_case_folder(const std::string& dir);
