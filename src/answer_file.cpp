#include "answer_file.h"

int answer(Extremes e) {
    return e.L + 1 < e.U ? e.U - e.L - 1 : -1;
}

void write_answer(std::FILE* out, Extremes e) {
    std::fprintf(out, "%d", answer(e));
}
