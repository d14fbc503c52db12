// What the tools report, and how their exit status tells it: a fault of the
// data the setter gave (status 1) or anything else (status 2).
#pragma once

#include <stdexcept>
#include <string>

// The data is wrong: a file missing or malformed, an input the validator
// rejects, an answer that the model solution disagrees with.
class DataFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Anything else: a folder in the way, an output that cannot be written, a
// program that does not compile or fails while it runs.
class ToolFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kStatusDone = 0;
inline constexpr int kStatusDataFault = 1;
inline constexpr int kStatusToolFault = 2;

// "<what>: <the system's reason for errno>".
std::string with_reason(const std::string& what, int error);
