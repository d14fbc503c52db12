// A package of a format that check_package judges by the tools' own loop
// (a Polygon package, an FPS file): read into the layout of a legacy
// package's folder, its cases and its limits, with the faults of its reading.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/test_cases.h"

// The most memory, in MiB, a limit read from a package may give (64 GiB).
inline constexpr double kMostImportedMemoryMib = 65536;
// The most tests, and the most bytes of them in all, that check_package holds of an imported package.
inline constexpr std::size_t kMostImportedTests = 10000;
inline constexpr std::size_t kBytesPerMib = std::size_t{1} << 20U;
inline constexpr std::size_t kMostImportedTestBytes = 512 * kBytesPerMib;

struct ImportedPackage {
    ProblemFolder folder;  // its programs where build_programs finds them
    std::vector<TestCase> cases;
    JudgingFacts limits;
    bool has_validator = false;
    // Each program's path in `folder` to its path in the package, for messages.
    std::map<std::string, std::string> sources;
    std::vector<std::string> faults;  // each named; where any is, the package is not judged
};

// The package in `dir`, a folder with problem.xml; ToolFault where it cannot be read at all.
ImportedPackage read_polygon_package(const std::string& dir);
// The FPS file at `path`; likewise.
ImportedPackage read_fps_file(const std::string& path);
