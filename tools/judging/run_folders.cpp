#include "judging/run_folders.h"

#include <fcntl.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/file_io.h"

RunFolders::RunFolders(const ScratchFolder& scratch, std::string under) : scratch_(scratch), under_(std::move(under)) {
    scratch.make_folder(under_);
}

ProgramRun RunFolders::run(const std::vector<std::string>& argv, const std::string& input, const RunLimits& limits) {
    std::string none;
    return run_with_files(argv, input, limits, {}, "", "", none);
}

ProgramRun RunFolders::run_with_files(const std::vector<std::string>& argv, const std::string& input,
                                      const RunLimits& limits,
                                      const std::vector<std::pair<std::string, std::string>>& files,
                                      const std::string& feedback, const std::string& feedback_file,
                                      std::string& feedback_bytes) {
    const std::string relative = under_ + "/" + std::to_string(next_++);
    scratch_.make_folder(relative);
    for (const auto& [name, bytes] : files) {
        std::string path = relative;
        path.append("/").append(name);
        scratch_.write_file(path, bytes, name);
    }
    if (!feedback.empty()) scratch_.make_folder(relative + "/" + feedback);
    Command command;
    command.argv = argv;
    command.cwd = (std::filesystem::path(scratch_.path()) / relative).string();
    command.tmpdir = command.cwd;
    command.judged = true;
    ProgramRun done = run_program(command, input, limits);
    feedback_bytes.clear();
    if (!feedback.empty()) {
        // What the program wrote is untrusted: a regular file of a bounded size, reached through no link.
        const Fd folder(open(command.cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const FileBytes read =
            read_small_file_beneath(folder.get(), feedback + "/" + feedback_file, RunLimits::kErrorBytes, true);
        if (folder.get() != -1 && read.fault.empty()) feedback_bytes = read.bytes;
    }
    std::error_code ignored;
    std::filesystem::remove_all(command.cwd, ignored);
    return done;
}
