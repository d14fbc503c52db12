#include "input_file.h"

namespace {

bool lower_group_first(int k) {
    return k % 2 == 1;
}

// A[first..last] as one line: single spaces between values, a line end after the last.
void write_line(std::FILE* out, const int* A, int first, int last) {
    for (int j = first; j <= last; ++j) std::fprintf(out, j == last ? "%d\n" : "%d ", A[j]);
}

}  // namespace

void write_header(std::FILE* out, const Case& c) {
    if (lower_group_first(c.k))
        std::fprintf(out, "%d %d\n", c.n, c.m);
    else
        std::fprintf(out, "%d %d\n", c.m, c.n);
}

void write_values(std::FILE* out, const Case& c) {
    if (lower_group_first(c.k)) {
        write_line(out, c.A, 1, c.n);
        write_line(out, c.A, c.n + 1, c.n + c.m);
    } else {
        write_line(out, c.A, c.n + 1, c.n + c.m);
        write_line(out, c.A, 1, c.n);
    }
}
