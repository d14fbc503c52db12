// The manifest of make_problem's output, SHA256SUMS, which lists every file
// it wrote with its SHA-256, and what it tells: whether a folder is still an
// output as make_problem wrote it.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kManifest = "SHA256SUMS";

// How a folder differs from an output of make_problem's as it wrote it,
// each entry a message. All empty for such an output, and for an empty folder.
struct OutputCheck {
    std::vector<std::string> foreign;  // not written by make_problem: all that is there, without its manifest
    std::vector<std::string> changed;  // written by make_problem, and changed since
    std::vector<std::string> gone;     // written by make_problem, and gone since
    [[nodiscard]] bool as_written() const { return foreign.empty() && changed.empty() && gone.empty(); }
    // What is there that make_problem did not write as it is: the foreign and the changed.
    [[nodiscard]] bool holds_others() const { return !foreign.empty() || !changed.empty(); }
    // All that is not as make_problem wrote it: the foreign, the changed, the gone.
    [[nodiscard]] std::vector<std::string> all() const {
        std::vector<std::string> listed = foreign;
        listed.insert(listed.end(), changed.begin(), changed.end());
        listed.insert(listed.end(), gone.begin(), gone.end());
        return listed;
    }
};

// How `dir` stands. A folder or a file that it must read and cannot says
// nothing of whose `dir` is: that throws ToolFault, naming it and why.
OutputCheck check_output(const std::string& dir);
