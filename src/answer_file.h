// The expected answer of a case and its file: just the number, no line end.
#pragma once

#include <cstdio>

#include "case.h"

// How many integers lie strictly between the groups, or -1 if none do.
int answer(Extremes e);

void write_answer(std::FILE* out, Extremes e);
