/*
 * Cuts the statement's TeX into legend, input and output, and renders these parts twice: as TeX in
 * problem.tex and as escaped strings in the properties JSON. statement_parts runs first, and both
 * writers take its result. The JSON's limits come from the two conversions at the end, while the
 * TeX header shows the texts of the facts as they stand.
 */
#include "package/polygon_statement.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/text.h"
#include "input/statement_languages.h"
#include "package/layout.h"
#include "package/xml_text.h"

namespace {

constexpr const char* kInputHeading = "\\section*{Input}";
constexpr const char* kOutputHeading = "\\section*{Output}";
constexpr double kMsPerSecond = 1000;
constexpr unsigned long long kBytesPerMib = 1024ULL * 1024ULL;

// `tex` without its \problemname{...} (which problem.xml's names and problem.tex's header carry).
std::string without_problem_name(std::string tex) {
    const std::string command = "\\problemname{";
    const std::optional<std::string> name = problem_name_in(tex, kStatementSource);  // read, and so checked, before
    if (!name) return tex;
    // The length is the command, the name and the closing brace: 13 + 3 + 1 for a name of three
    // bytes. It holds only if problem_name_in gives the text between the braces unaltered.
    return tex.erase(tex.find(command), command.size() + name->size() + 1);
}

constexpr unsigned kFirstNonAscii = 0x80;
constexpr unsigned kDelete = 0x7F;
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

// A JSON string: UTF-8 as it is, a byte of no valid sequence as U+FFFD, so that any statement
// gives a file that JSON readers take.
std::string json_string(const std::string& text) {
    std::string json = "\"";
    // The step is taken in the body, as a UTF-8 sequence advances by its whole length and other
    // bytes by one.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (c >= kFirstNonAscii) {
            std::uint32_t code = 0;
            const std::size_t length = utf8_sequence(text, i, code);
            // Length 0 marks an invalid byte: it alone is replaced and skipped, so reading resumes
            // at the next byte.
            json += length == 0 ? "\\ufffd" : text.substr(i, length);
            i += length == 0 ? 1 : length;
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < kFirstPrintable || c == kDelete) {
            json += "\\u00";
            json += kLowerHex[c >> kNibbleBits];
            json += kLowerHex[c & kNibbleMask];
        } else {
            json += static_cast<char>(c);
        }
        ++i;
    }
    return json + "\"";
}

// Only the exact text 1 is singular; 1.0 gives "1.0 seconds".
std::string seconds_phrase(const std::string& seconds) {
    return seconds + (seconds == "1" ? " second" : " seconds");
}

}  // namespace

StatementParts statement_parts(const std::string& tex) {
    const std::string body = without_problem_name(tex);
    const std::size_t input = body.find(kInputHeading);
    // Output counts only after Input. If either is missing in that order, the whole body becomes
    // the legend, so no text is lost. Whatever follows the Output heading, further sections
    // included, belongs to the output part.
    const std::size_t output = body.find(kOutputHeading, input == std::string::npos ? 0 : input);
    if (input == std::string::npos || output == std::string::npos) return {trimmed(body), "", ""};
    const std::size_t input_start = input + std::string(kInputHeading).size();
    return {trimmed(body.substr(0, input)), trimmed(body.substr(input_start, output - input_start)),
            trimmed(body.substr(output + std::string(kOutputHeading).size()))};
}

std::string example_name(std::size_t sample) {
    return "example." + case_name(static_cast<int>(sample));
}

std::string polygon_problem_tex(const StatementParts& parts, const ProblemFacts& facts, std::size_t samples) {
    std::string tex = "\\begin{problem}{" + facts.name + "}{standard input}{standard output}{" +
                      seconds_phrase(facts.time_limit) + "}{" + facts.memory + " megabytes}\n\n";
    tex += parts.legend + "\n\n\\InputFile\n\n" + parts.input + "\n\n\\OutputFile\n\n" + parts.output + "\n\n";
    tex += "\\Examples\n\n";
    // The closing % comments out the line end, which TeX would otherwise read as a space.
    for (std::size_t i = 1; i <= samples; ++i)
        tex += "\\exmpfile{" + example_name(i) + "}{" + example_name(i) + ".a}%\n";
    tex += "\n\\end{problem}\n";
    return tex;
}

std::string polygon_properties_json(const StatementParts& parts, const ProblemFacts& facts,
                                    const std::vector<TestCase>& samples) {
    std::string json = "{\n";
    json += "  \"name\": " + json_string(facts.name) + ",\n";
    json += "  \"language\": \"english\",\n";
    json += "  \"timeLimit\": " + std::to_string(time_limit_ms(facts)) + ",\n";
    json += "  \"memoryLimit\": " + std::to_string(memory_limit_bytes(facts)) + ",\n";
    json += "  \"inputFile\": \"stdin\",\n  \"outputFile\": \"stdout\",\n";
    json += "  \"legend\": " + json_string(parts.legend) + ",\n";
    json += "  \"input\": " + json_string(parts.input) + ",\n";
    json += "  \"output\": " + json_string(parts.output) + ",\n";
    json += "  \"interaction\": \"\",\n  \"notes\": \"\",\n  \"tutorial\": \"\",\n";
    json += "  \"sampleTests\": [";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // JSON allows no trailing comma, so each entry but the first brings the one before it;
        // without samples the list closes as [].
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"input\": " + json_string(samples[i].input) + ", \"output\": " + json_string(samples[i].answer) +
                R"(, "inputFile": ")" + example_name(i + 1) + R"(", "outputFile": ")" + example_name(i + 1) + R"(.a"})";
    }
    json += samples.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

long long time_limit_ms(const ProblemFacts& facts) {
    // Rounded, not cut, as a product may land just below a whole number. 2.5 s gives 2500; 0.0004
    // s rounds to 0 and is raised to 1.
    const long long ms = std::llround(judging_facts(facts).time_limit * kMsPerSecond);
    return ms < 1 ? 1 : ms;
}

unsigned long long memory_limit_bytes(const ProblemFacts& facts) {
    // 256 MiB gives 268435456; from 4096 MiB on the result exceeds 32 bits.
    return judging_facts(facts).memory_mib * kBytesPerMib;
}
