#include "run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kCannotRun = 127;  // as a shell exits when it cannot start a program
constexpr std::size_t kChunk = 4096;

// A file in the temporary folder, removed when it goes out of scope. Files
// rather than pipes: the three streams then never wait on one another.
class ScratchFile {
public:
    ScratchFile() {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gen-run-XXXXXX";
        fd_ = mkostemp(path_.data(), O_CLOEXEC);  // the child gets only the copies it is given
        if (fd_ == -1) throw std::runtime_error("cannot make a scratch file in " + path_ + ": " + std::strerror(errno));
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() {
        close(fd_);
        unlink(path_.c_str());
    }

    [[nodiscard]] int fd() const { return fd_; }

    void write_all(const std::string& bytes) const {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR)
                throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        lseek(fd_, 0, SEEK_SET);
    }

    [[nodiscard]] std::string read_all() const {
        std::string bytes;
        lseek(fd_, 0, SEEK_SET);
        char buffer[kChunk];
        for (ssize_t n = read(fd_, buffer, sizeof buffer); n != 0; n = read(fd_, buffer, sizeof buffer)) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::runtime_error("cannot read " + path_ + ": " + std::strerror(errno));
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    std::string path_;
    int fd_;
};

}  // namespace

ProgramRun run_program(const std::string& program, const std::string& input) {
    const ScratchFile in;
    const ScratchFile out;
    const ScratchFile err;
    in.write_all(input);

    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};

    // A pipe that closes on exec tells the parent whether exec failed, and why.
    int report[2];
    if (pipe2(report, O_CLOEXEC) == -1) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child == -1) {
        close(report[0]);
        close(report[1]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        if (dup2(in.fd(), 0) != -1 && dup2(out.fd(), 1) != -1 && dup2(err.fd(), 2) != -1) execv(program.c_str(), argv);
        const int error = errno;
        const ssize_t told = write(report[1], &error, sizeof error);  // if not, the parent sees only the exit
        (void)told;
        _exit(kCannotRun);
    }
    close(report[1]);
    int exec_error = 0;
    ssize_t got = 0;
    do got = read(report[0], &exec_error, sizeof exec_error);
    while (got == -1 && errno == EINTR);
    close(report[0]);

    int status = 0;
    while (waitpid(child, &status, 0) == -1)
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    if (got == sizeof exec_error) throw std::runtime_error("cannot run " + program + ": " + std::strerror(exec_error));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.read_all(), err.read_all()};
}
