// The facts about the problem that every package and the statement PDF
// share, each from its one source in the problem's folder: problem.yaml (the
// name, uuid, author, source, licence, rights owner, memory limit) and
// .timelimit (the time limit, which DOMjudge reads from there). The statement
// must carry the same name.
#pragma once

#include <string>

#include "input/problem_folder.h"

struct ProblemFacts {
    std::string name;
    std::string uuid;
    std::string author;
    std::string source;
    std::string license;
    std::string rights_owner;
    std::string time_limit;  // seconds, as .timelimit writes them: "1", "2.5"
    std::string memory;      // MiB
};

// The limits a judge applies, and the margins the checkers ask of submissions.
struct JudgingFacts {
    double time_limit = 1;  // seconds, CPU time
    std::size_t memory_mib = 1024;
    double ac_to_time_limit = 2.0;   // an accepted submission takes at most time_limit / this
    double time_limit_to_tle = 1.5;  // a time-limit one at least time_limit * this
    double kattis_multiplier = 5;    // Kattis: time limit = slowest accepted * this, rounded up
};
JudgingFacts judging_facts(const ProblemFacts& facts);
JudgingFacts package_judging_facts(const ProblemFolder& package);

// Reads the facts. problem.yaml may hold only the keys above, with
// `validation: default` and `limits:` holding `memory:`, each a plain value;
// the statement's \problemname must be the name. Throws ToolFault for
// anything else, naming the file.
ProblemFacts read_facts(const ProblemFolder& problem);
