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

// Kattis sets its own time limit from the slowest accepted submission: the
// warning that it differs from the problem's, or empty.
std::string kattis_time_limit(const ProblemPrograms& programs, const Judgement& j, const JudgingFacts& facts);

// "1.5", "0.25": a number as messages show it, to two places; and a time, "1.5 s".
std::string number_shown(double value);
std::string seconds_shown(double value);
