#include "input/problem_facts.h"

#include <map>
#include <sstream>

#include "common/exit_status.h"
#include "common/text.h"

namespace {

// A line without its comment: a '#' at its start or after white space.
std::string without_comment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// A plain scalar, or one in double quotes without escapes.
bool plain_value(std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        return value.find_first_of("\"\\") == std::string::npos;
    }
    return value.empty() || std::string("'[{|>&*!%@`\"").find(value.front()) == std::string::npos;
}

bool positive_number(const std::string& text, bool fraction_allowed) {
    const std::size_t dot = text.find('.');
    if (dot != std::string::npos && !fraction_allowed) return false;
    const std::string whole = text.substr(0, dot);
    const std::string part = dot == std::string::npos ? "1" : text.substr(dot + 1);
    const auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    return digits(whole) && digits(part) && text.find_first_not_of("0.") != std::string::npos;
}

ToolFault line_fault(int number, const std::string& what) {
    return ToolFault{std::string(kProblemYaml) + " line " + std::to_string(number) + ": " + what};
}

// The keys of problem.yaml, "limits.memory" for the nested one.
std::map<std::string, std::string> yaml_keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string block;  // the key whose indented lines follow
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = without_comment(line);
        if (trimmed(line).empty()) continue;
        const bool indented = line[0] == ' ';
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || (colon + 1 < line.size() && line[colon + 1] != ' '))
            throw line_fault(number, "not a \"key: value\" line, the only kind make_problem reads");
        const std::string key = trimmed(line.substr(0, colon));
        std::string value = trimmed(line.substr(colon + 1));
        if (!plain_value(value)) throw line_fault(number, std::string(key).append(" must be a plain value"));
        if (indented && block.empty()) throw line_fault(number, "an indented line outside a block");
        const std::string full = indented ? std::string(block).append(".").append(key) : key;
        if (!indented) block = value.empty() ? key : "";
        if (!value.empty() && !keys.emplace(full, value).second)
            throw line_fault(number, std::string(full).append(" again"));
    }
    return keys;
}

// The name that the statement's \problemname gives.
std::string statement_name(const ProblemFolder& problem) {
    const ProblemFile* statement = problem.find(kStatementSource);
    if (statement == nullptr) throw ToolFault(problem.root + ": has no " + kStatementSource);
    const std::string macro = "\\problemname{";
    const std::size_t at = statement->bytes.find(macro);
    const std::size_t end = at == std::string::npos ? at : statement->bytes.find('}', at);
    if (end == std::string::npos)
        throw ToolFault(problem.root + "/" + kStatementSource + ": has no \\problemname{...}");
    return statement->bytes.substr(at + macro.size(), end - at - macro.size());
}

}  // namespace

ProblemFacts read_facts(const ProblemFolder& problem) {
    const ProblemFile* yaml = problem.find(kProblemYaml);
    const ProblemFile* limit = problem.find(kTimeLimitFile);
    if (yaml == nullptr || limit == nullptr) throw ToolFault(problem.root + ": needs both problem.yaml and .timelimit");
    std::map<std::string, std::string> keys = yaml_keys(yaml->bytes);
    ProblemFacts facts;
    const std::pair<const char*, std::string*> fields[] = {
        {"name", &facts.name},
        {"uuid", &facts.uuid},
        {"author", &facts.author},
        {"source", &facts.source},
        {"license", &facts.license},
        {"rights_owner", &facts.rights_owner},
        {"limits.memory", &facts.memory},
    };
    for (const auto& [key, field] : fields) {
        const auto it = keys.find(key);
        if (it == keys.end()) throw ToolFault(problem.root + "/" + kProblemYaml + ": has no " + key);
        *field = it->second;
        keys.erase(it);
    }
    const auto validation = keys.find("validation");
    if (validation != keys.end() && validation->second == "default") keys.erase(validation);
    if (!keys.empty())
        throw ToolFault(problem.root + "/" + kProblemYaml + ": " + keys.begin()->first + ": " + keys.begin()->second +
                        " is not one of the settings that make_problem carries into every package");
    if (!positive_number(facts.memory, false))
        throw ToolFault(problem.root + "/" + kProblemYaml + ": limits.memory must be a whole number of MiB, above 0");
    facts.time_limit = trimmed(limit->bytes);
    if (!positive_number(facts.time_limit, true))
        throw ToolFault(problem.root + "/" + kTimeLimitFile +
                        ": must hold the time limit in seconds, above 0, as 1 or 2.5");
    const std::string named = statement_name(problem);
    if (named != facts.name)
        throw ToolFault(problem.root + "/" + kStatementSource + ": \\problemname says \"" + named + "\", but " +
                        kProblemYaml + " names the problem \"" + facts.name + "\"");
    return facts;
}

JudgingFacts judging_facts(const ProblemFacts& facts) {
    JudgingFacts judging;
    judging.time_limit = std::stod(facts.time_limit);
    judging.memory_mib = std::stoul(facts.memory);
    return judging;
}

JudgingFacts package_judging_facts(const ProblemFolder& package) {
    const ProblemFile* limit = package.find(kTimeLimitFile);
    if (limit == nullptr) throw ToolFault(package.root + ": has no " + kTimeLimitFile);
    JudgingFacts judging;
    judging.time_limit = std::stod(limit->bytes);
    return judging;
}
