// The problem's model solution and five typical wrong ones, each written the
// way a contestant writes it: it reads the input file number by number across
// any white space and returns the one number it would print.
#pragma once

#include <array>
#include <istream>

// Each assumes what the input format promises: two sizes of at least 1, then
// that many values. data_report checks this before it runs them.
int model(std::istream& in);
int no_minus_one(std::istream& in);      // U - L - 1 even when that is 0
int zero_when_none(std::istream& in);    // 0 where the answer is -1
int first_line_lower(std::istream& in);  // line 2 taken as the lower group in every case
int off_by_one(std::istream& in);        // U - L where some integer lies between
int header_split(std::istream& in);      // one sorted array, split after the header's first size

struct Solution {
    const char* name;
    int (*solve)(std::istream& in);
};

// In the order data_report prints them.
inline constexpr std::array<Solution, 6> kSolutions{{
    {"model", model},
    {"no-minus-one", no_minus_one},
    {"zero-when-none", zero_when_none},
    {"first-line-lower", first_line_lower},
    {"off-by-one", off_by_one},
    {"header-split", header_split},
}};
