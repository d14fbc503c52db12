// The tools' own rules on inputs made by hand: what an answer file may hold,
// where a problem's file has a place, how line ends are taken, the digest that names a set, the output's date,
// how a run that a limit stopped is told from one that a signal ended, and
// where the scratch folder goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/sha256.h"
#include "common/text.h"
#include "input/data_set.h"
#include "input/problem_facts.h"
#include "input/problem_folder.h"
#include "input/statement_languages.h"
#include "input/test_cases.h"
#include "judging/answer_compare.h"
#include "judging/compile.h"
#include "judging/containment.h"
#include "judging/invalid_inputs.h"
#include "judging/judgement_faults.h"
#include "judging/judging.h"
#include "judging/process.h"
#include "judging/scratch_folder.h"
#include "package/layout.h"
#include "package/output_date.h"
#include "package/package_2025_09.h"

namespace {

namespace fs = std::filesystem;

TEST(AnswerFile, IsAnOptionalMinusAndDigitsWithAtMostOneLineEnd) {
    const struct {
        const char* bytes;
        const char* number;  // empty: refused
    } rows[] = {
        {"34", "34"},   {"-1", "-1"}, {"34\n", "34"}, {"34\r\n", "34"}, {"\f34\f", ""},
        {"34\n\n", ""}, {" 34", ""},  {"34 ", ""},    {"-", ""},        {"", ""},
        {"3 4", ""},    {"+34", ""},  {"34\r", ""},   {"\n", ""},       {"0x22", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(answer_number(row.bytes), row.number);
    }
}

TEST(ProblemFolder, AFileHasAPlaceOnlyInsideAPlaceAndNotAsAnEditorsBackup) {
    const struct {
        const char* path;
        const char* kind;  // nullptr: no place
    } rows[] = {
        {"problem.yaml", "configuration"},
        {"problem_statement/figures/dot.png", "statement"},
        {"data/sample/1.in", "sample cases"},
        {"data/samples/1.in", nullptr},
        {"data/testdata.yaml", "settings of the cases"},
        {"data/test_group.yaml", "settings of the cases"},
        {"data/secret/g/test_group.yaml", "secret cases"},
        {"output_validator/check.cpp", "2025-09 output validator"},
        {"submissions/accepted/two_files/main.cpp", "accepted submissions"},
        {"submissions/accepted", nullptr},
        {"submissions/brute_force/slow.cpp", nullptr},
        {"NOTES.md", nullptr},
        {"problem.yaml~", nullptr},
        {"problem_statement/#problem.en.tex#", nullptr},
        {"input_validators/validate.cpp.swp", nullptr},
        {"submissions/accepted/model.cpp.orig", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const char* kind = place_kind(row.path);
        EXPECT_EQ(kind == nullptr ? "(none)" : std::string(kind), row.kind == nullptr ? "(none)" : row.kind);
    }
}

// A link is read as the file it leads to, where that lies in the folder, as
// the judges read it; any other link is refused, naming it and why.
TEST(ProblemFolder, ALinkIsReadAsItsTargetOnlyInsideTheFolder) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links;  // the link, where it leads ("@" for the folder)
        const char* refused;  // nullptr: taken, with the bytes of the file "kept.cpp" or "model.cpp" it leads to
    } rows[] = {
        {"beside", {{"submissions/accepted/copy.cpp", "model.cpp"}}, nullptr},
        {"through_a_left_out_folder", {{"submissions/accepted/copy.cpp", "../../notes/kept.cpp"}}, nullptr},
        {"out_and_back_in",
         {{"submissions/accepted/copy.cpp", "../../../problem/submissions/accepted/model.cpp"}},
         nullptr},
        {"absolute_into_the_folder", {{"submissions/accepted/copy.cpp", "@/submissions/accepted/model.cpp"}}, nullptr},
        {"a_chain",
         {{"submissions/accepted/copy.cpp", "middle.cpp"}, {"notes/../submissions/accepted/middle.cpp", "model.cpp"}},
         nullptr},
        {"outside", {{"submissions/accepted/copy.cpp", "../../../outside.cpp"}}, "outside the problem's folder"},
        {"outside_by_a_chain",
         {{"submissions/accepted/copy.cpp", "../../notes/away.cpp"}, {"notes/away.cpp", "../../outside.cpp"}},
         "outside the problem's folder"},
        {"absolute_outside", {{"data/sample/1.in", "/etc/hostname"}}, "outside the problem's folder"},
        {"dangling", {{"submissions/accepted/copy.cpp", "nowhere.cpp"}}, "leads to no file"},
        {"a_loop",
         {{"submissions/accepted/copy.cpp", "other.cpp"}, {"submissions/accepted/other.cpp", "copy.cpp"}},
         "a loop of links"},
        {"to_a_folder", {{"submissions/accepted/copy.cpp", "../wrong_answer"}}, "which is a folder"},
        {"to_the_folder_itself", {{"submissions/accepted/copy.cpp", "../.."}}, "the problem's folder itself"},
    };
    std::string base_template = (fs::temp_directory_path() / "links_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(base_template.data()), nullptr) << std::strerror(errno);
    const fs::path base = base_template;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path root = base / row.name / "problem";
        for (const char* folder : {"submissions/accepted", "submissions/wrong_answer", "notes", "data/sample"})
            fs::create_directories(root / folder);
        std::ofstream(root / "submissions/accepted/model.cpp") << "model";
        std::ofstream(root / "notes/kept.cpp") << "kept";
        std::ofstream(base / row.name / "outside.cpp") << "outside";
        for (const auto& [link, target] : row.links) {
            const std::string to = target[0] == '@' ? root.string() + (target + 1) : target;
            fs::create_symlink(to, root / link);
        }
        const std::string first = root.string() + "/" + row.links.front().first;
        try {
            const ProblemFolder folder = read_problem_folder(root.string());
            EXPECT_EQ(row.refused, nullptr) << "taken";
            const ProblemFile* read = folder.find(row.links.front().first);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->bytes, std::string(row.name) == "through_a_left_out_folder" ? "kept" : "model");
        } catch (const ToolFault& fault) {
            const std::string message = fault.what();
            EXPECT_NE(row.refused, nullptr) << message;
            if (row.refused == nullptr) continue;
            // The link first in the walk's order is the one named; each row's first link is the culprit or
            // leads to it.
            EXPECT_NE(message.find(root.string() + "/"), std::string::npos) << message;
            EXPECT_NE(message.find(row.refused), std::string::npos) << message;
            if (row.links.size() == 1) {
                EXPECT_EQ(message.rfind(first + ": ", 0), 0U) << message;
            }
        }
    }
    fs::remove_all(base);
}

