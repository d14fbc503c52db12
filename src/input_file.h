// Writes a case's input file: the two sizes, then each group on its own line.
#pragma once

#include <cstdio>

#include "case.h"

// The header line; its first size is that of the group on the next line.
void write_header(std::FILE* out, const Case& c);

// The two value lines: odd cases list the lower group first, even cases
// the upper group first.
void write_values(std::FILE* out, const Case& c);
