#include "common/command_line.h"

#include <cstdio>

#include "problem_source.h"  // kProblemFolder, made by the build

bool parse_args(int argc, char** argv, std::size_t operands, const char* usage, ToolArgs& args) {
    args.problem = kProblemFolder;
    args.operands.assign(argv + 1, argv + argc);
    if (args.operands.size() >= 2 && args.operands[0] == "--problem") {
        args.problem = args.operands[1];
        args.operands.erase(args.operands.begin(), args.operands.begin() + 2);
    }
    if (args.operands.size() == operands && (operands == 0 || args.operands[0] != "--problem")) return true;
    std::fputs(usage, stderr);
    return false;
}
