// The tools' own file input and output: reading what they are given as
// untrusted input (nothing is read that could block or take unbounded
// memory), and writing new files with every failure reported.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <utility>

// Whether a call failed with `error` for a limit of the process or of the
// system (descriptors, memory), not for anything about the file; and the
// ToolFault that says so of the file `shown`.
bool out_of_resources(int error);
[[noreturn]] void limited(const std::string& shown, int error);

// This process's own limit on `resource` (RLIMIT_FSIZE or RLIMIT_AS), as a
// message names it: "this process's file size limit (RLIMIT_FSIZE) of 10000
// bytes"; empty where there is none.
std::string own_limit(int resource);

// "<what>: <the system's reason>", adding which limit of this process (EFBIG, ENOMEM,
// EAGAIN) or that the file system is full (ENOSPC, EDQUOT), where that is the cause.
std::string with_cause(const std::string& what, int error);

// Makes a write past the file size limit fail with EFBIG, which is reported
// with the file, where SIGXFSZ would kill the tool without a word. The
// programs that the tools run get the signal's default again.
void report_file_size_overruns();

// A fault that escaped to a tool's main, for its message: a failed
// allocation or thread start names the address space limit, if there is one.
std::string fault_message(const std::exception& fault);

// A descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&&) = delete;
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_;
};

// A folder held open, so that every file is read from the same one whatever
// happens to its path meanwhile.
class Folder {
public:
    // Throws the fault `Fault` naming `path` if it is not a folder that can be
    // read, or ToolFault where nothing is there or a limit of the process or
    // the system is why.
    template <typename Fault>
    static Folder open(const std::string& path);
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    Folder(Folder&& other) noexcept = default;
    Folder& operator=(Folder&&) = delete;
    ~Folder() = default;

    [[nodiscard]] int fd() const { return fd_.get(); }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    Folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    Fd fd_;
    std::string path_;
};

// A regular file of 1 to `cap` bytes, or why not. It is checked before a byte is read, so a
// FIFO, a device or an empty "regular" file (as /proc's are) is refused unread.
struct FileBytes {
    std::string bytes;
    std::string fault;  // empty if the file was read
    int error = 0;      // errno, where an open or a read failed
};
// `may_be_empty` takes an empty regular file too. An open that fails for a
// limit of the process or the system (descriptors, memory) is no fault of
// the file: it throws ToolFault, naming the file as `shown` (else `name`).
FileBytes read_small_file(int folder, const std::string& name, std::size_t cap, bool may_be_empty = false,
                          const std::string& shown = "");

// Likewise beneath `folder`, following no link and no "." or "..", so nothing outside is read
// (`error` ELOOP, ENOTDIR or EXDEV where the path tries).
FileBytes read_small_file_beneath(int folder, const std::string& relative, std::size_t cap, bool may_be_empty = false,
                                  const std::string& shown = "");

// The whole of a regular file, which may be empty, refusing anything else or
// a file over `cap` bytes. `path` is relative to `folder` (or AT_FDCWD).
// Throws ToolFault.
std::string read_whole_file(int folder, const std::string& path, std::size_t cap);

// Writes `bytes` as a new file at `path`, which must not exist yet; the close
// is checked too, where a full disk may show first. `shown` names the file in
// a message, with_cause's why. Throws ToolFault.
void write_new_file(const std::string& path, const std::string& bytes, const std::string& shown);
