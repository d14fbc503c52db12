#include "input/problem_facts.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string_view>

#include "common/faults.h"
#include "common/text.h"
#include "input/statement_languages.h"
#include "input/yaml_scalar.h"

namespace {

// The keys of the legacy problem.yaml, as problemtools reads it, and its limits.
constexpr std::array<const char*, 14> kLegacyKeys{"problem_format_version",
                                                  "type",
                                                  "name",
                                                  "uuid",
                                                  "author",
                                                  "source",
                                                  "source_url",
                                                  "license",
                                                  "rights_owner",
                                                  "limits",
                                                  "validation",
                                                  "validator_flags",
                                                  "grading",
                                                  "keywords"};
constexpr std::array<const char*, 10> kLegacyLimits{"time_multiplier",
                                                    "time_safety_margin",
                                                    "memory",
                                                    "output",
                                                    "code",
                                                    "compilation_time",
                                                    "compilation_memory",
                                                    "validation_time",
                                                    "validation_memory",
                                                    "validation_output"};
// The 2025-09 format's, as BAPCtools reads it.
constexpr std::array<const char*, 15> kCurrentKeys{"problem_format_version",
                                                   "type",
                                                   "name",
                                                   "uuid",
                                                   "version",
                                                   "credits",
                                                   "source",
                                                   "license",
                                                   "rights_owner",
                                                   "embargo_until",
                                                   "limits",
                                                   "keywords",
                                                   "languages",
                                                   "allow_file_writing",
                                                   "constants"};
constexpr std::array<const char*, 12> kCurrentLimits{"time_multipliers",
                                                     "time_limit",
                                                     "time_resolution",
                                                     "memory",
                                                     "output",
                                                     "code",
                                                     "compilation_time",
                                                     "compilation_memory",
                                                     "validation_time",
                                                     "validation_memory",
                                                     "validation_output",
                                                     "validation_passes"};
constexpr std::array<const char*, 7> kLicenses{"unknown",  "public domain", "cc0",       "cc by",
                                               "cc by-sa", "educational",   "permission"};

// The memory limit, in MiB, of a package that gives none: problemtools' for
// the legacy format, the 2025-09 format's own (BAPCtools').
constexpr std::size_t kLegacyMemory = kDefaultMemoryMib;
constexpr std::size_t kCurrentMemory = 2048;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr int kHex = 16;
constexpr std::size_t kHexDigits = 8;
constexpr std::size_t kLongestFixed = 400;  // more than the longest double in fixed notation
constexpr const char* kPassFail = "the tools judge every problem pass-fail, with the default output validator";

template <std::size_t N>
bool listed(const std::array<const char*, N>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* known) { return name == known; });
}

template <std::size_t N>
std::string joined(const std::array<const char*, N>& names) {
    std::string list;
    for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// A number as YAML writes it again: without an exponent, as short as reads back the same.
std::string number_text(double number) {
    std::array<char, kLongestFixed> text{};
    auto* const end = std::to_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed).ptr;
    return {text.data(), end};
}

