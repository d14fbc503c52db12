/*
 * Turns one output on one case into a verdict by one of three routes: the built-in comparison, a
 * validator that reads the output on its standard input, or a testlib checker that reads it from a
 * file. Both kinds of program run through the shared run folders, and their exit status decides.
 * An ending outside the expected statuses becomes a ToolFault, so a broken validator is never
 * counted as a wrong answer.
 */
#include "judging/output_validator.h"

#include "common/faults.h"
#include "common/text.h"
#include "judging/answer_compare.h"
#include "judging/inherited_limit.h"
#include "judging/judging.h"

namespace {

constexpr const char* kFeedback = "feedback";
constexpr const char* kJudgeMessage = "judgemessage.txt";

}  // namespace

// The validator, facts and folders are kept by pointer or reference, not copied, so they must
// outlive this object.
OutputJudge::OutputJudge(const Program* validator, const JudgingFacts& facts, RunFolders& folders)
    : validator_(validator), facts_(facts), folders_(folders) {}

OutputVerdict OutputJudge::judge(const std::string& output, const TestCase& c, const std::string& whose) const {
    if (validator_ == nullptr) return {same_answer(output, c.answer, facts_.output_flags), ""};
    if (facts_.testlib_checker) return judge_as_testlib(output, c, whose);
    std::vector<std::string> argv = validator_->argv;
    // These names must match the files handed to run_with_files below. The setter's flags come
    // after them, as the validator reads its operands by position.
    for (const char* operand : {"judge.in", "judge.ans", "feedback/"}) argv.emplace_back(operand);
    argv.insert(argv.end(), facts_.output_flags.words.begin(), facts_.output_flags.words.end());
    const RunLimits limits = validator_limits(facts_);
    std::string message;
    const ProgramRun run = folders_.run_with_files(
        argv, output, limits, {{"judge.in", c.input}, {"judge.ans", c.answer}}, kFeedback, kJudgeMessage, message);
    message = trimmed(message);
    // The feedback file comes first; stderr stands in when that file gave nothing but whitespace.
    if (message.empty()) message = trimmed(run.err);
    if (run.exited_with(kOutputAccepted)) return {true, ""};
    if (run.exited_with(kOutputWrong)) return {false, shown(message)};
    // Reached for any other ending, such as a crash or exit status 0. The message then adds the
    // caller's limit, if one held the run, since the validator itself may not be to blame.
    const std::string held = held_below(run, limits);
    std::string fault = validator_->source + " fails on " + c.input_file + ", judging " + whose + ": " +
                        run.how_it_ended() + " (an output validator exits with 42 or 43)";
    if (!held.empty()) fault += " under " + held + ", a limit of the tool's caller";
    if (!message.empty()) fault += ": " + shown(message);
    throw ToolFault(fault);
}

OutputVerdict OutputJudge::judge_as_testlib(const std::string& output, const TestCase& c,
                                            const std::string& whose) const {
    std::vector<std::string> argv = validator_->argv;
    // The testlib order is input, output, answer, so the output stands between the two judge
    // files. Swapping the last two would have the checker judge the answer against the submission.
    for (const char* operand : {"judge.in", "output.txt", "judge.ans"}) argv.emplace_back(operand);
    const RunLimits limits = validator_limits(facts_);
    std::string unused;
    // Standard input is empty because the output is passed as output.txt. No feedback folder or
    // message file is named, so what the checker says is taken from stderr.
    const ProgramRun run = folders_.run_with_files(
        argv, "", limits, {{"judge.in", c.input}, {"output.txt", output}, {"judge.ans", c.answer}}, "", "", unused);
    const std::string message = trimmed(run.err);
    if (run.exited_with(kTestlibAccepted)) return {true, ""};
    // Testlib's own failure status, 3, is not among these and ends in the fault below.
    if (run.exited_with(kTestlibWrong) || run.exited_with(kTestlibPresentation)) return {false, shown(message)};
    const std::string held = held_below(run, limits);
    std::string fault = validator_->source + " fails on " + c.input_file + ", judging " + whose + ": " +
                        run.how_it_ended() + " (a testlib checker exits with 0, 1 or 2)";
    if (!held.empty()) fault += " under " + held + ", a limit of the tool's caller";
    if (!message.empty()) fault += ": " + shown(message);
    throw ToolFault(fault);
}
