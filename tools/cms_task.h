// The CMS task (the italy_yaml layout): task.yaml, the statement PDF, which
// CMS requires, and the samples then the cases as inputN.txt and outputN.txt.
#pragma once

#include <string>
#include <vector>

#include "data_folder.h"
#include "problem_facts.h"
#include "test_cases.h"
#include "zip_archive.h"

// The task named `name`. The samples are its public cases, and they and the
// cases form one subtask of 100 points, so that no wrong answer that a
// sample rejects can score.
std::vector<ZipMember> cms_task(const std::string& name, const ProblemFacts& facts,
                                const std::vector<TestCase>& samples, const std::vector<CaseFiles>& cases,
                                const std::string& pdf);
