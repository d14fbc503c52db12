#include "input/problem_facts.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "common/faults.h"
#include "common/text.h"
#include "input/statement_languages.h"
#include "input/yaml_scalar.h"

namespace {

// The keys and limits of the legacy problem.yaml, as problemtools reads it, and of the 2025-09 one, as BAPCtools
// does, each list as messages give it.
constexpr const char* kLegacyKeys =
    "problem_format_version, type, name, uuid, author, source, source_url, license, rights_owner, limits, validation, "
    "validator_flags, grading, keywords";
constexpr const char* kLegacyLimits =
    "time_multiplier, time_safety_margin, memory, output, code, compilation_time, compilation_memory, "
    "validation_time, validation_memory, validation_output";
constexpr const char* k2025_09Keys =
    "problem_format_version, type, name, uuid, version, credits, source, license, rights_owner, embargo_until, "
    "limits, keywords, languages, allow_file_writing, constants";
constexpr const char* k2025_09Limits =
    "time_multipliers, time_limit, time_resolution, memory, output, code, compilation_time, compilation_memory, "
    "validation_time, validation_memory, validation_output, validation_passes";
constexpr const char* kLicenses = "unknown, public domain, cc0, cc by, cc by-sa, educational, permission";

// The memory limit, in MiB, of a package that gives none: problemtools' for
// the legacy format, the 2025-09 format's own (BAPCtools').
constexpr std::size_t kLegacyMemory = kDefaultMemoryMib;
constexpr std::size_t k2025_09Memory = 2048;
constexpr std::size_t kLongestFixed = 400;  // more than the longest double in fixed notation
constexpr const char* kPassFail =
    "the tools judge every problem pass-fail, with the default output validator or one of output_validators/";

bool listed(const char* list, const std::string& name) {
    return (", " + std::string(list) + ", ").find(", " + name + ", ") != std::string::npos;
}

// A number as YAML writes it again: without an exponent, as short as reads back the same.
std::string number_text(double number) {
    // to_chars without a precision gives the shortest digits that read back as the same double:
    // 2048.0 becomes "2048" and 2.5 stays "2.5".
    std::array<char, kLongestFixed> text{};
    auto* const end = std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed).ptr;
    return {text.data(), end};
}

// The time limits that a judge can apply, for a message.
std::string time_limit_range() {
    return "a number of seconds from " + number_text(kLeastTimeLimit) + " to " + number_text(kMostTimeLimit);
}

// One key of a map, with the line it is on: "limits.memory" for a nested one.
struct Entry {
    // The full path is kept, so that messages can name a nested key and equal names in different
    // maps stay apart.
    std::string key;
    // Counted from 1; fault leaves the line out of its message when it is 0.
    int line = 0;
    YAML::Node value;
};

// A scalar as every reader reads it: its type, and its text as written (a string's value).
struct Scalar {
    YamlType type;
    std::string text;
};

std::string described_value(const Scalar& value) {
    return described(value.type, value.text, true);
}

// Reads problem.yaml as every judge's reader does, or says where they part.
class YamlReader {
public:
    // PyYAML takes a carriage return alone for a line end too, where yaml-cpp takes none.
    YamlReader(std::string where, const std::string& bytes)
        : where_(std::move(where)), text_(std::regex_replace(bytes, std::regex("\r\n?"), "\n")) {}

    [[nodiscard]] ToolFault fault(int line, const std::string& what) const {
        return ToolFault{where_ + (line > 0 ? " line " + std::to_string(line) : "") + ": " + what};
    }

    // The keys of the document, which must be a map, or none for an empty one.
    [[nodiscard]] std::vector<Entry> top() const {
        pyyaml_readable();
        std::vector<YAML::Node> documents;
        try {
            // yaml-cpp takes a quote left open up to a last line end for closed, but not up to a comment.
            documents = YAML::LoadAll(text_ + "\n#");
        } catch (const YAML::Exception& e) {
            if (e.msg == YAML::ErrorMsg::EOF_IN_SCALAR) throw fault(0, "a quote that is not closed");
            throw fault(std::min(e.mark.line + 1, line_at(text_, text_.size())), "not YAML: " + e.msg);
        }
        if (documents.size() > 1)
            throw fault(line_of(documents[1]), "a second YAML document, where the judges read one");
        if (documents.empty() || documents[0].IsNull()) return {};
        if (!documents[0].IsMap()) throw fault(line_of(documents[0]), "not a map of keys to values");
        return entries(documents[0], "", line_of(documents[0]));
    }

