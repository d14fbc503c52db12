#include "judging/inherited_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>

#include "common/file_io.h"
#include "common/text.h"

namespace {

// The first line of `said` that holds one of `words`, shown after ": ", or empty.
std::string line_with(const std::string& said, std::initializer_list<const char*> words) {
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);)
        for (const char* word : words)
            if (line.find(word) != std::string::npos) return ": " + shown(trimmed(line));
    return "";
}

// The tool's own limit on `resource`, where it holds the program below
// `given` (0: none given, so that it has the tool's), for a message; else empty.
std::string below(int resource, std::size_t given) {
    const std::string own = own_limit(resource);
    rlimit limit{};
    if (own.empty() || getrlimit(resource, &limit) != 0) return "";
    if (given != 0 && limit.rlim_max >= given) return "";
    return own + (given == 0 ? ", which it inherits"
                             : ", which holds it below the " + std::to_string(given) + " bytes it is given");
}

}  // namespace

std::string inherited_limit(const ProgramRun& run, const RunLimits& limits,
                            std::initializer_list<const char*> out_of_memory) {
    if (!run.failed()) return "";
    const std::string said = run.err + run.out;
    const std::string file_words = line_with(said, {strsignal(SIGXFSZ), std::strerror(EFBIG)});
    if (!file_words.empty() || (run.end == ProgramRun::End::signalled && run.signal == SIGXFSZ)) {
        const std::string cause = below(RLIMIT_FSIZE, limits.file_bytes);
        if (!cause.empty()) return cause + file_words;
    }
    const std::string memory_words = line_with(said, out_of_memory);
    if (memory_words.empty()) return "";
    const std::string cause = below(RLIMIT_AS, limits.memory_bytes);
    return cause.empty() ? "" : cause + memory_words;
}
