// fault_fs: a file system in memory whose close of chosen files fails, the way
// a network or quota-checked file system reports an error only at close. Every
// write succeeds and is kept; every close() of a descriptor that was opened for
// writing on a chosen path then fails with the chosen errno (FUSE sends a
// flush for each close, duplicates included). Reading is never refused.
//
//   fault_fs MOUNTPOINT [PATH=ERRNO]...     e.g. fault_fs /tmp/mnt /a/.5.in=EDQUOT
//
// It mounts, goes into the background once the mount is ready and serves until
// unmounted. Exit status: 0 mounted, 2 bad arguments, 3 the mount was refused
// (no FUSE here, or no right to mount).
#define FUSE_USE_VERSION 31

#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr int kBadArguments = 2;
constexpr int kMountRefused = 3;

struct Node {
    bool is_dir = false;
    std::string data;
};

struct FaultFs {
    std::map<std::string, Node> nodes;            // by absolute path; "/" is implicit
    std::map<std::string, int> failing_closes;    // path -> errno of its close
    std::time_t mounted_at = std::time(nullptr);  // every node's timestamps
};

// A handle remembers whether it may write: only such a close can lose data.
constexpr std::uint64_t kReadOnlyHandle = 0;
constexpr std::uint64_t kWritingHandle = 1;

FaultFs& fs() {
    return *static_cast<FaultFs*>(fuse_get_context()->private_data);
}

std::string parent_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// 0 if `path` may be created: its folder exists and the name is free.
int can_create(const std::string& path) {
    const std::string parent = parent_of(path);
    if (parent != "/") {
        const auto it = fs().nodes.find(parent);
        if (it == fs().nodes.end()) return -ENOENT;
        if (!it->second.is_dir) return -ENOTDIR;
    }
    return fs().nodes.count(path) != 0 ? -EEXIST : 0;
}

Node* find_file(const char* path, int& error) {
    const auto it = fs().nodes.find(path);
    if (it == fs().nodes.end()) {
        error = -ENOENT;
        return nullptr;
    }
    if (it->second.is_dir) {
        error = -EISDIR;
        return nullptr;
    }
    error = 0;
    return &it->second;
}

std::uint64_t handle_for(int flags) {
    return (flags & O_ACCMODE) == O_RDONLY ? kReadOnlyHandle : kWritingHandle;
}

void* configure(fuse_conn_info* /*conn*/, fuse_config* cfg) {
    // No caching in the kernel: every lookup and size comes from here.
    cfg->entry_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->attr_timeout = 0;
    return fuse_get_context()->private_data;
}

int get_attributes(const char* path, struct stat* st, fuse_file_info* /*fi*/) {
    *st = {};
    st->st_uid = fuse_get_context()->uid;
    st->st_gid = fuse_get_context()->gid;
    st->st_atime = st->st_mtime = st->st_ctime = fs().mounted_at;
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    const auto it = fs().nodes.find(path);
    if (it == fs().nodes.end()) return -ENOENT;
    st->st_mode = it->second.is_dir ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    st->st_nlink = it->second.is_dir ? 2 : 1;
    st->st_size = static_cast<off_t>(it->second.data.size());
    return 0;
}