// Nothing outside the folder is read through a link that appears on the way
// once the path was checked: no link, "." or ".." is followed.
TEST(ProblemFolder, AFileBeneathAFolderIsReadWithNoLinkFollowed) {
    std::string base_template = (fs::temp_directory_path() / "beneath_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(base_template.data()), nullptr) << std::strerror(errno);
    const fs::path base = base_template;
    fs::create_directories(base / "root/inside");
    fs::create_directories(base / "away");
    std::ofstream(base / "root/inside/file") << "in";
    std::ofstream(base / "away/file") << "away";
    fs::create_directory_symlink("../away", base / "root/swapped");
    fs::create_symlink("../away/file", base / "root/inside/link");
    const Fd root(open((base / "root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_NE(root.get(), -1) << std::strerror(errno);
    const struct {
        const char* relative;
        int error;  // 0: read
    } rows[] = {
        {"inside/file", 0},         {"swapped/file", ENOTDIR},        {"inside/link", ELOOP},
        {"../away/file", EXDEV},    {"inside/../inside/file", EXDEV}, {"./inside/file", EXDEV},
        {"inside/missing", ENOENT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.relative);
        const FileBytes file = read_small_file_beneath(root.get(), row.relative, 100, true);
        EXPECT_EQ(file.error, row.error) << file.fault;
        EXPECT_EQ(file.bytes, row.error == 0 ? "in" : "");
    }
    fs::remove_all(base);
}

// problemtools sorts each folder's entries by name, a case as NAME.ans;
// BAPCtools sorts the cases' paths: the two part where a name runs on past
// another's end.
TEST(CaseOrder, ProblemtoolsTakesEachFoldersEntriesByName) {
    const struct {
        const char* first;  // in BAPCtools' order, as a string
        const char* second;
        bool problemtools_agrees;
    } rows[] = {
        {"sample/3", "secret/01", true},           {"secret/16", "secret/17-group/a", true},
        {"secret/g/a", "secret/g/b", true},        {"secret/g/z", "secret/h", true},
        {"secret/a", "secret/a-b", false},    // a-b.ans before a.ans
        {"secret/g-a", "secret/g/a", false},  // the folder g before g-a.ans
        {"secret/g", "secret/g/a", false},    // the folder g before g.ans
        {"secret/g/deeper/b", "secret/g/e", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.first) + " " + row.second);
        ASSERT_LT(std::string(row.first), std::string(row.second));
        EXPECT_EQ(problemtools_before(row.first, row.second), row.problemtools_agrees);
        EXPECT_EQ(problemtools_before(row.second, row.first), !row.problemtools_agrees);
    }
}

TEST(LineEnds, CrlfBecomesLfAndAMixIsLeftForTheValidator) {
    EXPECT_EQ(with_lf_line_ends("1 2\r\n7\r\n9 12\r\n"), "1 2\n7\n9 12\n");
    EXPECT_EQ(with_lf_line_ends("1 2\n7\n9 12\n"), "1 2\n7\n9 12\n");
    EXPECT_EQ(with_lf_line_ends("1 2\r\n7\n9 12\r\n"), "1 2\r\n7\n9 12\r\n");
    EXPECT_EQ(with_lf_line_ends("1 2\r7\r\n"), "1 2\r7\r\n");
}

// The default output validator, without flags and with each, as both judges'
// default validators take them: accepted only where both accept.
TEST(Judge, ComparesAsTheDefaultValidatorWithItsFlags) {
    const struct {
        const char* flags;
        const char* output;
        const char* answer;
        bool accepted;
    } rows[] = {
        {"", "34\n", "34", true},
        {"", "  34 \r\n", "34\n", true},
        {"", "34\n", "-1\n", false},
        {"", "34 34\n", "34\n", false},
        {"", "", "34\n", false},
        {"", "Yes\n", "YES\n", true},
        {"case_sensitive", "Yes\n", "YES\n", false},
        {"case_sensitive", "YES\n", "YES\n", true},
        {"", "1.0000001\n", "1\n", false},
        {"float_tolerance 1e-6", "1.0000001\n", "1\n", true},
        {"float_tolerance 1e-6", "1.00001\n", "1\n", false},
        {"float_tolerance 1e-6", "x\n", "1\n", false},
        {"float_tolerance 1e-6", "0x1\n", "1\n", false},  // problemtools reads hex, BAPCtools does not
        {"float_absolute_tolerance 0.5", "100.4\n", "100\n", true},
        {"float_absolute_tolerance 0.5", "100.6\n", "100\n", false},
        {"float_relative_tolerance 0.01", "100.6\n", "100\n", true},
        {"float_relative_tolerance 0.01", "0.001\n", "0\n", false},
        {"float_tolerance 1e-6", "abc\n", "ABC\n", true},
        {"space_change_sensitive", "34\n", "34\n", true},
        {"space_change_sensitive", "34 \n", "34\n", false},
        {"space_change_sensitive", "34", "34\n", false},
        {"space_change_sensitive", "1  2\n", "1 2\n", false},
        {"space_change_sensitive float_tolerance 0.1", "1.05 2\n", "1 2\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.flags) + ": " + row.output);
        std::string fault;
        const ValidatorFlags flags = default_validator_flags(row.flags, fault);
        ASSERT_EQ(fault, "");
        EXPECT_EQ(same_answer(row.output, row.answer, flags), row.accepted);
    }
}

// A flag that either default validator stops on is refused by name.
TEST(Judge, RefusesFlagsTheDefaultValidatorStopsOn) {
    const struct {
        const char* flags;
        const char* fault;  // or "" where taken
    } rows[] = {
        {"case_sensitive space_change_sensitive float_absolute_tolerance 1 float_relative_tolerance 0.5", ""},
        {"float_tolerance 1e-9", ""},
        {"ignore_case", "ignore_case is not a flag of the default output validator; its flags are case_sensitive"},
        {"float_tolerance", "float_tolerance needs a tolerance after it"},
        {"float_tolerance -1", "float_tolerance needs a tolerance after it, a number of at least 0"},
        {"float_relative_tolerance nan", "float_relative_tolerance needs a tolerance after it"},
        {"float_tolerance 1e-6 float_absolute_tolerance 1", "float_absolute_tolerance where a tolerance it sets is"},
        {"float_absolute_tolerance 1 float_tolerance 1", "float_tolerance where a tolerance it sets is given already"},
        {"float_absolute_tolerance 1 float_absolute_tolerance 2", "float_absolute_tolerance where a tolerance"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        std::string fault;
        default_validator_flags(row.flags, fault);
        if (std::string(row.fault).empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_EQ(fault.rfind(row.fault, 0), 0U) << fault;
        }
    }
}

// A value in a message shows each byte for what it is: "holds "2\n"", not "2?".
TEST(Shown, TellsEachByteThatDoesNotPrint) {
    EXPECT_EQ(shown("2\n"), "2\\n");
    EXPECT_EQ(shown("a\r\n\tb"), "a\\r\\n\\tb");
    EXPECT_EQ(shown(std::string("\x00\x7f\xc3\xa9", 4)), "\\x00\\x7f\\xc3\\xa9");
    EXPECT_EQ(shown(std::string(61, 'x')), std::string(60, 'x') + "...");
}

// This process's address space, in bytes, from /proc/self/status.
rlim_t address_space() {
    std::ifstream status("/proc/self/status");
    constexpr rlim_t kKiB = 1024;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(std::strlen("VmSize:"))) * kKiB;
    return 0;
}

// A failed allocation or thread start that reaches a tool's main names the
// address space limit, where there is one, and is told as it is where not.
TEST(FaultMessage, NamesTheAddressSpaceLimit) {
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &own), 0);
    const std::system_error no_thread(std::make_error_code(std::errc::resource_unavailable_try_again));
    if (own.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(fault_message(std::bad_alloc()), "out of memory (std::bad_alloc)");
        EXPECT_EQ(fault_message(no_thread), no_thread.what());
    }
    // Far above what this process uses, so that nothing else fails meanwhile.
    const rlimit limited{std::min(own.rlim_max, address_space() + (rlim_t{1} << 40U)), own.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0) << std::strerror(errno);
    const std::string limit =
        ", under this process's address space limit (RLIMIT_AS) of " + std::to_string(limited.rlim_cur) + " bytes";
    EXPECT_EQ(fault_message(std::bad_alloc()), "out of memory (std::bad_alloc)" + limit);
    EXPECT_EQ(fault_message(no_thread), no_thread.what() + limit);
    EXPECT_EQ(fault_message(ToolFault("a fault")), "a fault");
    ASSERT_EQ(setrlimit(RLIMIT_AS, &own), 0) << std::strerror(errno);
}

TEST(Sha256, MatchesTheStandardsVectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding no longer fits the first.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// The generic invalid inputs made from `sample` alone, by what was done to it.
std::map<std::string, std::string> made_from(const std::string& sample) {
    const std::string name = "p/data/sample/1.in";
    std::map<std::string, std::string> made;
    for (const InvalidInput& input : generic_invalid_inputs({{name, "p/data/sample/1.ans", sample, "1\n"}}))
        if (input.name.rfind(name + " ", 0) == 0) made[input.name.substr(name.size() + 1)] = input.bytes;
    return made;
}

TEST(InvalidInputs, EachKindChangesTheSampleAsItsNameSays) {
    EXPECT_EQ(made_from("1 2\n7\n9 12\n"), (std::map<std::string, std::string>{
                                               {"with a leading zero", "01 2\n7\n9 12\n"},
                                               {"with a leading space", " 1 2\n7\n9 12\n"},
                                               {"with a leading plus", "+1 2\n7\n9 12\n"},
                                               {"with a line 42 after it", "1 2\n7\n9 12\n42\n"},
                                               {"with a line hello after it", "1 2\n7\n9 12\nhello\n"},
                                               {"with an extra line end", "1 2\n7\n9 12\n\n"},
                                               {"with hello at the end of its last line", "1 2\n7\n9 12 hello\n"},
                                               {"with 42 at the end of its last line", "1 2\n7\n9 12 42\n"},
                                               {"with a space at the end of its last line", "1 2\n7\n9 12 \n"},
                                               {"without its last line end", "1 2\n7\n9 12"},
                                               {"with Windows line ends", "1 2\r\n7\r\n9 12\r\n"},
                                           }));
    // A kind is left out where it does not apply, and the case is swapped
    // only where the letters are all of one case or in title case.
    const struct {
        const char* sample;
        const char* kind;
        std::optional<std::string> made;
    } rows[] = {
        {"1 2\n7\n9 12", "without its last line end", std::nullopt},
        {"1 2\n7\n9 12", "with a space at the end of its last line", std::nullopt},
        {"1 2\n7\n9 12", "with a line 42 after it", "1 2\n7\n9 1242\n"},
        {"1 2\r\n7\r\n9 12\r\n", "with Windows line ends", std::nullopt},
        {"1 2\n7\n9 12\n", "with its letters' case swapped", std::nullopt},
        {"yes 3\n", "with its letters' case swapped", "YES 3\n"},
        {"Yes No\n", "with its letters' case swapped", "yES nO\n"},
        {"yEs\n", "with its letters' case swapped", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.sample) + ", " + row.kind);
        const std::map<std::string, std::string> made = made_from(row.sample);
        const auto found = made.find(row.kind);
        EXPECT_EQ(found == made.end() ? std::nullopt : std::optional<std::string>(found->second), row.made);
    }
}

TEST(InvalidInputs, TheSetterOnesByPathThenTheGenericOnesButNoSample) {
    // The second sample is the first with an extra line end, as no valid
    // input could be: what is made equal to it is dropped, but not the
    // setter's own copy of it. A fourth sample is not used.
    const std::vector<TestCase> samples = {{"p/data/sample/1.in", "", "1 1\n1\n2\n", ""},
                                           {"p/data/sample/2.in", "", "1 1\n1\n2\n\n", ""},
                                           {"p/data/sample/3.in", "", "1 1\n3\n4\n", ""},
                                           {"p/data/sample/4.in", "", "1 1\n5\n6\n", ""}};
    const ProblemFolder problem{"p",
                                {{"data/invalid_input/b.in", "b"},
                                 {"data/invalid_input/bad name.in", ""},
                                 {"data/invalid_input/copy.in", "1 1\n1\n2\n\n"},
                                 {"data/invalid_input/group/a.in", "a"},
                                 {"data/invalid_input/notes.txt", ""},
                                 {"data/invalid_input/test_group.in", ""},
                                 {"data/sample/1.in", "1 1\n1\n2\n"}},
                                {}};
    std::vector<std::string> faults;
    const std::vector<InvalidInput> inputs = invalid_inputs(problem, samples, faults);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "p/data/invalid_input/bad name.in: a name that judges skip: each part must be letters, "
                          "digits, _ . or -, not beginning with . or -",
                          "p/data/invalid_input/notes.txt: not NAME.in, the only files that data/invalid_input/ holds",
                          "p/data/invalid_input/test_group.in: a name that judges skip: test_group is the group's own",
                      }));
    ASSERT_GE(inputs.size(), 3U);
    EXPECT_EQ(inputs[0].name, "p/data/invalid_input/b.in");
    EXPECT_EQ(inputs[1].name, "p/data/invalid_input/copy.in");
    EXPECT_EQ(inputs[2].name, "p/data/invalid_input/group/a.in");

    std::size_t fixed = 0;
    std::vector<std::string> made_from;
    for (std::size_t i = 3; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i].name);
        for (const TestCase& sample : samples) EXPECT_NE(inputs[i].bytes, sample.input);
        const std::size_t with = inputs[i].name.find(".in ");
        if (with == std::string::npos)
            ++fixed;
        else if (std::find(made_from.begin(), made_from.end(), inputs[i].name.substr(0, with)) == made_from.end())
            made_from.push_back(inputs[i].name.substr(0, with));
    }
    EXPECT_EQ(fixed, generic_invalid_inputs({}).size());  // once, whatever the samples
    EXPECT_EQ(made_from, (std::vector<std::string>{"p/data/sample/1", "p/data/sample/2", "p/data/sample/3"}));
    const auto named = [&](const std::string& name) {
        return std::any_of(inputs.begin(), inputs.end(), [&](const InvalidInput& input) { return input.name == name; });
    };
    EXPECT_FALSE(named("p/data/sample/1.in with an extra line end"));
    EXPECT_TRUE(named("p/data/sample/3.in with an extra line end"));
}

