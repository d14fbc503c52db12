/*
 * Builds the members of a Polygon package in memory and returns them as one list. problem_xml
 * composes the descriptor and notes the text on validators; polygon_package then adds the files
 * that these two name. The descriptor refers to files by path, so a path in it must match a
 * member's name: solution_path and kChecker serve both sides, while the statement paths are
 * spelled out on each. Tests are matched by position, samples first, in the descriptor and among
 * the files alike.
 */
#include "package/polygon_package.h"

#include <cstddef>

#include "common/text.h"
#include "judging/languages.h"
#include "package/layout.h"
#include "package/polygon_statement.h"
#include "package/xml_text.h"
#include "token_checker_source.h"

namespace {

constexpr const char* kChecker = "files/check.cpp";
constexpr const char* kNotes = "notes.txt";
// Both folder names end in a slash: solution_path cuts by this length, and the prefix test for
// validators must not take a sibling such as input_validators_old/.
constexpr const char* kSubmissionsFolder = "submissions/";
constexpr const char* kValidatorsFolder = "input_validators/";

// An attribute value: escaped as element text, a tab and a line end as references (a reader turns them into
// spaces), and another control character, which XML 1.0 cannot hold, as a space.
std::string xml_attribute(const std::string& text) {
    std::string xml;
    for (const char c : text) {
        if (c == '\t' || c == '\n') {
            xml += "&#" + std::to_string(static_cast<int>(c)) + ";";
        } else {
            // Compared as unsigned, the bytes of UTF-8 text (0x80 and up) do not pass for control
            // characters, as negative chars would. A carriage return is left to xml_escaped.
            const bool control = static_cast<unsigned char>(c) < kFirstPrintable && c != '\r';
            xml += xml_escaped(std::string(1, control ? ' ' : c));
        }
    }
    return xml;
}

// Polygon's tags: it has none of run-time errors of its own, and ejudge refuses a tag it does not know.
std::string solution_tag(Verdict verdict, bool model) {
    switch (verdict) {
        case Verdict::accepted:
            return model ? "main" : "accepted";
        case Verdict::wrong_answer:
            return "wrong-answer";
        case Verdict::time_limit:
            return "time-limit-exceeded";
        case Verdict::run_time_error:
            return "rejected";
    }
    // Reached only by a value outside the four cases; without a default, a compiler that checks
    // enum switches can point out a new verdict.
    return "rejected";
}

std::string source_type(const std::string& path) {
    switch (language_of(path)) {
        case Language::c:
            return "c.gcc";
        case Language::cpp:
            return "cpp.g++17";
        case Language::python:
            return "python.3";
    }
    return "cpp.g++17";
}

// `source` must begin with submissions/, as its length is cut off unchecked:
// submissions/accepted/a.cpp becomes solutions/accepted/a.cpp. The verdict's folder stays, so
// files of one name in two folders do not collide.
std::string solution_path(const std::string& source) {
    return "solutions/" + source.substr(std::string(kSubmissionsFolder).size());
}

// The XML is plain text appended in order, so a string taken from the problem must pass through
// xml_attribute. `with_pdf` must be true exactly when the PDF is among the members.
std::string problem_xml(const std::string& name, const ProblemFacts& facts, const std::vector<TestCase>& samples,
                        const std::vector<TestCase>& secret, bool with_pdf,
                        const std::vector<DmojSubmission>& submissions) {
    std::string xml = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                      "\n";
    xml += "<problem revision='1' short-name='" + xml_attribute(name) + "'>\n";
    xml += "    <names>\n        <name language='english' value='" + xml_attribute(facts.name) + "'/>\n";
    xml += "    </names>\n    <statements>\n";
    xml +=
        "        <statement charset='UTF-8' language='english' mathjax='true' "
        "path='statements/english/problem.tex' type='application/x-tex'/>\n";
    if (with_pdf)
        xml +=
            "        <statement language='english' path='statements/.pdf/english/problem.pdf' "
            "type='application/pdf'/>\n";
    xml += "    </statements>\n";
    xml += "    <judging input-file='' output-file=''>\n        <testset name='tests'>\n";
    xml += "            <time-limit>" + std::to_string(time_limit_ms(facts)) + "</time-limit>\n";
    xml += "            <memory-limit>" + std::to_string(memory_limit_bytes(facts)) + "</memory-limit>\n";
    xml += "            <test-count>" + std::to_string(samples.size() + secret.size()) + "</test-count>\n";
    // Two digits at least, counted from 1: tests/01, tests/99, tests/100. The names that case_name
    // gives the files must follow the same pattern.
    xml += "            <input-path-pattern>tests/%02d</input-path-pattern>\n";
    xml += "            <answer-path-pattern>tests/%02d.a</answer-path-pattern>\n";
    xml += "            <tests>\n";
    for (std::size_t i = 0; i < samples.size(); ++i) xml += "                <test method='manual' sample='true'/>\n";
    // An empty input_file is what marks a case as generated; the order here is that of the test
    // numbers.
    for (const TestCase& c : secret)
        xml +=
            std::string("                <test method='") + (c.input_file.empty() ? "generated" : "manual") + "'/>\n";
    xml += "            </tests>\n        </testset>\n    </judging>\n";
    xml += "    <assets>\n        <checker name='tokens' type='testlib'>\n";
    xml += std::string("            <source path='") + kChecker + "' type='cpp.g++17'/>\n";
    xml += "        </checker>\n        <solutions>\n";
    bool model_found = false;
    for (const DmojSubmission& s : submissions) {
        // Only the first accepted submission becomes the model: accepted, accepted, wrong answer
        // give main, accepted, wrong-answer. With none accepted, no solution is tagged main.
        const bool model = !model_found && s.expected == Verdict::accepted;
        model_found = model_found || model;
        xml += "            <solution tag='" + solution_tag(s.expected, model) + "'>\n";
        xml += "                <source path='" + xml_attribute(solution_path(s.source)) + "' type='" +
               source_type(s.source) + "'/>\n            </solution>\n";
    }
    xml += "        </solutions>\n    </assets>\n</problem>\n";
    return xml;
}

// `validators` are paths inside the package, one for each file of the validators' folder, helper
// files included; with none, only the heading is left.
std::string notes(const std::vector<std::string>& validators) {
    std::string text = "Made by make_problem.\n\n";
    if (validators.empty()) return text;
    text +=
        "The input validator speaks the ICPC problem package format's protocol: it reads the input on\n"
        "standard input and exits 42 to accept it, 43 to reject it. Polygon's validators exit 0 to accept,\n"
        "so problem.xml names none. To validate the tests in Polygon, add a validator of its own (testlib's\n"
        "registerValidation), or a wrapper that runs this one and exits 0 exactly when it exits 42. Its source:\n";
    for (const std::string& path : validators) text += "    " + path + "\n";
    return text;
}

}  // namespace

