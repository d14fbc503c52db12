// How the tools read problem.yaml, against the real PyYAML where it is
// installed: the plain values that YAML 1.1 and 1.2 read apart, the documents
// taken and their facts, the documents refused and why, and the values
// written back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/yaml_scalar.h"
#include "judging/process.h"
#include "package/yaml_text.h"

namespace {

std::string hex_of(const std::string& bytes) {
    std::string hex;
    for (const char c : bytes) {
        constexpr const char* kDigits = "0123456789abcdef";
        hex += kDigits[static_cast<unsigned char>(c) >> 4U];
        hex += kDigits[static_cast<unsigned char>(c) & 15U];
    }
    return hex;
}

// How PyYAML reads each document: what its v is, as described() says it, or
// with --whole the whole document as Python writes it; run by the system's
// Python 3, whose PyYAML the judges' checkers use.
constexpr const char* kPyYamlReadings = R"py(
import sys, yaml
def reading(document):
    try:
        whole = yaml.safe_load(bytes.fromhex(document).decode())
    except Exception:
        return "nothing (PyYAML fails on it)"
    if sys.argv[1:] == ["--whole"]: return repr(whole)
    v, plain = whole["v"], bytes.fromhex(document).decode()[3:].strip()
    if isinstance(v, bool): return "a boolean"
    if isinstance(v, int):
        return "an octal integer" if plain.lstrip("-+").isdigit() and int(plain) != v else "an integer"
    if isinstance(v, float): return "a float"
    if isinstance(v, str): return 'the string "' + v + '"'
    return "null" if v is None else "a date"
for line in sys.stdin:
    print(reading(line.strip()).encode().hex())
)py";

// PyYAML's reading of each document, or empty where there is no PyYAML.
std::vector<std::string> pyyaml_readings(const std::vector<std::string>& documents, bool whole = false) {
    const std::string python = "/usr/bin/python3";
    std::string input;
    for (const std::string& document : documents) input += hex_of(document) + "\n";
    Command command;
    command.argv = {python, "-c", kPyYamlReadings};
    if (whole) command.argv.emplace_back("--whole");
    if (access(python.c_str(), X_OK) != 0) return {};
    const ProgramRun run =
        run_program(command, input, RunLimits{std::chrono::seconds(30), 1U << 20U, std::chrono::seconds(0)});
    if (!run.exited_with(0)) return {};
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) {
        std::string text;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        lines.push_back(text);
    }
    return lines;
}

constexpr const char* kNoPyYaml = "/usr/bin/python3 with PyYAML is missing (Debian: apt-get install python3-yaml)";

// How PyYAML (YAML 1.1) and the YAML 1.2 core schema read a plain value.
struct PlainRow {
    const char* plain;
    const char* old_reading;  // described(yaml_1_1_type(plain), plain)
    const char* new_reading;  // described(yaml_1_2_type(plain), plain)
    bool pyyaml_too = true;   // PyYAML reads it as YAML 1.1 does: all but YAML 1.1's own y and n
};
const PlainRow kPlainRows[] = {
    {"0700", "an octal integer", "an integer"},
    {"-010", "an octal integer", "an integer"},
    {"yes", "a boolean", "the string \"yes\""},
    {"on", "a boolean", "the string \"on\""},
    {"OFF", "a boolean", "the string \"OFF\""},
    {"y", "a boolean", "the string \"y\"", false},
    {"n", "a boolean", "the string \"n\"", false},
    {"2024-01-01", "a date", "the string \"2024-01-01\""},
    {"2024-1-1 10:00:00 +1", "a date", "the string \"2024-1-1 10:00:00 +1\""},
    {"1_000", "an integer", "the string \"1_000\""},
    {"1:30", "an integer", "the string \"1:30\""},
    {"1:30.5", "a float", "the string \"1:30.5\""},
    {"0b101", "an integer", "the string \"0b101\""},
    {"=", "nothing (PyYAML fails on it)", "the string \"=\""},
    {"0o17", "the string \"0o17\"", "an integer"},
    {"08", "the string \"08\"", "an integer"},
    {"1e3", "the string \"1e3\"", "a float"},
    {"-.5", "the string \"-.5\"", "a float"},
    {"1.5e+3", "a float", "a float"},
    {".inf", "a float", "a float"},
    {"-.Inf", "a float", "a float"},
    {".NaN", "a float", "a float"},
    {"0x1F", "an integer", "an integer"},
    {"007", "an integer", "an integer"},
    {"-0", "an integer", "an integer"},
    {"123456789012345678901234567890", "an integer", "an integer"},
    {"True", "a boolean", "a boolean"},
    {"~", "null", "null"},
    {"Null", "null", "null"},
    {"tRUE", "the string \"tRUE\"", "the string \"tRUE\""},
    {"2025-09", "the string \"2025-09\"", "the string \"2025-09\""},
    {"20772b43-2a1f-4bbe-bd82-b85c25646553", "the string \"20772b43-2a1f-4bbe-bd82-b85c25646553\"",
     "the string \"20772b43-2a1f-4bbe-bd82-b85c25646553\""},
};