constexpr RunLimits kShellLimits{std::chrono::seconds(10), 1U << 10U, std::chrono::seconds(1)};

// Runs a shell script, by default with 1 s of CPU time and 10 s of wall time.
ProgramRun shell(const std::string& script, const RunLimits& limits = kShellLimits, const std::string& cwd = "") {
    Command command;
    command.argv = {"/bin/sh", "-c", script};
    command.cwd = cwd;
    return run_program(command, "", limits);
}

// Four busy programs at once on one CPU: each queues for it, and their
// wall time but for that queueing is about their CPU time, as on a machine
// of their own (where the wall time alone is about four times it).
TEST(RunProgram, CountsTheTimeQueuedForACpu) {
    cpu_set_t all{};
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one{};
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // for the threads started here, and their programs
    constexpr unsigned kRuns = 4;
    const RunLimits limits{std::chrono::seconds(60), 1U << 10U, std::chrono::milliseconds(300)};
    std::vector<std::future<ProgramRun>> started;
    started.reserve(kRuns);
    for (unsigned r = 0; r < kRuns; ++r)
        started.push_back(std::async(std::launch::async, [&] { return shell("while :; do :; done", limits); }));
    sched_setaffinity(0, sizeof all, &all);
    std::chrono::milliseconds cpu{0};
    std::chrono::milliseconds unqueued{0};
    std::chrono::milliseconds queued{0};
    for (std::future<ProgramRun>& run : started) {
        const ProgramRun done = run.get();
        EXPECT_EQ(done.end, ProgramRun::End::cpu_time_out);
        cpu += done.cpu_used;
        unqueued += done.wall_used - done.queued;
        queued += done.queued;
    }
    EXPECT_GT(queued.count(), 0);
    EXPECT_LT(unqueued, 2 * cpu) << "CPU " << cpu.count() << " ms, wall but for queueing " << unqueued.count()
                                 << " ms, queued " << queued.count() << " ms";
}

TEST(RunProgram, StopsAtEitherTimeLimitAndSaysWhich) {
    using std::chrono::milliseconds;
    using End = ProgramRun::End;
    constexpr milliseconds kUnchecked = milliseconds::max();
    const struct {
        const char* script;
        milliseconds cpu_time;
        milliseconds wall_time;
        End end;
        int signal;
        milliseconds least_cpu;  // of cpu_used
        milliseconds most_cpu;
    } rows[] = {
        // Stopped within a few ms of the limit, not at the whole second above it.
        {"while :; do :; done", milliseconds(1500), std::chrono::seconds(10), End::cpu_time_out, 0, milliseconds(1500),
         milliseconds(1650)},
        // The kill is not a SIGXCPU, which a program can ignore.
        {"trap '' XCPU; while :; do :; done", milliseconds(200), std::chrono::seconds(10), End::cpu_time_out, 0,
         milliseconds(200), milliseconds(350)},
        // A program's own end reports its CPU time too: about 0.2 s for dash here.
        {"i=0; while [ $i -lt 100000 ]; do i=$((i+1)); done", milliseconds(5000), std::chrono::seconds(10), End::exited,
         0, milliseconds(50), milliseconds(2000)},
        {"sleep 5", milliseconds(1000), milliseconds(300), End::wall_time_out, 0, milliseconds(0), kUnchecked},
        // The CPU time of all its processes counts, as a judge's cgroup counts it, not its own alone.
        {"for i in 1 2 3 4; do (while :; do :; done) & done; wait", milliseconds(1000), std::chrono::seconds(10),
         End::cpu_time_out, 0, milliseconds(1000), kUnchecked},
        // A kill before the limit is the program's own end, and the output limit holds beside it.
        {"kill -9 $$", milliseconds(1000), std::chrono::seconds(10), End::signalled, SIGKILL, milliseconds(0),
         milliseconds(50)},
        {"while :; do echo 1; done", milliseconds(1000), std::chrono::seconds(10), End::too_much_output, 0,
         milliseconds(0), kUnchecked},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        const ProgramRun run = shell(row.script, RunLimits{row.wall_time, 1U << 10U, row.cpu_time});
        EXPECT_EQ(run.end, row.end) << run.how_it_ended();
        EXPECT_EQ(run.signal, row.signal);
        EXPECT_GE(run.cpu_used, row.least_cpu);
        if (row.most_cpu != kUnchecked) {
            EXPECT_LE(run.cpu_used, row.most_cpu);
        }
    }
}

