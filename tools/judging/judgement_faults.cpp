/*
 * Turns a finished Judgement into messages: faults in a problem's data or submissions, and
 * warnings. No program runs here. Verdicts and limits come from judge(), whose runs are indexed by
 * submission, then case, so the same programs and cases, in the same order, must be passed in.
 * judged_faults checks inputs and answers first, and looks at single submissions where those hold.
 * A run's `verdict` counts wall time too, as BAPCtools does, while first_failure works from CPU
 * time, for Kattis's limit and that limit times a safety margin.
 */
#include "judging/judgement_faults.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "common/text.h"

namespace {

constexpr double kMsPerSecond = 1000;

double seconds(std::chrono::milliseconds time) {
    return static_cast<double>(time.count()) / kMsPerSecond;
}

// "submissions/wrong_answer" as its folder's messages name it: "wrong_answer/".
std::string folder_name(const SubmissionFolder& folder) {
    // The path must not end in a slash: filename() would then be empty and the message would show
    // a bare "/".
    return std::filesystem::path(folder.path).filename().string() + "/";
}

// The end of a sentence whose subject is the folder, so callers put folder_name() before it. It
// states both rules that submission_fault checks: which verdicts may occur, and that the expected
// one must occur.
std::string allowed(const SubmissionFolder& folder) {
    if (folder.expected == Verdict::accepted) return "must be accepted on every case";
    return "may get only accepted or " + verdict_name(folder.expected) + ", and " + verdict_name(folder.expected) +
           " on some case";
}

// A case whose answer every accepted submission disagrees with.
bool answer_disputed(const ProblemPrograms& programs, const Judgement& j, std::size_t i) {
    // Stays false where there is no accepted submission, so an answer that nobody checked does not
    // count as disputed.
    bool any = false;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s) {
        if (programs.submissions[s].folder->expected != Verdict::accepted) continue;
        const CaseRun& run = j.runs[s][i];
        // One accepted submission that agrees, crashes, runs out of time or was not judged on this
        // case settles it: the blame then stays with the submissions, not the answer. A rejected
        // input has no judged runs, so it ends here too.
        if (!run.judged || run.verdict != Verdict::wrong_answer) return false;
        any = true;
    }
    return any;
}

// The run's detail means something different for each verdict: the output for a wrong answer, how
// the program ended for a run-time error, the time taken for an overrun. The steps below add what
// each needs to be understood.
std::string run_fault(const Submission& sub, const TestCase& c, const CaseRun& run, const JudgingFacts& facts) {
    std::string what = run.detail;
    if (run.verdict == Verdict::wrong_answer)
        what = "answers " + run.detail + ", where " + c.answer_file + " holds \"" + shown(trimmed(c.answer)) + "\"";
    if (run.verdict == Verdict::time_limit) what += ", over the time limit of " + seconds_shown(facts.time_limit);
    return sub.program.source + " gets " + verdict_name(run.verdict) + " on " + c.input_file + " (" + what +
           "), but a submission in " + folder_name(*sub.folder) + " " + allowed(*sub.folder);
}

// What a time-limit submission must take on some case, and why.
std::string overrun_shown(const Judgement& j, const JudgingFacts& facts) {
    const double margin = facts.overrun_margin();
    // Mirrors judge(), which asks for the larger of the margin and Kattis's limit plus 1 ms. With
    // a margin of 3 s, a Kattis limit of 2 s gives "at least 3 s" and one of 4 s gives "more than
    // 4 s". Where both are equal the extra millisecond decides, so the test is strict.
    if (j.kattis_limit < margin) return "at least " + seconds_shown(margin);
    return "more than " + seconds_shown(j.kattis_limit) +
           ", the time limit that Kattis sets from the accepted submissions' times";
}

// Kattis's time limit times kattis_safety_margin, where problemtools also takes a verdict.
double kattis_high(const Judgement& j, const JudgingFacts& facts) {
    return j.kattis_limit * facts.kattis_safety_margin;
}

