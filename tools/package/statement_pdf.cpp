#include "package/statement_pdf.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "common/faults.h"
#include "common/file_io.h"
#include "common/text.h"
#include "input/test_cases.h"
#include "judging/inherited_limit.h"
#include "judging/process.h"
#include "package/output_date.h"
#include "statement_template.h"  // kStatementTemplate, made by the build from statement.tex

namespace fs = std::filesystem;

namespace {

// The most of any file that is read back (the PDF, the log), and so the most
// that TeX may write into one: a log or an \openout that runs away stops there.
constexpr std::size_t kPdfCap = 64U << 20U;
constexpr RunLimits kTexLimits{std::chrono::seconds(60), 1U << 20U, std::chrono::seconds(0), 0, kPdfCap};
constexpr std::size_t kShownErrors = 10;
constexpr const char* kInstall = "Debian: apt-get install texlive-latex-base";
constexpr int kMostPasses = 3;  // a statement whose references settle in none is told so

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

// The warnings in TeX's log, each on a line of its own there (the log is
// written unwrapped), without repeats.
std::string tex_warnings(const std::string& log) {
    std::istringstream lines(log);
    std::vector<std::string> warnings;
    for (std::string line; std::getline(lines, line) && warnings.size() < kShownErrors;) {
        const std::size_t at = line.find("Warning: ");
        const std::size_t space = line.find(' ');
        // "LaTeX Warning: ...", "LaTeX Font Warning: ...", "Package url Warning: ...".
        const bool latex = at != std::string::npos && (line.rfind("LaTeX ", 0) == 0 || line.rfind("Package ", 0) == 0 ||
                                                       line.rfind("Class ", 0) == 0);
        if ((latex && space < at) || line.rfind("pdfTeX warning", 0) == 0)
            if (std::find(warnings.begin(), warnings.end(), line) == warnings.end()) warnings.push_back(line);
    }
    std::string said;
    for (const std::string& warning : warnings) said += "\n  " + warning;
    return said;
}

// Whether the log asks for another pass: labels that changed, or references
// left undefined while the pass wrote new ones for the next to read.
bool asks_for_rerun(const std::string& log, bool aux_changed) {
    return log.find("Rerun to get cross-references right") != std::string::npos ||
           (aux_changed && log.find("There were undefined references") != std::string::npos);
}

// Whether `path`, relative, stays in the folder it is relative to.
bool stays_inside(const fs::path& path) {
    if (path.empty() || path.has_root_path()) return false;
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part.empty() || part == "." || part == ".."; });
}

// The names that the page, its samples and TeX's runs use in the folder,
// which a file of the statement's must not take.
bool taken(const fs::path& path) {
    const std::string top = path.begin()->string();
    const fs::path name(top);
    const std::string stem = name.stem().string();
    const bool sample = stem.rfind("sample-", 0) == 0 && stem.size() > 7 &&
                        stem.find_first_not_of("0123456789", 7) == std::string::npos &&
                        (name.extension() == ".in" || name.extension() == ".ans");
    return sample || top == "facts.tex" || top.rfind("statement.", 0) == 0 || top == "texmf-home" ||
           top == "texmf-var" || top == "texmf-config";
}

StatementPdf no_pdf(const std::string& why) {
    return {"", "no statement PDF, so DOMjudge will show teams no statement and no CMS task is made: " + why +
                    "; to make one, install pdfLaTeX (" + kInstall + ")"};
}

// Writes all of problem_statement/ into `folder` of `scratch`, in its
// folders, so that its figures and whatever else a statement reads are
// found where it names them.
void write_statement_files(const ProblemFolder& problem, const ScratchFolder& scratch, const std::string& folder) {
    const std::string statement_folder = std::string(kStatementFolder) + "/";
    for (const ProblemFile& file : problem.files) {
        if (file.path.rfind(statement_folder, 0) != 0) continue;
        const fs::path relative = fs::path(file.path.substr(statement_folder.size()));
        const std::string named = problem.root + "/" + file.path;
        if (!stays_inside(relative)) throw ToolFault(named + ": a name that leads out of " + kStatementFolder);
        if (taken(relative))
            throw ToolFault(named + ": make_problem's statement page names a file of its own so; rename it");
        const std::string to = folder + "/" + relative.generic_string();
        if (relative.has_parent_path()) scratch.make_folder(fs::path(to).parent_path().generic_string());
        scratch.write_file(to, file.bytes, to);
    }
}

