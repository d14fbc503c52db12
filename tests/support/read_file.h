#pragma once

#include <string>

// The whole file, byte for byte (binary mode: no line-end translation).
// Throws std::runtime_error if it cannot be read.
std::string read_file(const std::string& path);
