#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "package/staged_output.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears the immutable flag of `path`; false where the file system has no such flag.
bool set_immutable(const fs::path& path, bool immutable) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = fd != -1 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;  // NOLINT: a variadic call
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;  // NOLINT: a variadic call
    if (fd != -1) close(fd);
    return done;
}

rlim_t open_descriptors() {
    rlim_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the iterator's own
}

}  // namespace

// A failed run's staged output that will not all go, when even the flags that say why cannot be
// read (no descriptor left), is left with a warning for a later run: it never ends the tool. How
// many descriptors the removal needs before it reads them is its own affair, so each count is tried.
TEST(StagedOutput, ThatCannotBeRemovedIsLeftForALaterRun) {
#ifdef GEN_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime cannot tell a vptr with no descriptor left (it opens /proc); the test "
                    "preset runs it";
#endif
    if (geteuid() != 0) GTEST_SKIP() << "only root may make a file immutable, which this test needs";
    const fs::path parent = fs::path(testing::TempDir()) / ("staged-output-" + std::to_string(getpid()));
    fs::remove_all(parent);
    fs::create_directories(parent);
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    constexpr rlim_t kMostNeeded = 6;
    int left = 0;
    for (rlim_t spare = 0; spare <= kMostNeeded; ++spare) {
        const fs::path place = parent / std::to_string(spare);
        fs::create_directory(place);
        fs::path kept;
        {
            StagedOutput out((place / "out").string(), {});
            out.add_file("a/b", "x");
            for (const auto& entry : fs::recursive_directory_iterator(place))
                if (entry.path().filename() == "b") kept = entry.path();
            ASSERT_FALSE(kept.empty());
            if (!set_immutable(kept, true)) GTEST_SKIP() << "the test folder's file system has no immutable flag";
            testing::internal::CaptureStderr();
            const rlimit few{open_descriptors() + spare, own.rlim_max};
            ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
        }
        setrlimit(RLIMIT_NOFILE, &own);
        const std::string said = testing::internal::GetCapturedStderr();
        if (said.find("a later run removes") != std::string::npos) ++left;
        EXPECT_TRUE(fs::exists(kept)) << spare;
        set_immutable(kept, false);
    }
    EXPECT_GT(left, 0) << "no count of descriptors made the removal fail where it reads the flags";
    fs::remove_all(parent);
}
