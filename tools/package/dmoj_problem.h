// The problem for DMOJ's judge: init.yml, the archive of cases that it
// names, and the submissions that its self-tests (`tests:`) judge.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "judging/judging.h"
#include "judging/scratch_folder.h"
#include "judging/verdict.h"
#include "package/zip_archive.h"

// One case of the archive, under its path in the legacy package without the
// extension: "data/sample/1", "data/secret/01".
struct DmojCase {
    std::string path;
    std::string input;
    std::string answer;
};

// Each submission of the problem, in the order it is judged, with its
// folder's verdict and its DMOJ language: PY3, or for C++ the oldest of
// CPP17, CPP20 and CPP23 whose standard compiles it, since DMOJ compiles C++
// as -std=c++17 and the like, where the tools and the other judges take GNU
// C++. One that only GNU C++ compiles gets CPP23, and a warning says so.
struct DmojSubmission {
    std::string source;
    Verdict expected;
    std::string language;
};
struct DmojSubmissions {
    std::vector<DmojSubmission> each;
    std::vector<std::string> warnings;
};
DmojSubmissions dmoj_submissions(const ProblemPrograms& programs, const ScratchFolder& scratch);

// The problem's folder for DMOJ, `cases` in the judges' order: init.yml, the
// archive `name`.zip and the problem's submissions, at the package's paths.
// The cases form one batch, so that any case failed fails the problem, and
// each submission's self-test asks for its folder's verdict on some case.
// DMOJ keeps the limits in the site's settings; the self-tests carry them.
std::vector<ZipMember> dmoj_problem(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                    const std::vector<DmojCase>& cases, const DmojSubmissions& submissions);
