#include "input/validator_flags.h"

#include <cmath>
#include <cstdlib>
#include <regex>

#include "common/text.h"

namespace {

constexpr const char* kKnownFlags =
    "case_sensitive, space_change_sensitive, float_tolerance, float_absolute_tolerance and "
    "float_relative_tolerance";

}  // namespace

bool float_token(const std::string& token, double& value) {
    static const std::regex decimal("[+-]?([0-9]*\\.[0-9]+|[0-9]+\\.|[0-9]+)([Ee][+-]?[0-9]+)?");
    if (!std::regex_match(token, decimal)) return false;
    value = std::strtod(token.c_str(), nullptr);
    return std::isfinite(value);
}

ValidatorFlags default_validator_flags(const std::string& text, std::string& fault) {
    ValidatorFlags flags;
    flags.words = words(text);
    bool tolerance_for_both = false;
    for (std::size_t i = 0; i < flags.words.size() && fault.empty(); ++i) {
        const std::string& flag = flags.words[i];
        if (flag == "case_sensitive") {
            flags.case_sensitive = true;
            continue;
        }
        if (flag == "space_change_sensitive") {
            flags.space_change_sensitive = true;
            continue;
        }
        double* target = nullptr;
        if (flag == "float_absolute_tolerance") target = &flags.absolute_tolerance;
        if (flag == "float_relative_tolerance" || flag == "float_tolerance") target = &flags.relative_tolerance;
        if (target == nullptr) {
            fault = flag + " is not a flag of the default output validator; its flags are " + kKnownFlags;
            break;
        }
        double value = 0;
        if (i + 1 == flags.words.size() || !float_token(flags.words[i + 1], value) || value < 0) {
            fault = flag + " needs a tolerance after it, a number of at least 0 such as 1e-6";
            break;
        }
        const bool given_before =
            flag == "float_tolerance" ? flags.compares_floats() : *target >= 0 || tolerance_for_both;
        if (given_before) {
            fault = flag + " where a tolerance it sets is given already; BAPCtools' default validator stops on that";
            break;
        }
        *target = value;
        if (flag == "float_tolerance") {
            flags.absolute_tolerance = value;
            tolerance_for_both = true;
        }
        ++i;
    }
    return flags;
}

ValidatorFlags custom_validator_flags(const std::string& text) {
    ValidatorFlags flags;
    flags.words = words(text);
    return flags;
}
