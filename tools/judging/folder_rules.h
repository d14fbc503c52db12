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

// Those; each answer that every accepted submission disagrees with; once
// there are none, each submission whose runs its folder does not allow:
// - accepted/: accepted on every case, the slowest within the time limit
//   divided by ac_to_time_limit;
// - the others: only accepted or the folder's verdict, that one on some
//   case, and time_limit_exceeded/ past the limit times time_limit_to_tle.
std::vector<std::string> judged_faults(const std::vector<TestCase>& cases, const ProblemPrograms& programs,
                                       const Judgement& j, const JudgingFacts& facts);

// What problemtools warns of in judging as Kattis does: that Kattis's own
// time limit, from the slowest accepted submission, differs from the
// problem's; and each submission whose verdict at that limit differs from
// its verdict at the limit times kattis_safety_margin.
std::vector<std::string> kattis_warnings(const ProblemPrograms& programs, const Judgement& j,
                                         const JudgingFacts& facts);
