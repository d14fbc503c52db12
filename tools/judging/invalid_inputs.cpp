#include "judging/invalid_inputs.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "common/faults.h"
#include "common/text.h"
#include "judging/judging.h"
#include "judging/parallel_for.h"
#include "judging/process.h"
#include "judging/run_folders.h"

namespace {

// BAPCtools tries at most this many samples.
constexpr std::size_t kSamplesUsed = 3;

// The fixed texts, written as BAPCtools writes its own (as UTF-8), and one
// Latin-1 byte beside them.
struct FixedText {
    const char* name;
    const char* bytes;
};
constexpr FixedText kFixedTexts[] = {
    {"an empty input", ""},
    {"an input of a lone line end", "\n"},
    {"an input of random printable ASCII", "YVRtr&*teTsRjs8ZC2%kN*T63V@jJq!d"},
    {"an input of a lone DEL byte", "\x7f"},
    {"an input of a Latin-1 letter in UTF-8", "Na\xc3\xafve"},
    {"an input of a Latin-1 letter as a Latin-1 byte", "Na\xefve"},
    {"an input of UTF-8 text with a control character", "\xc3\xa2\xc2\x82\xc2\xac"},
    {"an input of the shrug in UTF-8", "\xc2\xaf\\_(\xe3\x83\x84)_/\xc2\xaf"},
    {"an input of the widest Unicode character, U+FDFD", "\xef\xb7\xbd"},
};

using Kind = std::function<std::optional<std::string>(const std::string&)>;

std::optional<std::string> before_last_line_end(const std::string& text, const std::string& token) {
    if (text.empty() || text.back() != '\n') return std::nullopt;
    return text.substr(0, text.size() - 1) + token + "\n";
}

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}

// Python's str.islower, isupper and istitle, on ASCII letters; the sample is
// changed only if its letters are all of one case, or in title case.
std::optional<std::string> swapped_case(const std::string& text) {
    bool lower = false;
    bool upper = false;
    bool title = true;
    bool after_letter = false;
    for (const char c : text) {
        lower = lower || is_lower(c);
        upper = upper || is_upper(c);
        if ((is_upper(c) && after_letter) || (is_lower(c) && !after_letter)) title = false;
        after_letter = is_lower(c) || is_upper(c);
    }
    if (!lower && !upper) return std::nullopt;
    if (lower && upper && !title) return std::nullopt;
    std::string swapped = text;
    for (char& c : swapped)
        if (is_lower(c) || is_upper(c)) c = static_cast<char>(c ^ ('a' - 'A'));
    return swapped;
}

std::optional<std::string> windows_line_ends(const std::string& text) {
    if (text.find('\n') == std::string::npos || text.find('\r') != std::string::npos) return std::nullopt;
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

// Each kind, with what is said after the sample's name.
const std::vector<std::pair<const char*, Kind>>& kinds() {
    static const std::vector<std::pair<const char*, Kind>> all{
        {"with a leading zero", [](const std::string& x) { return std::optional<std::string>("0" + x); }},
        {"with a leading space", [](const std::string& x) { return std::optional<std::string>(" " + x); }},
        {"with a leading plus", [](const std::string& x) { return std::optional<std::string>("+" + x); }},
        {"with a line 42 after it", [](const std::string& x) { return std::optional<std::string>(x + "42\n"); }},
        {"with a line hello after it", [](const std::string& x) { return std::optional<std::string>(x + "hello\n"); }},
        {"with an extra line end", [](const std::string& x) { return std::optional<std::string>(x + "\n"); }},
        {"with hello at the end of its last line",
         [](const std::string& x) { return before_last_line_end(x, " hello"); }},
        {"with 42 at the end of its last line", [](const std::string& x) { return before_last_line_end(x, " 42"); }},
        {"with a space at the end of its last line", [](const std::string& x) { return before_last_line_end(x, " "); }},
        {"without its last line end",
         [](const std::string& x) {
             if (x.empty() || x.back() != '\n') return std::optional<std::string>();
             return std::optional<std::string>(x.substr(0, x.size() - 1));
         }},
        {"with its letters' case swapped", swapped_case},
        {"with Windows line ends", windows_line_ends},
    };
    return all;
}

std::string input_fault(const std::string& relative) {
    const std::string in = ".in";
    if (relative.size() <= in.size() || relative.compare(relative.size() - in.size(), in.size(), in) != 0)
        return "not NAME.in, the only files that " + std::string(kInvalidInputFolder) + "/ holds";
    if (!judged_path(relative))
        return "a name that judges skip: each part must be letters, digits, _ . or -, not beginning with . or -";
    const std::size_t slash = relative.rfind('/');
    if (relative.substr(slash == std::string::npos ? 0 : slash + 1) == "test_group.in")
        return "a name that judges skip: test_group is the group's own";
    return "";
}

}  // namespace

std::vector<InvalidInput> generic_invalid_inputs(const std::vector<TestCase>& samples) {
    std::vector<InvalidInput> inputs;
    for (const FixedText& text : kFixedTexts) inputs.push_back({text.name, text.bytes});
    for (std::size_t s = 0; s < std::min(samples.size(), kSamplesUsed); ++s)
        for (const auto& [what, kind] : kinds())
            if (const std::optional<std::string> made = kind(samples[s].input))
                inputs.push_back({samples[s].input_file + " " + what, *made});
    return inputs;
}

std::vector<InvalidInput> invalid_inputs(const ProblemFolder& problem, const std::vector<TestCase>& samples,
                                         std::vector<std::string>& faults) {
    std::vector<InvalidInput> inputs;
    const std::string folder = std::string(kInvalidInputFolder) + "/";
    for (const ProblemFile& file : problem.files) {
        if (file.path.rfind(folder, 0) != 0) continue;
        const std::string fault = input_fault(file.path.substr(folder.size()));
        if (fault.empty())
            inputs.push_back({problem.root + "/" + file.path, file.bytes});
        else
            faults.push_back(problem.root + "/" + file.path + ": " + fault);
    }
    for (InvalidInput& made : generic_invalid_inputs(samples))
        if (std::none_of(samples.begin(), samples.end(), [&](const TestCase& c) { return c.input == made.bytes; }))
            inputs.push_back(std::move(made));
    return inputs;
}

std::vector<std::string> accepted_invalid_inputs(const Program& validator, const std::vector<InvalidInput>& inputs,
                                                 const RunLimits& limits, const ScratchFolder& scratch) {
    RunFolders folders(scratch, "invalid_input_runs");
    std::vector<char> accepted(inputs.size(), 0);  // chars: each thread writes its own elements
    const auto check = [&](std::size_t i) {
        const ProgramRun run = folders.run(validator.argv, inputs[i].bytes, limits);
        if (run.exited_with(kValidatorAccepts)) {
            accepted[i] = 1;
        } else if (!run.exited_with(kValidatorRejects)) {
            validator_failed(validator.source, inputs[i].name, run, limits);
        }
    };

    parallel_for(inputs.size(), check);

    std::vector<std::string> messages;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (accepted[i] != 0)
            messages.push_back(validator.source + " accepts " + inputs[i].name +
                               ", which no valid input can be: " + quoted(inputs[i].bytes));
    // A long list opens with what it amounts to, so that the point is not lost below it.
    if (messages.size() > 1) {
        const std::string count = messages.size() == inputs.size()
                                      ? "every one of the " + std::to_string(inputs.size())
                                      : std::to_string(messages.size()) + " of the " + std::to_string(inputs.size());
        messages.insert(messages.begin(), validator.source + " accepts " + count +
                                              " inputs that no valid input can be, and must reject each:");
    }
    return messages;
}