// Under 1 GiB of address space, a program that asks for 2 GiB fails, and one
// that uses less, or an interpreter that the judges run, works.
TEST(RunProgram, TheMemoryLimitFailsABigAllocationAlone) {
    const struct {
        std::vector<std::string> argv;  // argv[0] looked up in PATH
        bool works;
        const char* out;  // when it works
    } rows[] = {
        {{"dd", "if=/dev/zero", "of=/dev/null", "bs=2G", "count=1", "status=none"}, false, ""},
        {{"dd", "if=/dev/zero", "of=/dev/null", "bs=256M", "count=1", "status=none"}, true, ""},
        {{"python3", "-c", "print(sum(range(10**6)))"}, true, "499999500000\n"},
        {{"pypy3", "-c", "print(sum(range(10**6)))"}, true, "499999500000\n"},
    };
    std::string missing;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argv[0] + " " + row.argv.back());
        Command command;
        command.argv = row.argv;
        command.argv[0] = find_program(row.argv[0]);
        if (command.argv[0].empty()) {
            missing += " " + row.argv[0];
            continue;
        }
        RunLimits limits{std::chrono::seconds(20), 1U << 10U, std::chrono::seconds(0)};
        limits.memory_bytes = std::size_t{1} << 30U;
        const ProgramRun run = run_program(command, "", limits);
        EXPECT_EQ(run.exited_with(0), row.works) << run.how_it_ended() << ": " << run.err;
        if (row.works) {
            EXPECT_EQ(run.out, row.out);
        }
    }
    if (!missing.empty()) GTEST_SKIP() << "not installed, so not tried:" << missing;
}

// Standard error never stops a run: its start is kept, for messages, and
// the rest read and dropped, where standard output has a cap of 1 KiB here.
TEST(RunProgram, KeepsTheStartOfStandardErrorAndNeverStopsForIt) {
    const ProgramRun run = shell("echo first >&2; head -c 10485760 /dev/zero >&2; echo ok");
    EXPECT_TRUE(run.exited_with(0)) << run.how_it_ended();
    EXPECT_EQ(run.out, "ok\n");
    EXPECT_EQ(run.err.size(), RunLimits::kErrorBytes);
    EXPECT_EQ(run.err.substr(0, 6), "first\n");
}

// As `ulimit -s` shows a stack limit.
std::string shown_stack(rlim_t limit) {
    constexpr rlim_t kKiB = 1024;
    return limit == RLIM_INFINITY ? "unlimited\n" : std::to_string(limit / kKiB) + "\n";
}

// Asked for, the stack is as big as the user's hard limit lets it be, mostly
// unlimited; else the program has the tool's own.
TEST(RunProgram, HasAnUnlimitedStackOnlyWhenAsked) {
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &own), 0);
    if (own.rlim_cur == own.rlim_max)
        GTEST_SKIP() << "the stack's soft limit is its hard limit, " << shown_stack(own.rlim_max)
                     << "so no run can have a bigger one";
    for (const bool unlimited : {false, true}) {
        RunLimits limits = kShellLimits;
        limits.unlimited_stack = unlimited;
        const ProgramRun run = shell("ulimit -s", limits);
        EXPECT_TRUE(run.exited_with(0)) << run.how_it_ended() << ": " << run.err;
        EXPECT_EQ(run.out, shown_stack(unlimited ? own.rlim_max : own.rlim_cur)) << "unlimited_stack " << unlimited;
    }
}

TEST(OutputDate, CountsSecondsSince1970) {
    const struct {
        OutputDate date;
        std::int64_t seconds;
    } rows[] = {{{1970, 1, 1}, 0},
                {{2000, 3, 1}, 951868800},  // after a leap day of a century that has one
                {{2024, 1, 1}, 1704067200},
                {{2026, 1, 1}, 1767225600}};
    for (const auto& row : rows) EXPECT_EQ(epoch_seconds(row.date), row.seconds) << row.date.year;
}

// Starts a child in a session of its own, out of the process group's reach,
// and prints its pid once it is there: the pid that the child prints after
// setsid, read to the end of the pipe, which comes as the child lets it go.
constexpr const char* kEscape =
    "escaped=$(setsid sh -c 'echo $$; exec sleep 60 </dev/null >/dev/null 2>&1' &) && echo $escaped";

// Whether `pid` still runs after `wait`, as its pidfd tells the moment it
// ends (a zombie has ended); if so, it is killed.
bool outlives(pid_t pid, std::chrono::milliseconds wait) {
    const auto pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd == -1) return false;  // no such process
    pollfd ended{pidfd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&ended, 1, static_cast<int>(wait.count()))) == -1 && errno == EINTR) {}
    const bool runs = ready == 0;
    if (runs) kill(pid, SIGKILL);
    close(pidfd);
    return runs;
}

TEST(RunProgram, GetsNoDescriptorOfTheToolsAndLeavesNothingRunning) {
    const int null = open("/dev/null", O_RDONLY);
    const int kept = fcntl(null, F_DUPFD, 64);  // not closed on exec, and clear of the run's own descriptors
    close(null);
    ASSERT_NE(kept, -1);
    const ProgramRun fds = shell("[ ! -e /proc/$$/fd/" + std::to_string(kept) + " ]");
    close(kept);
    EXPECT_TRUE(fds.exited_with(0)) << fds.how_it_ended();

    const ProgramRun escaped = shell(kEscape);
    ASSERT_TRUE(escaped.exited_with(0)) << escaped.how_it_ended();
    EXPECT_FALSE(outlives(std::stoi(escaped.out), std::chrono::milliseconds(0)));
}

// A tool killed with SIGKILL mid-run takes its program and all it started
// along. The program writes the pids in its own folder, then opens a FIFO of
// the test's for reading, which holds it until the test opens the other end:
// from then on, the test knows that both run and that the file is whole.
TEST(RunProgram, NothingOutlivesAKilledTool) {
    std::string folder = (std::filesystem::temp_directory_path() / "outlives-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << std::strerror(errno);
    const std::string fifo = folder + "/started";
    ASSERT_EQ(mkfifo(fifo.c_str(), S_IRUSR | S_IWUSR), 0) << std::strerror(errno);
    const pid_t tool = fork();
    ASSERT_NE(tool, -1);
    if (tool == 0) {
        shell(std::string(kEscape) + " >pids && echo $$ >>pids && exec 3<started && sleep 60", kShellLimits, folder);
        _exit(0);
    }
    // A tool that ends first lets the test's open return: it is waited for,
    // though not reaped, so that its pid is not reused before the kill.
    std::thread ended([&] {
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(tool), &info, WEXITED | WNOWAIT);
        close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    });
    const int held = open(fifo.c_str(), O_WRONLY);
    kill(tool, SIGKILL);
    ended.join();
    waitpid(tool, nullptr, 0);
    std::ifstream file(folder + "/pids");
    pid_t escaped = 0;
    pid_t program = 0;
    const bool started = static_cast<bool>(file >> escaped >> program);
    if (held != -1) close(held);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(started) << "the program did not start";
    EXPECT_FALSE(outlives(program, std::chrono::seconds(5)));
    EXPECT_FALSE(outlives(escaped, std::chrono::seconds(5)));
}

// Whether a process runs whose command line, its arguments each ended by a NUL, is `cmdline`.
bool any_process_runs(const std::string& cmdline) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const int fd = open((entry.path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        std::string text(cmdline.size() + 1, '\0');
        const ssize_t n = fd == -1 ? -1 : read(fd, text.data(), text.size());
        if (fd != -1) close(fd);
        if (n == static_cast<ssize_t>(cmdline.size()) && text.compare(0, cmdline.size(), cmdline) == 0) return true;
    }
    return false;
}