    // A map's keys, each a string that every reader reads alike, and none twice:
    // PyYAML takes the last of two, others refuse them.
    [[nodiscard]] std::vector<Entry> entries(const YAML::Node& map, const std::string& prefix, int line) const {
        if (!map.IsMap()) {
            const std::string key = prefix.substr(0, prefix.size() - 1);
            throw fault(line, key + " must be a map, not " +
                                  (map.IsScalar() ? described_value(scalar(map, key, line)) : kind(map)));
        }
        std::vector<Entry> found;
        for (const auto& pair : map) {
            const int at = line_of(pair.first);
            if (!pair.first.IsScalar()) throw fault(at, "a key that is not a string");
            const Scalar key = scalar(pair.first, prefix + "key " + pair.first.Scalar(), at);
            if (key.type != YamlType::string)
                throw fault(at, prefix + key.text + ": a key that is " + described_value(key) + ", not a string");
            const std::string name = prefix + key.text;
            for (const Entry& earlier : found)
                if (earlier.key == name)
                    throw fault(at, name + " again (first on line " + std::to_string(earlier.line) +
                                        "): PyYAML takes the last, other readers refuse it");
            found.push_back({name, at, pair.second});
        }
        return found;
    }

    [[nodiscard]] Scalar scalar(const YAML::Node& node, const std::string& key, int line) const {
        if (node.IsNull()) return {YamlType::null, ""};
        const std::string& tag = node.Tag();
        const std::string& plain = node.Scalar();
        if (tag == "!" || tag == "tag:yaml.org,2002:str") return {YamlType::string, plain};
        if (tag != "?") throw fault(line, key + ": the tag " + tag + ", where the tools read no tag but !!str");
        const YamlType old_type = yaml_1_1_type(plain);
        const YamlType new_type = yaml_1_2_type(plain);
        // YAML 1.1's y and n are booleans to its other readers, though not to PyYAML.
        const bool pyyaml_too = plain.size() != 1 || std::string("yYnN").find(plain) == std::string::npos;
        if (old_type != new_type)
            throw fault(line, key + ": " + plain + " is read as " + described(old_type, plain) +
                                  (pyyaml_too ? " by YAML 1.1 (PyYAML)" : " by YAML 1.1 (but for PyYAML)") +
                                  " and as " + described(new_type, plain) + " by YAML 1.2; quote it (\"" + plain +
                                  "\") if the string is meant, else write it so that both read it alike");
        return {old_type, plain};
    }

    // A string; "" for null where that is allowed.
    [[nodiscard]] std::string text(const Entry& entry, bool null_allowed = false) const {
        const Scalar value = scalar_of(entry, "a string");
        if (value.type == YamlType::string) return value.text;
        if (value.type == YamlType::null && null_allowed) return "";
        const std::string quote =
            value.type == YamlType::null ? "" : "; quote it (\"" + value.text + "\") for the string";
        throw fault(entry.line, entry.key + " must be a string, not " + described_value(value) + quote);
    }

    enum class Want { whole, multiplier, time_limit, resolution };

