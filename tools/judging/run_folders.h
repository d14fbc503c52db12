// Each run in a new, empty folder of its own, removed after: what one run writes, no other sees.
#pragma once

#include <atomic>
#include <string>
#include <utility>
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

    // The same, with `files` ({name, bytes}) and the empty folder `feedback` written into its
    // folder first, which `argv` may name relative to it; `feedback_file` in `feedback`, where the
    // program wrote one of at most RunLimits::kErrorBytes, is read into `feedback_bytes`.
    ProgramRun run_with_files(const std::vector<std::string>& argv, const std::string& input, const RunLimits& limits,
                              const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& feedback, const std::string& feedback_file,
                              std::string& feedback_bytes);

private:
    const ScratchFolder& scratch_;
    std::string under_;
    std::atomic<unsigned> next_{0};
};