TEST(YamlType, OldAndNewReadersAsTheTableSays) {
    for (const PlainRow& row : kPlainRows) {
        SCOPED_TRACE(row.plain);
        EXPECT_EQ(described(yaml_1_1_type(row.plain), row.plain), row.old_reading);
        EXPECT_EQ(described(yaml_1_2_type(row.plain), row.plain), row.new_reading);
    }
}

TEST(YamlType, OldReaderIsPyYamlsOwn) {
    std::vector<std::string> documents;
    for (const PlainRow& row : kPlainRows) documents.push_back(std::string("v: ") + row.plain + "\n");
    const std::vector<std::string> readings = pyyaml_readings(documents);
    if (readings.empty()) GTEST_SKIP() << kNoPyYaml;
    ASSERT_EQ(readings.size(), std::size(kPlainRows));
    for (std::size_t i = 0; i < readings.size(); ++i) {
        SCOPED_TRACE(kPlainRows[i].plain);
        EXPECT_EQ(readings[i], kPlainRows[i].pyyaml_too ? kPlainRows[i].old_reading : kPlainRows[i].new_reading);
    }
}

// A problem's folder small enough to show each fault: its problem.yaml, the
// statement's \problemname and .timelimit.
constexpr const char* kDocument =
    "name: Between\n"
    "uuid: 20772b43-2a1f-4bbe-bd82-b85c25646553\n"
    "author: Ada\n"
    "source: gen\n"
    "license: cc by\n"
    "rights_owner: Bea\n"
    "validation: default\n"
    "limits:\n"
    "  memory: 512\n";
constexpr const char* kFacts = "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Bea;memory=512";
constexpr const char* kUnicodeName = "Between: 2 \xe2\x80\x94 \xc3\x96l\xc3\xa9";

// The document with each edit made, every place it names: {old, new}, or {"", text} to append text.
std::string edited(const std::vector<std::pair<std::string, std::string>>& edits) {
    std::string document = kDocument;
    for (const auto& [old, with] : edits) {
        if (old.empty()) {
            document += with;
            continue;
        }
        EXPECT_NE(document.find(old), std::string::npos) << old;
        for (std::size_t at = document.find(old); at != std::string::npos; at = document.find(old, at + with.size()))
            document.replace(at, old.size(), with);
    }
    return document;
}

ProblemFacts facts_of(const std::string& document, const std::string& statement_name) {
    return read_facts({"p",
                       {{"problem.yaml", document},
                        {".timelimit", "1\n"},
                        {"problem_statement/problem.en.tex", "\\problemname{" + statement_name + "}\n"}},
                       {}});
}

