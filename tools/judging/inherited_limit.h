// Whether a helper program of the tool's (a compiler, pdfLaTeX) failed for a
// limit that it inherited from the tool, below the one it is given or in
// place of none: a fault of the machine, not of the problem's sources.
#pragma once

#include <initializer_list>
#include <string>

#include "judging/process.h"

// Why `run`, under `limits`, failed for such a limit, for a message, or
// empty: the file size limit where SIGXFSZ killed it or it tells of EFBIG,
// the address space limit where it says one of `out_of_memory`.
std::string inherited_limit(const ProgramRun& run, const RunLimits& limits,
                            std::initializer_list<const char*> out_of_memory);
