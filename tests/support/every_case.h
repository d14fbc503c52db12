#pragma once

#include <cstdio>
#include <exception>
#include <string>

#include "case.h"  // kCases

// The path of case k's input (".in") or answer (".out") file in `dir`.
inline std::string data_file_path(const std::string& dir, int k, const char* extension) {
    return dir + "/." + std::to_string(k) + extension;
}

// Runs check(k, path) for every case, with path the case's file of this
// extension in `dir`; a check fails by throwing. Reports each failure on
// standard error and a count on standard output, and returns the exit status.
template <typename Check>
int check_every_case(const std::string& dir, const char* extension, const char* passed, Check check) {
    int failed = 0;
    for (int k = 1; k <= kCases; ++k) {
        const std::string path = data_file_path(dir, k, extension);
        try {
            check(k, path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            ++failed;
        }
    }
    std::printf("%d of %d %s\n", kCases - failed, kCases, passed);
    return failed == 0 ? 0 : 1;
}
