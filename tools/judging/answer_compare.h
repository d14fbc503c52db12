// The default output validator's rule, as problemtools' and BAPCtools' own
// default validators apply it: an output that either of them rejects is a
// wrong answer.
#pragma once

#include <string>

#include "input/validator_flags.h"

// Whether `output` has the tokens of `answer`: alike but for case unless
// case_sensitive, numbers within a float tolerance, and any white space
// between and around them unless space_change_sensitive.
bool same_answer(const std::string& output, const std::string& answer, const ValidatorFlags& flags = {});
