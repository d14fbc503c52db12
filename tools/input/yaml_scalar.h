// What a plain (unquoted) YAML scalar means to the judges' readers: PyYAML
// takes YAML 1.1's implicit types (yes is a boolean, 0700 octal, 2024-01-01
// a date), the YAML 1.2 core schema others'. Where the two part, a judge's
// reading depends on its reader, so the tools refuse the value when they read
// it and quote it when they write it.
#pragma once

#include <cstddef>
#include <string>

struct YamlScalar {
    enum class Kind { null, boolean, integer, real, string, date, unreadable };
    Kind kind = Kind::string;
    std::string value;  // "true" or "false"; an integer in decimal; a real shortest; the string itself
    double number = 0;  // a real's value, an integer's when it fits

    bool operator==(const YamlScalar& other) const;
    bool operator!=(const YamlScalar& other) const { return !(*this == other); }
};

// As PyYAML's implicit resolvers and safe constructors take `plain`. One that
// they resolve but cannot construct (`=`, `<<`, `0b`) is unreadable.
YamlScalar yaml_1_1_scalar(const std::string& plain);
// As the YAML 1.2 core schema takes `plain`.
YamlScalar yaml_1_2_scalar(const std::string& plain);

// For a message: `the integer 448`, `the string "0700"`, `a date`.
std::string described(const YamlScalar& scalar);

// The code point of the UTF-8 sequence at `at`, moving `at` past it, or
// kNotUtf8 for one that is not UTF-8 (an overlong form, a surrogate).
inline constexpr unsigned kNotUtf8 = 0xFFFFFFFFU;
unsigned next_code_point(const std::string& text, std::size_t& at);
// Whether PyYAML takes `code` in its input: no control character but tab and the line ends.
bool yaml_printable(unsigned code);
