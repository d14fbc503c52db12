// problem.yaml's validator_flags: the words handed to the output validator,
// and, for the default one, what they make it accept, as problemtools' and
// BAPCtools' default validators both take them.
#pragma once

#include <string>
#include <vector>

struct ValidatorFlags {
    std::vector<std::string> words;       // as given, in order: the validator's arguments after its first three
    bool case_sensitive = false;          // else tokens that differ only in case are the same
    bool space_change_sensitive = false;  // else any white space between tokens is the same
    double absolute_tolerance = -1;       // below 0 where not given
    double relative_tolerance = -1;

    [[nodiscard]] bool compares_floats() const { return absolute_tolerance >= 0 || relative_tolerance >= 0; }
};

// The default output validator's flags in `text`; `fault` says what BAPCtools would stop on
// (an unknown flag, a tolerance missing, bad or twice), else is left empty.
ValidatorFlags default_validator_flags(const std::string& text, std::string& fault);

// The flags of `text` for the setter's own output validator, which alone
// knows what they mean.
ValidatorFlags custom_validator_flags(const std::string& text);

// Whether `token` is a decimal number as the 2025-09 format defines one (and
// BAPCtools' default validator reads), finite as a double; its value in `value`.
bool float_token(const std::string& token, double& value);
