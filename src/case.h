// The shape of one test case, shared by the run and the two file writers.
#pragma once

inline constexpr int kCases = 16;       // numbered 1 .. kCases
inline constexpr int kSizeSpread = 10;  // each group of case k has k .. k + 9 values
inline constexpr int kMaxValue = 1000;  // values are 1 .. kMaxValue

// The most values a case holds: the last case's 25 + 25.
inline constexpr int kMaxValues = 2 * (kCases + kSizeSpread - 1);

// One case as the writers see it: the lower group is A[1..n], the upper
// group A[n+1..n+m], and A[1..n+m] is ascending. Index 0 is unused.
struct Case {
    int k;
    int n;
    int m;
    const int* A;
};

// The lower group's largest value and the upper group's smallest value,
// which are all the answer depends on.
struct Extremes {
    int L;
    int U;
};
