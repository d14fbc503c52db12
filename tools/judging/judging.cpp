#include "judging/judging.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "common/faults.h"
#include "common/text.h"
#include "judging/compile.h"
#include "judging/containment.h"
#include "judging/inherited_limit.h"
#include "judging/junk_outputs.h"
#include "judging/languages.h"
#include "judging/output_validator.h"
#include "judging/parallel_for.h"
#include "judging/process.h"
#include "judging/run_folders.h"

namespace fs = std::filesystem;

namespace {

// As the judges' default output limit; the same cap holds each file a program writes.
constexpr std::size_t kOutputCap = 8U << 20U;
constexpr std::size_t kMiB = 1U << 20U;
// A validator reads a few lines: far more than it needs, whatever the time limit.
constexpr std::chrono::seconds kValidatorCpu{3};
constexpr std::chrono::seconds kWallTime{10};

std::chrono::milliseconds seconds_to_ms(double seconds) {
    return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
}

// BAPCtools' wall time limit: the margin at which a time-limit submission
// shows its overrun, plus a second, in whole seconds.
std::chrono::milliseconds bapctools_wall(const JudgingFacts& facts) {
    return std::chrono::floor<std::chrono::seconds>(seconds_to_ms(facts.overrun_margin()) + std::chrono::seconds(1));
}

// What the end and the output of a run that ended by itself give, with the output validator's word.
struct Ended {
    Verdict verdict;
    std::string message;
};

Ended ended_verdict(const ProgramRun& run, const TestCase& c, const OutputJudge& output, const std::string& whose) {
    if (!run.exited_with(0)) return {Verdict::run_time_error, ""};
    const OutputVerdict judged = output.judge(run.out, c, whose);
    return {judged.accepted ? Verdict::accepted : Verdict::wrong_answer, judged.message};
}

CaseRun verdict_on(const ProgramRun& run, const TestCase& c, const JudgingFacts& facts,
                   std::chrono::milliseconds margin, const OutputJudge& output, const std::string& whose) {
    CaseRun result;
    result.judged = true;
    result.time = run.cpu_used;
    const std::chrono::milliseconds wall_limit = bapctools_wall(facts);
    result.past_margin = run.cpu_used >= margin;
    if (run.end == ProgramRun::End::cpu_time_out || run.end == ProgramRun::End::wall_time_out) {
        result.verdict_ignoring_time = Verdict::time_limit;
        result.verdict_by_cpu = Verdict::time_limit;
        result.past_margin = true;
        result.on_time = true;
        result.detail = run.end == ProgramRun::End::wall_time_out
                            ? "stopped at the wall time limit, using " + seconds_shown(run.cpu_used) + " of CPU time"
                            : "stopped after " + seconds_shown(run.cpu_used);
    } else if (run.wall_unqueued() > wall_limit) {
        // BAPCtools stops a run at its wall time limit and judges it over the
        // time limit; its wall time here, but for the time it queued for a
        // CPU on a busy machine, is held to that.
        result.verdict_ignoring_time = Verdict::time_limit;
        result.verdict_by_cpu = ended_verdict(run, c, output, whose).verdict;
        result.past_margin = true;
        result.on_time = true;
        result.detail = "it took " + seconds_shown(run.wall_unqueued()) + " of wall time, past BAPCtools' limit of " +
                        seconds_shown(wall_limit) + ", using " + seconds_shown(run.cpu_used) + " of CPU time";
    } else if (run.left_running) {
        // BAPCtools waits for the output to close, so the process left holding it overruns any limit.
        result.verdict_ignoring_time = result.verdict_by_cpu = Verdict::time_limit;
        result.past_margin = true;
        result.detail = "it ended, but left a process running, which a judge waits for";
    } else {
        const Ended ended = ended_verdict(run, c, output, whose);
        result.verdict_ignoring_time = result.verdict_by_cpu = ended.verdict;
        if (ended.verdict == Verdict::run_time_error) {
            result.detail = run.how_it_ended();
            const std::string err = trimmed(run.err);
            if (!err.empty()) result.detail += ": " + shown(err);
        } else {
            result.detail = shown(trimmed(run.out));
            if (!ended.message.empty()) result.detail += " (the output validator: " + ended.message + ")";
        }
    }
    result.verdict = result.verdict_ignoring_time;
    if (result.verdict_ignoring_time != Verdict::time_limit && run.cpu_used > seconds_to_ms(facts.time_limit)) {
        result.verdict = Verdict::time_limit;
        result.on_time = true;
        result.detail = seconds_shown(run.cpu_used);
    }
    return result;
}

// Throws ToolFault where `run` of `source` on `input` failed while a limit of
// the tool's own held it below `limits`: the failure is not the program's.
void refuse_held_below(const std::string& source, const std::string& input, const ProgramRun& run,
                       const RunLimits& limits) {
    const std::string cause = held_below(run, limits);
    if (!cause.empty())
        throw ToolFault(source + " fails on " + input + " (" + run.how_it_ended() + ") under " + cause +
                        ": a limit of the tool's caller, not of the problem, so the run is not judged; raise it to "
                        "judge " +
                        source);
}

// The stems that two submissions of one folder share, so that both are named in full.
std::map<std::string, int> stem_counts(const std::vector<std::string>& files) {
    std::map<std::string, int> counts;
    for (const std::string& file : files) ++counts[fs::path(file).stem().string()];
    return counts;
}

}  // namespace

