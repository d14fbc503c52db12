// validate_inputs DIR lf|crlf: validates the sixteen input files in DIR,
// whose line ends are "\n" (lf) or "\r\n" (crlf).
#include <cstdio>
#include <exception>
#include <string>

#include "case_files.h"
#include "input_validator.h"
#include "read_file.h"

int main(int argc, char** argv) {
    const std::string eol_name = argc == 3 ? argv[2] : "";
    if (eol_name != "lf" && eol_name != "crlf") {
        std::fprintf(stderr, "usage: validate_inputs DIR lf|crlf\n");
        return 2;
    }
    const std::string eol = eol_name == "lf" ? "\n" : "\r\n";

    int invalid = 0;
    for (int k = 1; k <= kCases; ++k) {
        const std::string path = case_file(argv[1], k, ".in");
        try {
            validate_input(read_file(path), k, eol);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            ++invalid;
        }
    }
    std::printf("%d of %d input files valid\n", kCases - invalid, kCases);
    return invalid == 0 ? 0 : 1;
}