// The verdict of the first case that the runs do not pass at `limit`, as
// problemtools takes it, by CPU time alone, and that case; accepted where there is none.
std::pair<Verdict, std::size_t> first_failure(const std::vector<CaseRun>& runs, std::chrono::duration<double> limit) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].judged) continue;
        // A run that takes exactly `limit` passes: at 2 s, 2000 ms is within and 2001 ms is over.
        // Being over hides what the program answered, so a slow wrong answer counts as a time
        // limit here.
        const bool over = runs[i].verdict_by_cpu == Verdict::time_limit || runs[i].time > limit;
        const Verdict there = over ? Verdict::time_limit : runs[i].verdict_by_cpu;
        if (there != Verdict::accepted) return {there, i};
    }
    // The index is one past the end when nothing fails, so callers must check for accepted before
    // they use it on `cases`.
    return {Verdict::accepted, runs.size()};
}

// At Kattis's limit, or that times kattis_safety_margin, the first case that a wrong answer or
// run-time error fails must get its folder's verdict, as problemtools checks.
std::string kattis_fault(const std::vector<TestCase>& cases, const Submission& sub, const std::vector<CaseRun>& runs,
                         const Judgement& j, const JudgingFacts& facts) {
    const std::chrono::duration<double> kattis(j.kattis_limit);
    const auto [there, i] = first_failure(runs, kattis);
    // Getting the expected verdict at either limit is enough. With Kattis at 1 s and a safety
    // margin of 2, a wrong answer on the second case after 1.5 s on the first is over time at 1 s
    // but a wrong answer at 2 s, so it is no fault; 2.5 s on the first would be over at both.
    // Accepted at Kattis's limit is no fault here either.
    if (there == sub.folder->expected || there == Verdict::accepted ||
        first_failure(runs, std::chrono::duration<double>(kattis_high(j, facts))).first == sub.folder->expected)
        return "";
    return sub.program.source + " gets " + verdict_name(there) + " on " + cases[i].input_file +
           " at the time limit of " + seconds_shown(j.kattis_limit) + " that Kattis sets (" +
           seconds_shown(seconds(runs[i].time)) + "), and at " + seconds_shown(kattis_high(j, facts)) +
           ", the first case it does not pass there, but problemtools asks a submission in " +
           folder_name(*sub.folder) + " to get " + verdict_name(sub.folder->expected) + " there";
}

// Where a time-limit submission's overrun is in wall time alone, which BAPCtools judges over the
// limit and problemtools, timing CPU alone, does not at Kattis's limit nor that times
// kattis_safety_margin, why; else empty.
std::string wall_time_fault(const std::vector<TestCase>& cases, const Submission& sub, const std::vector<CaseRun>& runs,
                            const Judgement& j, const JudgingFacts& facts) {
    const auto [there, at] = first_failure(runs, std::chrono::duration<double>(j.kattis_limit));
    // An overrun in CPU time at either limit is enough for problemtools, so there is nothing to
    // report.
    if (there == Verdict::time_limit ||
        first_failure(runs, std::chrono::duration<double>(kattis_high(j, facts))).first == Verdict::time_limit)
        return "";
    const auto by_wall = std::find_if(runs.begin(), runs.end(), [](const CaseRun& run) {
        return run.judged && run.verdict == Verdict::time_limit && run.past_margin;
    });
    // submission_fault calls this after it has seen a run past the margin, so the search finds one
    // there; the test keeps by_wall from being read at the end for other callers.
    if (by_wall == runs.end()) return "";
    // `at` is a valid case where `there` is not accepted, hence the choice before cases is
    // indexed.
    const std::string problemtools_gives =
        verdict_name(there) + (there == Verdict::accepted ? "" : " on " + cases[at].input_file);
    return sub.program.source + " goes over the time limit by wall time alone: BAPCtools judges it over the time " +
           "limit on " + cases[static_cast<std::size_t>(by_wall - runs.begin())].input_file + " (" + by_wall->detail +
           "), but problemtools, which times CPU alone, judges it " + problemtools_gives + " at the time limit of " +
           seconds_shown(j.kattis_limit) + " that Kattis sets and at " + seconds_shown(kattis_high(j, facts)) +
           ": a submission in time_limit_exceeded/ must use CPU time past the limit";
}