namespace {

// The one source of the 2025-09 format's output_validator/, beside its headers; empty for a problem without it.
std::string output_validator_of_2025_09(const ProblemFolder& problem) {
    const std::string folder = std::string(kOutputValidatorFolder) + "/";
    std::vector<std::string> sources;
    bool found = false;
    for (const ProblemFile& file : problem.files) {
        if (file.path.rfind(folder, 0) != 0) continue;
        found = true;
        if (in_a_judged_language(file.path)) sources.push_back(file.path);
    }
    if (!found) return "";
    if (sources.size() != 1)
        throw ToolFault(problem.root + "/" + folder +
                        ": the output validator must be one source in C, C++ or Python, and there are " +
                        std::to_string(sources.size()));
    return sources[0];
}

// The one source of output_validators/NAME/ (or of the 2025-09 output_validator/), beside the headers it may
// include.
std::string output_validator_source(const ProblemFolder& problem) {
    std::string in_2025_09 = output_validator_of_2025_09(problem);
    if (!in_2025_09.empty()) return in_2025_09;
    const std::string folder = std::string(kOutputValidatorsFolder) + "/";
    std::vector<std::string> sources;
    std::string name;
    for (const ProblemFile& file : problem.files) {
        if (file.path.rfind(folder, 0) != 0) continue;
        const std::string inside = file.path.substr(folder.size());
        const std::string own = inside.substr(0, inside.find('/'));
        if (own == inside || (!name.empty() && own != name)) {
            std::string fault = problem.root + "/" + folder;
            fault += ": validation: custom takes one output validator, in a folder of its own (" + folder;
            fault += "NAME/), and it holds ";
            fault += own == inside ? file.path : "two";
            throw ToolFault(fault);
        }
        name = own;
        if (in_a_judged_language(file.path)) sources.push_back(file.path);
    }
    if (sources.size() != 1)
        throw ToolFault(problem.root + "/" + folder + (name.empty() ? "" : name + "/") +
                        ": validation: custom needs one output validator, a source in C, C++ or Python, and " +
                        (sources.empty() ? "there is none" : "there are " + std::to_string(sources.size())));
    return sources[0];
}

// The problem's other files in `source`'s folder and beneath it.
std::vector<std::string> files_beside(const ProblemFolder& problem, const std::string& source) {
    const std::string folder = fs::path(source).parent_path().string() + "/";
    std::vector<std::string> found;
    for (const ProblemFile& file : problem.files)
        if (file.path != source && file.path.rfind(folder, 0) == 0) found.push_back(file.path);
    return found;
}

// `source` as messages name it: its path in the package it was read from, where `shown_as` has one.
std::string shown_path(const ProblemFolder& problem, const std::string& source,
                       const std::map<std::string, std::string>* shown_as) {
    if (shown_as != nullptr && shown_as->count(source) != 0) return shown_as->at(source);
    return problem.root + "/" + source;
}

}  // namespace