// The file in `folder` that TeX stopped at kPdfCap, as a message names it.
std::string file_at_cap(const std::string& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error) && entry->file_size(error) >= kPdfCap)
            return fs::relative(entry->path(), folder, error).generic_string();
    return "a file";
}

// Runs pdfLaTeX or pdfinfo. Throws ToolFault where it failed for a limit of
// the tool's own, which the loader tells as a library it cannot map.
ProgramRun run_tex(const Command& command) {
    ProgramRun run = run_program(command, "", kTexLimits);
    const std::string cause = inherited_limit(
        run, kTexLimits, {std::strerror(ENOMEM), "memory exhausted", "out of memory", "failed to map segment"});
    if (!cause.empty()) throw ToolFault(command.argv[0] + " fails (" + run.how_it_ended() + ") under " + cause);
    return run;
}

// One pass of pdfLaTeX: its log, or, when TeX itself did not start (no
// format, a broken install), why in `broken`. Throws ToolFault when the
// statement does not render or TMPDIR is full.
struct Pass {
    std::string log;
    std::string broken;
};
Pass run_pass(const Command& command, const ScratchFolder& scratch, const std::string& source) {
    const fs::path log = fs::path(command.cwd) / "statement.log";
    std::error_code error;
    fs::remove(log, error);  // a pass that never starts leaves none
    const ProgramRun run = run_tex(command);
    if (run.exited_with(0)) return {read_whole_file(AT_FDCWD, log.string(), kPdfCap), ""};
    const std::string room = scratch.out_of_room(run.out + run.err);
    if (!room.empty()) throw ToolFault("cannot render the statement in " + room);
    const std::string& pdflatex = command.argv.front();
    if (run.end == ProgramRun::End::signalled && run.signal == SIGXFSZ)
        throw ToolFault(source + " makes " + pdflatex + " write more than " + std::to_string(kPdfCap) + " bytes into " +
                        file_at_cap(command.cwd) + ", the most that make_problem lets it write into a file");
    if (!fs::exists(log, error)) {
        std::string said = run.out + run.err;
        said = said.substr(0, said.find('\n'));
        return {"", pdflatex + " does not work (" + run.how_it_ended() + (said.empty() ? "" : ": " + said) + ")"};
    }
    throw ToolFault(source + " does not render with " + pdflatex + " (" + run.how_it_ended() +
                    "):" + tex_errors(read_whole_file(AT_FDCWD, log.string(), kPdfCap)));
}

// Why `pdf`, the file at `path`, is no PDF to ship, or empty: its header,
// its trailer, and, where poppler's pdfinfo is installed, its pages.
std::string not_a_pdf(const std::string& pdf, const std::string& path) {
    constexpr std::size_t kTrailerBytes = 1024;  // %%EOF closes the file, after at most a line end
    constexpr int kDecimal = 10;
    if (pdf.rfind("%PDF-", 0) != 0) return "no %PDF- header: " + shown(pdf.substr(0, kTrailerBytes));
    if (pdf.find("%%EOF", pdf.size() > kTrailerBytes ? pdf.size() - kTrailerBytes : 0) == std::string::npos)
        return "no %%EOF at its end";
    const std::string pdfinfo = find_program("pdfinfo");
    if (pdfinfo.empty()) return "";
    Command command;
    command.argv = {pdfinfo, path};
    const ProgramRun info = run_tex(command);
    if (!info.exited_with(0)) return "pdfinfo cannot read it: " + shown(trimmed(info.err));
    std::istringstream lines(info.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Pages:", 0) == 0)
            return std::strtoul(line.c_str() + std::string("Pages:").size(), nullptr, kDecimal) > 0
                       ? ""
                       : "pdfinfo finds no pages in it";
    return "pdfinfo finds no pages in it";
}

}  // namespace