// A judged program, run in "run/" of a folder of the test's own beside a
// file of the setter's, reaches nothing outside its own run.
TEST(RunProgram, KeepsAJudgedProgramIn) {
    const std::string lacks = containment_warning();
    if (!lacks.empty()) GTEST_SKIP() << "this machine gives " << lacks;
    std::string base = (std::filesystem::temp_directory_path() / "kept_in-XXXXXX").string();
    ASSERT_NE(mkdtemp(base.data()), nullptr) << std::strerror(errno);
    std::filesystem::create_directory(base + "/run");
    std::ofstream(base + "/precious") << "the setter's\n";
    using End = ProgramRun::End;
    const struct {
        std::string script;
        End end;
        int signal;       // when signalled
        const char* out;  // what it says, when it exits
    } rows[] = {
        {"echo x > mine && rm mine && mkdir d && echo made", End::exited, 0, "made\n"},
        {"for f in ../precious ../planted /tmp/planted-$$ \"$HOME/planted-$$\"; do "
         "(echo x > \"$f\") 2>/dev/null && echo \"wrote $f\"; rm -f \"$f\" 2>/dev/null; done; "
         "mv ../precious . 2>/dev/null; echo tried",
         End::exited, 0, "tried\n"},
        // Its supervisor is the init of its PID namespace, which ignores a kill from inside.
        {"echo $PPID; kill -9 $PPID; kill -STOP $PPID; sleep 0.1; echo alive", End::exited, 0, "1\nalive\n"},
        {"kill -9 0", End::signalled, SIGKILL, ""},
        {"(: < /dev/tty) 2>/dev/null && echo terminal; echo none", End::exited, 0, "none\n"},
        {"kill -STOP $$", End::wall_time_out, 0, ""},
        // Bounded: a fork past 64 tasks fails, and what it left is gone with the run.
        {"(i=0; while [ $i -lt 80 ]; do sleep 1234 & i=$((i+1)); done; echo all) 2>/dev/null; echo bounded",
         End::exited, 0, "bounded\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        Command command;
        command.argv = {"/bin/sh", "-c", row.script};
        command.cwd = base + "/run";
        command.judged = true;
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun run = run_program(command, "", {std::chrono::seconds(1), 1U << 10U, std::chrono::seconds(1)});
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        EXPECT_EQ(run.end, row.end) << run.how_it_ended() << ": " << run.err;
        EXPECT_EQ(run.signal, row.signal);
        if (row.end == End::exited) {
            EXPECT_EQ(run.out, row.out);
        }
        std::ifstream precious(base + "/precious");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(precious), {}), "the setter's\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base), {}), 2) << "it wrote beside its folder";
        EXPECT_FALSE(
            any_process_runs(std::string("sleep\0"
                                         "1234\0",
                                         11)));
    }
    std::filesystem::remove_all(base);
}

// A folder of the test's own to point TMPDIR at; TMPDIR and the current
// folder are restored after.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmpdir = std::getenv("TMPDIR");
        if (tmpdir != nullptr) saved_tmpdir_ = tmpdir;
        saved_cwd_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "scratch_test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr) << std::strerror(errno);
        base_ = templ;
    }
    void TearDown() override {
        if (saved_tmpdir_)
            setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        fs::current_path(saved_cwd_);
        fs::remove_all(base_);
    }
    // TMPDIR as given, or unset for nullptr.
    static void set_tmpdir(const char* value) {
        if (value != nullptr)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }

    fs::path base_;

private:
    std::optional<std::string> saved_tmpdir_;
    fs::path saved_cwd_;
};

TEST_F(Scratch, IsMadeUnderTmpdirAndRemovedWithAllItHolds) {
    fs::create_directory(base_ / "relative");
    const struct {
        std::optional<std::string> tmpdir;  // unset if none
        fs::path parent;                    // where the folder must be
        std::string place;                  // as messages name it
    } rows[] = {
        {base_.string(), base_, "TMPDIR (" + base_.string() + ")"},
        {std::nullopt, "/tmp", "TMPDIR (/tmp)"},
        {"", "/tmp", "TMPDIR (/tmp)"},
        {"relative", base_ / "relative", "TMPDIR (relative)"},  // from the current folder, as mktemp takes it
    };
    fs::current_path(base_);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.place);
        set_tmpdir(row.tmpdir ? row.tmpdir->c_str() : nullptr);
        std::string made;
        {
            const ScratchFolder scratch("data_report");
            made = scratch.path();
            EXPECT_TRUE(fs::path(made).is_absolute());
            EXPECT_EQ(fs::canonical(fs::path(made).parent_path()), fs::canonical(row.parent));
            EXPECT_EQ(fs::path(made).filename().string().rfind("data_report-", 0), 0U) << made;
            EXPECT_EQ(scratch.place(), row.place);
            scratch.make_folder("submissions/accepted");
            scratch.write_file("submissions/accepted/model.cpp", "int main() {}\n", "the copy");
            EXPECT_TRUE(fs::is_regular_file(fs::path(made) / "submissions/accepted/model.cpp"));
        }
        EXPECT_FALSE(fs::exists(made)) << made;
    }
}

TEST_F(Scratch, ATmpdirThatCannotHoldItIsNamedWithItsPath) {
    std::ofstream(base_ / "a-file") << "not a folder\n";
    const struct {
        fs::path tmpdir;
        int error;
    } rows[] = {{base_ / "missing", ENOENT}, {base_ / "a-file", ENOTDIR}};
    for (const auto& row : rows) {
        set_tmpdir(row.tmpdir.c_str());
        try {
            const ScratchFolder scratch("make_problem");
            ADD_FAILURE() << "made " << scratch.path() << " in " << row.tmpdir;
        } catch (const ToolFault& e) {
            EXPECT_EQ(std::string(e.what()), "cannot make a scratch folder in TMPDIR (" + row.tmpdir.string() +
                                                 "): " + std::strerror(row.error));
        }
    }
    // A file that cannot be written in it names TMPDIR too, not the data.
    set_tmpdir(base_.c_str());
    const ScratchFolder scratch("check_package");
    try {
        scratch.write_file("no-such-folder/model.cpp", "", "the copy of model.cpp");
        ADD_FAILURE() << "wrote into a folder that is not there";
    } catch (const ToolFault& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write the copy of model.cpp in TMPDIR (" + base_.string() + "): " + std::strerror(ENOENT));
    }
}

// A program given by a path from the tool's folder runs from another folder
// too, as the compiler does from the scratch folder.
TEST_F(Scratch, AProgramFoundFromTheCurrentFolderRunsFromAnother) {
    fs::create_directories(base_ / "bin");
    fs::create_directories(base_ / "elsewhere");
    fs::copy_file("/bin/true", base_ / "bin/tool");
    fs::current_path(base_);
    Command command;
    command.argv = {find_program("bin/tool")};
    command.cwd = (base_ / "elsewhere").string();
    ASSERT_TRUE(fs::path(command.argv[0]).is_absolute()) << command.argv[0];
    const ProgramRun run =
        run_program(command, "", RunLimits{std::chrono::seconds(10), 1U << 10U, std::chrono::seconds(0)});
    EXPECT_TRUE(run.exited_with(0)) << run.how_it_ended();

    // A folder that is not there is named as the fault, not the program.
    command.cwd = (base_ / "missing").string();
    try {
        run_program(command, "", RunLimits{std::chrono::seconds(10), 1U << 10U, std::chrono::seconds(0)});
        ADD_FAILURE() << "ran in a missing folder";
    } catch (const ToolFault& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot run " + command.argv[0] + " in " + command.cwd + ": " + std::strerror(ENOENT));
    }
}

// Runs at once, each in a folder of its own, each write past the file limit
// kills its writer with SIGXFSZ, where its file stops at the limit.
TEST_F(Scratch, EachRunWritesInItsOwnFolderUpToTheFileLimit) {
    const struct {
        std::size_t written;
        std::size_t file_bytes;  // 0: none
        int signal;              // 0: it exits with status 0
        std::size_t file_size;
    } rows[] = {{1000, 1000, 0, 1000}, {1001, 1000, SIGXFSZ, 1000}, {1U << 20U, 0, 0, 1U << 20U}};
    std::vector<std::thread> runs;
    std::vector<ProgramRun> ended(std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        fs::create_directory(base_ / std::to_string(i));
        RunLimits limits = kShellLimits;
        limits.file_bytes = rows[i].file_bytes;
        runs.emplace_back([&, i, limits] {
            ended[i] = shell("exec head -c " + std::to_string(rows[i].written) + " /dev/zero >out", limits,
                             (base_ / std::to_string(i)).string());
        });
    }
    for (std::thread& run : runs) run.join();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].written);
        if (rows[i].signal == 0) {
            EXPECT_TRUE(ended[i].exited_with(0)) << ended[i].how_it_ended() << ": " << ended[i].err;
        } else {
            EXPECT_EQ(ended[i].end, ProgramRun::End::signalled) << ended[i].how_it_ended();
            EXPECT_EQ(ended[i].signal, rows[i].signal);
        }
        EXPECT_EQ(fs::file_size(base_ / std::to_string(i) / "out"), rows[i].file_size);
    }
}

