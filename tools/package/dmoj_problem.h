// The problem for DMOJ's judge: init.yml, the archive of cases that it
// names, and the submissions that its self-tests (`tests:`) judge.
#pragma once

#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/statement_languages.h"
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

// DMOJ compiles C++ as -std=c++17 and the like: the oldest of CPP17, CPP20 and CPP23 that compiles
// the submission, else CPP23 with a warning; C as C11, with a warning where -std=c11 does not take it.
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

// One batch, so any case failed fails the problem; each self-test asks for its folder's verdict,
// and carries the limits, which DMOJ keeps in the site's settings, as it keeps the name and the
// description: init.yml's opening comment names the translation of each language but English.
std::vector<ZipMember> dmoj_problem(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                    const std::vector<StatementLanguage>& languages, const std::vector<DmojCase>& cases,
                                    const DmojSubmissions& submissions);
