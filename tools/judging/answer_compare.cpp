/*
 * Decides whether an output counts as the same as an answer. same_answer either splits both into
 * words and compares them pair by pair, or, where white space matters, walks both strings in step.
 * Either way each pair of tokens goes to same_token, which alone knows of case and float
 * tolerances.
 */
#include "judging/answer_compare.h"

#include <cctype>
#include <cmath>
#include <cstddef>

#include "common/text.h"

namespace {

bool space(char c) {
    // The cast is needed: isspace is undefined for a negative char, which a byte above 127 can be.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool alike_but_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool same_token(const std::string& given, const std::string& wanted, const ValidatorFlags& flags) {
    // Equal text passes before any number is read.
    if (given == wanted) return true;
    double expected = 0;
    if (flags.compares_floats() && float_token(wanted, expected)) {
        // problemtools wants a number where the answer has one; BAPCtools reads
        // only the format's decimals, so both must be such.
        double value = 0;
        if (!float_token(given, value)) return false;
        const double error = std::fabs(value - expected);
        // Either tolerance is enough. With both at 1e-6 and 1000 expected, an error of 0.001 still
        // passes by the relative one; with 0 expected, that one allows no error at all.
        return error <= flags.absolute_tolerance || error <= flags.relative_tolerance * std::fabs(expected);
    }
    return !flags.case_sensitive && alike_but_case(given, wanted);
}

// Token by token, and each white space character as it is.
bool same_with_spaces(const std::string& output, const std::string& answer, const ValidatorFlags& flags) {
    std::size_t at_output = 0;
    std::size_t at_answer = 0;
    // At the top of each round both positions are at a white space character or both at the start
    // of a token, else the texts differ.
    while (at_output < output.size() && at_answer < answer.size()) {
        const bool output_space = space(output[at_output]);
        if (output_space != space(answer[at_answer])) return false;
        if (output_space) {
            if (output[at_output++] != answer[at_answer++]) return false;
            continue;
        }
        const auto token = [](const std::string& text, std::size_t& at) {
            const std::size_t start = at;
            while (at < text.size() && !space(text[at])) ++at;
            return text.substr(start, at - start);
        };
        const std::string given = token(output, at_output);
        // The positions move apart where tokens differ in length, as 1.0 and 1.00 do.
        if (!same_token(given, token(answer, at_answer), flags)) return false;
    }
    // What is left over on one side, even a lone line end, makes the two differ.
    return at_output == output.size() && at_answer == answer.size();
}

}  // namespace

bool same_answer(const std::string& output, const std::string& answer, const ValidatorFlags& flags) {
    if (flags.space_change_sensitive) return same_with_spaces(output, answer, flags);
    const std::vector<std::string> given = words(output);
    const std::vector<std::string> wanted = words(answer);
    if (given.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (!same_token(given[i], wanted[i], flags)) return false;
    return true;
}
