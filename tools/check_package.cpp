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
#include "imported_package.h"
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
            "Checks a problem package, legacy, 2025-09 or Polygon, or an FPS file, with its own validator, checker and "
            "submissions, as a judge would.",
            {{"PACKAGE_DIR",
              "the package's folder, such as package/legacy/between of make_problem's output, or "
              "package/polygon/between, or an FPS file, package/fps/between.xml"}},
            false,
            {"sound", "not sound (each fault named)",
             "it could not be checked: a program that does not compile or fails, a command line it cannot take (a "
             "path to nothing among them)"}};
}

void say(const std::string& line) {
    std::fprintf(stderr, "check_package: %s\n", line.c_str());
}

// What a folder that is no package the tool checks is, if it is one of make_problem's others, for the message.
std::string not_a_package(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path path(dir);
    if (std::filesystem::exists(path / "task.yaml", error))
        return dir + ": a CMS task; check_package checks the legacy, 2025-09 and Polygon packages and FPS files";
    if (std::filesystem::exists(path / std::filesystem::path(fps_path()).filename(), error))
        return dir + ": make_problem's fps/ folder; check the FPS file in it, " + dir + "/" +
               std::filesystem::path(fps_path()).filename().string();
    if (std::filesystem::exists(path / "legacy" / kShortName, error))
        return dir + ": make_problem's output; check its packages, " + dir + "/legacy/" + kShortName + " and " + dir +
               "/2025-09/" + kShortName;
    return "";
}

// A Polygon package or an FPS file, judged as the legacy packages are: each solution by the rule of
// the folder its tag or its place maps to, every input by the validator where the package has one.
int check_imported(const std::string& dir, ImportedPackage package, const char* kind) {
    if (!package.faults.empty()) {
        for (const std::string& fault : package.faults) say(fault);
        return kStatusDataFault;
    }
    const ScratchFolder scratch("check_package");
    ProblemPrograms programs =
        build_programs(package.folder, scratch, package.limits.custom_output, package.has_validator, &package.sources);
    for (Submission& s : programs.submissions) s.program.source = package.sources.at(s.program.source);
    if (programs.output_validator)
        programs.output_validator->source = package.sources.at(programs.output_validator->source);
    if (package.has_validator) programs.validator.source = package.sources.at(programs.validator.source);
    for (const std::string& note : build_notes(programs)) say(note);
    const Judgement j = judge(programs, package.cases, package.limits, scratch);
    const std::vector<std::string> faults = judged_faults(package.cases, programs, j, package.limits);
    for (const std::string& fault : faults) say(fault);
    if (!faults.empty()) return kStatusDataFault;
    const std::size_t solutions = programs.submissions.size();
    say(dir + ": sound: " + kind + ", " + std::to_string(package.cases.size()) + " tests" +
        (package.has_validator ? ", every input valid, " : ", ") +
        (solutions == 1 ? "its solution accepted on each"
                        : std::to_string(solutions) + " solutions each judged as its tag says"));
    return kStatusDone;
}

int check(const std::string& dir) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(dir) / "problem.xml", error))
        return check_imported(dir, read_polygon_package(dir), "a Polygon package");
    if (std::filesystem::path(dir).extension() == ".xml" && std::filesystem::is_regular_file(dir, error))
        return check_imported(dir, read_fps_file(dir), "an FPS file");
    const std::string other = not_a_package(dir);
    if (!other.empty()) throw ToolFault(other);
    const ProblemFolder package = read_problem_folder(dir);
    for (const std::string& stray : package.left_out) say("warning: " + stray);
    for (const std::string& warning : case_file_warnings(package)) say("warning: " + warning);
    std::vector<std::string> faults;
    std::vector<TestCase> cases = cases_beneath(package, kSampleFolder, faults);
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
    for (const std::string& warning : judged_warnings(programs, j, limits)) say("warning: " + warning);
    say(dir + ": sound: " + std::to_string(cases.size()) + " cases, every input valid, " +
        std::to_string(programs.submissions.size()) + " submissions each judged as its folder says");
    return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_main(argc, argv, command_line(), [](const ToolArgs& args) { return check(args.operands[0]); });
}
