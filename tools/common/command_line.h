// The command line that the tools share: their operands, --problem DIR where
// the tool takes it, and --help. Options may come anywhere on the line; "--"
// ends them, so that an operand may begin with "-".
#pragma once

#include <array>
#include <string>
#include <vector>

struct Operand {
    const char* name;     // as the usage shows it: "DATA_DIR"
    const char* meaning;  // a line for the help
};

// What a tool tells of itself in its usage and its help.
struct ToolCommandLine {
    const char* tool;                     // "make_problem"
    const char* summary;                  // one line on what it does
    std::vector<Operand> operands;        // exactly these are wanted
    bool takes_problem;                   // whether --problem DIR names the problem's folder
    std::array<const char*, 3> statuses;  // what exit statuses 0, 1 and 2 mean
};

struct ToolArgs {
    std::string problem;                // the problem's folder
    std::vector<std::string> operands;  // the operands, in their order
};

// "usage: TOOL [--problem DIR] OPERAND..." and the help that --help prints.
std::string usage_line(const ToolCommandLine& line);
std::string help_text(const ToolCommandLine& line);

// True when the tool is to run with `args`; else `status` is 0 after --help, or 2 after
// naming what is wrong: a mistyped command line is never taken for a fault of the data.
bool parse_args(int argc, char** argv, const ToolCommandLine& line, ToolArgs& args, int& status);