// Whatever the tool ignores or blocks (it ignores SIGPIPE and SIGXFSZ, and
// its caller may have ignored SIGHUP, as nohup does, or blocked a signal),
// its program starts with every signal's default and none blocked, as a
// judge starts it: a write past its file limit kills it.
TEST_F(Scratch, AProgramStartsWithEverySignalsDefaultAndNoneBlocked) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction hup {};
    struct sigaction xfsz {};
    sigaction(SIGHUP, &ignore, &hup);
    sigaction(SIGXFSZ, &ignore, &xfsz);
    sigset_t usr1{};
    sigset_t mask{};
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &mask);
    const ProgramRun status = shell("exec grep -E '^Sig(Blk|Ign):' /proc/self/status");
    RunLimits limits = kShellLimits;
    limits.file_bytes = 1000;
    const ProgramRun over = shell("exec head -c 1001 /dev/zero >out", limits, base_.string());
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGXFSZ, &xfsz, nullptr);
    sigaction(SIGHUP, &hup, nullptr);

    EXPECT_EQ(status.out, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n") << status.err;
    EXPECT_EQ(over.end, ProgramRun::End::signalled) << over.how_it_ended();
    EXPECT_EQ(over.signal, SIGXFSZ);
}

// A program that failed in the folder is blamed on TMPDIR when its words say
// the disk or the quota is full; a compiler's error of the source is not.
TEST_F(Scratch, AFullDiskInAProgramsWordsBlamesTmpdir) {
    set_tmpdir(base_.c_str());
    const ScratchFolder scratch("data_report");
    struct statvfs room {};
    ASSERT_EQ(statvfs(base_.c_str(), &room), 0);
    if (static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < (4ULL << 20U))
        GTEST_SKIP() << "TMPDIR has under 4 MiB free, below which any failure in it is blamed on it";
    const std::string place = "TMPDIR (" + base_.string() + "): ";
    const struct {
        std::string said;
        std::string blame;  // empty: not TMPDIR's fault
    } rows[] = {
        {std::string("model.cpp:40:1: fatal error: error writing to x.s: ") + std::strerror(ENOSPC),
         place + std::strerror(ENOSPC)},
        {std::string("/usr/bin/ld: final link failed: ") + std::strerror(EDQUOT), place + std::strerror(EDQUOT)},
        {"model.cpp:3:14: error: expected ';' before '}' token", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(scratch.out_of_room(row.said), row.blame) << row.said;
}

// Sets an environment variable for its lifetime, as it was after.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        const char* was = std::getenv(name);
        if (was != nullptr) saved_ = was;
        setenv(name, value.c_str(), 1);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    ~EnvironmentVariable() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A program is linked with gold where the compiler takes it, and the default way where it does
// not, or where gold cannot link that program: each compiler here refuses gold as its row says,
// and logs each link of the program.
TEST_F(Scratch, AProgramIsLinkedWithGoldOnlyWhereGoldLinksIt) {
    const std::string gxx = find_program("g++");
    if (gxx.empty())
        GTEST_SKIP() << "g++ is missing, which the compilers of this test run (Debian: apt-get install g++)";
    set_tmpdir(base_.c_str());
    const struct {
        const char* name;
        const char* refused;  // the links that gold is refused for, as a shell pattern
        const char* links;    // the program's links, as logged
    } rows[] = {{"gold", "none", "gold\n"},
                {"no_gold", "*", "default\n"},  // never tried on the program: the first link told
                {"not_this_one", "*s.o*", "gold refused\ndefault\n"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path fake = base_ / row.name;
        const std::string log = (base_ / (std::string(row.name) + ".log")).string();
        std::ofstream(fake) << "#!/bin/sh\ncase \" $* \" in *' -o s '*) s=1 ;; *) s= ;; esac\n"
                            << "case \" $* \" in *-fuse-ld=gold*)\n  case \" $* \" in " << row.refused
                            << ") [ -n \"$s\" ] && echo 'gold refused' >>'" << log
                            << "'; echo 'no gold' >&2; exit 1 ;; esac\n  [ -n \"$s\" ] && echo gold >>'" << log
                            << "' ;;\n*) [ -n \"$s\" ] && echo default >>'" << log << "' ;;\nesac\nexec '" << gxx
                            << "' \"$@\"\n";
        fs::permissions(fake, fs::perms::owner_all);
        const EnvironmentVariable cxx("CXX", fake.string());
        const ScratchFolder scratch("make_problem");
        scratch.write_file("s.cpp", "int main() { return 0; }\n", "the copy of s.cpp");
        EXPECT_EQ(compile_all({{"s.cpp", "s", "s.cpp", Language::cpp}}, scratch), "");
        EXPECT_TRUE(fs::exists(scratch.path() + "/s"));
        std::ifstream logged(log);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(logged), {}), row.links);
    }
}

// Programs are compiled with the newest standard that the compiler takes, as
// a compiler here that refuses the newer ones shows; below gnu++20 the tools
// warn, and a source that needs C++20 then fails with that warning.
TEST_F(Scratch, ProgramsAreCompiledWithTheNewestStandardTheCompilerTakes) {
    const std::string gxx = find_program("g++");
    if (gxx.empty())
        GTEST_SKIP() << "g++ is missing, which the compilers of this test run (Debian: apt-get install g++)";
    set_tmpdir(base_.c_str());
    // So that every compile reaches the compiler, which logs its standard.
    const EnvironmentVariable no_cache("CCACHE_DISABLE", "1");
    const struct {
        const char* refused;
        const char* used;
    } rows[] = {{"", "gnu++23"},
                {"gnu++23", "gnu++2b"},  // as clang++ 14
                {"gnu++23 gnu++2b", "gnu++20"},
                {"gnu++23 gnu++2b gnu++20", "c++17"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.refused);
        const fs::path fake = base_ / (std::string("cxx-") + row.used);
        const fs::path log = base_ / (std::string("log-") + row.used);
        std::ofstream(fake) << "#!/bin/sh\nrefused='" << row.refused << "'\nlog='" << log.string() << "'\ngxx='" << gxx
                            << "'\n"
                            << R"(for a; do case "$a" in -std=*) std=${a#-std=} ;; esac; done
for s in $refused; do [ "$s" = "$std" ] && { echo "no -std=$s" >&2; exit 1; }; done
case " $* " in *" -O2 "*) echo "$std" >>"$log" ;; esac
exec "$gxx" "$@"
)";
        fs::permissions(fake, fs::perms::owner_all);
        const EnvironmentVariable cxx("CXX", fake.string());
        const ScratchFolder scratch("make_problem");
        scratch.write_file("s.cpp",
                           "#include <span>\nint main() { int a[1]{}; return std::span<int>(a).size() - 1; }\n",
                           "the copy of s.cpp");
        const bool old = std::string(row.used) == "c++17";
        std::string warning;
        try {
            warning = compile_all({{"s.cpp", "s", "s.cpp", Language::cpp}}, scratch);
            EXPECT_FALSE(old) << "std::span compiled as C++17";
        } catch (const ToolFault& e) {
            EXPECT_TRUE(old) << e.what();
            warning = e.what();
            EXPECT_NE(warning.find("s.cpp does not compile"), std::string::npos) << warning;
        }
        std::ifstream logged(log);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(logged), {}), row.used + std::string("\n"));
        EXPECT_EQ(warning.find(fake.string() + " takes none of -std=gnu++23, -std=gnu++2b, -std=gnu++20, so the "
                                               "programs are compiled with -std=c++17") != std::string::npos,
                  old)
            << warning;
    }
}

