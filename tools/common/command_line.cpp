#include "common/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "common/faults.h"
#include "problem_source.h"  // kProblemFolder, made by the build

namespace {

constexpr std::string_view kProblemOption = "--problem";

// The help's entries, "  NAME  meaning", their meanings in one column.
std::string entries(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::size_t width = 0;
    for (const auto& [name, meaning] : rows) width = std::max(width, name.size());
    std::string text;
    for (const auto& [name, meaning] : rows) {
        text += "  ";
        text += name;
        text += std::string(width - name.size() + 2, ' ');
        text += meaning;
        text += "\n";
    }
    return text;
}

bool is_option(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

bool asks_for_help(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
    return false;
}

// "--problem" or "--problem=DIR".
bool names_problem(std::string_view arg) {
    return arg.substr(0, kProblemOption.size()) == kProblemOption &&
           (arg.size() == kProblemOption.size() || arg[kProblemOption.size()] == '=');
}

std::string operand_count_fault(const ToolCommandLine& line, std::size_t given) {
    std::string wanted;
    for (const Operand& operand : line.operands) wanted += std::string(wanted.empty() ? "" : " ") + operand.name;
    return std::to_string(given) + " operand" + (given == 1 ? "" : "s") + " given, but it takes " + wanted;
}

// Fills `args` from the line; what is wrong with it, or empty.
std::string read_line(int argc, char** argv, const ToolCommandLine& line, ToolArgs& args) {
    bool problem_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_ended || !is_option(arg)) {
            args.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (!line.takes_problem || !names_problem(arg)) return "unknown option " + std::string(arg);
        if (problem_given) return "--problem is given twice";
        problem_given = true;
        if (arg.size() > kProblemOption.size())
            args.problem = std::string(arg.substr(kProblemOption.size() + 1));
        else if (i + 1 < argc)
            args.problem = argv[++i];
        else
            return "--problem needs the problem's folder after it";
        if (args.problem.empty()) return "--problem names no folder";
    }
    if (args.operands.size() != line.operands.size()) return operand_count_fault(line, args.operands.size());
    return "";
}

}  // namespace

std::string usage_line(const ToolCommandLine& line) {
    std::string usage = std::string("usage: ") + line.tool + (line.takes_problem ? " [--problem DIR]" : "");
    for (const Operand& operand : line.operands) usage += std::string(" ") + operand.name;
    return usage + "\n";
}

std::string help_text(const ToolCommandLine& line) {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(line.operands.size() + 2);
    for (const Operand& operand : line.operands) rows.emplace_back(operand.name, operand.meaning);
    if (line.takes_problem)
        rows.emplace_back("--problem DIR", std::string("the problem's folder, if not ") + kProblemFolder);
    rows.emplace_back("-h, --help", "print this help and exit");
    std::vector<std::pair<std::string, std::string>> statuses;
    statuses.reserve(line.statuses.size());
    for (std::size_t status = 0; status < line.statuses.size(); ++status)
        statuses.emplace_back(std::to_string(status), line.statuses[status]);
    return usage_line(line) + "\n" + line.summary + "\n\n" + entries(rows) + "\nExit status:\n" + entries(statuses);
}

bool parse_args(int argc, char** argv, const ToolCommandLine& line, ToolArgs& args, int& status) {
    // --help wins wherever it stands among the options, whatever else is there.
    if (asks_for_help(argc, argv)) {
        std::fputs(help_text(line).c_str(), stdout);
        status = kStatusDone;
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "%s: %s\n", line.tool,
                         with_reason("cannot write the help to standard output", errno).c_str());
            status = kStatusToolFault;
        }
        return false;
    }
    args.problem = kProblemFolder;
    args.operands.clear();
    const std::string fault = read_line(argc, argv, line, args);
    if (fault.empty()) return true;
    std::fprintf(stderr, "%s: %s\n%s%s --help says more.\n", line.tool, fault.c_str(), usage_line(line).c_str(),
                 line.tool);
    status = kStatusToolFault;
    return false;
}
