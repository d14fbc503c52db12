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
// compiler's TMPDIR in `scratch`, a folder of the caller's own. Throws
// ToolFault with the compiler's message for the first that fails.
void compile_all(const std::vector<Build>& builds, const std::string& scratch);
