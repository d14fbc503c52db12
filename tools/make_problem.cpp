// make_problem [--problem DIR] DATA_DIR OUT_DIR: makes the problem's packages
// from the sixteen cases that gen wrote into DATA_DIR (either line end) and
// the problem's folder (problem/ of this repository unless --problem names a
// copy), into OUT_DIR: the legacy and the 2025-09 format, the statement
// rendered as a PDF, and an archive for each kind of judge. The validator and the submissions are compiled from
// the very sources that the package ships, and judged on the samples and
// every case: each input must be valid, each answer the model solution's,
// each wrong answer caught somewhere.
//
// Exit status: 0 done; 1 the data is wrong (each fault named); 2 anything
// else: OUT_DIR in the way, an output that cannot be written, a program that
// does not compile or fails, a TMPDIR that cannot hold the programs or the
// PDF. Every message goes to standard error. Unless the status is 0, OUT_DIR
// is as it was.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "judging/judging.h"
#include "judging/scratch_folder.h"
#include "package/layout.h"
#include "package/staged_output.h"
#include "package/statement_pdf.h"

namespace {

constexpr const char* kUsage = "usage: make_problem [--problem DIR] DATA_DIR OUT_DIR\n";

void say(const std::string& line) {
    std::fprintf(stderr, "make_problem: %s\n", line.c_str());
}

// What make_problem writes itself has no place in the problem's folder: the
// secret data comes from DATA_DIR, the PDF and the 2025-09 statement folder
// are made from problem_statement/.
void refuse_generated_parts(const ProblemFolder& problem) {
    for (const ProblemFile& file : problem.files)
        for (const std::string& made :
             {std::string(kSecretFolder) + "/", std::string(kStatementPdf), std::string("statement/")})
            if (file.path.rfind(made, 0) == 0)
                throw ToolFault(problem.root + "/" + file.path + ": make_problem makes " + made +
                                " itself, so the problem's folder must not hold it");
}

int make_problem(const std::string& problem_dir, const std::string& data_dir, const std::string& out_dir) {
    const DataSet data = read_data_set(data_dir);
    if (!data.faults.empty()) {
        for (const std::string& fault : data.faults) say(fault);
        say("no package written");
        return kStatusDataFault;
    }
    const ProblemFolder problem = read_problem_folder(problem_dir);
    for (const std::string& message : problem.left_out) say("warning: " + message);
    const ProblemFacts facts = read_facts(problem);
    refuse_generated_parts(problem);
    StagedOutput place(out_dir, {data_dir, problem_dir});

    std::vector<std::string> faults;
    const std::vector<TestCase> samples = cases_in(problem, kSampleFolder, faults);
    std::vector<TestCase> cases = samples;
    for (const DataCase& c : data.cases) cases.push_back(test_case(data_dir, c));
    const ScratchFolder scratch("make_problem");
    const ProblemPrograms programs = build_programs(problem, scratch);
    const Judgement judgement = judge(programs, cases);
    for (const std::string& fault : judged_faults(cases, programs, judgement)) faults.push_back(fault);
    if (!faults.empty()) {
        for (const std::string& fault : faults) say(fault);
        say("no package written");
        return kStatusDataFault;
    }

    const StatementPdf statement = render_statement(problem, facts, samples, scratch);
    if (!statement.warning.empty()) say("warning: " + statement.warning);
    for (const OutputFile& file : package_files(problem, facts, samples, data.cases, statement.pdf))
        place.add_file(file.path, file.bytes);
    const std::string warning = place.commit();
    say("wrote " + package_summary(!statement.pdf.empty()) + " into " + place.target() + ", from " + data.set);
    if (!warning.empty()) say("warning: " + warning);  // the new output is in place all the same
    return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
    ToolArgs args;
    if (!parse_args(argc, argv, 2, kUsage, args)) return kStatusToolFault;
    try {
        return make_problem(args.problem, args.operands[0], args.operands[1]);
    } catch (const DataFault& e) {
        say(e.what());
        say("no package written");
        return kStatusDataFault;
    } catch (const std::exception& e) {
        say(e.what());
        say("no package written");
        return kStatusToolFault;
    }
}
