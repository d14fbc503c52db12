#include "problem_programs.h"

#include <chrono>

namespace {

constexpr RunLimits kLimits{std::chrono::seconds(10), 1U << 20U, std::chrono::seconds(0)};

}  // namespace

ProgramRun run_on(const char* program, const std::string& input) {
    Command command;
    command.argv = {program};
    return run_program(command, input, kLimits);
}

std::string validator_rejection(const std::string& input) {
    const ProgramRun run = run_on(kValidator, input);
    if (run.exited_with(kValidatorAccepts)) return "";
    return run.how_it_ended() + ": " + run.err;
}

std::string output_of(const BuiltSubmission& submission, const std::string& input) {
    const ProgramRun run = run_on(submission.program, input);
    return run.exited_with(0) ? run.out : "";
}
