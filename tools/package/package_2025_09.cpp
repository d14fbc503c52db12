#include "package/package_2025_09.h"

#include <string>

#include "package/yaml_text.h"

namespace {

std::string problem_yaml(const ProblemFacts& facts) {
    std::string yaml = "# Made by make_problem from the problem's problem.yaml and .timelimit.\n";
    yaml += "problem_format_version: 2025-09\n";
    yaml += "name: " + yaml_value(facts.name) + "\n";
    yaml += "uuid: " + yaml_value(facts.uuid) + "\n";
    yaml += "credits:\n  authors: " + yaml_value(facts.author) + "\n";
    yaml += "source: " + yaml_value(facts.source) + "\n";
    yaml += "license: " + yaml_value(facts.license) + "\n";
    yaml += "rights_owner: " + yaml_value(facts.rights_owner) + "\n";
    yaml += "limits:\n  time_limit: " + facts.time_limit + "\n  memory: " + facts.memory + "\n";
    return yaml;
}

}  // namespace

std::vector<ZipMember> package_2025_09(const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<ZipMember>& data) {
    const std::string old_statement = "problem_statement/";
    std::vector<ZipMember> files;
    files.reserve(problem.files.size() + data.size());
    for (const ProblemFile& file : problem.files) {
        if (file.path == kTimeLimitFile) continue;
        if (file.path == kProblemYaml) {
            files.push_back({file.path, problem_yaml(facts)});
        } else if (file.path.compare(0, old_statement.size(), old_statement) == 0) {
            files.push_back({"statement/" + file.path.substr(old_statement.size()), file.bytes});
        } else {
            files.push_back({file.path, file.bytes});
        }
    }
    files.insert(files.end(), data.begin(), data.end());
    return files;
}