// The time limits that a judge can apply, for a message.
std::string time_limit_range() {
    return "a number of seconds from " + number_text(kLeastTimeLimit) + " to " + number_text(kMostTimeLimit);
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

// One key of a map, with the line it is on: "limits.memory" for a nested one.
struct Entry {
    std::string key;
    int line = 0;
    YAML::Node value;
};

// Reads problem.yaml as every judge's reader does, or says where they part.
class YamlReader {
public:
    // The BOM goes before yaml-cpp reads the text, so that its marks count from the text's start.
    YamlReader(std::string where, const std::string& bytes)
        : where_(std::move(where)), text_(bytes.rfind(kBom, 0) == 0 ? bytes.substr(kBom.size()) : bytes) {}

    [[nodiscard]] ToolFault fault(int line, const std::string& what) const {
        return ToolFault{where_ + (line > 0 ? " line " + std::to_string(line) : "") + ": " + what};
    }

    // The keys of the document, which must be a map, or none for an empty one.
    [[nodiscard]] std::vector<Entry> top() const {
        printable_utf8(text_);
        std::vector<YAML::Node> documents;
        try {
            documents = YAML::LoadAll(text_);
        } catch (const YAML::Exception& e) {
            throw fault(e.mark.line + 1, "not YAML: " + e.msg);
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
            throw fault(
                line, key + " must be a map, not " + (map.IsScalar() ? described(scalar(map, key, line)) : kind(map)));
        }
        std::vector<Entry> found;
        for (const auto& pair : map) {
            const int at = line_of(pair.first);
            if (!pair.first.IsScalar()) throw fault(at, "a key that is not a string");
            const YamlScalar key = scalar(pair.first, prefix + "key " + pair.first.Scalar(), at);
            if (key.kind != YamlScalar::Kind::string)
                throw fault(at, prefix + pair.first.Scalar() + ": a key that is " + described(key) + ", not a string");
            const std::string name = prefix + key.value;
            for (const Entry& earlier : found)
                if (earlier.key == name)
                    throw fault(at, name + " again (first on line " + std::to_string(earlier.line) +
                                        "): PyYAML takes the last, other readers refuse it");
            found.push_back({name, at, pair.second});
        }
        return found;
    }

    // The value of a scalar, as every reader reads it.
    [[nodiscard]] YamlScalar scalar(const YAML::Node& node, const std::string& key, int line) const {
        if (node.IsNull()) return {YamlScalar::Kind::null, "", 0};
        const std::string& tag = node.Tag();
        if (tag == "!" && !closed_quote(node)) throw fault(line, key + ": a quote that is not closed");
        if (tag == "!" || tag == "tag:yaml.org,2002:str") return {YamlScalar::Kind::string, node.Scalar(), 0};
        if (tag != "?") throw fault(line, key + ": the tag " + tag + ", where the tools read no tag but !!str");
        const YamlScalar old_reading = yaml_1_1_scalar(node.Scalar());
        const YamlScalar new_reading = yaml_1_2_scalar(node.Scalar());
        if (old_reading != new_reading)
            throw fault(line, key + ": " + node.Scalar() + " is read as " + described(old_reading) +
                                  " by YAML 1.1 (PyYAML) and as " + described(new_reading) +
                                  " by YAML 1.2; quote it (\"" + node.Scalar() +
                                  "\") if the string is meant, else write it so that both read it alike");
        return old_reading;
    }

    // A string; "" for null where that is allowed.
    [[nodiscard]] std::string text(const Entry& entry, bool null_allowed = false) const {
        const YamlScalar value = scalar_of(entry, "a string");
        if (value.kind == YamlScalar::Kind::string) return value.value;
        if (value.kind == YamlScalar::Kind::null && null_allowed) return "";
        std::string quote;
        if (value.kind != YamlScalar::Kind::null)
            quote = "; quote it (\"" + entry.value.Scalar() + "\") for the string";
        throw fault(entry.line, entry.key + " must be a string, not " + described(value) + quote);
    }

    enum class Want { whole, multiplier, time_limit };

    // A number of the kind wanted.
    [[nodiscard]] double number(const Entry& entry, Want want) const {
        static const std::map<Want, std::string> wanted{
            {Want::whole, "a whole number above 0 and below a billion"},
            {Want::multiplier, "a number from 1 to " + number_text(kMostTimeMultiplier)},
            {Want::time_limit, time_limit_range()}};
        const YamlScalar value = scalar_of(entry, wanted.at(want));
        constexpr std::size_t kMostDigits = 9;
        const bool numeric = value.kind == YamlScalar::Kind::integer || value.kind == YamlScalar::Kind::real;
        bool ok = numeric && std::isfinite(value.number) && value.number >= 1;
        if (want == Want::whole)
            ok = ok && value.kind == YamlScalar::Kind::integer && value.value.size() <= kMostDigits;
        if (want == Want::multiplier) ok = ok && value.number <= kMostTimeMultiplier;
        if (want == Want::time_limit) ok = numeric && value.number >= kLeastTimeLimit && value.number <= kMostTimeLimit;
        if (!ok) throw fault(entry.line, entry.key + " must be " + wanted.at(want) + ", not " + described(value));
        return value.number;
    }

private:
    std::string where_;
    std::string text_;

    // yaml-cpp takes a quote left open at the end for closed there; PyYAML refuses it.
    [[nodiscard]] bool closed_quote(const YAML::Node& node) const {
        const auto at = static_cast<std::size_t>(node.Mark().pos);
        if (at >= text_.size() || (text_[at] != '"' && text_[at] != '\'')) return true;  // a block scalar
        const char quote = text_[at];
        for (std::size_t i = at + 1; i < text_.size(); ++i) {
            if (quote == '"' && text_[i] == '\\') {
                ++i;
            } else if (text_[i] == quote) {
                if (quote == '"' || i + 1 == text_.size() || text_[i + 1] != '\'') return true;
                ++i;  // '' stands for ' in single quotes
            }
        }
        return false;
    }

    // The entry's value, which must be a scalar.
    [[nodiscard]] YamlScalar scalar_of(const Entry& entry, const std::string& want) const {
        if (!entry.value.IsScalar() && !entry.value.IsNull())
            throw fault(entry.line, entry.key + " must be " + want + ", not " + kind(entry.value));
        return scalar(entry.value, entry.key, entry.line);
    }

    static int line_of(const YAML::Node& node) { return node.Mark().line + 1; }

    static std::string kind(const YAML::Node& node) {
        if (node.IsMap()) return "a map";
        if (node.IsSequence()) return "a list";
        if (node.IsNull()) return "null";
        return "a value";
    }

    // PyYAML reads UTF-8 text, with no control characters but tab and the line
    // ends, and takes no tab between tokens, where yaml-cpp takes one: the
    // tools take tabs only in comments.
    void printable_utf8(const std::string& bytes) const {
        int line = 1;
        bool comment = false;
        for (std::size_t at = 0; at < bytes.size();) {
            const bool after_space = at == 0 || bytes[at - 1] == ' ' || bytes[at - 1] == '\t' || bytes[at - 1] == '\n';
            const unsigned code = next_code_point(bytes, at);
            if (code == kNotUtf8) throw fault(line, "not UTF-8 text, which the judges' readers want");
            if (!yaml_printable(code)) {
                std::array<char, kHexDigits> hex{};
                auto* const end = std::to_chars(hex.data(), hex.data() + hex.size(), code, kHex).ptr;
                throw fault(line,
                            "holds the control character U+" + std::string(hex.data(), end) + ", which PyYAML refuses");
            }
            comment = code != '\n' && (comment || (code == '#' && after_space));
            if (code == '\t' && !comment)
                throw fault(line, "a tab, which PyYAML refuses between tokens: write spaces, or \\t in double quotes");
            if (code == '\n') ++line;
        }
    }
};

// What a legacy problem.yaml gives, each key as read.
struct LegacyYaml {
    std::map<std::string, std::string> text;  // the strings given (name, uuid, ... keywords)
    std::map<std::string, double> limits;     // the limits given, by their names under limits
    std::map<std::string, int> lines;         // where each key is
};

[[noreturn]] void judged_otherwise(const YamlReader& reader, const Entry& entry, const std::string& what) {
    throw reader.fault(entry.line, what + " changes how the problem is judged, but " + kPassFail);
}

void read_legacy_limits(const YamlReader& reader, const Entry& limits, LegacyYaml& yaml) {
    for (const Entry& limit : reader.entries(limits.value, "limits.", limits.line)) {
        const std::string name = limit.key.substr(std::string("limits.").size());
        if (!listed(kLegacyLimits, name))
            throw reader.fault(limit.line, limit.key + " is not a limit of the legacy format; its limits are " +
                                               joined(kLegacyLimits));
        const bool multiplier = name == "time_multiplier" || name == "time_safety_margin";
        yaml.limits[name] = reader.number(limit, multiplier ? YamlReader::Want::multiplier : YamlReader::Want::whole);
    }
}

// The keys that change how the problem is judged, each with the one value
// that leaves it judged pass-fail by the default output validator.
constexpr std::array<std::pair<const char*, const char*>, 3> kJudgingKeys{
    {{"type", "pass-fail"}, {"validation", "default"}, {"validator_flags", ""}}};

void judged_as_pass_fail(const YamlReader& reader, const Entry& entry) {
    if (entry.key == "grading") judged_otherwise(reader, entry, "grading");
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
        throw reader.fault(entry.line,
                           "license: " + value + " is not one of the format's licences: " + joined(kLicenses));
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
        } else if (key == "grading" || std::any_of(kJudgingKeys.begin(), kJudgingKeys.end(),
                                                   [&](const auto& judging) { return key == judging.first; })) {
            judged_as_pass_fail(reader, entry);
        } else if (key == "languages") {
            throw reader.fault(entry.line,
                               "languages is not a key of the legacy problem.yaml that problemtools reads "
                               "(the 2025-09 format has it)");
        } else if (!listed(kLegacyKeys, key)) {
            throw reader.fault(entry.line,
                               key + " is not a key of the legacy problem.yaml; its keys are " + joined(kLegacyKeys));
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
    const std::optional<std::string> name = problem_name_in(statement->bytes);
    if (!name) throw ToolFault(problem.root + "/" + kStatementSource + ": has no \\problemname{...}");
    return *name;
}

// The time limit in .timelimit, where DOMjudge reads it.
std::string time_limit_file(const ProblemFolder& folder) {
    const ProblemFile* limit = folder.find(kTimeLimitFile);
    if (limit == nullptr)
        throw ToolFault(folder.root + ": has no " + kTimeLimitFile + ", so its time limit is not known");
    const std::string seconds = trimmed(limit->bytes);
    if (!positive_number(seconds, true) || parsed_number(seconds) < kLeastTimeLimit ||
        parsed_number(seconds) > kMostTimeLimit)
        throw ToolFault(folder.root + "/" + kTimeLimitFile + ": must hold the time limit, " + time_limit_range() +
                        " written as 1 or 2.5, which the judges can apply; it holds \"" + shown(seconds) + "\"");
    return seconds;
}

JudgingFacts legacy_judging(const LegacyYaml& yaml, double time_limit, std::size_t default_memory) {
    JudgingFacts facts;
    facts.time_limit = time_limit;
    const auto limit = [&](const char* name) { return yaml.limits.find(name); };
    facts.memory_mib =
        limit("memory") == yaml.limits.end() ? default_memory : static_cast<std::size_t>(limit("memory")->second);
    if (limit("time_multiplier") != yaml.limits.end())
        facts.ac_to_time_limit = facts.kattis_multiplier = limit("time_multiplier")->second;
    if (limit("time_safety_margin") != yaml.limits.end())
        facts.time_limit_to_tle = facts.kattis_safety_margin = limit("time_safety_margin")->second;
    return facts;
}

// A 2025-09 package's type must be pass-fail: a word, words or a list of them.
void current_type(const YamlReader& reader, const Entry& entry) {
    std::vector<std::string> types;
    if (entry.value.IsSequence()) {
        for (const YAML::Node& item : entry.value) types.push_back(reader.text({entry.key, entry.line, item}));
    } else {
        types = words(reader.text(entry));
    }
    for (const std::string& type : types)
        if (type != "pass-fail") judged_otherwise(reader, entry, "type: " + type);
}

void current_multipliers(const YamlReader& reader, const Entry& multipliers, JudgingFacts& facts) {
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
void current_limits(const YamlReader& reader, const Entry& limits, JudgingFacts& facts) {
    for (const Entry& limit : reader.entries(limits.value, "limits.", limits.line)) {
        const std::string name = limit.key.substr(std::string("limits.").size());
        if (!listed(kCurrentLimits, name))
            throw reader.fault(limit.line, limit.key + " is not a limit of the 2025-09 format; its limits are " +
                                               joined(kCurrentLimits));
        if (name == "time_limit") facts.time_limit = reader.number(limit, YamlReader::Want::time_limit);
        if (name == "memory")
            facts.memory_mib = static_cast<std::size_t>(reader.number(limit, YamlReader::Want::whole));
        if (name == "time_multipliers") current_multipliers(reader, limit, facts);
    }
}

JudgingFacts current_judging(const YamlReader& reader, const std::vector<Entry>& top) {
    JudgingFacts facts;
    facts.time_limit_key = "problem.yaml's limits.time_limit";
    facts.kattis_multiplier_key = "problem.yaml's limits.time_multipliers.ac_to_time_limit";
    facts.memory_mib = kCurrentMemory;
    facts.kattis_multiplier = 0;  // ac_to_time_limit's, if given
    facts.time_limit = 0;         // none yet
    for (const Entry& entry : top) {
        if (!listed(kCurrentKeys, entry.key))
            throw reader.fault(entry.line, entry.key + " is not a key of the 2025-09 problem.yaml; its keys are " +
                                               joined(kCurrentKeys));
        if (entry.key == "type") current_type(reader, entry);
        if (entry.key == "limits") current_limits(reader, entry, facts);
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
    if (facts.license != "public domain" && facts.rights_owner.empty())
        facts.rights_owner = facts.author.empty() ? facts.source : facts.author;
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
    for (const char* name : kLegacyLimits) {
        const auto given = yaml.limits.find(name);
        if (given == yaml.limits.end() || given == memory) continue;
        const std::string text = number_text(given->second);
        if (std::string(name) == "time_multiplier") {
            facts.time_multiplier = text;
        } else if (std::string(name) == "time_safety_margin") {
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
        if (entry.key == "problem_format_version" && reader.text(entry) == "2025-09")
            return current_judging(reader, top);
    const LegacyYaml yaml = read_legacy(reader, top);
    return legacy_judging(yaml, parsed_number(time_limit_file(package)), kLegacyMemory);
}
