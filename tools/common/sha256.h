// SHA-256, for the manifest that make_problem writes with its output and for
// telling which of the published data sets a folder holds.
#pragma once

#include <string>

// The digest of `bytes` as 64 lowercase hex digits, as sha256sum prints it.
std::string sha256_hex(const std::string& bytes);
