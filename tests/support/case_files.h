#pragma once

#include <string>

inline constexpr int kCases = 16;

// The path of case k's input (".in") or answer (".out") file in `dir`.
inline std::string case_file(const std::string& dir, int k, const char* extension) {
    return dir + "/." + std::to_string(k) + extension;
}
