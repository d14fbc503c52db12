// Groups that the random data may never reach, with the answer the rule gives
// and the bytes of the answer file that holds it.
#pragma once

struct AnswerRow {
    const char* what;
    int L;  // the lower group's largest value
    int U;  // the upper group's smallest value
    int answer;
    const char* bytes;
};

inline constexpr AnswerRow kAnswerRows[] = {
    {"one integer between", 7, 9, 1, "1"},
    {"a wide gap", 6, 800, 793, "793"},
    {"touching groups give -1, never 0", 41, 42, -1, "-1"},
    {"the same value on both sides", 500, 500, -1, "-1"},
    {"the widest gap", 1, 1000, 998, "998"},
    {"touching at the top of the range", 999, 1000, -1, "-1"},
};
