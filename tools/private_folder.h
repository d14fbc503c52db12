// A private folder for a tool that has no output folder of its own to work
// in (data_report, check_package): the problem's programs are compiled
// there. It lies in the user's cache ($XDG_CACHE_HOME, else ~/.cache), not in
// TMPDIR, so that a full or unwritable TMPDIR does not stop the tools, and
// no one else can put files in it; it is removed at the end, and a killed
// run's is removed by the next.
#pragma once

#include <string>

// The user's cache of built programs (in the cache above, "programs/"), made
// if need be, and rid of programs unused for 30 days; empty if there is no
// such folder that only the user can write.
std::string program_cache();

class PrivateFolder {
public:
    // Throws ToolFault if no such folder can be made.
    explicit PrivateFolder(const std::string& tool);
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;  // held while the folder is in use
};
