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

// For a judged `run` that failed under `limits`: the tool's own limits that
// held it below those it is given, for a message, or empty. A judge gives a
// program its limits in full, so such a failure is the caller's, not the program's.
std::string held_below(const ProgramRun& run, const RunLimits& limits);
