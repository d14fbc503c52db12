// An independent solution of the problem, to check the generator's answers:
// it is not told which group is the lower one and counts by brute force.
#pragma once

#include <string_view>

// The answer to the input file's bytes: how many integers lie above every
// value of one group and below every value of the other, or -1 if none do.
int model_answer(std::string_view input_file);
