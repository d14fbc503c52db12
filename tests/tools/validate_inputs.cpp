// validate_inputs DIR lf|crlf: validates the sixteen input files in DIR,
// whose line ends are "\n" (lf) or "\r\n" (crlf).
#include <cstdio>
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

    return check_every_case(argv[1], ".in", "input files valid",
                            [&](int k, const std::string& path) { validate_input(read_file(path), k, eol); });
}
