// Each run in a new, empty folder of its own, removed after: what one run writes, no other sees.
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
