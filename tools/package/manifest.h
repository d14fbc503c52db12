// The manifest of make_problem's output, SHA256SUMS, which lists every file
// it wrote with its SHA-256, and what it tells: whether a folder is still an
// output as make_problem wrote it.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kManifest = "SHA256SUMS";

// What keeps `dir` from being an earlier output of make_problem as it wrote
// it: each entry that its manifest does not list or that differs, as a
// message. Empty for such an output, and for an empty folder.
std::vector<std::string> not_as_written(const std::string& dir);
