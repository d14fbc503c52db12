#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

// What `write` puts on a stream, byte for byte: it writes to a binary
// temporary file, which is then read back.
template <typename Write>
std::string captured_output(Write write) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) throw std::runtime_error("cannot create a temporary file");
    write(file);
    std::rewind(file);
    std::string bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(file);
    return bytes;
}
