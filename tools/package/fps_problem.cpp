/*
 * Turns one problem into a single FPS XML text, or into a reason why it cannot. fps_left_out()
 * tests in turn what the judges' rules and XML would refuse, and gives the first reason it meets.
 * fps_file() runs the same tests on the samples and secret cases joined, returns an empty text if
 * there is a reason, and otherwise appends the elements one after another. Both convert the
 * statement and pick the model solution through the same helpers, so what was tested is what is
 * written.
 */
#include "package/fps_problem.h"

#include <cstddef>

#include "judging/languages.h"
#include "package/statement_html.h"
#include "package/xml_text.h"

namespace {

constexpr int kMsPerSecond = 1000;
constexpr std::size_t kMsDigits = 3;

// The model that the file carries as its solution: the first accepted C++ submission, else the first accepted one.
const ProblemFile* model_solution(const ProblemFolder& problem) {
    // The order that submission_files() gives decides between several C++ submissions. With no
    // accepted submission the result is null, and the file then goes without a solution.
    const std::vector<std::string> accepted = submission_files(problem, kAcceptedFolder);
    for (const std::string& source : accepted)
        if (language_of(source) == Language::cpp) return problem.find(source);
    return accepted.empty() ? nullptr : problem.find(accepted.front());
}

const char* fps_language(const std::string& source) {
    switch (language_of(source)) {
        case Language::c:
            return "C";
        case Language::cpp:
            return "C++";
        case Language::python:
            return "Python";
    }
    return "C++";
}

StatementHtml english_statement(const ProblemFolder& problem) {
    // Without a statement source the parts are empty, which fps_left_out() reports as missing
    // sections, so no null pointer reaches the conversion.
    const ProblemFile* statement = problem.find(kStatementSource);
    return statement == nullptr ? StatementHtml{} : statement_html(statement->bytes);
}

// The time limit as QDUOJ reads it, a whole number: seconds where it is whole, else milliseconds, a limit
// finer than those rounded up (judges do not time more finely).
std::string time_limit_element(const std::string& seconds) {
    // The point alone decides the unit: "2" gives 2 in s, while "2.0" gives 2000 in ms. A digit
    // must stand before the point, as std::stol throws on an empty text.
    const std::size_t point = seconds.find('.');
    if (point == std::string::npos) return "<time_limit unit=\"s\">" + seconds + "</time_limit>";
    std::string fraction = seconds.substr(point + 1);
    // A digit other than 0 past the third makes the limit finer than a millisecond. This must be
    // read before resize() cuts those digits off.
    const bool finer = fraction.size() > kMsDigits && fraction.find_first_not_of('0', kMsDigits) != std::string::npos;
    // Pads or cuts to three digits, so that the fraction counts milliseconds: "1.5" gives "500"
    // and so 1500 ms, while "0.0005" gives "000" and the rounding up makes it 1 ms.
    fraction.resize(kMsDigits, '0');
    const long ms = std::stol(seconds.substr(0, point)) * kMsPerSecond + std::stol(fraction) + (finer ? 1 : 0);
    return "<time_limit unit=\"ms\">" + std::to_string(ms) + "</time_limit>";
}

// Escapes the text but not the name, which must be a valid element name. The line end stands after
// the closing tag, so it does not become part of a case's bytes.
std::string element(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + xml_escaped(text) + "</" + name + ">\n";
}

// The reason a text of the file, named `what`, cannot go into it, or empty.
std::string unfit(const std::string& what, const std::string& text) {
    const std::string why = xml_unfit(text);
    return why.empty() ? "" : "no FPS file: " + what + " holds " + why + ", which XML cannot hold";
}

}  // namespace

std::string fps_left_out(const ProblemFolder& problem, const ProblemFacts& facts, const std::vector<TestCase>& cases) {
    if (facts.custom_validation)
        return "no FPS file: the output validator speaks the package format's protocol (exit 42 or 43), and the FPS "
               "judges run a special judge by protocols of their own (Hydro's importer drops it), so they would judge "
               "otherwise";
    if (!facts.validator_flags.words.empty())
        return "no FPS file: the FPS judges compare outputs by their own rule, which takes no validator_flags";
    for (const TestCase& c : cases)
        for (const auto& [file, text] :
             {std::make_pair(c.input_file, c.input), std::make_pair(c.answer_file, c.answer)}) {
            // An empty text counts too, since the search finds nothing in it: one case whose
            // answer is "" or "\n" leaves out the whole file.
            if (text.find_first_not_of(" \t\r\n") == std::string::npos)
                return "no FPS file: " + file +
                       " holds nothing but white space, which QDUOJ's importer cannot store (it fails on an empty "
                       "test file)";
            const std::string why = unfit(file, text);
            if (!why.empty()) return why;
        }
    const StatementHtml html = english_statement(problem);
    for (const std::string* part : {&html.description, &html.input, &html.output, &html.hint}) {
        const std::string why = unfit(problem.root + "/" + kStatementSource, *part);
        if (!why.empty()) return why;
    }
    // The hint may be empty: fps_file() then omits its element.
    if (html.description.empty() || html.input.empty() || html.output.empty())
        return "no FPS file: " + problem.root + "/" + kStatementSource +
               " needs text before its sections and an Input and an Output section, each of which QDUOJ requires";
    const ProblemFile* model = model_solution(problem);
    if (model != nullptr) {
        const std::string why = unfit(problem.root + "/" + model->path, model->bytes);
        if (!why.empty()) return why;
    }
    for (const auto& [what, text] :
         {std::make_pair("problem.yaml's name", facts.name), std::make_pair("problem.yaml's source", facts.source)}) {
        const std::string why = unfit(what, text);
        if (!why.empty()) return why;
    }
    return "";
}

std::string fps_file(const ProblemFolder& problem, const ProblemFacts& facts, const std::vector<TestCase>& samples,
                     const std::vector<TestCase>& secret) {
    std::vector<TestCase> cases = samples;
    cases.insert(cases.end(), secret.begin(), secret.end());
    // package_files() takes the empty text as the sign to write no file. The test must precede the
    // building, since the code below takes the texts as fit for XML.
    if (!fps_left_out(problem, facts, cases).empty()) return "";
    const StatementHtml html = english_statement(problem);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<fps version=\"1.2\">\n";
    xml += "<generator name=\"make_problem\"/>\n";
    xml += "<item>\n";
    xml += element("title", facts.name);
    xml += time_limit_element(facts.time_limit) + "\n";
    // Goes in unescaped, so facts.memory must be a plain number, in megabytes.
    xml += "<memory_limit unit=\"mb\">" + facts.memory + "</memory_limit>\n";
    xml += element("description", html.description);
    xml += element("input", html.input);
    xml += element("output", html.output);
    // A sample appears twice: here for the statement, and in the next loop as one of the judged
    // cases, where the samples come first.
    for (const TestCase& c : samples) xml += element("sample_input", c.input) + element("sample_output", c.answer);
    for (const TestCase& c : cases) xml += element("test_input", c.input) + element("test_output", c.answer);
    if (!html.hint.empty()) xml += element("hint", html.hint);
    if (!facts.source.empty()) xml += element("source", facts.source);
    // element() writes no attributes, so this one is put together here and has to escape the
    // source itself, as C++ code is full of characters that XML reserves.
    if (const ProblemFile* model = model_solution(problem))
        xml += std::string("<solution language=\"") + fps_language(model->path) + "\">" + xml_escaped(model->bytes) +
               "</solution>\n";
    xml += "</item>\n</fps>\n";
    return xml;
}