int list_folder(const char* path, void* buf, fuse_fill_dir_t fill, off_t /*offset*/, fuse_file_info* /*fi*/,
                fuse_readdir_flags /*flags*/) {
    const std::string dir = path;
    if (dir != "/") {
        const auto it = fs().nodes.find(dir);
        if (it == fs().nodes.end()) return -ENOENT;
        if (!it->second.is_dir) return -ENOTDIR;
    }
    fill(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const auto& [name, node] : fs().nodes) {
        if (parent_of(name) != dir) continue;
        const std::string base = name.substr(name.rfind('/') + 1);
        fill(buf, base.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int make_folder(const char* path, mode_t /*mode*/) {
    if (const int error = can_create(path); error != 0) return error;
    fs().nodes[path].is_dir = true;
    return 0;
}

int create_file(const char* path, mode_t /*mode*/, fuse_file_info* fi) {
    if (const int error = can_create(path); error != 0) return error;
    fs().nodes[path] = Node{};
    fi->fh = handle_for(fi->flags);
    return 0;
}

int open_file(const char* path, fuse_file_info* fi) {
    int error = 0;
    Node* file = find_file(path, error);
    if (file == nullptr) return error;
    if ((fi->flags & O_TRUNC) != 0) file->data.clear();
    fi->fh = handle_for(fi->flags);
    return 0;
}

int truncate_file(const char* path, off_t size, fuse_file_info* /*fi*/) {
    int error = 0;
    Node* file = find_file(path, error);
    if (file == nullptr) return error;
    file->data.resize(static_cast<std::size_t>(size));
    return 0;
}

int read_file(const char* path, char* buf, std::size_t size, off_t offset, fuse_file_info* /*fi*/) {
    int error = 0;
    const Node* file = find_file(path, error);
    if (file == nullptr) return error;
    const auto start = std::min(static_cast<std::size_t>(offset), file->data.size());
    const std::size_t count = std::min(size, file->data.size() - start);
    std::copy_n(file->data.data() + start, count, buf);
    return static_cast<int>(count);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): libfuse gives the signature
int write_file(const char* path, const char* buf, std::size_t size, off_t offset, fuse_file_info* /*fi*/) {
    int error = 0;
    Node* file = find_file(path, error);
    if (file == nullptr) return error;
    const auto start = static_cast<std::size_t>(offset);
    if (file->data.size() < start + size) file->data.resize(start + size);
    file->data.replace(start, size, buf, size);
    return static_cast<int>(size);
}

// Called for every close() of a descriptor; its result is what close() returns.
int flush_file(const char* path, fuse_file_info* fi) {
    if (fi->fh != kWritingHandle) return 0;
    const auto it = fs().failing_closes.find(path);
    return it == fs().failing_closes.end() ? 0 : -it->second;
}

fuse_operations operations() {
    fuse_operations ops{};
    ops.init = configure;
    ops.getattr = get_attributes;
    ops.readdir = list_folder;
    ops.mkdir = make_folder;
    ops.create = create_file;
    ops.open = open_file;
    ops.truncate = truncate_file;
    ops.read = read_file;
    ops.write = write_file;
    ops.flush = flush_file;
    return ops;
}

// The errors a test may ask for, by their usual names.
bool errno_named(const std::string& name, int& error) {
    static const std::pair<const char*, int> known[] = {
        {"EDQUOT", EDQUOT}, {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EFBIG", EFBIG}, {"ESTALE", ESTALE}};
    for (const auto& [known_name, value] : known) {
        if (name == known_name) {
            error = value;
            return true;
        }
    }
    return false;
}

bool parse_rule(const std::string& rule, FaultFs& state) {
    const auto equals = rule.find('=');
    if (equals == std::string::npos || rule.empty() || rule[0] != '/') return false;
    int error = 0;
    if (!errno_named(rule.substr(equals + 1), error)) return false;
    state.failing_closes[rule.substr(0, equals)] = error;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        (void)std::fprintf(stderr, "usage: fault_fs MOUNTPOINT [PATH=ERRNO]...\n");
        return kBadArguments;
    }
    FaultFs state;
    for (int i = 2; i < argc; ++i) {
        if (!parse_rule(argv[i], state)) {
            (void)std::fprintf(stderr, "fault_fs: expected /PATH=ERRNO (EDQUOT, ENOSPC, EIO, EFBIG, ESTALE), got %s\n",
                               argv[i]);
            return kBadArguments;
        }
    }

    fuse_args args = FUSE_ARGS_INIT(0, nullptr);
    fuse_opt_add_arg(&args, argv[0]);
    const fuse_operations ops = operations();
    fuse* session = fuse_new(&args, &ops, sizeof ops, &state);
    if (session == nullptr) {
        fuse_opt_free_args(&args);
        return kBadArguments;
    }
    if (fuse_mount(session, argv[1]) != 0) {
        fuse_destroy(session);
        fuse_opt_free_args(&args);
        return kMountRefused;
    }
    int status = 1;
    if (fuse_daemonize(0) == 0 && fuse_set_signal_handlers(fuse_get_session(session)) == 0) {
        status = fuse_loop(session) == 0 ? 0 : 1;
        fuse_remove_signal_handlers(fuse_get_session(session));
    }
    fuse_unmount(session);
    fuse_destroy(session);
    fuse_opt_free_args(&args);
    return status;
}
