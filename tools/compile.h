// Builds the problem's programs from their sources at run time, so that what
// the tools run is what the package ships.
#pragma once

#include <string>
#include <vector>

struct Build {
    std::string source;  // the C++ file
    std::string binary;  // where the program goes
};

// Compiles every build with $CXX (else c++), each in parallel, with the
// compiler's TMPDIR in `scratch`, a folder of the caller's own. A program
// built before from the same source bytes by the same compiler with the same
// flags is taken from the cache in `cache` instead (empty: no cache).
// Throws ToolFault with the compiler's message for each that fails.
void compile_all(const std::vector<Build>& builds, const std::string& scratch, const std::string& cache);