StatementPdf render_statement(const ProblemFolder& problem, const ProblemFacts& facts,
                              const std::vector<TestCase>& samples, const ScratchFolder& scratch,
                              const StatementLanguage& statement) {
    const char* named = std::getenv("PDFLATEX");
    const std::string program = named != nullptr && *named != '\0' ? named : "pdflatex";
    const std::string pdflatex = find_program(program);
    if (pdflatex.empty()) return no_pdf(program + " is not installed");

    // Fixed names only on TeX's command line, so that no path of the user's reaches it there.
    const std::string work = "statement-" + statement.code;
    scratch.make_folder(work);
    const fs::path folder = fs::path(scratch.path()) / work;
    const auto write_text = [&scratch, &work](const std::string& name, const std::string& bytes) {
        scratch.write_file(work + "/" + name, bytes, work + "/" + name);
    };
    write_text("statement.tex", kStatementTemplate);
    write_statement_files(problem, scratch, work);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        write_text("sample-" + k + ".in", samples[i].input);
        write_text("sample-" + k + ".ans", samples[i].answer);
    }
    write_text("facts.tex", "\\newcommand{\\problemtimelimit}{" + facts.time_limit + "}\n" +
                                "\\newcommand{\\problemmemorylimit}{" + facts.memory + "}\n" +
                                "\\newcommand{\\problemsamplecount}{" + std::to_string(samples.size()) + "}\n" +
                                "\\newcommand{\\problemstatementfile}{" +
                                fs::path(statement.source).filename().string() + "}\n");

    // Its whole environment: the same dates on every run, and no TeX cache,
    // format or configuration of the user's read or written.
    const std::string bin = fs::path(pdflatex).parent_path().string();
    Command command{
        {pdflatex, "-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", "-file-line-error",
         "-no-mktex=tfm", "-no-mktex=pk", "statement.tex"},
        "",
        folder.string(),
        {"PATH=" + bin + ":/usr/bin:/bin", "SOURCE_DATE_EPOCH=" + std::to_string(epoch_seconds(kOutputDate)),
         "FORCE_SOURCE_DATE=1", "MKTEXFMT=0", "TEXMFHOME=texmf-home", "TEXMFVAR=texmf-var", "TEXMFCONFIG=texmf-config",
         "max_print_line=100000"}};  // a log line unwrapped, whole in a message
    const fs::path aux = folder / "statement.aux";
    std::string log;
    std::string aux_before;  // none before the first pass
    for (int pass = 1;; ++pass) {
        Pass done = run_pass(command, scratch, statement.source);
        if (!done.broken.empty()) return no_pdf(done.broken);
        log = std::move(done.log);
        std::error_code error;
        const std::string aux_after =
            fs::exists(aux, error) ? read_whole_file(AT_FDCWD, aux.string(), kPdfCap) : std::string();
        if (pass == kMostPasses || !asks_for_rerun(log, aux_after != aux_before)) break;
        aux_before = aux_after;
    }
    const std::string warnings = tex_warnings(log);
    const std::string pdf = read_whole_file(AT_FDCWD, (folder / "statement.pdf").string(), kPdfCap);
    const std::string not_one = not_a_pdf(pdf, (folder / "statement.pdf").string());
    if (!not_one.empty())
        throw ToolFault(pdflatex + " wrote a statement.pdf that is not a PDF (" + not_one + "), so none is shipped");
    if (warnings.empty()) return {pdf, ""};
    return {pdf, statement.source + " renders, but with pdfLaTeX's warnings:" + warnings};
}

Statements render_statements(const ProblemFolder& problem, const ProblemFacts& facts,
                             const std::vector<TestCase>& samples, const ScratchFolder& scratch,
                             const std::vector<StatementLanguage>& languages) {
    Statements statements;
    for (const StatementLanguage& language : languages) {
        // Without a working pdfLaTeX for the first, there is none for the rest: said once.
        const bool renders = statements.each.empty() || !statements.each.front().pdf.empty();
        StatementPdf pdf = renders ? render_statement(problem, facts, samples, scratch, language) : StatementPdf{};
        if (!pdf.warning.empty()) statements.warnings.push_back(pdf.warning);
        statements.each.push_back({language, std::move(pdf.pdf)});
    }
    return statements;
}