// The validator runs on each input, each run in a folder of its own in the
// scratch folder: those it accepts are named in order, and one that it
// neither accepts nor rejects stops the run, named with how the validator
// ended and what it said.
TEST_F(Scratch, AValidatorIsNamedForEachInvalidInputItAccepts) {
    const fs::path validator = base_ / "validate";
    std::ofstream(validator) << "#!/bin/sh\ncase \"$(cat)\" in\n  ok*) exit 42 ;;\n  crash*) pwd >&2; exit 3 ;;\n"
                                "esac\nexit 43\n";
    fs::permissions(validator, fs::perms::owner_all);
    const ScratchFolder scratch("tool_tests");
    const RunLimits limits{std::chrono::seconds(10), 1U << 10U, std::chrono::seconds(1)};
    const auto check = [&](const std::vector<InvalidInput>& inputs) {
        return accepted_invalid_inputs({"v", "v.cpp", validator.string(), {validator.string()}}, inputs, limits,
                                       scratch);
    };
    EXPECT_EQ(check({{"first", "ok 1\n"}, {"second", "no\n"}, {"third", "ok\t\x7f\""}}),
              (std::vector<std::string>{"v.cpp accepts 2 of the 3 inputs that no valid input can be, and must "
                                        "reject each:",
                                        "v.cpp accepts first, which no valid input can be: \"ok 1\\n\"",
                                        "v.cpp accepts third, which no valid input can be: \"ok\\t\\x7f\\\"\""}));
    EXPECT_EQ(check({{"one", "ok"}, {"two", "ok"}}),
              (std::vector<std::string>{"v.cpp accepts every one of the 2 inputs that no valid input can be, and "
                                        "must reject each:",
                                        "v.cpp accepts one, which no valid input can be: \"ok\"",
                                        "v.cpp accepts two, which no valid input can be: \"ok\""}));
    EXPECT_EQ(check({{"alone", "ok"}, {"none", "no"}}),
              std::vector<std::string>{"v.cpp accepts alone, which no valid input can be: \"ok\""});
    EXPECT_EQ(check({{"none", "no"}}), std::vector<std::string>{});
    try {
        check({{"fine", "no"}, {"the crash", "crash"}});
        ADD_FAILURE() << "a validator that exits 3 passed";
    } catch (const ToolFault& e) {
        const std::string said = e.what();
        const std::string own_folder =
            "v.cpp fails on the crash: exit status 3: " + scratch.path() + "/invalid_input_runs/";
        EXPECT_EQ(said.substr(0, own_folder.size()), own_folder);
    }
}

auto as_tuple(const JudgingFacts& f) {
    return std::make_tuple(f.time_limit, f.memory_mib, f.ac_to_time_limit, f.time_limit_to_tle, f.kattis_multiplier);
}

// The limits that a package's judge applies, from either format's problem.yaml.
TEST(PackageJudgingFacts, FromEitherFormatWithItsDefaults) {
    const struct {
        const char* yaml;
        const char* time_limit_file;  // or nullptr for none
        JudgingFacts facts;
        const char* fault;  // or nullptr where the facts are read
    } rows[] = {
        {"limits:\n  memory: 512\n  time_multiplier: 3\n  time_safety_margin: 1.2\n",
         "2.5\n",
         {2.5, 512, 3, 1.2, 3},
         nullptr},
        {"name: x\r\n", "1", {1, 1024, 2, 1.5, 5}, nullptr},
        {"name: x\n", nullptr, {}, "p: has no .timelimit, so its time limit is not known"},
        {"problem_format_version: 2025-09\nlimits: {time_limit: 2.5, time_resolution: 0.5}\n",
         nullptr,
         {2.5, 2048, 2, 1.5, 5},
         nullptr},
        // BAPCtools takes a limit only as a whole multiple of time_resolution, 1 s unless given.
        {"problem_format_version: 2025-09\nlimits: {time_limit: 2.5}\n",
         nullptr,
         {},
         "p/problem.yaml line 2: limits.time_limit (2.5) is not a whole multiple of limits.time_resolution (1)"},
        {"problem_format_version: 2025-09\nlimits: {time_limit: 1, time_resolution: 0.3}\n",
         nullptr,
         {},
         "p/problem.yaml line 2: limits.time_limit (1) is not a whole multiple of limits.time_resolution (0.3)"},
        {"problem_format_version: 2025-09\ntype: [pass-fail]\nlimits:\n  time_limit: 3\n  memory: 256\n"
         "  time_multipliers:\n    ac_to_time_limit: 4\n    time_limit_to_tle: 2\n",
         "9",
         {3, 256, 4, 2, 4},
         nullptr},
        {"problem_format_version: 2025-09\nname: x\n", "1", {}, "p/problem.yaml: has no limits.time_limit"},
        {"problem_format_version: 2025-09\ntype: interactive\nlimits: {time_limit: 1}\n",
         nullptr,
         {},
         "p/problem.yaml line 2: type: interactive changes how the problem is judged"},
        {"problem_format_version: 2025-09\nlimits: {time_limit: 0}\n",
         nullptr,
         {},
         "p/problem.yaml line 2: limits.time_limit must be a number of seconds from 0.1 to 3600, not the integer 0"},
        // Time limits and multipliers past what a judge applies, which the times would overflow.
        {"name: x\n", "0.1\n", {0.1, 1024, 2, 1.5, 5}, nullptr},
        {"name: x\n", "3600", {3600, 1024, 2, 1.5, 5}, nullptr},
        {"name: x\n",
         "9223372036854775\n",
         {},
         "p/.timelimit: must hold the time limit, a number of seconds from 0.1 to 3600 written as 1 or 2.5, which "
         "the judges can apply; it holds \"9223372036854775\""},
        {"name: x\n", "0.001", {}, "p/.timelimit: must hold the time limit, a number of seconds from 0.1 to 3600"},
        {"name: x\n", "-1", {}, "it holds \"-1\""},
        {"problem_format_version: 2025-09\nlimits: {time_limit: 3601}\n",
         nullptr,
         {},
         "p/problem.yaml line 2: limits.time_limit must be a number of seconds from 0.1 to 3600, not the integer 3601"},
        {"limits:\n  time_multiplier: 100\n  time_safety_margin: 101\n",
         "1",
         {},
         "p/problem.yaml line 3: limits.time_safety_margin must be a number from 1 to 100, not the integer 101"},
        {"problem_format_version: 2025-09\nlimits:\n  time_limit: 1\n  time_multipliers: {ac_to_time_limit: "
         "1.0e+300}\n",
         nullptr,
         {},
         "limits.time_multipliers.ac_to_time_limit must be a number from 1 to 100, not the float 1.0e+300"},
        {"validation: custom scoring\n",
         "1",
         {},
         "p/problem.yaml line 1: validation: custom scoring changes how the problem is judged"},
        {"validator_flags: float_tolerance 1e-6 casesensitive\n",
         "1",
         {},
         "p/problem.yaml line 1: validator_flags: casesensitive is not a flag of the default output validator"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.yaml);
        ProblemFolder package{"p", {{"problem.yaml", row.yaml}}, {}};
        if (row.time_limit_file != nullptr) package.files.push_back({".timelimit", row.time_limit_file});
        try {
            EXPECT_EQ(as_tuple(package_judging_facts(package)), as_tuple(row.facts));
            EXPECT_EQ(row.fault, nullptr);
        } catch (const ToolFault& e) {
            ASSERT_NE(row.fault, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.fault), std::string::npos) << e.what();
        }
    }
}

// Where Kattis's own time limit is not the package's, the warning gives both,
// the slowest accepted time it comes from, and the key that sets its factor.
TEST(KattisWarnings, GiveBothLimitsAndTheFactorsKey) {
    const struct {
        const char* yaml;
        const char* time_limit_file;  // or nullptr for none
        int slowest_ms;
        double kattis_limit;
        const char* warning;  // or nullptr for none
    } rows[] = {
        {"name: x\n", "2", 3, 1,
         "Kattis sets the time limit itself, at 1 s: 5 times the slowest accepted submission's time of under 0.01 s, "
         "rounded up to whole seconds; not .timelimit's 2 s, which DOMjudge and the other packages use "
         "(problem.yaml's limits.time_multiplier sets the factor 5)"},
        {"limits:\n  time_multiplier: 3\n", "1", 700, 3,
         "Kattis sets the time limit itself, at 3 s: 3 times the slowest accepted submission's time of 0.7 s, "
         "rounded up to whole seconds; not .timelimit's 1 s, which DOMjudge and the other packages use "
         "(problem.yaml's limits.time_multiplier sets the factor 3)"},
        {"problem_format_version: 2025-09\nlimits: {time_limit: 2}\n", nullptr, 3, 1,
         "Kattis sets the time limit itself, at 1 s: 5 times the slowest accepted submission's time of under 0.01 s, "
         "rounded up to whole seconds; not problem.yaml's limits.time_limit's 2 s, which DOMjudge and the other "
         "packages use (problem.yaml's limits.time_multipliers.ac_to_time_limit sets the factor 5)"},
        {"name: x\n", "1", 100, 1, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.yaml);
        ProblemFolder package{"p", {{"problem.yaml", row.yaml}}, {}};
        if (row.time_limit_file != nullptr) package.files.push_back({".timelimit", row.time_limit_file});
        const ProblemPrograms programs{
            {},
            {{{"model", "submissions/accepted/model.cpp", "", {}}, kSubmissionFolders.data()}},
            "",
            "",
            std::nullopt};
        Judgement j;
        CaseRun run;
        run.judged = true;
        run.time = std::chrono::milliseconds(row.slowest_ms);
        j.runs = {{run}};
        j.kattis_limit = row.kattis_limit;
        const std::vector<std::string> warnings = kattis_warnings(programs, j, package_judging_facts(package));
        EXPECT_EQ(warnings,
                  row.warning == nullptr ? std::vector<std::string>{} : std::vector<std::string>{row.warning});
    }
}