    // A number of the kind wanted.
    [[nodiscard]] double number(const Entry& entry, Want want) const {
        static const std::map<Want, std::string> wanted{
            {Want::whole, "a whole number above 0 and below a billion"},
            {Want::multiplier, "a number from 1 to " + number_text(kMostTimeMultiplier)},
            {Want::time_limit, time_limit_range()},
            {Want::resolution, "a number of seconds above 0 and at most " + number_text(kMostTimeLimit)}};
        const Scalar value = scalar_of(entry, wanted.at(want));
        constexpr double kBillion = 1e9;
        // strtod reads each number that both readers read alike (0x1F too), and .inf and .nan as 0.
        const bool numeric = value.type == YamlType::integer || value.type == YamlType::real;
        const double number = numeric ? std::strtod(value.text.c_str(), nullptr) : 0;
        bool ok = number >= 1;
        if (want == Want::whole) ok = ok && value.type == YamlType::integer && number < kBillion;
        if (want == Want::multiplier) ok = ok && number <= kMostTimeMultiplier;
        if (want == Want::time_limit) ok = number >= kLeastTimeLimit && number <= kMostTimeLimit;
        if (want == Want::resolution) ok = number > 0 && number <= kMostTimeLimit;
        if (!ok) throw fault(entry.line, entry.key + " must be " + wanted.at(want) + ", not " + described_value(value));
        return number;
    }

private:
    std::string where_;
    // closed_quote looks up yaml-cpp's positions in this text, so it must be the very text that
    // was parsed, without the BOM.
    std::string text_;

    // The entry's value, which must be a scalar.
    [[nodiscard]] Scalar scalar_of(const Entry& entry, const std::string& want) const {
        // Maps and lists are refused here, with a message that says what was wanted. Null passes,
        // so that text and number can decide on it.
        if (!entry.value.IsScalar() && !entry.value.IsNull())
            throw fault(entry.line, entry.key + " must be " + want + ", not " + kind(entry.value));
        return scalar(entry.value, entry.key, entry.line);
    }

    // Turns yaml-cpp's count from 0 into lines counted from 1.
    static int line_of(const YAML::Node& node) { return node.Mark().line + 1; }

    template <typename Text>
    static int line_at(const Text& text, std::size_t at) {
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    }

    static std::string kind(const YAML::Node& node) {
        if (node.IsMap()) return "a map";
        if (node.IsSequence()) return "a list";
        if (node.IsNull()) return "null";
        return "a value";
    }

    // What PyYAML refuses and yaml-cpp takes: bytes that are not UTF-8, the
    // characters of PyYAML's Reader.NON_PRINTABLE, a tab outside a comment.
    void pyyaml_readable() const {
        std::size_t read = 0;
        const std::wstring codes = code_points(text_, read);
        if (read < text_.size()) throw fault(line_at(text_, read), "not UTF-8 text, which the judges' readers want");
        static const std::wregex kNonPrintable(L"[^\t\n\r\x20-\x7E\x85\xA0-\uD7FF\uE000-\uFFFD\U00010000-\U0010FFFF]");
        std::wsmatch found;
        if (std::regex_search(codes, found, kNonPrintable)) {
            std::ostringstream code;
            code << std::hex << static_cast<unsigned>(found.str()[0]);
            throw fault(line_at(codes, static_cast<std::size_t>(found.position())),
                        "holds the control character U+" + code.str() + ", which PyYAML refuses");
        }
        refuse_tabs_between_tokens();
    }

    // PyYAML takes a tab inside quotes and in a comment, and refuses it elsewhere.
    void refuse_tabs_between_tokens() const {
        char quote = 0;
        bool comment = false;
        int line = 1;
        const auto token_start = [&](std::size_t i) {
            return i == 0 || std::string_view(" \t\n[{,:-").find(text_[i - 1]) != std::string_view::npos;
        };
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '\n') {
                ++line;
                comment = false;
            } else if (comment) {
            } else if (quote == '\'') {
                if (c == '\'' && i + 1 < text_.size() && text_[i + 1] == '\'')
                    ++i;  // '' is a quote in quotes
                else if (c == '\'')
                    quote = 0;
            } else if (quote == '"') {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    quote = 0;
            } else if (c == '#' && token_start(i)) {
                comment = true;
            } else if ((c == '\'' || c == '"') && token_start(i)) {
                quote = c;
            } else if (c == '\t') {
                throw fault(line, "a tab, which PyYAML refuses between tokens: write spaces, or \\t in double quotes");
            }
        }
    }
};