// The facts that read_facts gives, each where not empty.
std::string summary(const ProblemFacts& f) {
    std::string text;
    const auto add = [&](const char* key, const std::string& value) {
        if (!value.empty()) text += (text.empty() ? "" : ";") + std::string(key) + "=" + value;
    };
    EXPECT_EQ(f.uuid, "20772b43-2a1f-4bbe-bd82-b85c25646553");
    for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"name", f.name},
                                     {"author", f.author},
                                     {"source", f.source},
                                     {"license", f.license},
                                     {"rights_owner", f.rights_owner},
                                     {"memory", f.memory},
                                     {"source_url", f.source_url},
                                     {"time_multiplier", f.time_multiplier},
                                     {"time_safety_margin", f.time_safety_margin}})
        add(key, value);
    std::string keywords;
    for (const std::string& word : f.keywords) keywords += (keywords.empty() ? "" : ",") + word;
    add("keywords", keywords);
    for (const auto& [limit, value] : f.other_limits) add(limit.c_str(), value);
    return text;
}

// Whether read_facts takes a document (a form of the document itself, which
// PyYAML reads alike too), or refuses it (as PyYAML does too).
enum class Read { taken, same_document, refused, refused_by_pyyaml_too };

struct Edit {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* read;  // the summary of its facts, or the fault's message
    Read outcome = Read::taken;
    const char* statement_name = "Between";
};

