#include "package/package_2025_09.h"

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "common/text.h"
#include "package/yaml_text.h"

namespace {

// The legacy author split into persons as problemtools splits it: at commas, "and" and "&".
std::vector<std::string> authors(const std::string& author) {
    static const std::regex between(R"(,\s*|\s+and\s+|\s+&\s+)");
    std::vector<std::string> persons;
    for (std::sregex_token_iterator it(author.begin(), author.end(), between, -1), end; it != end; ++it) {
        const std::string person = trimmed(*it);
        if (!person.empty()) persons.push_back(person);
    }
    return persons;
}

// `values` as one plain value where there is one, else as a block list.
std::string one_or_list(const std::vector<std::string>& values, const std::string& indent) {
    if (values.size() == 1) return " " + yaml_value(values[0]) + "\n";
    std::string list = "\n";
    for (const std::string& value : values) list.append(indent).append("- ").append(yaml_value(value)) += '\n';
    return list;
}

// BAPCtools takes only a time limit that is a whole multiple of time_resolution, 1 s unless given: a limit with a
// fraction gets the resolution of its last digit (2.5 s: 0.1 s), a whole one none. Empty for none.
std::string time_resolution(const std::string& limit) {
    const std::size_t point = limit.find('.');
    const std::size_t last_digit = limit.find_last_not_of('0');
    if (point == std::string::npos || last_digit <= point) return "";
    return "0." + std::string(last_digit - point - 1, '0') + "1";
}

std::string problem_yaml(const ProblemFacts& facts, const std::vector<StatementLanguage>& languages) {
    std::string yaml = "# Made by make_problem from the problem's problem.yaml and .timelimit.\n";
    yaml += "problem_format_version: 2025-09\n";
    if (languages.size() == 1) {
        yaml += "name: " + yaml_value(facts.name) + "\n";
    } else {
        yaml += "name:\n";
        for (const StatementLanguage& language : languages)
            yaml.append("  ").append(language.code).append(": ").append(yaml_value(language.name)) += '\n';
    }
    yaml += "uuid: " + yaml_value(facts.uuid) + "\n";
    // The keys that the problem leaves out stay out: both formats have the same defaults for them.
    const std::vector<std::string> persons = authors(facts.author);
    if (!facts.author.empty())
        yaml += "credits:\n  authors:" +
                one_or_list(persons.empty() ? std::vector<std::string>{facts.author} : persons, "    ");
    if (!facts.source.empty())
        yaml += facts.source_url.empty() ? "source: " + yaml_value(facts.source) + "\n"
                                         : "source:\n  name: " + yaml_value(facts.source) +
                                               "\n  url: " + yaml_value(facts.source_url) + "\n";
    if (!facts.license.empty()) yaml += "license: " + yaml_value(facts.license) + "\n";
    if (!facts.rights_owner.empty()) yaml += "rights_owner: " + yaml_value(facts.rights_owner) + "\n";
    yaml += "limits:\n  time_limit: " + facts.time_limit + "\n";
    const std::string resolution = time_resolution(facts.time_limit);
    if (!resolution.empty()) yaml += "  time_resolution: " + resolution + "\n";
    yaml += "  memory: " + facts.memory + "\n";
    // The legacy time_multiplier and time_safety_margin, under the names BAPCtools gives them.
    if (!facts.time_multiplier.empty() || !facts.time_safety_margin.empty()) {
        yaml += "  time_multipliers:\n";
        if (!facts.time_multiplier.empty()) yaml += "    ac_to_time_limit: " + facts.time_multiplier + "\n";
        if (!facts.time_safety_margin.empty()) yaml += "    time_limit_to_tle: " + facts.time_safety_margin + "\n";
    }
    for (const auto& [name, value] : facts.other_limits)
        yaml.append("  ").append(name).append(": ").append(value) += '\n';
    // No keywords: BAPCtools warns of each one that is, or is near, one in its
    // own list ("found keyword graphs. Did you mean graphs?"), and bt all
    // fails on a warning. The legacy package keeps them.
    return yaml;
}

}  // namespace

std::vector<ZipMember> package_2025_09(const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<StatementLanguage>& languages,
                                       const std::vector<ZipMember>& data) {
    const std::string old_statement = std::string(kStatementFolder) + "/";
    std::vector<ZipMember> files;
    files.reserve(problem.files.size() + data.size());
    for (const ProblemFile& file : problem.files) {
        if (file.path == kTimeLimitFile) continue;
        if (file.path == kProblemYaml) {
            files.push_back({file.path, problem_yaml(facts, languages)});
        } else if (file.path.rfind(std::string(kOutputValidatorsFolder) + "/", 0) == 0) {
            // output_validators/NAME/ holds the one validator, which the format keeps in output_validator/.
            const std::string inside = file.path.substr(std::string(kOutputValidatorsFolder).size() + 1);
            files.push_back({"output_validator/" + inside.substr(inside.find('/') + 1), file.bytes});
        } else if (file.path.compare(0, old_statement.size(), old_statement) == 0) {
            files.push_back({"statement/" + file.path.substr(old_statement.size()), file.bytes});
        } else {
            files.push_back({file.path, file.bytes});
        }
    }
    files.insert(files.end(), data.begin(), data.end());
    // The format keeps validator_flags in data/test_group.yaml, for every case beneath.
    if (!facts.validator_flags.words.empty()) {
        std::string group = "# Made by make_problem from problem.yaml's validator_flags.\noutput_validator_args:\n";
        for (const std::string& flag : facts.validator_flags.words) group += "  - " + yaml_value(flag) + "\n";
        files.push_back({"data/test_group.yaml", group});
    }
    return files;
}