// What a legacy problem.yaml gives, each key as read.
struct LegacyYaml {
    // A key that is left empty is not put here, so it looks the same as one that is not given.
    std::map<std::string, std::string> text;  // the strings given (name, uuid, ... keywords)
    std::map<std::string, double> limits;     // the limits given, by their names under limits
    // Holds the keys that were left empty as well, so a key with an entry in text or limits above
    // has its line or that of limits here.
    std::map<std::string, int> lines;         // where each key is
};

// Throws by itself, and [[noreturn]] tells the compiler that a call ends the path. The text in
// what begins the sentence of the message.
[[noreturn]] void judged_otherwise(const YamlReader& reader, const Entry& entry, const std::string& what) {
    throw reader.fault(entry.line, what + " changes how the problem is judged, but " + kPassFail);
}

// The limits given, by name, each one of the format's.
std::vector<std::pair<std::string, Entry>> format_limits(const YamlReader& reader, const Entry& limits,
                                                         const std::string& format, const char* known) {
    std::vector<std::pair<std::string, Entry>> found;
    for (const Entry& limit : reader.entries(limits.value, "limits.", limits.line)) {
        const std::string name = limit.key.substr(std::string("limits.").size());
        if (!listed(known, name))
            throw reader.fault(limit.line,
                               limit.key + " is not a limit of the " + format + " format; its limits are " + known);
        found.emplace_back(name, limit);
    }
    return found;
}

void read_legacy_limits(const YamlReader& reader, const Entry& limits, LegacyYaml& yaml) {
    for (const auto& [name, limit] : format_limits(reader, limits, "legacy", kLegacyLimits)) {
        const bool multiplier = name == "time_multiplier" || name == "time_safety_margin";
        yaml.limits[name] = reader.number(limit, multiplier ? YamlReader::Want::multiplier : YamlReader::Want::whole);
    }
}

// The keys that change how the problem is judged, each with the one value
// that leaves it judged pass-fail; validation: custom and validator_flags are read apart.
constexpr std::array<std::pair<const char*, const char*>, 2> kJudgingKeys{
    {{"type", "pass-fail"}, {"validation", "default"}}};

void judged_as_pass_fail(const YamlReader& reader, const Entry& entry) {
    // Refused whatever its value. This comes first because grading may be a map, and text would
    // then complain of its kind instead.
    if (entry.key == "grading") judged_otherwise(reader, entry, "grading");
    // Null is not allowed here, so validator_flags must be given as "" if it is given at all.
    const std::string value = reader.text(entry);
    for (const auto& [key, fine] : kJudgingKeys)
        if (entry.key == key && value != fine) judged_otherwise(reader, entry, entry.key + ": " + value);
}

// A string key of the legacy format, checked; empty where it is left empty.
std::string legacy_string(const YamlReader& reader, const Entry& entry) {
    const std::string& key = entry.key;
    const bool may_be_empty = key != "problem_format_version" && key != "license" && key != "keywords";
    const std::string value = reader.text(entry, may_be_empty);
    if (key == "problem_format_version" && value != "legacy")
        throw reader.fault(entry.line, "problem_format_version: " + value +
                                           " is not legacy, the format of the problem's folder (and of "
                                           "either package, with 2025-09)");
    if (key == "license" && !listed(kLicenses, value))
        throw reader.fault(entry.line, "license: " + value + " is not one of the format's licences: " + kLicenses);
    static const std::regex uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    if (key == "uuid" && !value.empty() && !std::regex_match(value, uuid))
        throw reader.fault(entry.line, "uuid: " + value + " is not a UUID, as 20772b43-2a1f-4bbe-bd82-b85c25646553");
    return value;
}