// A function, as a static table of vectors could throw before main.
std::vector<Edit> edit_rows() {
    return {
        // Forms that every reader reads alike, and so reads as the document itself.
        {"single_quotes", {{"name: Between", "name: 'Between'"}}, kFacts, Read::same_document},
        {"double_quotes", {{"source: gen", "source: \"gen\""}}, kFacts, Read::same_document},
        {"flow_map", {{"limits:\n  memory: 512", "limits: {memory: 512}"}}, kFacts, Read::same_document},
        {"comments_after_values",
         {{"source: gen", "source: gen  # the repository\t(a tab)"}},
         kFacts,
         Read::same_document},
        // A tab inside quotes is a character of the string, to PyYAML as to the rest.
        {"tabs_in_quotes",
         {{"source: gen", "source: 'g\tn' # it's \"a\tb\""}, {"author: Ada", "author: \"A\tda\""}},
         "name=Between;author=A\tda;source=g\tn;license=cc by;rights_owner=Bea;memory=512",
         Read::taken},
        {"crlf", {{"\n", "\r\n"}}, kFacts, Read::same_document},
        {"cr", {{"\n", "\r"}}, kFacts, Read::same_document},
        {"bom", {{"name:", "\xEF\xBB\xBFname:"}}, kFacts, Read::same_document},
        {"document_markers", {{"name:", "---\nname:"}, {"", "...\n"}}, kFacts, Read::same_document},
        {"explicit_legacy_pass_fail",
         {{"", "problem_format_version: legacy\ntype: pass-fail\nvalidator_flags: ''\n"}},
         kFacts},
        // Numbers that both read alike, though written otherwise.
        {"numbers_read_alike",
         {{"  memory: 512", "  memory: 0x200\n  time_multiplier: 1.5e+0"}},
         "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Bea;memory=512;time_multiplier=1.5"},
        {"octal_read_alike",
         {{"  memory: 512", "  memory: 007"}},
         "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Bea;memory=7"},
        // What the 2025-09 format has too.
        {"carried_keys",
         {{"author: Ada", "author: Ada Lovelace and Alan Turing"},
          {"", "source_url: https://example.org/gen\nkeywords: graphs  greedy\n"},
          {"  memory: 512\n",
           "  memory: 512\n  time_multiplier: 3\n  time_safety_margin: 1.25\n  output: 16\n"
           "  validation_time: 30\n"}},
         "name=Between;author=Ada Lovelace and Alan Turing;source=gen;license=cc by;rights_owner=Bea;memory=512;"
         "source_url=https://example.org/gen;time_multiplier=3;time_safety_margin=1.25;keywords=graphs,greedy;"
         "output=16;validation_time=30"},
        {"name_only_quotes_keep",
         {{"name: Between", "name: '" + std::string(kUnicodeName) + "'"}},
         "name=Between: 2 \xe2\x80\x94 \xc3\x96l\xc3\xa9;author=Ada;source=gen;license=cc "
         "by;rights_owner=Bea;memory=512",
         Read::taken,
         kUnicodeName},
        // What the legacy format lets go, with its defaults: problemtools' memory
        // limit, the statement's name, the author or the source owning the rights.
        {"rights_owner_from_author",
         {{"rights_owner: Bea\n", ""}},
         "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Ada;memory=512"},
        {"public_domain",
         {{"rights_owner: Bea\n", ""}, {"cc by", "public domain"}},
         "name=Between;author=Ada;source=gen;license=public domain;memory=512"},
        {"no_limits",
         {{"limits:\n  memory: 512\n", ""}},
         "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Bea;memory=1024"},
        {"limits_without_memory",
         {{"  memory: 512", "  output: 16"}},
         "name=Between;author=Ada;source=gen;license=cc by;rights_owner=Bea;memory=1024;output=16"},
        {"name_from_statement",
         {{"name: Between\n", ""}},
         "name=Between: 2 \xe2\x80\x94 \xc3\x96l\xc3\xa9;author=Ada;source=gen;license=cc "
         "by;rights_owner=Bea;memory=512",
         Read::taken,
         kUnicodeName},
        {"source_owns_the_rights",
         {{"author: Ada\n", ""}, {"rights_owner: Bea\n", ""}},
         "name=Between;source=gen;license=cc by;rights_owner=gen;memory=512"},
        {"no_author_source_or_licence",
         {{"author: Ada\n", ""}, {"source: gen\n", ""}, {"license: cc by\n", ""}},
         "name=Between;rights_owner=Bea;memory=512"},
        {"unknown_licence_owned_by_none",
         {{"author: Ada\n", ""}, {"source: gen\n", ""}, {"license: cc by\n", ""}, {"rights_owner: Bea\n", ""}},
         "name=Between;memory=512"},

        // Plain values that YAML 1.1 and 1.2 read apart.
        {"octal",
         {{"memory: 512", "memory: 0700"}},
         "p/problem.yaml line 9: limits.memory: 0700 is read as an octal integer by YAML 1.1 (PyYAML) and as an "
         "integer "
         "by YAML 1.2; quote it (\"0700\") if the string is meant, else write it so that both read it alike",
         Read::refused},
        {"yes",
         {{"source: gen", "source: yes"}},
         "source: yes is read as a boolean by YAML 1.1 (PyYAML) and as the string \"yes\" by YAML 1.2",
         Read::refused},
        {"off", {{"source: gen", "source: off"}}, "source: off is read as a boolean by YAML 1.1", Read::refused},
        {"n",
         {{"source: gen", "source: n"}},
         "source: n is read as a boolean by YAML 1.1 (but for PyYAML) and as the string \"n\" by YAML 1.2",
         Read::refused},
        {"date",
         {{"source: gen", "source: 2024-01-01"}},
         "source: 2024-01-01 is read as a date by YAML 1.1 (PyYAML) and as the string \"2024-01-01\"",
         Read::refused},
        {"underscores",
         {{"memory: 512", "memory: 1_024"}},
         "limits.memory: 1_024 is read as an integer by YAML 1.1 (PyYAML) and as the string \"1_024\"",
         Read::refused},
        {"sexagesimal",
         {{"source: gen", "source: 1:30"}},
         "source: 1:30 is read as an integer by YAML 1.1",
         Read::refused},
        {"binary",
         {{"source: gen", "source: 0b101"}},
         "source: 0b101 is read as an integer by YAML 1.1",
         Read::refused},
        {"exponent",
         {{"memory: 512", "memory: 1e3"}},
         "limits.memory: 1e3 is read as the string \"1e3\" by YAML 1.1 (PyYAML) and as a float by YAML 1.2",
         Read::refused},
        {"yes_as_a_key",
         {{"", "yes: 1\n"}},
         "p/problem.yaml line 10: key yes: yes is read as a boolean",
         Read::refused},
        {"cr_counts_lines",
         {{"\n", "\r"}, {"source: gen", "source: on"}},
         "p/problem.yaml line 4: source: on is read as a boolean",
         Read::refused},
        // Keys that change how the problem is judged.
        {"scoring",
         {{"", "type: scoring\n"}},
         "type: scoring changes how the problem is judged, but the tools judge every problem pass-fail, with the "
         "default output validator",
         Read::refused},
        {"custom_interactive",
         {{"validation: default", "validation: custom interactive"}},
         "validation: custom interactive changes how the problem is judged",
         Read::refused},
        {"unknown_validator_flag",
         {{"", "validator_flags: float_tolerance 1e-6 ignore_case\n"}},
         "validator_flags: ignore_case is not a flag of the default output validator; its flags are case_sensitive, "
         "space_change_sensitive, float_tolerance, float_absolute_tolerance and float_relative_tolerance",
         Read::refused},
        {"tolerance_without_number",
         {{"", "validator_flags: float_tolerance\n"}},
         "validator_flags: float_tolerance needs a tolerance after it",
         Read::refused},
        {"grading", {{"", "grading:\n  objective: min\n"}}, "grading changes how the problem is judged", Read::refused},
        // Keys that the legacy format lacks.
        {"unknown_key",
         {{"", "difficulty: hard\n"}},
         "difficulty is not a key of the legacy problem.yaml; its keys are problem_format_version, type, name, uuid, "
         "author, source, source_url, license, rights_owner, limits, validation, validator_flags, grading, keywords",
         Read::refused},
        {"unknown_limit",
         {{"  memory: 512", "  memory: 512\n  time_limit: 2"}},
         "limits.time_limit is not a limit of the legacy format; its limits are time_multiplier, ",
         Read::refused},
        {"languages",
         {{"", "languages: cpp\n"}},
         "languages is not a key of the legacy problem.yaml that problemtools reads",
         Read::refused},
        {"other_format",
         {{"", "problem_format_version: 2023-07-draft\n"}},
         "problem_format_version: 2023-07-draft is not legacy",
         Read::refused},
        // Values of the wrong kind.
        {"list_for_a_string",
         {{"source: gen", "source: [gen, ICPC]"}},
         "source must be a string, not a list",
         Read::refused},
        {"number_for_a_string",
         {{"source: gen", "source: 2024"}},
         "source must be a string, not the integer 2024; quote it (\"2024\") for the string",
         Read::refused},
        {"quoted_memory",
         {{"memory: 512", "memory: \"512\""}},
         "limits.memory must be a whole number above 0 and below a billion, not the string \"512\"",
         Read::refused},
        {"zero_memory", {{"memory: 512", "memory: 0"}}, "limits.memory must be a whole number above 0", Read::refused},
        {"billion_memory",
         {{"memory: 512", "memory: 1000000000"}},
         "limits.memory must be a whole number above 0 and below a billion, not the integer 1000000000",
         Read::refused},
        {"fractional_memory",
         {{"memory: 512", "memory: 512.5"}},
         "limits.memory must be a whole number above 0 and below a billion, not the float 512.5",
         Read::refused},
        {"small_multiplier",
         {{"  memory: 512", "  memory: 512\n  time_multiplier: 0.5"}},
         "limits.time_multiplier must be a number from 1 to 100, not the float 0.5",
         Read::refused},
        {"infinite_multiplier",
         {{"  memory: 512", "  memory: 512\n  time_multiplier: .inf"}},
         "limits.time_multiplier must be a number from 1 to 100, not the float .inf",
         Read::refused},
        {"limits_not_a_map",
         {{"limits:\n  memory: 512", "limits: 512"}},
         "limits must be a map, not the integer 512",
         Read::refused},
        {"unknown_license",
         {{"license: cc by", "license: mit"}},
         "license: mit is not one of the format's licences: unknown, public domain, cc0, cc by, cc by-sa, educational, "
         "permission",
         Read::refused},
        {"not_a_uuid", {{"uuid: 20772b43-", "uuid: x0772b43-"}}, "uuid: x0772b43-2a1f-", Read::refused},
        {"public_domain_with_rights_owner",
         {{"license: cc by", "license: public domain"}},
         "p/problem.yaml line 6: a problem in the public domain has no rights_owner",
         Read::refused},
        // What the tools need, and documents that readers take apart.
        {"no_uuid",
         {{"uuid: ", "# uuid: "}},
         "p/problem.yaml: has no uuid, which the 2025-09 package needs",
         Read::refused},
        {"no_name_anywhere",
         {{"name: Between\n", "name:\n"}},
         "p/problem.yaml: has no name, nor has the \\problemname of problem_statement/problem.en.tex",
         Read::refused,
         ""},
        {"statement_named_otherwise",
         {},
         "p/problem_statement/problem.en.tex: \\problemname says \"Other\", but problem.yaml names the problem "
         "\"Between\"",
         Read::refused,
         "Other"},
        {"licence_owned_by_none",
         {{"author: Ada", "author:"}, {"source: gen\n", ""}, {"rights_owner: Bea\n", ""}},
         "p/problem.yaml line 4: license: cc by needs a rights_owner, an author or a source",
         Read::refused},
        {"source_url_without_source",
         {{"source: gen\n", ""}, {"", "source_url: https://example.org/gen\n"}},
         "p/problem.yaml line 9: source_url without a source",
         Read::refused},
        {"key_twice",
         {{"", "source: again\n"}},
         "p/problem.yaml line 10: source again (first on line 4)",
         Read::refused},
        {"two_documents",
         {{"", "---\nname: Other\n"}},
         "a second YAML document, where the judges read one",
         Read::refused},
        {"not_yaml", {{"", "limits: [1\n"}}, "p/problem.yaml line 11: not YAML: ", Read::refused},
        {"tag",
         {{"source: gen", "source: !!int 7"}},
         "source: the tag tag:yaml.org,2002:int, where the tools read no tag but !!str",
         Read::refused},
        // yaml-cpp would take these, PyYAML refuses them.
        {"tab_between_tokens",
         {{"source: gen", "source:\tgen"}},
         "p/problem.yaml line 4: a tab, which PyYAML refuses between tokens",
         Read::refused_by_pyyaml_too},
        {"quote_left_open",
         {{"", "keywords: \"graphs\n"}},
         "p/problem.yaml: a quote that is not closed",
         Read::refused_by_pyyaml_too},
        {"single_quote_left_open",
         {{"source: gen", "source: 'gen"}},
         "p/problem.yaml: a quote that is not closed",
         Read::refused_by_pyyaml_too},
        {"not_utf8",
         {{"source: gen", "source: g\xe9n"}},
         "p/problem.yaml line 4: not UTF-8 text",
         Read::refused_by_pyyaml_too},
        {"surrogate",
         {{"source: gen", "source: g\xed\xa0\x80n"}},
         "p/problem.yaml line 4: not UTF-8 text",
         Read::refused_by_pyyaml_too},
        {"control_character",
         {{"source: gen", "source: g\x01n"}},
         "p/problem.yaml line 4: holds the control character U+1, which PyYAML refuses",
         Read::refused_by_pyyaml_too},
        {"not_a_character",
         {{"source: gen", "source: g\xef\xbf\xben"}},
         "p/problem.yaml line 4: holds the control character U+fffe, which PyYAML refuses",
         Read::refused_by_pyyaml_too},
    };
}

