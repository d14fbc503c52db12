#include "judging/run_folders.h"

#include <filesystem>
#include <system_error>
#include <utility>

RunFolders::RunFolders(const ScratchFolder& scratch, std::string under) : scratch_(scratch), under_(std::move(under)) {
    scratch.make_folder(under_);
}

ProgramRun RunFolders::run(const std::vector<std::string>& argv, const std::string& input, const RunLimits& limits) {
    const std::string relative = under_ + "/" + std::to_string(next_++);
    scratch_.make_folder(relative);
    Command command;
    command.argv = argv;
    command.cwd = (std::filesystem::path(scratch_.path()) / relative).string();
    command.tmpdir = command.cwd;
    command.judged = true;
    ProgramRun done = run_program(command, input, limits);
    std::error_code ignored;
    std::filesystem::remove_all(command.cwd, ignored);
    return done;
}