// Every key of a legacy problem.yaml is the format's, of its kind, and one
// that the tools can judge by.
LegacyYaml read_legacy(const YamlReader& reader, const std::vector<Entry>& top) {
    LegacyYaml yaml;
    for (const Entry& entry : top) {
        const std::string& key = entry.key;
        yaml.lines[key] = entry.line;
        if (key == "limits") {
            read_legacy_limits(reader, entry, yaml);
        } else if (key == "validator_flags" || (key == "validation" && reader.text(entry) == "custom")) {
            yaml.text[key] = reader.text(entry, true);
        } else if (key == "grading" || std::any_of(kJudgingKeys.begin(), kJudgingKeys.end(),
                                                   [&](const auto& judging) { return key == judging.first; })) {
            judged_as_pass_fail(reader, entry);
        } else if (key == "languages") {
            throw reader.fault(entry.line,
                               "languages is not a key of the legacy problem.yaml that problemtools reads "
                               "(the 2025-09 format has it)");
        } else if (!listed(kLegacyKeys, key)) {
            throw reader.fault(entry.line,
                               key + " is not a key of the legacy problem.yaml; its keys are " + kLegacyKeys);
        } else {
            const std::string value = legacy_string(reader, entry);
            if (!value.empty()) yaml.text[key] = value;
        }
    }
    return yaml;
}

// The name that the statement's \problemname gives.
std::string statement_name(const ProblemFolder& problem) {
    const ProblemFile* statement = problem.find(kStatementSource);
    if (statement == nullptr) throw ToolFault(problem.root + ": has no " + kStatementSource);
    const std::optional<std::string> name = problem_name_in(statement->bytes, problem.root + "/" + kStatementSource);
    if (!name) throw ToolFault(problem.root + "/" + kStatementSource + ": has no \\problemname{...}");
    return *name;
}

// The time limit in .timelimit, where DOMjudge reads it.
std::string time_limit_file(const ProblemFolder& folder) {
    const ProblemFile* limit = folder.find(kTimeLimitFile);
    if (limit == nullptr)
        throw ToolFault(folder.root + ": has no " + kTimeLimitFile + ", so its time limit is not known");
    const std::string seconds = trimmed(limit->bytes);
    if (!std::regex_match(seconds, std::regex("[0-9]+(\\.[0-9]+)?")) || parsed_number(seconds) < kLeastTimeLimit ||
        parsed_number(seconds) > kMostTimeLimit)
        throw ToolFault(folder.root + "/" + kTimeLimitFile + ": must hold the time limit, " + time_limit_range() +
                        " written as 1 or 2.5, which the judges can apply; it holds \"" + shown(seconds) + "\"");
    return seconds;
}

// How the output is judged: the setter's validator takes any flags, the default one only its own.
void read_validation(const YamlReader& reader, const LegacyYaml& yaml, bool& custom, ValidatorFlags& flags) {
    custom = yaml.text.count("validation") != 0;
    const auto given = yaml.text.find("validator_flags");
    const std::string text = given == yaml.text.end() ? "" : given->second;
    if (custom) {
        flags = custom_validator_flags(text);
        return;
    }
    std::string fault;
    flags = default_validator_flags(text, fault);
    if (!fault.empty()) throw reader.fault(yaml.lines.at("validator_flags"), "validator_flags: " + fault);
}

JudgingFacts legacy_judging(const LegacyYaml& yaml, double time_limit, std::size_t default_memory) {
    // Starts from the defaults of JudgingFacts and replaces those for which a limit was given.
    JudgingFacts facts;
    facts.time_limit = time_limit;
    const auto limit = [&](const char* name) { return yaml.limits.find(name); };
    facts.memory_mib =
        limit("memory") == yaml.limits.end() ? default_memory : static_cast<std::size_t>(limit("memory")->second);
    // The legacy format has one multiplier for two uses, so a time_multiplier of 3 sets both
    // fields to 3. The safety margin below works the same way. judging_facts has the same pairs,
    // and the two must stay in step.
    if (limit("time_multiplier") != yaml.limits.end())
        facts.ac_to_time_limit = facts.kattis_multiplier = limit("time_multiplier")->second;
    if (limit("time_safety_margin") != yaml.limits.end())
        facts.time_limit_to_tle = facts.kattis_safety_margin = limit("time_safety_margin")->second;
    return facts;
}

// A 2025-09 package's type must be pass-fail: a word, words or a list of them.
void type_2025_09(const YamlReader& reader, const Entry& entry) {
    std::vector<std::string> types;
    if (entry.value.IsSequence()) {
        for (const YAML::Node& item : entry.value) types.push_back(reader.text({entry.key, entry.line, item}));
    } else {
        types = words(reader.text(entry));
    }
    for (const std::string& type : types)
        if (type != "pass-fail") judged_otherwise(reader, entry, "type: " + type);
}

