// gen: writes the sixteen judging cases .1.in/.1.out .. .16.in/.16.out into
// the working directory. The generator is never seeded, so every run with
// the same C library writes the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "answer_file.h"
#include "case.h"
#include "input_file.h"
#include "output_files.h"

static char in[kNameSize];     // the current case's input file name
static char out[kNameSize];    // and its answer file name
static int A[kMaxValues + 1];  // the current case's values, from index 1

int main() {
    for (int k = 1; k <= kCases; ++k) {
        std::snprintf(in, sizeof in, ".%d.in", k);
        const bool in_open = point_stdout_at(in);

        // Every draw is made even when a file cannot be written, so that the
        // cases after it come out exactly as in a clean run.
        const int n = k + std::rand() % kSizeSpread;
        const int m = k + std::rand() % kSizeSpread;
        const Case c{k, n, m, A};
        if (in_open) write_header(stdout, c);

        for (int j = 1; j <= n + m; ++j) A[j] = std::rand() % kMaxValue + 1;
        std::sort(A + 1, A + n + m + 1);
        if (in_open) write_values(stdout, c);

        std::snprintf(out, sizeof out, ".%d.out", k);
        if (point_stdout_at(out)) write_answer(stdout, Extremes{A[n], A[n + 1]});
    }
    return finish_output();
}
