// Outputs besides the answers that problemtools gives a setter's output validator: junk, which it
// must reject on some case, and malformed outputs, on which it must not fail.
#pragma once

#include <string>
#include <vector>

struct JunkOutput {
    std::string what;   // as messages name it: "an empty file"
    std::string bytes;  // the output
    bool junk;          // to be rejected on some case (tried on every case), else only judged (on the first three)
};

const std::vector<JunkOutput>& junk_outputs();