void multipliers_2025_09(const YamlReader& reader, const Entry& multipliers, JudgingFacts& facts) {
    for (const Entry& m : reader.entries(multipliers.value, "limits.time_multipliers.", multipliers.line)) {
        const double value = reader.number(m, YamlReader::Want::multiplier);
        if (m.key == "limits.time_multipliers.ac_to_time_limit") {
            facts.ac_to_time_limit = facts.kattis_multiplier = value;
        } else if (m.key == "limits.time_multipliers.time_limit_to_tle") {
            facts.time_limit_to_tle = value;
        } else {
            throw reader.fault(m.line, m.key +
                                           " is not a time multiplier of the 2025-09 format; they are "
                                           "ac_to_time_limit, time_limit_to_tle");
        }
    }
}

// A 2025-09 package's limits, each where given.
void limits_2025_09(const YamlReader& reader, const Entry& limits, JudgingFacts& facts) {
    double resolution = 1;  // the format's default
    for (const auto& [name, limit] : format_limits(reader, limits, "2025-09", k2025_09Limits)) {
        if (name == "time_limit") facts.time_limit = reader.number(limit, YamlReader::Want::time_limit);
        if (name == "time_resolution") resolution = reader.number(limit, YamlReader::Want::resolution);
        if (name == "memory")
            facts.memory_mib = static_cast<std::size_t>(reader.number(limit, YamlReader::Want::whole));
        if (name == "time_multipliers") multipliers_2025_09(reader, limit, facts);
    }
    // BAPCtools' own test, with its tolerance.
    constexpr double kStepTolerance = 1e-4;
    const double steps = facts.time_limit / resolution;
    if (facts.time_limit > 0 && std::abs(steps - std::round(steps)) >= kStepTolerance)
        throw reader.fault(limits.line, "limits.time_limit (" + number_text(facts.time_limit) +
                                            ") is not a whole multiple of limits.time_resolution (" +
                                            number_text(resolution) + "), which BAPCtools refuses");
}

// Whether `path` is a settings file of the cases beneath it: a legacy testdata.yaml or a 2025-09 test_group.yaml.
bool settings_of_cases(const std::string& path) {
    const auto ends_with = [&](const std::string& end) {
        return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
    };
    return path.rfind("data/", 0) == 0 && (ends_with("/testdata.yaml") || ends_with("/test_group.yaml"));
}

// The flags that the output validator gets on every case: a 2025-09 package's data/test_group.yaml holds them as
// output_validator_args. Settings of a group's own, or of another kind, which would judge some cases otherwise,
// are refused by name.
std::vector<std::string> output_validator_args(const ProblemFolder& package, bool format_2025_09) {
    std::vector<std::string> args;
    for (const ProblemFile& file : package.files) {
        if (!settings_of_cases(file.path)) continue;
        const std::string where = package.root + "/" + file.path;
        if (!format_2025_09 || file.path != kGroupSettings)
            throw ToolFault(where + ": sets how the judges judge the cases beneath it, where check_package takes " +
                            (format_2025_09 ? "only data/test_group.yaml's output_validator_args, for every case"
                                            : "problem.yaml's validator_flags alone, for every case"));
        const YamlReader reader(where, file.bytes);
        for (const Entry& entry : reader.top()) {
            if (entry.key != "output_validator_args")
                throw reader.fault(entry.line, entry.key +
                                                   ": check_package takes output_validator_args alone here, "
                                                   "and judges every case with it");
            if (!entry.value.IsSequence())
                throw reader.fault(entry.line,
                                   "output_validator_args must be a list of strings, as BAPCtools reads it");
            for (const YAML::Node& item : entry.value) {
                const std::string arg = reader.text({entry.key, entry.line, item});
                if (arg.empty() || words(arg).size() != 1)
                    throw reader.fault(entry.line, "output_validator_args: \"" + shown(arg) +
                                                       "\" is not one word, as each flag of the legacy format is");
                args.push_back(arg);
            }
        }
    }
    return args;
}

