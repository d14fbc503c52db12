#include "common/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <system_error>
#include <utility>

#include "common/faults.h"

bool out_of_resources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

void limited(const std::string& shown, int error) {
    throw ToolFault(with_cause(shown + ": cannot be opened, for a limit of this process or of the system, not for "
                                       "anything about the file",
                               error));
}

std::string own_limit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return "";
    const char* name = resource == RLIMIT_FSIZE ? "file size limit (RLIMIT_FSIZE)" : "address space limit (RLIMIT_AS)";
    return std::string("this process's ") + name + " of " + std::to_string(limit.rlim_cur) + " bytes";
}

namespace {

// What with_cause adds to the system's reason for `error`.
std::string cause_of(int error) {
    if (error == ENOSPC) return ": its file system is full";
    if (error == EDQUOT) return ": the quota on its file system is used up";
    if (error == ENFILE) return ", at the system's limit on open files";
    rlimit files{};
    if (error == EMFILE && getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
        return ", at this process's limit on open files (RLIMIT_NOFILE) of " + std::to_string(files.rlim_cur);
    const bool file_size = error == EFBIG;
    if (!file_size && error != ENOMEM && error != EAGAIN) return "";
    const std::string limit = own_limit(file_size ? RLIMIT_FSIZE : RLIMIT_AS);
    if (limit.empty()) return "";
    return (file_size ? ", past " : ", under ") + limit;
}

}  // namespace

std::string with_cause(const std::string& what, int error) {
    return with_reason(what, error) + cause_of(error);
}

void report_file_size_overruns() {
    signal(SIGXFSZ, SIG_IGN);
}

std::string fault_message(const std::exception& fault) {
    if (dynamic_cast<const std::bad_alloc*>(&fault) != nullptr)
        return std::string("out of memory (") + fault.what() + ")" + cause_of(ENOMEM);
    const auto* system = dynamic_cast<const std::system_error*>(&fault);
    if (system != nullptr &&
        (system->code().category() == std::generic_category() || system->code().category() == std::system_category()))
        return fault.what() + cause_of(system->code().value());
    return fault.what();
}

template <typename Fault>
Folder Folder::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1 && out_of_resources(errno)) limited(path, errno);
    if (fd == -1) {
        const int error = errno;
        // A path to nothing is a mistyped command line, not a fault of what it names.
        struct stat st {};
        if (stat(path.c_str(), &st) == -1 && (errno == ENOENT || errno == ENOTDIR))
            throw ToolFault(path + ": no such folder");
        throw Fault(with_reason(path + ": not a folder that can be read", error));
    }
    return {fd, path};
}
template Folder Folder::open<DataFault>(const std::string&);
template Folder Folder::open<ToolFault>(const std::string&);

void Fd::reset(int fd) {
    if (fd_ != -1) close(fd_);
    fd_ = fd;
}

namespace {

std::string described_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The checks and the read of read_small_file, on a file open as `fd` (-1 where the open failed, with errno).
FileBytes read_opened(const Fd& fd, const std::string& name, std::size_t cap, bool may_be_empty,
                      const std::string& shown) {
    FileBytes file;
    struct stat st {};
    if (fd.get() == -1 && out_of_resources(errno)) limited(shown.empty() ? name : shown, errno);
    if (fd.get() == -1) {
        file.error = errno;
        file.fault = errno == ENOENT ? "missing" : with_reason("cannot be opened", errno);
    } else if (fstat(fd.get(), &st) == -1) {
        file.error = errno;
        file.fault = with_reason("cannot be read", errno);
    } else if (!S_ISREG(st.st_mode)) {
        file.fault = described_kind(st.st_mode) + ", not a file of the data";
    } else if (st.st_size == 0 && !may_be_empty) {
        file.fault = "empty";
    } else if (static_cast<std::size_t>(st.st_size) > cap) {
        file.fault = std::to_string(st.st_size) + " bytes, far more than any file of the data (at most " +
                     std::to_string(cap) + ")";
    }
    if (!file.fault.empty()) return file;

    file.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t n = read(fd.get(), &file.bytes[done], file.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.error = errno;
            file.fault = with_reason("cannot be read", errno);
            break;
        }
        if (n == 0) {
            file.fault = "shorter than its size says";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return file;
}

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}  // namespace

FileBytes read_small_file(int folder, const std::string& name, std::size_t cap, bool may_be_empty,
                          const std::string& shown) {
    const Fd fd(openat(folder, name.c_str(), kReadFlags));
    return read_opened(fd, name, cap, may_be_empty, shown);
}

FileBytes read_small_file_beneath(int folder, const std::string& relative, std::size_t cap, bool may_be_empty,
                                  const std::string& shown) {
    // Each folder on the way is opened from the one before, none through a link.
    Fd at(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    std::size_t start = 0;
    for (std::size_t slash = relative.find('/'); at.get() != -1 && slash != std::string::npos;
         slash = relative.find('/', start)) {
        const std::string part = relative.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == "." || part == "..") {
            errno = EXDEV;
            at.reset();
        } else {
            at.reset(openat(at.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
    }
    const std::string last = relative.substr(start);
    if (at.get() != -1 && (last.empty() || last == "." || last == "..")) {
        errno = EXDEV;
        at.reset();
    }
    const Fd fd(at.get() == -1 ? -1 : openat(at.get(), last.c_str(), kReadFlags | O_NOFOLLOW));
    return read_opened(fd, relative, cap, may_be_empty, shown);
}

std::string read_whole_file(int folder, const std::string& path, std::size_t cap) {
    const FileBytes file = read_small_file(folder, path, cap, true);
    if (!file.fault.empty()) throw ToolFault(path + ": " + file.fault);
    return file.bytes;
}

void write_new_file(const std::string& path, const std::string& bytes, const std::string& shown) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);  // NOLINT: the umask applies
    if (fd == -1) throw ToolFault(with_cause("cannot write " + shown, errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            throw ToolFault(with_cause("cannot write " + shown, error));
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0) throw ToolFault(with_cause("cannot write " + shown, errno));
}