TEST(ProblemYamlFacts, EachDocumentTakenOrRefusedWithItsReasonAndItsFile) {
    for (const Edit& row : edit_rows()) {
        SCOPED_TRACE(row.name);
        try {
            const std::string read = summary(facts_of(edited(row.edits), row.statement_name));
            const bool taken = row.outcome == Read::taken || row.outcome == Read::same_document;
            EXPECT_EQ(read, taken ? row.read : "") << "refused: " << row.read;
        } catch (const ToolFault& e) {
            const std::string said = e.what();
            EXPECT_TRUE(row.outcome == Read::refused || row.outcome == Read::refused_by_pyyaml_too) << said;
            EXPECT_NE(said.find(row.read), std::string::npos) << said;
            EXPECT_EQ(said.rfind("p/problem", 0), 0U) << said;
        }
    }
}

// PyYAML reads each form of the document as the document itself, and refuses what the tools say it refuses.
TEST(ProblemYamlFacts, PyYamlReadsTheFormsTakenAlikeAndRefusesWhatTheyRefuse) {
    std::vector<std::string> documents{kDocument};
    const std::vector<Edit> all = edit_rows();
    std::vector<const Edit*> rows;
    for (const Edit& row : all) {
        if (row.outcome == Read::same_document || row.outcome == Read::refused_by_pyyaml_too) {
            documents.push_back(edited(row.edits));
            rows.push_back(&row);
        }
    }
    const std::vector<std::string> readings = pyyaml_readings(documents, true);
    if (readings.empty()) GTEST_SKIP() << kNoPyYaml;
    ASSERT_EQ(readings.size(), documents.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(readings[i + 1],
                  rows[i]->outcome == Read::refused_by_pyyaml_too ? "nothing (PyYAML fails on it)" : readings[0])
            << rows[i]->name;
}

// Each value as make_problem writes it, and PyYAML reads it back as that string.
TEST(YamlValue, ReadsBackInPyYamlAsTheVeryString) {
    const struct {
        std::string value;
        const char* written;  // or nullptr where any quoting will do
    } rows[] = {
        {"Between the Groups", "Between the Groups"},
        {"20772b43-2a1f-4bbe-bd82-b85c25646553", "20772b43-2a1f-4bbe-bd82-b85c25646553"},
        {"cc by", "cc by"},
        {"a, b [c] {d}", "a, b [c] {d}"},
        {"True", "\"True\""},
        {"0x10", "\"0x10\""},
        {"1e3", "\"1e3\""},
        {".inf", "\".inf\""},
        {"~", "\"~\""},
        {"Null", "\"Null\""},
        {"", "\"\""},
        {"2024-01-01", "\"2024-01-01\""},
        {"12:30", "\"12:30\""},
        {"yes", "\"yes\""},
        {"n", "\"n\""},
        {"0700", "\"0700\""},
        {"=", "\"=\""},
        {"<<", "\"<<\""},
        {"a: b", nullptr},
        {"a #b", nullptr},
        {"a:", nullptr},
        {"-a", nullptr},
        {"- a", nullptr},
        {"?a", nullptr},
        {"!a", nullptr},
        {"%a", nullptr},
        {"@a", nullptr},
        {"`a", nullptr},
        {"&a", nullptr},
        {"*a", nullptr},
        {"#a", nullptr},
        {"'a'", nullptr},
        {R"("a")", R"("\"a\"")"},
        {R"(a\b)", R"(a\b)"},
        {"line\nend", R"("line\nend")"},
        {"tab\there", R"("tab\x09here")"},
        {" lead", nullptr},
        {"trail ", nullptr},
        {"Gr\xc3\xb6\xc3\x9f"
         "e \xe2\x88\x9e \xf0\x9f\x99\x82",
         R"("Gr\xf6\xdfe \u221e \U0001f642")"},
        {"...", "..."},
        {"a\x01z", R"("a\x01z")"},
    };
    std::vector<std::string> documents;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const std::string written = yaml_value(row.value);
        if (row.written != nullptr)
            EXPECT_EQ(written, row.written);
        else
            EXPECT_EQ(written.front(), '"');
        documents.push_back("v: " + written + "\n");
    }
    const std::vector<std::string> readings = pyyaml_readings(documents);
    if (readings.empty()) GTEST_SKIP() << kNoPyYaml;
    ASSERT_EQ(readings.size(), std::size(rows));
    for (std::size_t i = 0; i < readings.size(); ++i)
        EXPECT_EQ(readings[i], described(YamlType::string, rows[i].value)) << documents[i];
}

}  // namespace