// A 2025-09 package judges by its output_validator/ where it has one, with data/test_group.yaml's flags.
void validation_2025_09(const ProblemFolder& package, JudgingFacts& facts) {
    const std::string folder = std::string(kOutputValidatorFolder) + "/";
    facts.custom_output = std::any_of(package.files.begin(), package.files.end(),
                                      [&](const ProblemFile& file) { return file.path.rfind(folder, 0) == 0; });
    std::string text;
    for (const std::string& arg : output_validator_args(package, true)) text += arg + " ";
    if (facts.custom_output) {
        facts.output_flags = custom_validator_flags(text);
        return;
    }
    std::string fault;
    facts.output_flags = default_validator_flags(text, fault);
    if (!fault.empty()) throw ToolFault(package.root + "/" + kGroupSettings + ": output_validator_args: " + fault);
}

JudgingFacts judging_2025_09(const YamlReader& reader, const std::vector<Entry>& top) {
    JudgingFacts facts;
    facts.time_limit_key = "problem.yaml's limits.time_limit";
    facts.kattis_multiplier_key = "problem.yaml's limits.time_multipliers.ac_to_time_limit";
    facts.memory_mib = k2025_09Memory;
    facts.kattis_multiplier = 0;  // ac_to_time_limit's, if given
    facts.time_limit = 0;         // none yet
    for (const Entry& entry : top) {
        if (!listed(k2025_09Keys, entry.key))
            throw reader.fault(entry.line,
                               entry.key + " is not a key of the 2025-09 problem.yaml; its keys are " + k2025_09Keys);
        if (entry.key == "type") type_2025_09(reader, entry);
        if (entry.key == "limits") limits_2025_09(reader, entry, facts);
    }
    if (facts.time_limit == 0) throw reader.fault(0, "has no limits.time_limit, so its time limit is not known");
    if (facts.kattis_multiplier == 0) facts.kattis_multiplier = kDefaultKattisMultiplier;
    return facts;
}

// The uuid, and someone to own the rights where the licence wants one, with
// the format's defaults.
void check_identity(const YamlReader& reader, const LegacyYaml& yaml, ProblemFacts& facts) {
    // problemtools lets a legacy problem.yaml go without one, but the 2025-09
    // format needs one, and only the setter can give the problem its lasting one.
    if (facts.uuid.empty())
        throw reader.fault(0, "has no uuid, which the 2025-09 package needs: add a new one (uuidgen makes one)");
    // The 2025-09 format keeps the url under source, beside its name.
    if (facts.source.empty() && !facts.source_url.empty())
        throw reader.fault(yaml.lines.at("source_url"), "source_url without a source, which the url belongs to");
    // The format's default rights owner is the author, else the source; a
    // problem in the public domain has none, and both checkers refuse one.
    if (facts.license == "public domain" && !facts.rights_owner.empty())
        throw reader.fault(yaml.lines.at("rights_owner"), "a problem in the public domain has no rights_owner");
    // Fills in the owner before the check below, so that check fails only if rights_owner, author
    // and source are all empty. With cc0 and an author, the author becomes the owner.
    if (facts.license != "public domain" && facts.rights_owner.empty())
        facts.rights_owner = facts.author.empty() ? facts.source : facts.author;
    // A licence that is absent or unknown needs no owner, and one in the public domain must not
    // have one.
    const bool owned = !facts.license.empty() && facts.license != "unknown" && facts.license != "public domain";
    if (owned && facts.rights_owner.empty())
        throw reader.fault(yaml.lines.at("license"), "license: " + facts.license +
                                                         " needs a rights_owner, an author or a source, as both "
                                                         "checkers say");
}

