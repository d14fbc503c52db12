// Builds the problem's programs from their sources at run time, so that what
// the tools run is what the package ships.
#pragma once

#include <string>
#include <vector>

#include "judging/scratch_folder.h"

// Paths relative to the scratch folder, where the compiler runs, so that
// ccache finds a compile of the same source again whatever the folder's name.
struct Build {
    std::string source;  // the C++ file
    std::string binary;  // where the program goes
    std::string shown;   // the source as messages name it
};

// Compiles every build with $CXX (else c++), each in parallel, through ccache
// where it is installed (in PATH, and not in $CXX already), the object file
// beside the program and the compiler's own TMPDIR in `scratch`, with -O2 and
// the newest of -std=gnu++23, gnu++2b, gnu++20 and c++17 that the compiler
// takes, as near as it comes to the judges' gnu++23. Returns a warning when
// that is c++17, else empty. Throws ToolFault with the compiler's message for
// each that fails, or naming TMPDIR when the scratch folder ran out of room.
std::string compile_all(const std::vector<Build>& builds, const ScratchFolder& scratch);

// For each of `sources` (paths in `scratch`), the oldest of -std=c++17,
// c++20 and c++23 that it compiles under, as a judge that names its C++
// languages by standard (DMOJ's CPP17, CPP20, CPP23) compiles it; empty for
// one that needs GNU extensions. Syntax only, all side by side.
std::vector<std::string> strict_standards(const std::vector<std::string>& sources, const ScratchFolder& scratch);
