// Text as the tools' messages use it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// The first character that is not a control character (space).
inline constexpr int kFirstPrintable = 0x20;

// The hexadecimal digits, as messages and checksums write them.
inline constexpr const char* kLowerHex = "0123456789abcdef";

// The decimal number that `text` holds, as from_chars reads it; 0 if none.
double parsed_number(const std::string& text);

// `text` without the white space around it.
std::string trimmed(const std::string& text);

// `text` shortened and made printable for a message: a line end as \n, a
// carriage return as \r, a tab as \t, another byte that does not print as
// \xNN.
std::string shown(const std::string& text);

// `bytes` the same way in double quotes, the quote and the backslash escaped
// too: "ok 1\n".
std::string quoted(const std::string& bytes);

// The words of `text`, as white space separates them.
std::vector<std::string> words(const std::string& text);

// "1.5", "0.25": a number as messages show it, to two places; and a time, "1.5 s".
std::string number_shown(double value);
std::string seconds_shown(double value);
std::string seconds_shown(std::chrono::milliseconds time);
