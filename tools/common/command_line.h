// The command line that the tools share: [--problem DIR] and their operands.
#pragma once

#include <string>
#include <vector>

struct ToolArgs {
    std::string problem;                // the problem's folder
    std::vector<std::string> operands;  // what follows
};

// False, after printing `usage`, unless there are exactly `operands` operands.
bool parse_args(int argc, char** argv, std::size_t operands, const char* usage, ToolArgs& args);
