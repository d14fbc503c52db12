// Builds the problem's programs from their sources at run time, so that what
// the tools run is what the package ships.
#pragma once

#include <string>
#include <vector>

#include "judging/languages.h"
#include "judging/scratch_folder.h"

// Paths relative to the scratch folder, where the compiler runs, so that
// ccache finds a compile of the same source again whatever the folder's name.
struct CompileJob {
    std::string source;  // the C or C++ file
    std::string binary;  // where the program goes
    std::string shown;   // the source as messages name it
    Language language;   // c or cpp
};

// C++ with $CXX at the newest gnu++23/2b/20 it takes (else c++17, which the warning returned
// names); C with $CC at problemtools' gnu17 and BAPCtools' gnu11, which must both take it.
std::string compile_all(const std::vector<CompileJob>& builds, const ScratchFolder& scratch);

// The oldest of c++17, c++20 and c++23 that each source compiles under (c11 for a C one), for a
// judge that names its languages by standard (DMOJ); empty for one that needs GNU extensions.
std::vector<std::string> strict_standards(const std::vector<std::string>& sources, const ScratchFolder& scratch);