// The fault of one submission's runs, or empty: the first case its folder
// does not allow, else a verdict it never got, else a time too close to the limit.
std::string submission_fault(const std::vector<TestCase>& cases, const Submission& sub,
                             const std::vector<CaseRun>& runs, const Judgement& j, const JudgingFacts& facts) {
    // The checks go from the plainest fault to the finest, and the first that fails is returned,
    // so a submission gives at most one message. Later checks lean on earlier ones: past the loop,
    // each judged run is either accepted or has the expected verdict.
    const Verdict expected = sub.folder->expected;
    std::size_t slowest = 0;
    bool got_expected = false;
    bool past_margin = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // judge() stops a time-limit submission at the first case that shows its overrun, so its
        // later cases may be unjudged, which is no fault.
        if (!runs[i].judged) continue;
        if (runs[i].verdict != Verdict::accepted && runs[i].verdict != expected)
            return run_fault(sub, cases[i], runs[i], facts);
        // Index 0 is a placeholder that may itself be unjudged; the second test lets the first
        // judged run replace it even if it took no longer. On a tie the earlier case stays.
        if (runs[i].time > runs[slowest].time || !runs[slowest].judged) slowest = i;
        got_expected = got_expected || runs[i].verdict == expected;
        past_margin = past_margin || (runs[i].verdict == expected && runs[i].past_margin);
    }
    const std::string& source = sub.program.source;
    // As fast as an accepted submission must be, and as BAPCtools asks of every one under the limit.
    const double fast = facts.time_limit / facts.ac_to_time_limit;
    if (expected == Verdict::accepted) {
        // Exactly `fast` is allowed: a limit of 2 s with ac_to_time_limit 2 gives 1 s, so 1000 ms
        // passes and 1001 ms is a fault. The empty test comes first, as runs[slowest] would not
        // exist.
        if (runs.empty() || seconds(runs[slowest].time) <= fast) return "";
        return source + " takes " + seconds_shown(seconds(runs[slowest].time)) + " on " + cases[slowest].input_file +
               ", too close to the time limit of " + seconds_shown(facts.time_limit) +
               ": an accepted submission may take at most " + seconds_shown(fast);
    }
    if (!got_expected && expected == Verdict::wrong_answer) {
        // `cases` holds the samples as well, so the two messages differ just in whether there were
        // any to pass.
        if (std::none_of(cases.begin(), cases.end(), [](const TestCase& c) { return c.sample; }))
            return source + " passes every case, and the problem has no samples: the data catches none of its mistakes";
        return source + " passes every case and sample: the data catches none of its mistakes";
    }
    // Past this point some judged run got the expected verdict, so `slowest` names a judged run
    // and may be read freely.
    if (!got_expected)
        return source + " is accepted on every case, but a submission in " + folder_name(*sub.folder) + " " +
               allowed(*sub.folder);
    if (expected != Verdict::time_limit) {
        // BAPCtools fails a submission whose slowest case is so near the
        // limit that another limit in its margins would change its verdict.
        if (seconds(runs[slowest].time) > fast)
            return source + " takes " + seconds_shown(seconds(runs[slowest].time)) + " on " +
                   cases[slowest].input_file + ", too close to the time limit of " + seconds_shown(facts.time_limit) +
                   " for BAPCtools, which asks every submission's slowest case to take at most " + seconds_shown(fast) +
                   " or, over the limit, at least " + seconds_shown(facts.overrun_margin());
        // Each judged run is within `fast` by now, so a time limit can come up there just where
        // Kattis's limit is below `fast`.
        return kattis_fault(cases, sub, runs, j, facts);
    }
    if (!past_margin)
        return source + " goes over the time limit only by a little (at most " +
               seconds_shown(seconds(runs[slowest].time)) + ", on " + cases[slowest].input_file +
               "): a submission in time_limit_exceeded/ must take " + overrun_shown(j, facts) + " on some case";
    // The overrun is large enough by now; what is left to check is whether CPU time shows it as
    // well.
    return wall_time_fault(cases, sub, runs, j, facts);
}

}  // namespace

