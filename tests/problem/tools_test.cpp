// The tools' own rules on inputs made by hand: what an answer file may hold,
// how line ends are taken, the digest that names a set, the output's date,
// and how a run that a limit stopped is told from one that a signal ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "data_folder.h"
#include "judging.h"
#include "output_date.h"
#include "process.h"
#include "sha256.h"

namespace {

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

TEST(LineEnds, CrlfBecomesLfAndAMixIsLeftForTheValidator) {
    EXPECT_EQ(with_lf_line_ends("1 2\r\n7\r\n9 12\r\n"), "1 2\n7\n9 12\n");
    EXPECT_EQ(with_lf_line_ends("1 2\n7\n9 12\n"), "1 2\n7\n9 12\n");
    EXPECT_EQ(with_lf_line_ends("1 2\r\n7\n9 12\r\n"), "1 2\r\n7\n9 12\r\n");
    EXPECT_EQ(with_lf_line_ends("1 2\r7\r\n"), "1 2\r7\r\n");
}

TEST(Judge, ComparesTokensWithAnyWhiteSpaceBetween) {
    EXPECT_TRUE(same_answer("34\n", "34"));
    EXPECT_TRUE(same_answer("  34 \r\n", "34\n"));
    EXPECT_FALSE(same_answer("34\n", "-1\n"));
    EXPECT_FALSE(same_answer("34 34\n", "34\n"));
    EXPECT_FALSE(same_answer("", "34\n"));
}

TEST(Sha256, MatchesTheStandardsVectors) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks: the padding no longer fits the first.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Runs a shell script with a CPU time limit of one second, and the wall time limit given.
ProgramRun shell(const std::string& script, std::chrono::milliseconds wall_time = std::chrono::seconds(10)) {
    Command command;
    command.argv = {"/bin/sh", "-c", script};
    return run_program(command, "", RunLimits{wall_time, 1U << 10U, std::chrono::seconds(1)});
}

// (A program that ignores the CPU limit's signal is killed a second later:
// problem.edited_copy.looping_submission has one.)
TEST(RunProgram, StopsAtEitherTimeLimitAndSaysWhich) {
    EXPECT_EQ(shell("while :; do :; done").end, ProgramRun::End::cpu_time_out);
    EXPECT_EQ(shell("sleep 5", std::chrono::milliseconds(300)).end, ProgramRun::End::wall_time_out);
    // A kill before the limit is the program's own end, and the output limit holds beside it.
    const ProgramRun killed = shell("kill -9 $$");
    EXPECT_EQ(killed.end, ProgramRun::End::signalled);
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_EQ(shell("while :; do echo 1; done").end, ProgramRun::End::too_much_output);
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
// and prints its pid once it is there.
constexpr const char* kEscape =
    "setsid sleep 60 </dev/null >/dev/null 2>&1 & "
    "until [ \"$(cut -d' ' -f6 /proc/$!/stat)\" = $! ]; do sleep 0.01; done; echo $!";

// Whether `pid` still runs, within `wait`; if so, it is killed.
bool outlives(pid_t pid, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return kill(pid, SIGKILL) == 0;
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

// A tool killed with SIGKILL mid-run takes its program and all it started along.
TEST(RunProgram, NothingOutlivesAKilledTool) {
    const std::string pids = (std::filesystem::temp_directory_path() / ("run-" + std::to_string(getpid()))).string();
    const pid_t tool = fork();
    ASSERT_NE(tool, -1);
    if (tool == 0) {
        shell(std::string(kEscape) + " >" + pids + ".part; echo $$ >>" + pids + ".part; mv " + pids + ".part " + pids +
              "; sleep 60");
        _exit(0);
    }
    bool ended = false;  // before it wrote the pids: reaped, and not to be killed
    while (!std::filesystem::exists(pids) && !(ended = waitpid(tool, nullptr, WNOHANG) == tool))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended) kill(tool, SIGKILL);
    if (!ended) waitpid(tool, nullptr, 0);
    std::ifstream file(pids);
    pid_t escaped = 0;
    pid_t program = 0;
    ASSERT_TRUE(file >> escaped >> program) << "the program did not start";
    std::filesystem::remove(pids);
    EXPECT_FALSE(outlives(program, std::chrono::seconds(5)));
    EXPECT_FALSE(outlives(escaped, std::chrono::seconds(5)));
}

}  // namespace
