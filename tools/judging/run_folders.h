// Where the problem's programs run: each run in a new, empty folder of its
// own under the scratch folder, its working folder and TMPDIR, removed once
// the run is over, so that what one run writes no other sees, and none
// reaches the caller's folder.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "judging/process.h"
#include "judging/scratch_folder.h"

class RunFolders {
public:
    // The runs' folders go in the folder `under` of `scratch`, made here.
    RunFolders(const ScratchFolder& scratch, std::string under);

    // Runs `argv` with `input` on its standard input. Throws ToolFault naming
    // TMPDIR if its folder cannot be made, or if it cannot be started.
    ProgramRun run(const std::vector<std::string>& argv, const std::string& input, const RunLimits& limits);

private:
    const ScratchFolder& scratch_;
    std::string under_;
    std::atomic<unsigned> next_{0};
};
