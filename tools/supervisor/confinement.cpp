#include "supervisor/confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace {

// Landlock's rights, by the ABI version that added them; the kernel's own
// header may be older than the kernel.
constexpr std::uint64_t kWrites = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                  LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                  LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                                  LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                                  LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
constexpr std::uint64_t kRefer = 1ULL << 13U;                // ABI 2
constexpr std::uint64_t kTruncate = 1ULL << 14U;             // ABI 3
constexpr std::uint64_t kScopeAbstractSockets = 1ULL << 0U;  // ABI 6
constexpr std::uint64_t kScopeSignals = 1ULL << 1U;          // ABI 6

struct RulesetAttr {
    std::uint64_t handled_access_fs;
    std::uint64_t handled_access_net;  // ABI 4
    std::uint64_t scoped;              // ABI 6
};

std::uint64_t writes(int abi) {
    return kWrites | (abi >= 2 ? kRefer : 0) | (abi >= 3 ? kTruncate : 0);
}

}  // namespace

int landlock_abi() {
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi > 0 ? static_cast<int>(abi) : 0;
}

int writes_only_in(const char* folder, int abi) {
    constexpr int kScopedSince = 6;
    constexpr int kNetSince = 4;
    const RulesetAttr attr{writes(abi), 0, abi >= kScopedSince ? kScopeAbstractSockets | kScopeSignals : 0};
    // The part of the attributes that this ABI knows.
    std::size_t size = offsetof(RulesetAttr, handled_access_net);
    if (abi >= kNetSince) size = offsetof(RulesetAttr, scoped);
    if (abi >= kScopedSince) size = sizeof attr;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attr, size, 0);
    if (ruleset == -1) return -1;
    const auto allow = [ruleset](const char* path, int flags, std::uint64_t access) {
        const int fd = open(path, O_PATH | O_CLOEXEC | flags);
        if (fd == -1) return false;
        landlock_path_beneath_attr beneath{};
        beneath.allowed_access = access;
        beneath.parent_fd = fd;
        const bool added = syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) == 0;
        close(fd);
        return added;
    };
    const std::uint64_t to_file = LANDLOCK_ACCESS_FS_WRITE_FILE | (abi >= 3 ? kTruncate : 0);
    if (!allow(folder, O_DIRECTORY, writes(abi)) || !allow("/dev/null", 0, to_file)) {
        close(static_cast<int>(ruleset));
        return -1;
    }
    return static_cast<int>(ruleset);
}

bool restrict_self(int ruleset) {
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
}
