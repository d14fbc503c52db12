#include "judging/judging.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "common/exit_status.h"
#include "common/text.h"
#include "judging/compile.h"
#include "judging/process.h"

namespace fs = std::filesystem;

namespace {

// Far above the problem's 1 second and its answers of a few bytes. A program
// that computes without end is stopped once it has used 3 s of CPU time (4 s
// if it ignores the SIGXCPU at 3 s), however long a loaded machine takes to
// give it that, unless the wall time comes first; one that waits is stopped
// by the wall time.
constexpr RunLimits kJudgeLimits{std::chrono::seconds(10), 1U << 20U, std::chrono::seconds(3)};

std::vector<std::string> tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

ProgramRun run(const Program& program, const TestCase& c) {
    Command command;
    command.argv = {program.binary};
    return run_program(command, c.input, kJudgeLimits);
}

[[noreturn]] void failed(const Program& program, const TestCase& c, const ProgramRun& run) {
    std::string message = program.source + " fails on " + c.input_file + ": " + run.how_it_ended();
    const std::string err = trimmed(run.err);
    if (!err.empty()) message += ": " + shown(err);
    throw ToolFault(message);
}

}  // namespace

ProblemPrograms build_programs(const ProblemFolder& problem, const ScratchFolder& scratch) {
    std::vector<Build> builds;
    const auto program = [&](const std::string& source) {
        const fs::path path(source);
        const std::string binary = (fs::path("programs") / path.parent_path() / path.stem()).generic_string();
        scratch.make_folder(path.parent_path().string());
        scratch.make_folder(fs::path(binary).parent_path().string());
        scratch.write_file(source, problem.find(source)->bytes, "the copy of " + source);
        builds.push_back({source, binary, problem.root + "/" + source});
        return Program{path.stem().string(), source, (fs::path(scratch.path()) / binary).string()};
    };
    ProblemPrograms programs{program(kValidatorSource), program(kModelSource), {}};
    for (const std::string& stem : problem.programs_in(kWrongAnswerFolder))
        programs.wrong_answers.push_back(program(std::string(kWrongAnswerFolder) + "/" + stem + ".cpp"));
    compile_all(builds, scratch);
    return programs;
}

namespace {

// One case judged: the validator, then the model and each wrong answer.
// Each case writes only its own elements, so no two threads share one (the
// flags are chars, since a vector<bool> packs its elements into shared words).
struct Verdicts {
    std::vector<char> model_agrees;
    std::vector<std::vector<char>> rejects;  // per wrong answer, per case
};

void judge_case(const ProblemPrograms& programs, const TestCase& c, std::size_t i, Judgement& j, Verdicts& v) {
    const ProgramRun check = run(programs.validator, c);
    if (check.exited_with(kValidatorRejects)) {
        const std::string reason = trimmed(check.err);
        j.rejections[i] = reason.empty() ? "rejected by the validator" : shown(reason);
        return;
    }
    if (!check.exited_with(kValidatorAccepts)) failed(programs.validator, c, check);

    const ProgramRun model = run(programs.model, c);
    if (!model.exited_with(0)) failed(programs.model, c, model);
    v.model_agrees[i] = static_cast<char>(same_answer(model.out, c.answer));
    j.model_answers[i] = shown(trimmed(model.out));
    for (std::size_t w = 0; w < programs.wrong_answers.size(); ++w) {
        const ProgramRun wrong = run(programs.wrong_answers[w], c);
        if (!wrong.exited_with(0)) failed(programs.wrong_answers[w], c, wrong);
        v.rejects[w][i] = static_cast<char>(!same_answer(wrong.out, c.answer));
    }
}

}  // namespace

Judgement judge(const ProblemPrograms& programs, const std::vector<TestCase>& cases) {
    Judgement j;
    j.rejections.resize(cases.size());
    j.model_answers.resize(cases.size());
    Verdicts v{std::vector<char>(cases.size(), 1),
               std::vector<std::vector<char>>(programs.wrong_answers.size(), std::vector<char>(cases.size(), 0))};

    // The cases run side by side, taken in order; after a failure no new
    // one starts, and the first failing case, in order, is the one reported.
    std::vector<std::exception_ptr> faults(cases.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    const auto worker = [&] {
        for (std::size_t i = next++; i < cases.size() && !stop; i = next++) {
            try {
                judge_case(programs, cases[i], i, j, v);
            } catch (...) {
                faults[i] = std::current_exception();
                stop = true;
            }
        }
    };
    const std::size_t workers = std::min<std::size_t>(cases.size(), std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> running;
    running.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) running.push_back(std::async(std::launch::async, worker));
    for (std::future<void>& r : running) r.get();
    for (const std::exception_ptr& fault : faults)
        if (fault) std::rethrow_exception(fault);

    j.model_agrees.assign(v.model_agrees.begin(), v.model_agrees.end());
    j.rejected_by.resize(programs.wrong_answers.size());
    for (std::size_t w = 0; w < v.rejects.size(); ++w)
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (v.rejects[w][i] != 0) j.rejected_by[w].push_back(i);
    return j;
}

bool same_answer(const std::string& output, const std::string& answer) {
    return tokens(output) == tokens(answer);
}

std::vector<std::string> rejected_inputs(const std::vector<TestCase>& cases, const Judgement& j) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!j.rejections[i].empty())
            faults.push_back(cases[i].input_file + ": rejected by the input validator: " + j.rejections[i]);
    return faults;
}

std::vector<std::string> judged_faults(const std::vector<TestCase>& cases, const ProblemPrograms& programs,
                                       const Judgement& j) {
    std::vector<std::string> faults = rejected_inputs(cases, j);
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (j.rejections[i].empty() && !j.model_agrees[i])
            faults.push_back(cases[i].answer_file + ": holds \"" + shown(trimmed(cases[i].answer)) +
                             "\", but the model solution answers " + j.model_answers[i]);
    if (!faults.empty()) return faults;
    for (std::size_t w = 0; w < programs.wrong_answers.size(); ++w)
        if (j.rejected_by[w].empty())
            faults.push_back(programs.wrong_answers[w].source +
                             " passes every case and sample: the data catches none of its mistakes");
    return faults;
}