std::vector<ZipMember> polygon_package(const std::string& name, const ProblemFolder& problem, const ProblemFacts& facts,
                                       const std::vector<TestCase>& samples, const std::vector<TestCase>& secret,
                                       const Statement& english, const std::vector<DmojSubmission>& submissions) {
    std::vector<ZipMember> validators;
    std::vector<std::string> validator_paths;
    for (const ProblemFile& file : problem.files)
        if (file.path.rfind(kValidatorsFolder, 0) == 0) {
            validators.push_back({"files/" + file.path, file.bytes});
            validator_paths.push_back("files/" + file.path);
        }
    // The PDF flag is the same test that adds the PDF below; the two must change together.
    std::vector<ZipMember> files{
        {"problem.xml", problem_xml(name, facts, samples, secret, !english.pdf.empty(), submissions)},
        {kNotes, notes(validator_paths)},
        {kChecker, kTokenCheckerSource}};
    files.insert(files.end(), validators.begin(), validators.end());
    // Each source must be a path in `problem`, since the result of find is dereferenced at once.
    for (const DmojSubmission& s : submissions)
        files.push_back({solution_path(s.source), problem.find(s.source)->bytes});

    const ProblemFile* tex = problem.find(english.language.source);
    // Without a source for the statement all three parts are empty, and problem.tex and the JSON
    // are still written, as problem.xml names the former regardless.
    const StatementParts parts = statement_parts(tex == nullptr ? "" : tex->bytes);
    const std::string statement_dir = "statements/english/";
    files.push_back({statement_dir + "problem.tex", polygon_problem_tex(parts, facts, samples.size())});
    files.push_back({statement_dir + "problem-properties.json", polygon_properties_json(parts, facts, samples)});
    for (std::size_t i = 0; i < samples.size(); ++i) {
        files.push_back({statement_dir + example_name(i + 1), samples[i].input});
        files.push_back({statement_dir + example_name(i + 1) + ".a", samples[i].answer});
    }
    if (!english.pdf.empty()) files.push_back({"statements/.pdf/english/problem.pdf", english.pdf});

    // The count runs on from the samples into the secret cases: 2 samples and 3 secret cases are
    // tests 1 to 2 and 3 to 5, as problem_xml lists them. The loop goes over pointers because a
    // braced list of the vectors would copy them.
    int k = 0;
    for (const std::vector<TestCase>* part : {&samples, &secret})
        for (const TestCase& c : *part) {
            ++k;
            files.push_back({"tests/" + case_name(k), c.input});
            files.push_back({"tests/" + case_name(k) + ".a", c.answer});
        }
    return files;
}
