#include "package/cms_task.h"

#include <cstddef>
#include <utility>

#include "package/yaml_text.h"

namespace {

std::string task_yaml(const std::string& name, const ProblemFacts& facts, std::size_t cases, std::size_t public_cases) {
    std::string public_list;
    for (std::size_t i = 0; i < public_cases; ++i) public_list += (i == 0 ? "" : ",") + std::to_string(i);
    std::string yaml = "# Made by make_problem from the problem's problem.yaml and .timelimit.\n";
    yaml += "name: " + yaml_value(name) + "\n";
    yaml += "title: " + yaml_value(facts.name) + "\n";
    yaml += "time_limit: " + facts.time_limit + "\n";
    yaml += "memory_limit: " + facts.memory + "\n";
    yaml += "# Standard input and output, not input.txt and output.txt.\n";
    yaml += "infile: \"\"\noutfile: \"\"\n";
    yaml += "primary_language: en\n";
    yaml += "n_input: " + std::to_string(cases) + "\n";
    yaml += "public_testcases: \"" + public_list + "\"\n";
    yaml += "score_type: GroupMin\n";
    yaml += "score_type_parameters: [[100, " + std::to_string(cases) + "]]\n";
    yaml += "token_mode: disabled\n";
    yaml += "feedback_level: full\n";
    return yaml;
}

}  // namespace

std::vector<ZipMember> cms_task(const std::string& name, const ProblemFacts& facts,
                                const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                const std::vector<Statement>& statements) {
    std::vector<std::pair<std::string, std::string>> tests;
    tests.reserve(samples.size() + secret.size());
    for (const TestCase& c : samples) tests.emplace_back(c.input, c.answer);
    for (const TestCase& c : secret) tests.emplace_back(c.input, c.answer);
    std::vector<ZipMember> files{{"task.yaml", task_yaml(name, facts, tests.size(), samples.size())}};
    for (const Statement& statement : statements) {
        const std::string file = statements.size() == 1 ? "statement" : cms_statement_name(statement.language.code);
        files.push_back({"statement/" + file + ".pdf", statement.pdf});
    }
    // gen/GEN lists the cases for CMS 1.3 to 1.5, which count them from it.
    std::string gen = "# ST: 100\n";
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const std::string n = std::to_string(i);
        files.push_back({"input/input" + n + ".txt", tests[i].first});
        files.push_back({"output/output" + n + ".txt", tests[i].second});
        gen += "#COPY: input/input" + n + ".txt\n";
    }
    files.push_back({"gen/GEN", gen});
    return files;
}
