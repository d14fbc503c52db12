#include "package/statement_pdf.h"

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/exit_status.h"
#include "common/file_io.h"
#include "input/test_cases.h"
#include "judging/process.h"
#include "package/output_date.h"
#include "statement_template.h"  // kStatementTemplate, made by the build from statement.tex

namespace fs = std::filesystem;

namespace {

constexpr RunLimits kTexLimits{std::chrono::seconds(60), 1U << 20U, std::chrono::seconds(0)};
constexpr std::size_t kPdfCap = 64U << 20U;
constexpr std::size_t kShownErrors = 10;
constexpr const char* kInstall = "Debian: apt-get install texlive-latex-base";

// TeX's own words for what went wrong: its error lines, from the log.
std::string tex_errors(const std::string& log) {
    std::istringstream lines(log);
    std::string errors;
    std::size_t shown = 0;
    for (std::string line; std::getline(lines, line) && shown < kShownErrors;) {
        if (line.rfind("! ", 0) != 0 && line.rfind("./", 0) != 0) continue;
        errors += "\n  " + line;
        ++shown;
    }
    return errors.empty() ? "\n  (see no error line in its log)" : errors;
}

StatementPdf no_pdf(const std::string& why) {
    return {"", "no statement PDF, so DOMjudge will show teams no statement and no CMS task is made: " + why +
                    "; to make one, install pdfLaTeX (" + kInstall + ")"};
}

}  // namespace

StatementPdf render_statement(const ProblemFolder& problem, const ProblemFacts& facts,
                              const std::vector<TestCase>& samples, const ScratchFolder& scratch) {
    const char* named = std::getenv("PDFLATEX");
    const std::string program = named != nullptr && *named != '\0' ? named : "pdflatex";
    const std::string pdflatex = find_program(program);
    if (pdflatex.empty()) return no_pdf(program + " is not installed");

    // Fixed names only, so that no path of the user's reaches TeX.
    scratch.make_folder("statement");
    const fs::path folder = fs::path(scratch.path()) / "statement";
    const auto write_text = [&scratch](const std::string& name, const std::string& bytes) {
        scratch.write_file("statement/" + name, bytes, "statement/" + name);
    };
    write_text("statement.tex", kStatementTemplate);
    write_text("problem.en.tex", problem.find(kStatementSource)->bytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        write_text("sample-" + k + ".in", samples[i].input);
        write_text("sample-" + k + ".ans", samples[i].answer);
    }
    write_text("facts.tex", "\\newcommand{\\problemtimelimit}{" + facts.time_limit + "}\n" +
                                "\\newcommand{\\problemmemorylimit}{" + facts.memory + "}\n" +
                                "\\newcommand{\\problemsamplecount}{" + std::to_string(samples.size()) + "}\n");

    // Its whole environment: the same dates on every run, and no TeX cache,
    // format or configuration of the user's read or written.
    const std::string bin = fs::path(pdflatex).parent_path().string();
    Command command{{pdflatex, "-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", "-file-line-error",
                     "-no-mktex=tfm", "-no-mktex=pk", "statement.tex"},
                    "",
                    folder.string(),
                    {"PATH=" + bin + ":/usr/bin:/bin",
                     "SOURCE_DATE_EPOCH=" + std::to_string(epoch_seconds(kOutputDate)), "FORCE_SOURCE_DATE=1",
                     "MKTEXFMT=0", "TEXMFHOME=texmf-home", "TEXMFVAR=texmf-var", "TEXMFCONFIG=texmf-config"}};
    const ProgramRun run = run_program(command, "", kTexLimits);
    const fs::path log = folder / "statement.log";
    if (!run.exited_with(0)) {
        const std::string room = scratch.out_of_room(run.out + run.err);
        if (!room.empty()) throw ToolFault("cannot render the statement in " + room);
        std::error_code error;
        // Without a log, TeX itself did not start: no format, a broken install.
        if (!fs::exists(log, error)) {
            std::string said = run.out + run.err;
            said = said.substr(0, said.find('\n'));
            return no_pdf(pdflatex + " does not work (" + run.how_it_ended() + (said.empty() ? "" : ": " + said) + ")");
        }
        throw ToolFault(std::string(kStatementSource) + " does not render with " + pdflatex + " (" +
                        run.how_it_ended() + "):" + tex_errors(read_whole_file(AT_FDCWD, log.string(), kPdfCap)));
    }
    return {read_whole_file(AT_FDCWD, (folder / "statement.pdf").string(), kPdfCap), ""};
}
