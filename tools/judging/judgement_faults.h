// What a judgement says is wrong with a problem: its inputs, its answers,
// and each submission whose runs its folder does not allow, by the stricter
// of the judges' checkers' rules and time margins.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/test_cases.h"
#include "judging/judging.h"

// One message for each input that the validator rejects.
std::vector<std::string> rejected_inputs(const std::vector<TestCase>& cases, const Judgement& j);

// Those, each answer that every accepted submission disputes, then each submission whose runs
// its folder does not allow (accepted/ within time_limit / ac_to_time_limit; TLE past the margin).
std::vector<std::string> judged_faults(const std::vector<TestCase>& cases, const ProblemPrograms& programs,
                                       const Judgement& j, const JudgingFacts& facts);

// problemtools' warnings for Kattis: its own time limit differs from the problem's, or a
// submission's verdict there differs from that at the limit times kattis_safety_margin.
std::vector<std::string> kattis_warnings(const ProblemPrograms& programs, const Judgement& j,
                                         const JudgingFacts& facts);

// Those, then problemtools' warning of each junk output that the setter's output validator accepts
// on every case.
std::vector<std::string> judged_warnings(const ProblemPrograms& programs, const Judgement& j,
                                         const JudgingFacts& facts);
