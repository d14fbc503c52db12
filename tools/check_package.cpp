// check_package: a package checked as a judge's own checker would, with its
// own validator and submissions; `--help` says how it is used.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/command_line.h"
#include "common/faults.h"
#include "common/file_io.h"
#include "common/tool_main.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "judging/invalid_inputs.h"
#include "judging/judgement_faults.h"
#include "judging/judging.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"
#include "package/fps_problem.h"

namespace {

ToolCommandLine command_line() {
    return {"check_package",
            "Checks a problem package, legacy or 2025-09, with its own validator and submissions, as a judge would.",
            {{"PACKAGE_DIR", "the package's folder, such as package/legacy/between of make_problem's output"}},
            false,
            {"sound", "not sound (each fault named)",
             "it could not be checked: a program that does not compile or fails, a command line it cannot take (a "
             "path to nothing among them)"}};
}

void say(const std::string& line) {
    std::fprintf(stderr, "check_package: %s\n", line.c_str());
}

// What a folder that is no package of these formats is, if it is one of
// make_problem's others, for the message.
std::string not_a_package(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path path(dir);
    if (std::filesystem::exists(path / "task.yaml", error))
        return dir + ": a CMS task; check_package checks the legacy and the 2025-09 packages";
    if (std::filesystem::exists(path / std::filesystem::path(kFpsFile).filename(), error) || path.extension() == ".xml")
        return dir +
               ": an FPS file, which check_package does not check; it checks the legacy and the 2025-09 "
               "packages, whose cases and model the file holds";
    if (std::filesystem::exists(path / "legacy" / kShortName, error))
        return dir + ": make_problem's output; check its packages, " + dir + "/legacy/" + kShortName + " and " + dir +
               "/2025-09/" + kShortName;
    return "";
}

int check(const std::string& dir) {
    const std::string other = not_a_package(dir);
    if (!other.empty()) throw ToolFault(other);
    const ProblemFolder package = read_problem_folder(dir);
    for (const std::string& stray : package.left_out) say("warning: " + stray);
    for (const std::string& warning : case_file_warnings(package)) say("warning: " + warning);
    std::vector<std::string> faults;
    std::vector<TestCase> cases = cases_in(package, kSampleFolder, faults);
    const std::vector<InvalidInput> invalid = invalid_inputs(package, cases, faults);
    const std::vector<TestCase> secret = cases_beneath(package, kSecretFolder, faults);
    if (secret.empty()) faults.push_back(dir + ": has no case in " + kSecretFolder);
    cases.insert(cases.end(), secret.begin(), secret.end());

    const JudgingFacts limits = package_judging_facts(package);
    const ScratchFolder scratch("check_package");
    const ProblemPrograms programs = build_programs(package, scratch, limits.custom_output);
    for (const std::string& note : build_notes(programs)) say(note);
    const Judgement j = judge(programs, cases, limits, scratch);
    for (const std::string& fault : judged_faults(cases, programs, j, limits)) faults.push_back(fault);
    for (const std::string& fault :
         accepted_invalid_inputs(programs.validator, invalid, validator_limits(limits), scratch))
        faults.push_back(fault);

    for (const std::string& fault : faults) say(fault);
    if (!faults.empty()) return kStatusDataFault;
    for (const std::string& warning : kattis_warnings(programs, j, limits)) say("warning: " + warning);
    say(dir + ": sound: " + std::to_string(cases.size()) + " cases, every input valid, " +
        std::to_string(programs.submissions.size()) + " submissions each judged as its folder says");
    return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_main(argc, argv, command_line(), [](const ToolArgs& args) { return check(args.operands[0]); });
}
