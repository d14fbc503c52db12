// How the judges' readers take a plain YAML scalar: PyYAML by YAML 1.1's
// implicit types, the others by YAML 1.2's core schema.
#pragma once

#include <cstddef>
#include <string>

// What a plain scalar is to a reader; octal is an integer that PyYAML reads
// in octal where YAML 1.2 reads another, decimal one.
enum class YamlType { string, null, boolean, integer, octal, real, date, unloadable };

// By PyYAML's implicit resolvers, and YAML 1.1's own y and n booleans.
YamlType yaml_1_1_type(const std::string& plain);
YamlType yaml_1_2_type(const std::string& plain);

// For a message: `a boolean`, or with its value `the integer 2024`; `the string "yes"` either way.
std::string described(YamlType type, const std::string& plain, bool with_value = false);

// The code points of `text` up to its first byte that is not UTF-8; `read` is how many bytes they take.
std::wstring code_points(const std::string& text, std::size_t& read);