ProblemPrograms build_programs(const ProblemFolder& problem, const ScratchFolder& scratch, bool custom_output,
                               bool needs_validator, const std::map<std::string, std::string>* shown_as) {
    std::vector<CompileJob> builds;
    // The source's copy in the scratch folder, at its path in the problem's; its full path.
    const auto copied = [&](const std::string& source) {
        scratch.make_folder(fs::path(source).parent_path().string());
        scratch.write_file(source, problem.find(source)->bytes, "the copy of " + source);
        return (fs::path(scratch.path()) / source).string();
    };
    const auto compiled = [&](const std::string& source) {
        const fs::path path(source);
        // In a folder for its extension, as model.c and model.cpp may lie side by side.
        const std::string binary =
            (fs::path("programs") / path.extension().string().substr(1) / path.parent_path() / path.stem())
                .generic_string();
        copied(source);
        scratch.make_folder(fs::path(binary).parent_path().string());
        builds.push_back({source, binary, shown_path(problem, source, shown_as), language_of(source)});
        const std::string full = (fs::path(scratch.path()) / binary).string();
        return Program{path.stem().string(), source, full, {full}};
    };
    const ProblemFile* validator = problem.find(kValidatorSource);
    if (validator == nullptr && needs_validator) throw ToolFault(problem.root + ": has no " + kValidatorSource);
    ProblemPrograms programs{validator == nullptr ? Program{} : compiled(kValidatorSource), {}, "", "", std::nullopt};
    const auto script = [&](const std::string& source) {
        if (programs.python.empty()) programs.python = python_interpreter();
        return Program{fs::path(source).stem().string(), source, "", {programs.python, copied(source)}};
    };
    if (custom_output) {
        const std::string source = output_validator_source(problem);
        // Its headers go beside it, as the judges compile the folder.
        for (const std::string& file : files_beside(problem, source)) copied(file);
        programs.output_validator = language_of(source) == Language::python ? script(source) : compiled(source);
    }

    for (const SubmissionFolder& folder : kSubmissionFolders) {
        const std::vector<std::string> files = submission_files(problem, folder.path);
        const std::map<std::string, int> stems = stem_counts(files);
        for (const std::string& source : files) {
            const fs::path path(source);
            Program program;
            if (language_of(source) != Language::python) {
                program = compiled(source);
            } else {
                program = script(source);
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

namespace {

// The runs of the submissions, side by side or alone.
struct SubmissionRuns {
    const ProblemPrograms& programs;
    const std::vector<TestCase>& cases;
    const JudgingFacts& facts;
    RunFolders& folders;
    Judgement& j;

    // Submission `s` on case `i`, stopped once it has used `stop` of CPU time.
    const OutputJudge& output;

    void run(std::size_t s, std::size_t i, std::chrono::milliseconds stop, bool alone) const {
        // Stopped a second past BAPCtools' wall time limit, by which it is over the time limit anyway.
        const std::chrono::milliseconds wall = bapctools_wall(facts) + std::chrono::seconds(1);
        const RunLimits limits{wall, kOutputCap, stop, facts.memory_mib * kMiB, kOutputCap, true};
        const ProgramRun ran = folders.run(programs.submissions[s].program.argv, cases[i].input, limits);
        refuse_held_below(programs.submissions[s].program.source, cases[i].input_file, ran, limits);
        j.runs[s][i] = verdict_on(ran, cases[i], facts, stop, output, programs.submissions[s].program.source);
        j.runs[s][i].alone = alone;
    }

    // Each of `submissions` but the time-limit ones on the cases that the
    // validator accepts, side by side, each run a task of its own.
    void side_by_side_all(const std::vector<std::size_t>& submissions, std::chrono::milliseconds stop) const {
        std::vector<std::pair<std::size_t, std::size_t>> tasks;  // submission, case
        for (const std::size_t s : submissions)
            if (programs.submissions[s].folder->expected != Verdict::time_limit)
                for (std::size_t i = 0; i < cases.size(); ++i)
                    if (j.rejections[i].empty()) tasks.emplace_back(s, i);
        parallel_for(tasks.size(), [&](std::size_t t) { run(tasks[t].first, tasks[t].second, stop, false); });
    }

    // Each time-limit submission of `submissions` alone, as its overrun rests
    // on time, on the cases in order until one shows it.
    void until_overrun_alone(const std::vector<std::size_t>& submissions, std::chrono::milliseconds stop) const {
        for (const std::size_t s : submissions)
            if (programs.submissions[s].folder->expected == Verdict::time_limit)
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    if (!j.rejections[i].empty()) continue;
                    // Over by wall time alone, it may have been held up: once more, as below.
                    confirm_alone(s, i, stop, [](const CaseRun& done) { return done.on_time; });
                    // problemtools, timing CPU alone, may yet judge it over the limit on a later case.
                    if (j.runs[s][i].past_margin && j.runs[s][i].verdict_by_cpu == Verdict::time_limit) break;
                }
    }

    // Runs side by side slow each other, so a run that a rule of time rests on runs again alone;
    // one over by wall time alone, which a load may cause, runs alone twice, the better counting.
    template <typename RestsOnTime>
    void confirm_alone(std::size_t s, std::size_t i, std::chrono::milliseconds stop,
                       const RestsOnTime& rests_on_time) const {
        CaseRun& result = j.runs[s][i];
        run(s, i, stop, true);
        const bool by_wall = result.verdict_ignoring_time == Verdict::time_limit && result.time < stop;
        if (!rests_on_time(result) || !by_wall) return;
        const CaseRun first = result;
        run(s, i, stop, true);
        if (rests_on_time(result) && first.time < result.time) result = first;
    }

    // Confirms alone each run of `submissions`, not yet run alone, that a rule rests on.
    template <typename RestsOnTime>
    void again_alone(const std::vector<std::size_t>& submissions, std::chrono::milliseconds stop,
                     const RestsOnTime& rests_on_time) const {
        for (const std::size_t s : submissions)
            for (std::size_t i = 0; i < cases.size(); ++i)
                if (j.runs[s][i].judged && !j.runs[s][i].alone && rests_on_time(j.runs[s][i]))
                    confirm_alone(s, i, stop, rests_on_time);
    }
};

// Where the judged run of an accepted submission that took the most CPU time is, if there is one.
struct RunAt {
    std::size_t submission;
    std::size_t case_index;
};
std::optional<RunAt> slowest_accepted_run(const ProblemPrograms& programs, const Judgement& j) {
    std::optional<RunAt> slowest;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s)
        if (programs.submissions[s].folder->expected == Verdict::accepted)
            for (std::size_t i = 0; i < j.runs[s].size(); ++i)
                if (j.runs[s][i].judged &&
                    (!slowest || j.runs[s][i].time > j.runs[slowest->submission][slowest->case_index].time))
                    slowest = RunAt{s, i};
    return slowest;
}

double kattis_limit_for(std::chrono::milliseconds slowest, const JudgingFacts& facts) {
    return std::max(1.0, std::ceil(std::chrono::duration<double>(slowest).count() * facts.kattis_multiplier));
}

// Per case, why the setter's output validator rejects its answer as an output, or empty.
std::vector<std::string> answer_rejections(const ProblemPrograms& programs, const std::vector<TestCase>& cases,
                                           const std::vector<std::string>& input_rejections,
                                           const OutputJudge& output) {
    std::vector<std::string> rejected(cases.size());
    if (!programs.output_validator) return rejected;
    parallel_for(cases.size(), [&](std::size_t i) {
        if (!input_rejections[i].empty()) return;
        const OutputVerdict judged = output.judge(cases[i].answer, cases[i], cases[i].answer_file);
        if (!judged.accepted) rejected[i] = judged.message.empty() ? "no message" : judged.message;
    });
    return rejected;
}

// problemtools' checks of a setter's output validator beyond the answers: none of its junk or malformed
// outputs may make it fail (judge() throws, naming it), and each junk one that it accepts on every case
// is warned of, as problemtools warns.
std::vector<std::string> junk_accepted(const std::vector<TestCase>& cases,
                                       const std::vector<std::string>& input_rejections, const OutputJudge& output) {
    std::vector<const TestCase*> valid;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (input_rejections[i].empty()) valid.push_back(&cases[i]);
    constexpr std::size_t kMalformedTriedOn = 3;  // problemtools' own count
    const std::vector<JunkOutput>& outputs = junk_outputs();
    std::vector<std::string> accepted(outputs.size());
    parallel_for(outputs.size(), [&](std::size_t k) {
        const JunkOutput& junk = outputs[k];
        const std::size_t tried = junk.junk ? valid.size() : std::min(kMalformedTriedOn, valid.size());
        bool rejected = false;
        for (std::size_t i = 0; i < tried; ++i)
            rejected =
                !output.judge(junk.bytes, *valid[i], junk.what + ", as problemtools tries it").accepted || rejected;
        if (junk.junk && !rejected) accepted[k] = junk.what + " as the output is accepted on every case";
    });
    accepted.erase(std::remove(accepted.begin(), accepted.end(), ""), accepted.end());
    return accepted;
}

}  // namespace

Judgement judge(const ProblemPrograms& programs, const std::vector<TestCase>& cases, const JudgingFacts& facts,
                const ScratchFolder& scratch) {
    RunFolders folders(scratch, "runs");
    const RunLimits validating = validator_limits(facts);

    Judgement j;
    j.rejections.resize(cases.size());
    parallel_for(programs.validator.argv.empty() ? 0 : cases.size(), [&](std::size_t i) {
        const ProgramRun check = folders.run(programs.validator.argv, cases[i].input, validating);
        if (check.exited_with(kValidatorRejects)) {
            const std::string reason = trimmed(check.err);
            j.rejections[i] = reason.empty() ? "rejected by the validator" : shown(reason);
        } else if (!check.exited_with(kValidatorAccepts)) {
            validator_failed(programs.validator.source, cases[i].input_file, check, validating);
        }
    });

    const OutputJudge output(programs.output_validator ? &*programs.output_validator : nullptr, facts, folders);
    j.answer_rejections = answer_rejections(programs, cases, j.rejections, output);
    if (programs.output_validator) j.junk_accepted = junk_accepted(cases, j.rejections, output);

    // The accepted first: their times give Kattis's limit, at which the rest are judged too.
    j.runs.assign(programs.submissions.size(), std::vector<CaseRun>(cases.size()));
    const SubmissionRuns runs{programs, cases, facts, folders, j, output};
    const std::chrono::milliseconds margin = seconds_to_ms(facts.overrun_margin());
    const std::chrono::duration<double> fast(facts.time_limit / facts.ac_to_time_limit);
    std::vector<std::size_t> accepted;
    std::vector<std::size_t> others;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s)
        (programs.submissions[s].folder->expected == Verdict::accepted ? accepted : others).push_back(s);
    runs.side_by_side_all(accepted, margin);
    runs.again_alone(accepted, margin, [&](const CaseRun& run) { return run.on_time || run.time > fast; });
    // Kattis's limit, where it is not .timelimit, rests on the slowest run, which is warned of.
    const auto sets_kattis_limit = [&](const CaseRun& run) {
        return kattis_limit_for(run.time, facts) != facts.time_limit;
    };
    for (std::optional<RunAt> at = slowest_accepted_run(programs, j); at; at = slowest_accepted_run(programs, j)) {
        const CaseRun& slowest = j.runs[at->submission][at->case_index];
        if (slowest.alone || !sets_kattis_limit(slowest)) break;
        runs.confirm_alone(at->submission, at->case_index, margin, sets_kattis_limit);
    }
    j.kattis_limit = kattis_limit_for(slowest_accepted(programs, j), facts);
    j.overrun_needed = std::max(margin, seconds_to_ms(j.kattis_limit) + std::chrono::milliseconds(1));

    runs.side_by_side_all(others, j.overrun_needed);
    runs.until_overrun_alone(others, j.overrun_needed);
    // The lowest time at which a rule looks at a run.
    const std::chrono::duration<double> lowest = std::min(fast, std::chrono::duration<double>(j.kattis_limit));
    runs.again_alone(others, j.overrun_needed, [&](const CaseRun& run) { return run.on_time || run.time >= lowest; });
    return j;
}

std::vector<std::string> build_notes(const ProblemPrograms& programs) {
    std::vector<std::string> notes;
    if (!programs.compiler_warning.empty()) notes.push_back("warning: " + programs.compiler_warning);
    if (!programs.python.empty()) notes.push_back("the Python submissions run with " + programs.python);
    const std::string kept_in = containment_warning();
    if (!kept_in.empty()) notes.push_back("warning: the judged programs run with " + kept_in);
    return notes;
}

std::chrono::milliseconds slowest_accepted(const ProblemPrograms& programs, const Judgement& j) {
    const std::optional<RunAt> at = slowest_accepted_run(programs, j);
    return at ? j.runs[at->submission][at->case_index].time : std::chrono::milliseconds(0);
}

void validator_failed(const std::string& source, const std::string& input, const ProgramRun& run,
                      const RunLimits& limits) {
    refuse_held_below(source, input, run, limits);
    std::string message = source + " fails on " + input + ": " + run.how_it_ended();
    const std::string err = trimmed(run.err);
    if (!err.empty()) message += ": " + shown(err);
    throw ToolFault(message);
}