// The 2025-09 package that make_problem writes is judged by the limits of the problem it came from.
TEST(PackageJudgingFacts, OfThe2025_09PackageAreTheProblems) {
    ProblemFacts facts{"Yes",
                       "20772b43-2a1f-4bbe-bd82-b85c25646553",
                       "A and B",
                       "0700",
                       "cc by",
                       "A",
                       "2.5",
                       "512",
                       "https://example.org",
                       {"graphs"},
                       "3",
                       "1.25",
                       {{"output", "16"}}};
    const ProblemFolder problem{"p", {{"problem.yaml", ""}, {".timelimit", "2.5\n"}}, {}};
    ProblemFolder package{"p", {}, {}};
    const std::vector<StatementLanguage> english{{"en", kStatementSource, facts.name}};
    for (const ZipMember& file : package_2025_09(problem, facts, english, {}))
        package.files.push_back({file.name, file.bytes});
    for (const bool multiplied : {true, false}) {
        const JudgingFacts wanted{2.5, 512, multiplied ? 3 : 2.0, multiplied ? 1.25 : 1.5, multiplied ? 3 : 5.0};
        EXPECT_EQ(as_tuple(judging_facts(facts)), as_tuple(wanted));
        EXPECT_EQ(as_tuple(package_judging_facts(package)), as_tuple(wanted));
        facts.time_multiplier = facts.time_safety_margin = "";
        package.files.clear();
        for (const ZipMember& file : package_2025_09(problem, facts, english, {}))
            package.files.push_back({file.name, file.bytes});
    }
}

}  // namespace

// The statements beside problem.en.tex: each taken in its language with its \problemname, after
// English and by code, or refused by name where the judges would not both take it.
TEST(StatementLanguages, EachIsTakenWithItsNameOrRefusedByName) {
    const struct {
        std::vector<ProblemFile> beside;  // in problem_statement/, beside problem.en.tex
        const char* taken;                // "code=name," for each language after English
        const char* fault;                // else what the refusal says, after the file's path
    } rows[] = {
        {{{"problem.fr.tex", "\\problemname{Entre}"}, {"problem.de.tex", "\\problemname{ Zwischen }\nText"}},
         "en=Between,de=Zwischen,fr=Entre,",
         nullptr},
        // In a folder of its own it is a file that a statement reads, as BAPCtools globs only beside.
        {{{"figures/problem.sv.tex", "no name"}}, "en=Between,", nullptr},
        {{{"problem.de.tex", "Text, and no name"}}, nullptr, ": has no \\problemname{...}"},
        {{{"problem.de.tex", "\\problemname{Zwischen"}}, nullptr, ": has no \\problemname{...}"},
        {{{"problem.de.tex", "\\problemname{ \t}"}}, nullptr, ": its \\problemname{...} is empty"},
        // TeX's argument runs to its closing brace; a name must be UTF-8 for every package.
        {{{"problem.de.tex", "\\problemname{Zwischen {den} Gruppen}"}},
         "en=Between,de=Zwischen {den} Gruppen,",
         nullptr},
        {{{"problem.de.tex", "\\problemname{Caf\xe9}"}}, nullptr, ": its \\problemname{...} is not UTF-8 at byte 4"},
        {{{"problem.DE.tex", "\\problemname{Zwischen}"}}, nullptr, ": \"DE\" is no language code as problemtools"},
        {{{"problem.german.tex", "\\problemname{Zwischen}"}}, nullptr, ": \"german\" is no language code"},
        {{{"problem.de_DE.tex", "\\problemname{Zwischen}"}}, nullptr, ": \"de_DE\" is no language code"},
        {{{"problem.de.v2.tex", "\\problemname{Zwischen}"}}, nullptr, ": \"de.v2\" is no language code"},
        {{{"problem.sv.tex", "\\problemname{Mellan}"}},
         nullptr,
         ": BAPCtools typesets a statement only in da, de, en, es, fr, id, is, nl, and bt all fails on the PDF of "
         "problem.sv.tex"},
        {{{"problem.pt-BR.tex", "\\problemname{Entre}"}}, nullptr, ": BAPCtools typesets a statement only in "},
        {{{"problem.tex", "\\problemname{Between}"}}, nullptr, ": problemtools reads it as a second English"},
    };
    for (const auto& row : rows) {
        ProblemFolder problem{"p", {{kStatementSource, "\\problemname{Between}"}}, {}};
        for (const ProblemFile& file : row.beside)
            problem.files.push_back({std::string(kStatementFolder) + "/" + file.path, file.bytes});
        SCOPED_TRACE(problem.files.back().path);
        try {
            std::string taken;
            for (const StatementLanguage& language : statement_languages(problem, "Between")) {
                taken += language.code + "=" + language.name + ",";
                EXPECT_EQ(problem.find(language.source) != nullptr, true) << language.source;
            }
            EXPECT_EQ(row.taken, taken);
        } catch (const ToolFault& fault) {
            ASSERT_NE(row.fault, nullptr) << fault.what();
            EXPECT_EQ(std::string(fault.what()).rfind("p/" + problem.files.back().path + row.fault, 0), 0U)
                << fault.what();
        }
    }
}

// One English statement, the packages as ever; a second: the 2025-09 name a map of each language's
// name, read back, the CMS task a PDF per language as CMS names them, DOMjudge's legacy package
// the English PDF alone, and DMOJ's init.yml the translation to add on the site.
TEST(Packages, CarryEachStatementsLanguage) {
    ProblemFacts facts;
    facts.name = "Between";
    facts.uuid = "20772b43-2a1f-4bbe-bd82-b85c25646553";
    facts.time_limit = "1";
    facts.memory = "1024";
    const ProblemFolder problem{"p",
                                {{".timelimit", "1\n"},
                                 {"problem.yaml", "name: Between\n"},
                                 {"problem_statement/problem.de.tex", "\\problemname{Zwischen den Gruppen}"},
                                 {kStatementSource, "\\problemname{Between}"}},
                                {}};
    const Statement english{{"en", kStatementSource, "Between"}, "%PDF-en"};
    const Statement german{{"de", "problem_statement/problem.de.tex", "Zwischen den Gruppen"}, "%PDF-de"};
    for (const std::vector<Statement>& statements :
         {std::vector<Statement>{english}, std::vector<Statement>{english, german}}) {
        SCOPED_TRACE(statements.size());
        std::map<std::string, std::string> out;
        for (const OutputFile& file : package_files(problem, facts, {}, {}, {}, statements, {}))
            out[file.path] = file.bytes;
        const auto in = [&](const std::string& path) { return out.count(path) == 1 ? out[path] : "(none)"; };
        const YAML::Node name = YAML::Load(in("2025-09/between/problem.yaml"))["name"];
        EXPECT_EQ(in("legacy/between/problem_statement/problem.pdf"), "%PDF-en");
        EXPECT_EQ(in("legacy/between/problem_statement/problem.de.pdf"), "(none)");
        if (statements.size() == 1) {
            EXPECT_EQ(name.as<std::string>(), "Between");
            EXPECT_EQ(in("cms/between/statement/statement.pdf"), "%PDF-en");
            EXPECT_EQ(in("dmoj/between/init.yml").find("translation"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(name.IsMap());
        EXPECT_EQ(name.size(), 2U);
        EXPECT_EQ(name["en"].as<std::string>(), "Between");
        EXPECT_EQ(name["de"].as<std::string>(), "Zwischen den Gruppen");
        EXPECT_EQ(in("cms/between/statement/english.pdf"), "%PDF-en");
        EXPECT_EQ(in("cms/between/statement/german.pdf"), "%PDF-de");
        EXPECT_EQ(in("cms/between/statement/statement.pdf"), "(none)");
        EXPECT_NE(in("dmoj/between/init.yml")
                      .find("add the translation de, Zwischen den Gruppen, from problem_statement/problem.de.tex.\n"),
                  std::string::npos);
        EXPECT_EQ(in("legacy/between/problem_statement/problem.de.tex"), "\\problemname{Zwischen den Gruppen}");
    }
}
