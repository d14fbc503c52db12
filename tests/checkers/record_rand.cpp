// record_rand COUNT FILE: writes the first COUNT results of the C runtime's
// unseeded rand() into FILE, one per line, for check_draws to replay.
//
// It calls nothing but the C library, so that it can be linked against a C
// runtime that the C++ library was not built for (the Universal CRT, with
// Debian's mingw-w64) and still record that runtime's own draws.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long count = argc == 3 ? std::strtol(argv[1], &end, 10) : -1;
    if (count < 0 || end == argv[1] || *end != '\0') {
        std::fputs("usage: record_rand COUNT FILE\n", stderr);
        return 2;
    }
    std::FILE* file = std::fopen(argv[2], "w");
    if (file == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    bool written = true;
    for (long i = 0; i < count && written; ++i) written = std::fprintf(file, "%d\n", std::rand()) > 0;
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
