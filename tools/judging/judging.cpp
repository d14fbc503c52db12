#include "judging/judging.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include "common/exit_status.h"
#include "common/text.h"
#include "judging/compile.h"
#include "judging/languages.h"
#include "judging/process.h"
#include "judging/run_folders.h"
#include "judging/side_by_side.h"

namespace fs = std::filesystem;

namespace {

// As the judges' default output limit; the same cap holds each file a program writes.
constexpr std::size_t kOutputCap = 8U << 20U;
constexpr std::size_t kMiB = 1U << 20U;
// A validator reads a few lines: far more than it needs, whatever the time limit.
constexpr std::chrono::seconds kValidatorCpu{3};
constexpr std::chrono::seconds kWallTime{10};
// A run that used less CPU time than this fraction of its wall time waited.
constexpr int kWaitedFraction = 10;

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::chrono::milliseconds seconds_to_ms(double seconds) {
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

std::string seconds_text(std::chrono::milliseconds time) {
    std::ostringstream text;
    text.precision(2);
    text << std::fixed << std::chrono::duration<double>(time).count() << " s";
    return text.str();
}

// BAPCtools' wall time limit: the margin plus a second, in whole seconds.
std::chrono::milliseconds wall_time_for(std::chrono::milliseconds cpu) {
    return std::chrono::floor<std::chrono::seconds>(cpu + std::chrono::seconds(1));
}

CaseRun verdict_on(const ProgramRun& run, const TestCase& c, const JudgingFacts& facts,
                   std::chrono::milliseconds margin) {
    CaseRun result{true, Verdict::accepted, run.cpu_used, "", false};
    const bool stopped = run.end == ProgramRun::End::cpu_time_out || run.end == ProgramRun::End::wall_time_out;
    // BAPCtools stops a run at its wall time limit and judges it over the
    // time limit. Only a run that waited is held to it here: one that
    // computed took longer only because the machine is busy.
    const bool waited = run.wall_used > wall_time_for(margin) && run.cpu_used * kWaitedFraction < run.wall_used;
    result.past_margin = stopped || run.cpu_used >= margin;
    if (stopped || run.cpu_used > seconds_to_ms(facts.time_limit)) {
        result.verdict = Verdict::time_limit;
        result.detail = seconds_text(run.cpu_used);
        if (run.end == ProgramRun::End::cpu_time_out) result.detail = "stopped after " + result.detail;
        if (run.end == ProgramRun::End::wall_time_out) result.detail = "stopped at the wall time limit";
    } else if (waited) {
        result.verdict = Verdict::time_limit;
        result.past_margin = true;
        result.detail = "it waited " + seconds_text(run.wall_used) + " of wall time, past BAPCtools' limit of " +
                        seconds_text(wall_time_for(margin)) + ", using " + seconds_text(run.cpu_used) + " of CPU time";
    } else if (run.left_running) {
        // BAPCtools waits for the output to close, so the process left holding it overruns any limit.
        result.verdict = Verdict::time_limit;
        result.past_margin = true;
        result.detail = "it ended, but left a process running, which a judge waits for";
    } else if (!run.exited_with(0)) {
        result.verdict = Verdict::run_time_error;
        result.detail = run.how_it_ended();
        const std::string err = trimmed(run.err);
        if (!err.empty()) result.detail += ": " + shown(err);
    } else {
        result.verdict = same_answer(run.out, c.answer) ? Verdict::accepted : Verdict::wrong_answer;
        result.detail = shown(trimmed(run.out));
    }
    return result;
}

// The stems that two submissions of one folder share, so that both are named in full.
std::map<std::string, int> stem_counts(const std::vector<std::string>& files) {
    std::map<std::string, int> counts;
    for (const std::string& file : files) ++counts[fs::path(file).stem().string()];
    return counts;
}

}  // namespace

ProblemPrograms build_programs(const ProblemFolder& problem, const ScratchFolder& scratch) {
    std::vector<Build> builds;
    const auto compiled = [&](const std::string& source) {
        const fs::path path(source);
        const std::string binary = (fs::path("programs") / path.parent_path() / path.stem()).generic_string();
        scratch.make_folder(path.parent_path().string());
        scratch.make_folder(fs::path(binary).parent_path().string());
        scratch.write_file(source, problem.find(source)->bytes, "the copy of " + source);
        builds.push_back({source, binary, problem.root + "/" + source});
        const std::string full = (fs::path(scratch.path()) / binary).string();
        return Program{path.stem().string(), source, full, {full}};
    };
    const ProblemFile* validator = problem.find(kValidatorSource);
    if (validator == nullptr) throw ToolFault(problem.root + ": has no " + kValidatorSource);
    ProblemPrograms programs{compiled(kValidatorSource), {}, "", ""};

    for (const SubmissionFolder& folder : kSubmissionFolders) {
        const std::vector<std::string> files = submission_files(problem, folder.path);
        const std::map<std::string, int> stems = stem_counts(files);
        for (const std::string& source : files) {
            const fs::path path(source);
            Program program;
            if (language_of(source) == Language::cpp) {
                program = compiled(source);
            } else {
                if (programs.python.empty()) programs.python = python_interpreter();
                scratch.make_folder(path.parent_path().string());
                scratch.write_file(source, problem.find(source)->bytes, "the copy of " + source);
                const std::string script = (fs::path(scratch.path()) / source).string();
                program = Program{path.stem().string(), source, "", {programs.python, script}};
            }
            if (stems.at(path.stem().string()) > 1) program.name = path.filename().string();
            programs.submissions.push_back({program, &folder});
        }
        if (files.empty() && folder.expected == Verdict::accepted)  // as the judges' checkers require
            throw ToolFault(problem.root + ": has no submission in " + folder.path);
    }
    programs.compiler_warning = compile_all(builds, scratch);
    return programs;
}

RunLimits validator_limits(const JudgingFacts& facts) {
    return {kWallTime, kOutputCap, kValidatorCpu, facts.memory_mib * kMiB, kOutputCap};
}

Judgement judge(const ProblemPrograms& programs, const std::vector<TestCase>& cases, const JudgingFacts& facts,
                const ScratchFolder& scratch) {
    RunFolders folders(scratch, "runs");
    const std::size_t memory = facts.memory_mib * kMiB;
    const RunLimits validating = validator_limits(facts);

    Judgement j;
    j.rejections.resize(cases.size());
    side_by_side(cases.size(), [&](std::size_t i) {
        const ProgramRun check = folders.run(programs.validator.argv, cases[i].input, validating);
        if (check.exited_with(kValidatorRejects)) {
            const std::string reason = trimmed(check.err);
            j.rejections[i] = reason.empty() ? "rejected by the validator" : shown(reason);
        } else if (!check.exited_with(kValidatorAccepts)) {
            validator_failed(programs.validator.source, cases[i].input_file, check);
        }
    });

    // Every submission but the time-limit ones, each run a task of its own,
    // stopped once past the margin that a time-limit submission must show.
    j.runs.assign(programs.submissions.size(), std::vector<CaseRun>(cases.size()));
    const std::chrono::milliseconds margin = seconds_to_ms(facts.time_limit * facts.time_limit_to_tle);
    // The wall time is far more, as on a busy machine a run that computes takes longer.
    const RunLimits submitting{kWallTime + 2 * margin, kOutputCap, margin, memory, kOutputCap, true};
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // submission, case
    std::vector<std::size_t> time_limit_ones;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s) {
        if (programs.submissions[s].folder->expected == Verdict::time_limit) {
            time_limit_ones.push_back(s);
            continue;
        }
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (j.rejections[i].empty()) runs.emplace_back(s, i);
    }
    side_by_side(runs.size(), [&](std::size_t r) {
        const auto [s, i] = runs[r];
        j.runs[s][i] = verdict_on(folders.run(programs.submissions[s].program.argv, cases[i].input, submitting),
                                  cases[i], facts, margin);
    });

