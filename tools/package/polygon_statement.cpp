#include "package/polygon_statement.h"

#include <cmath>
#include <cstddef>

#include "common/text.h"
#include "package/layout.h"

namespace {

constexpr const char* kInputHeading = "\\section*{Input}";
constexpr const char* kOutputHeading = "\\section*{Output}";
constexpr unsigned long long kBytesPerMib = 1024ULL * 1024ULL;

// `tex` without its \problemname{...} (which problem.xml's names and problem.tex's header carry).
std::string without_problem_name(std::string tex) {
    const std::string command = "\\problemname{";
    const std::size_t start = tex.find(command);
    if (start == std::string::npos) return tex;
    const std::size_t end = tex.find('}', start + command.size());
    if (end == std::string::npos) return tex;
    return tex.erase(start, end + 1 - start);
}

// The length of the UTF-8 sequence that starts at `at`, or 0 where none valid does.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned long least = 0;
    unsigned long code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, code = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, code = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, code = lead & 0x07U;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0U) != 0x80U) return 0;
        code = (code << 6U) | (byte(at + i) & 0x3FU);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// A JSON string: UTF-8 as it is, a byte of no valid sequence as U+FFFD, so that any statement
// gives a file that JSON readers take.
std::string json_string(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8_length(text, i);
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
        } else if (c < 0x20 || c == 0x7F) {
            json += "\\u00";
            json += kLowerHex[c >> 4U];
            json += kLowerHex[c & 0xFU];
        } else {
            json += static_cast<char>(c);
        }
        ++i;
    }
    return json + "\"";
}

std::string seconds_phrase(const std::string& seconds) {
    return seconds + (seconds == "1" ? " second" : " seconds");
}

}  // namespace

StatementParts statement_parts(const std::string& tex) {
    const std::string body = without_problem_name(tex);
    const std::size_t input = body.find(kInputHeading);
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
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"input\": " + json_string(samples[i].input) + ", \"output\": " + json_string(samples[i].answer) +
                ", \"inputFile\": \"" + example_name(i + 1) + "\", \"outputFile\": \"" + example_name(i + 1) + ".a\"}";
    }
    json += samples.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

long long time_limit_ms(const ProblemFacts& facts) {
    const long long ms = std::llround(judging_facts(facts).time_limit * 1000);
    return ms < 1 ? 1 : ms;
}

unsigned long long memory_limit_bytes(const ProblemFacts& facts) {
    return judging_facts(facts).memory_mib * kBytesPerMib;
}
