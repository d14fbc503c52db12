// The sixteen cases in a folder that gen filled: .1.in/.1.out .. .16.in/.16.out,
// read as untrusted input, and which of the published data sets they are.
#pragma once

#include <string>
#include <vector>

#include "case.h"  // kCases
#include "input/test_cases.h"

// The most bytes a file of the data may have: far above any that gen writes.
inline constexpr std::size_t kDataFileCap = std::size_t{64} * 1024;

struct DataCase {
    int k;
    std::string in_name;   // ".k.in"
    std::string out_name;  // ".k.out"
    std::string input;     // the input file, with "\n" line ends
    std::string answer;    // the answer: the number alone
    std::string in_bytes;  // the two files as they are
    std::string out_bytes;
};

struct DataSet {
    std::vector<DataCase> cases;      // every case whose two files could be read
    std::vector<std::string> faults;  // "<path>: <what is wrong>", one for each file that is not as it must be
    std::string set_name;             // which set it is, for a message: "the Windows set", ...
};

// Every file of `dir`, checked; a mix of the published sets or of their line ends is refused.
// DataFault for a folder that cannot be read, ToolFault for nothing at that path.
DataSet read_data_set(const std::string& dir);

// Which published set `cases` are, taken by their inputs' text and their
// answers' numbers in either line end: "the Windows set", or empty for none.
std::string published_set_of(const std::vector<DataCase>& cases);

// The case as the tools judge it, named by its files in `dir`.
TestCase test_case(const std::string& dir, const DataCase& c);

// The answer's number if `bytes` is one, else empty.
std::string answer_number(const std::string& bytes);

// "\r\n" line ends, as gen writes them on Windows, become "\n" ones. A file
// that mixes them, or has a carriage return anywhere else, is left as it is
// (and so fails the validator).
std::string with_lf_line_ends(const std::string& bytes);