    // Kattis judges at a time limit of its own, from the accepted
    // submissions' times, so a time-limit submission must overrun that one
    // too. Each runs over the cases in order until one shows its overrun.
    j.kattis_limit = std::max(
        1.0, std::ceil(std::chrono::duration<double>(slowest_accepted(programs, j)).count() * facts.kattis_multiplier));
    j.overrun = std::max(margin, seconds_to_ms(j.kattis_limit) + std::chrono::milliseconds(1));
    const RunLimits overrunning{kWallTime + 2 * j.overrun, kOutputCap, j.overrun, memory, kOutputCap, true};
    side_by_side(time_limit_ones.size(), [&](std::size_t t) {
        const std::size_t s = time_limit_ones[t];
        for (std::size_t i = 0; i < cases.size(); ++i) {
            if (!j.rejections[i].empty()) continue;
            j.runs[s][i] = verdict_on(folders.run(programs.submissions[s].program.argv, cases[i].input, overrunning),
                                      cases[i], facts, j.overrun);
            if (j.runs[s][i].past_margin) return;
        }
    });
    return j;
}

std::chrono::milliseconds slowest_accepted(const ProblemPrograms& programs, const Judgement& j) {
    std::chrono::milliseconds slowest{0};
    for (std::size_t s = 0; s < programs.submissions.size(); ++s)
        if (programs.submissions[s].folder->expected == Verdict::accepted)
            for (const CaseRun& run : j.runs[s])
                if (run.judged) slowest = std::max(slowest, run.time);
    return slowest;
}

void validator_failed(const std::string& source, const std::string& input, const ProgramRun& run) {
    std::string message = source + " fails on " + input + ": " + run.how_it_ended();
    const std::string err = trimmed(run.err);
    if (!err.empty()) message += ": " + shown(err);
    throw ToolFault(message);
}

bool same_answer(const std::string& output, const std::string& answer) {
    return tokens(output) == tokens(answer);
}