std::vector<std::string> rejected_inputs(const std::vector<TestCase>& cases, const Judgement& j) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (!j.rejections[i].empty())
            faults.push_back(cases[i].input_file + ": rejected by the input validator: " + j.rejections[i]);
    // judge() leaves the entry empty for a case whose input was rejected, so one case never gives
    // both messages. Without an output validator all entries are empty.
    for (std::size_t i = 0; i < j.answer_rejections.size(); ++i)
        if (!j.answer_rejections[i].empty())
            faults.push_back(
                cases[i].answer_file +
                ": the answer, as an output, is rejected by the output validator: " + j.answer_rejections[i]);
    return faults;
}

std::vector<std::string> judged_faults(const std::vector<TestCase>& cases, const ProblemPrograms& programs,
                                       const Judgement& j, const JudgingFacts& facts) {
    std::vector<std::string> faults = rejected_inputs(cases, j);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A disputed answer gives one message for each accepted submission, so that their answers
        // can be compared with the file's and with each other.
        if (!answer_disputed(programs, j, i)) continue;
        for (std::size_t s = 0; s < programs.submissions.size(); ++s)
            if (programs.submissions[s].folder->expected == Verdict::accepted)
                faults.push_back(cases[i].answer_file + ": holds \"" + shown(trimmed(cases[i].answer)) + "\", but " +
                                 programs.submissions[s].program.source + " answers " + j.runs[s][i].detail);
    }
    // Submissions are judged against these inputs and answers, so faults in them would bring up
    // misleading faults in the submissions.
    if (!faults.empty()) return faults;
    for (std::size_t s = 0; s < programs.submissions.size(); ++s) {
        const std::string fault = submission_fault(cases, programs.submissions[s], j.runs[s], j, facts);
        if (!fault.empty()) faults.push_back(fault);
    }
    return faults;
}

std::vector<std::string> kattis_warnings(const ProblemPrograms& programs, const Judgement& j,
                                         const JudgingFacts& facts) {
    std::vector<std::string> warnings;
    // Kattis's limit is in whole seconds and at least 1, so a problem limit of 1.5 s always
    // differs. For example, a slowest time of 0.7 s and a factor of 5 give 3.5 s, rounded up to 4
    // s.
    if (j.kattis_limit != facts.time_limit) {
        const double slowest = seconds(slowest_accepted(programs, j));
        const std::string factor = number_shown(facts.kattis_multiplier);
        warnings.push_back("Kattis sets the time limit itself, at " + seconds_shown(j.kattis_limit) + ": " + factor +
                           " times the slowest accepted submission's time of " +
                           (number_shown(slowest) == "0" ? "under 0.01 s" : seconds_shown(slowest)) +
                           ", rounded up to whole seconds; not " + facts.time_limit_key + "'s " +
                           seconds_shown(facts.time_limit) + ", which DOMjudge and the other packages use (" +
                           facts.kattis_multiplier_key + " sets the factor " + factor + ")");
    }
    const std::chrono::duration<double> kattis(j.kattis_limit);
    const double high = kattis_high(j, facts);
    for (std::size_t s = 0; s < programs.submissions.size(); ++s) {
        // Submissions of every folder are compared, the accepted too. With limits of 2 s and 3 s,
        // a run of 2.5 s that is otherwise accepted goes from time limit to accepted and is warned
        // of. The verdicts alone are compared, so the same verdict on another case gives no
        // warning.
        const Verdict there = first_failure(j.runs[s], kattis).first;
        const Verdict above = first_failure(j.runs[s], std::chrono::duration<double>(high)).first;
        if (there != above)
            warnings.push_back(programs.submissions[s].program.source + " gets " + verdict_name(there) +
                               " at the time limit of " + seconds_shown(j.kattis_limit) + " that Kattis sets, and " +
                               verdict_name(above) + " at " + seconds_shown(high) +
                               ", which problemtools warns of as sensitive to the time limit");
    }
    return warnings;
}

std::vector<std::string> judged_warnings(const ProblemPrograms& programs, const Judgement& j,
                                         const JudgingFacts& facts) {
    std::vector<std::string> warnings = kattis_warnings(programs, j, facts);
    // Must come before the loop, which reads the optional output_validator for its source.
    if (!programs.output_validator) return warnings;
    for (const std::string& junk : j.junk_accepted)
        warnings.push_back(programs.output_validator->source + ": " + junk +
                           ", which problemtools warns of: an output validator should reject junk");
    return warnings;
}
