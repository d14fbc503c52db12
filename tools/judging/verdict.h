// A judge's verdict on one run of a submission, and what each submission
// folder of the package format asks of the runs of the submissions in it.
#pragma once

#include <array>
#include <string>

#include "input/problem_folder.h"

enum class Verdict { accepted, wrong_answer, time_limit, run_time_error };

// As messages and reports say it: "wrong answer", "over the time limit", ...
std::string verdict_name(Verdict verdict);

struct SubmissionFolder {
    const char* path;  // in the problem's folder
    Verdict expected;  // every case must get this verdict, or be accepted, and one must get it
};

// The four folders, in the order in which they are judged and reported.
inline constexpr std::array<SubmissionFolder, 4> kSubmissionFolders{{
    {kAcceptedFolder, Verdict::accepted},
    {kWrongAnswerFolder, Verdict::wrong_answer},
    {kTimeLimitFolder, Verdict::time_limit},
    {kRunTimeErrorFolder, Verdict::run_time_error},
}};