void carry_limits(const LegacyYaml& yaml, ProblemFacts& facts) {
    // The legacy format's default, written out: the 2025-09 format's own is larger.
    const auto memory = yaml.limits.find("memory");
    facts.memory = memory == yaml.limits.end() ? std::to_string(kLegacyMemory) : number_text(memory->second);
    std::string names = kLegacyLimits;
    names.erase(std::remove(names.begin(), names.end(), ','), names.end());
    for (const std::string& name : words(names)) {
        const auto given = yaml.limits.find(name);
        if (given == yaml.limits.end() || given == memory) continue;
        const std::string text = number_text(given->second);
        if (name == "time_multiplier") {
            facts.time_multiplier = text;
        } else if (name == "time_safety_margin") {
            facts.time_safety_margin = text;
        } else {
            facts.other_limits.emplace_back(name, text);
        }
    }
}

}  // namespace

ProblemFacts read_facts(const ProblemFolder& problem) {
    const ProblemFile* yaml_file = problem.find(kProblemYaml);
    const ProblemFile* limit = problem.find(kTimeLimitFile);
    if (yaml_file == nullptr || limit == nullptr)
        throw ToolFault(problem.root + ": needs both problem.yaml and .timelimit");
    const YamlReader reader(problem.root + "/" + kProblemYaml, yaml_file->bytes);
    const LegacyYaml yaml = read_legacy(reader, reader.top());

    ProblemFacts facts;
    const std::pair<const char*, std::string*> fields[] = {
        {"name", &facts.name},
        {"uuid", &facts.uuid},
        {"author", &facts.author},
        {"source", &facts.source},
        {"license", &facts.license},
        {"rights_owner", &facts.rights_owner},
        {"source_url", &facts.source_url},
    };
    for (const auto& [key, field] : fields) {
        const auto it = yaml.text.find(key);
        if (it != yaml.text.end()) *field = it->second;
    }
    check_identity(reader, yaml, facts);
    read_validation(reader, yaml, facts.custom_validation, facts.validator_flags);
    const auto keywords = yaml.text.find("keywords");
    if (keywords != yaml.text.end()) facts.keywords = words(keywords->second);

    carry_limits(yaml, facts);
    facts.time_limit = time_limit_file(problem);
    // problemtools names a legacy problem by its statement, so problem.yaml need not.
    const std::string named = statement_name(problem);
    if (facts.name.empty()) facts.name = named;
    if (facts.name.empty())
        throw reader.fault(0, "has no name, nor has the \\problemname of " + std::string(kStatementSource));
    if (named != facts.name)
        throw ToolFault(problem.root + "/" + kStatementSource + ": \\problemname says \"" + named + "\", but " +
                        kProblemYaml + " names the problem \"" + facts.name + "\"");
    return facts;
}

JudgingFacts judging_facts(const ProblemFacts& facts) {
    JudgingFacts judging;
    judging.time_limit = parsed_number(facts.time_limit);
    judging.memory_mib = static_cast<std::size_t>(parsed_number(facts.memory));
    judging.custom_output = facts.custom_validation;
    judging.output_flags = facts.validator_flags;
    if (!facts.time_multiplier.empty())
        judging.ac_to_time_limit = judging.kattis_multiplier = parsed_number(facts.time_multiplier);
    if (!facts.time_safety_margin.empty())
        judging.time_limit_to_tle = judging.kattis_safety_margin = parsed_number(facts.time_safety_margin);
    return judging;
}

JudgingFacts package_judging_facts(const ProblemFolder& package) {
    const ProblemFile* yaml_file = package.find(kProblemYaml);
    if (yaml_file == nullptr) throw ToolFault(package.root + ": has no " + kProblemYaml);
    const YamlReader reader(package.root + "/" + kProblemYaml, yaml_file->bytes);
    const std::vector<Entry> top = reader.top();
    for (const Entry& entry : top)
        if (entry.key == "problem_format_version" && reader.text(entry) == "2025-09") {
            JudgingFacts facts = judging_2025_09(reader, top);
            validation_2025_09(package, facts);
            return facts;
        }
    output_validator_args(package, false);  // none, in the legacy format
    const LegacyYaml yaml = read_legacy(reader, top);
    JudgingFacts facts = legacy_judging(yaml, parsed_number(time_limit_file(package)), kLegacyMemory);
    read_validation(reader, yaml, facts.custom_output, facts.output_flags);
    return facts;
}
