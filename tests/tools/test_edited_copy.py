"""The tools run the programs of the problem's folder as it is now, compiled
from the very sources that the package ships, and of any copy that --problem
names. Each row edits a copy: an edited validator or model is the one that
judges (status 1); a source that does not compile is named with the
compiler's message, and a submission that never ends is stopped at the CPU
time limit and named, never blamed on the data (status 2). A statement that
names the problem otherwise than problem.yaml, or does not render, is
refused, as is secret data in the problem's folder; new limits in their one
place reach every package and the PDF; a submission that writes without end
is stopped at the output limit, and what a submission starts in a session of
its own dies with the run. The statement may use figures beside it and what
problemtools' page loads; pdfLaTeX's warnings are shown, and a second pass
runs only for references. A file the format has no place for is named and
left out of every package."""

from __future__ import annotations

import os
import re
import shlex
import shutil
import struct
import subprocess
import zipfile
import zlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from helpers import Build, copy_problem, files_under, needs, outcome

pytestmark = needs("clean_data")


def replace(copy: Path, file: str, old: str, new: str) -> None:
    path = copy / file
    text = path.read_text()
    assert old in text, f"{file} no longer holds {old!r}; update this test"
    path.write_text(text.replace(old, new))


def write(copy: Path, file: str, text: str) -> None:
    (copy / file).parent.mkdir(parents=True, exist_ok=True)
    (copy / file).write_text(text)


def append(copy: Path, file: str, text: str) -> None:
    path = copy / file
    path.write_text(path.read_text() + text)


STATEMENT = "problem_statement/problem.en.tex"
FIGURE = "figures/dot.png"  # in a folder of its own, beside problem.en.tex


def tiny_png() -> bytes:
    """A 2 by 2 grey PNG, made here so that the tests hold no binary file."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0\0\xff\0\xff\0")) +
            chunk(b"IEND", b""))


PNG = tiny_png()


def figure(copy: Path, build: Build) -> None:
    (copy / "problem_statement" / FIGURE).parent.mkdir()
    (copy / "problem_statement" / FIGURE).write_bytes(PNG)
    append(copy, STATEMENT, "\n\\includegraphics[width=1cm]{figures/dot}\n")


def expect_figure(build: Build, out: Path) -> None:
    for folder in ("legacy/between/problem_statement", "2025-09/between/statement"):
        assert (out / folder / FIGURE).read_bytes() == PNG, f"{folder} lacks the figure"
    assert (out / "legacy/between/problem_statement/problem.pdf").is_file()


def expect_resolved_reference(build: Build, out: Path) -> None:
    if build.pdftotext:
        text = build.run(build.pdftotext, out / "legacy/between/problem_statement/problem.pdf", "-").out
        assert "By (1) below" in text and "??" not in text, text


def files_without_place(copy: Path, build: Build) -> None:
    write(copy, "NOTES.md", "what to do next\n")
    write(copy, "notes/ideas.txt", "a folder with no place is named once\n")
    write(copy, STATEMENT + "~", "an editor's backup\n")
    write(copy, "submissions/accepted/#model.cpp#", "an editor's autosave\n")
    write(copy, "data/sample/1.in.orig", "a merge tool's copy\n")


def expect_left_out(build: Build, out: Path) -> None:
    names = files_under(out)
    for archive in out.rglob("*.zip"):
        with zipfile.ZipFile(archive) as zipped:
            names += zipped.namelist()
    assert [name for name in names if re.search(r"(NOTES\.md|ideas\.txt|~|#|\.orig)$", name)] == []


def counting_pdflatex(work: Path) -> Path:
    """A pdflatex that notes each of its runs in WORK/passes."""
    real = shutil.which(os.environ.get("PDFLATEX") or "pdflatex")
    assert real, "pdflatex was found at configure time but is not in PATH now"
    wrapper = work / "pdflatex"
    wrapper.write_text(f"#!/bin/sh\necho run >> {shlex.quote(str(work / 'passes'))}\n"
                       f"exec {shlex.quote(real)} \"$@\"\n")
    wrapper.chmod(0o755)
    return wrapper


def new_limits(copy: Path, build: Build) -> None:
    replace(copy, "problem.yaml", "memory: 1024", "memory: 2048")
    write(copy, ".timelimit", "2\n")


def secret_data(copy: Path, build: Build) -> None:
    write(copy, "data/secret/99.in", "1 1\n1\n2\n")
    write(copy, "data/secret/99.ans", "-1\n")


def chatty_submission(copy: Path, build: Build) -> None:
    write(copy, "submissions/wrong_answer/chatty.cpp", """#include <cstdio>
int main() {
    for (;;) std::puts("1");
}
""")


def escaping_submission(copy: Path, build: Build) -> None:
    # A child in a session of its own, out of the process group, that would
    # live on: it must die with the run.
    write(copy, "submissions/wrong_answer/escapes.cpp", """#include <cstdio>
#include <unistd.h>
int main() {
    if (fork() == 0) {
        setsid();
        if (fork() == 0) {
            fclose(stdout);
            sleep(120);
        }
        return 0;
    }
    std::puts("12345");
}
""")


def looping_submission(copy: Path, build: Build) -> None:
    # It loops on one case only, as a loop on every case would hold every core
    # for the whole time limit, and ignores the signal that comes at the
    # limit, so that only the kill after it can stop it.
    case = (build.data / f".{build.cases}.in").read_text().replace("\r", "").replace("\n", "\\n")
    write(copy, "submissions/wrong_answer/loops.cpp", f"""#include <csignal>
#include <iostream>
#include <iterator>
#include <string>
int main() {{
    const std::string input{{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()}};
    std::signal(SIGXCPU, SIG_IGN);
    if (input == "{case}")
        for (;;) {{
        }}
    std::cout << "0\\n";
}}
""")


def expect_new_limits(build: Build, out: Path) -> None:
    yaml = (out / "2025-09/between/problem.yaml").read_text()
    assert "\n  time_limit: 2\n  memory: 2048\n" in yaml, yaml
    assert (out / "legacy/between/.timelimit").read_text() == "2\n"
    if build.pdf and build.pdftotext:
        text = build.run(build.pdftotext, out / "legacy/between/problem_statement/problem.pdf", "-").out
        assert "Time limit: 2 seconds, memory limit: 2048 MiB" in text, text
        task = (out / "cms/between/task.yaml").read_text()
        assert "\ntime_limit: 2\nmemory_limit: 2048\n" in task, task


def expect_no_escapee(build: Build, out: Path) -> None:
    processes = subprocess.run(["ps", "-eo", "comm"], capture_output=True, text=True, check=True).stdout
    assert "escapes" not in processes.splitlines(), "a process that the submission started outlived make_problem"


@dataclass(frozen=True)
class Edit:
    change: Callable[[Path, Build], None]
    status: int
    says: tuple[str, ...]  # {copy}, {data} and {cases} stand for the copy's folder, the data's and its count
    report_too: bool = True  # data_report judges the copy alike (else it reports the disagreement itself)
    then: Optional[Callable[[Build, Path], None]] = None  # what must hold after a run that wrote
    needs_pdf: bool = False  # it tells only where pdfLaTeX renders the statement
    pdf_passes: Optional[int] = None  # how many times pdfLaTeX runs, where it is here


def edit(*args: str) -> Callable[[Path, Build], None]:
    return lambda copy, build: replace(copy, *args)


EDITS = {
    "stricter_validator": Edit(edit("input_validators/validate.cpp", "kMaxSize = 25", "kMaxSize = 20"),
                               1, ("rejected by the input validator",)),
    "wrong_model": Edit(edit("submissions/accepted/model.cpp", "(count > 0 ? count : -1)",
                             "(count > 0 ? count + 1 : -1)"),
                        1, ("but the model solution answers",), report_too=False),
    "broken_source": Edit(edit("submissions/wrong_answer/off_by_one.cpp", "int main() {", "int main() { not C++;"),
                          2, ("{copy}/submissions/wrong_answer/off_by_one.cpp does not compile", "not C++")),
    # Stopped at either limit: on a host loaded past its cores the loop can get
    # under 4 s of CPU in the 10 s of wall time. Which limit is told apart, for
    # a loop that ignores SIGXCPU too, in RunProgram.StopsAtEitherTimeLimitAndSaysWhich.
    "looping_submission": Edit(looping_submission, 2, (
        "submissions/wrong_answer/loops.cpp fails on {data}/.{cases}.in: stopped at the ",)),
    "renamed_statement": Edit(edit("problem_statement/problem.en.tex", "\\problemname{Between the Groups}",
                                   "\\problemname{Between Groups}"),
                              2, ('\\problemname says "Between Groups", '
                                  'but problem.yaml names the problem "Between the Groups"',), report_too=False),
    "new_limits": Edit(new_limits, 0, ("wrote legacy/between/",), then=expect_new_limits, pdf_passes=1),
    "secret_data_in_the_problem": Edit(secret_data, 2, ("data/secret/99.ans: make_problem makes data/secret/ itself",),
                                       report_too=False),
    "chatty_submission": Edit(chatty_submission, 2,
                              ("submissions/wrong_answer/chatty.cpp fails on ", "more than the output limit")),
    "escaping_submission": Edit(escaping_submission, 0, ("wrote legacy/between/",), then=expect_no_escapee),
    "broken_statement": Edit(edit("problem_statement/problem.en.tex", "\\section*{Input}", "\\undefinedcommand"),
                             2, ("problem.en.tex does not render", "Undefined control sequence"), report_too=False,
                             needs_pdf=True),
    "figure": Edit(figure, 0, ("wrote legacy/between/",), then=expect_figure, needs_pdf=True, pdf_passes=1),
    "ams_and_url": Edit(lambda copy, build: append(copy, STATEMENT, (
        "\n\\begin{align} n &\\in \\mathbb{N} \\\\ m &\\lesssim n \\end{align}\n"
        "See \\url{https://example.org/~a_b}.\n")), 0, ("wrote legacy/between/",), needs_pdf=True),
    "undefined_reference": Edit(lambda copy, build: append(copy, STATEMENT, "\nAs in Section~\\ref{nowhere}.\n"),
                                0, ("make_problem: warning: problem_statement/problem.en.tex renders, but with "
                                    "pdfLaTeX's warnings:\n  LaTeX Warning: Reference `nowhere' on page 1 undefined",),
                                needs_pdf=True, pdf_passes=2),
    "label_and_reference": Edit(lambda copy, build: append(copy, STATEMENT, (
        "\nBy~\\eqref{sum} below,\n\\begin{equation} s = a + b \\label{sum} \\end{equation}\n")),
                                0, ("wrote legacy/between/",), then=expect_resolved_reference, needs_pdf=True,
                                pdf_passes=2),
    "statement_file_named_as_the_pages": Edit(
        lambda copy, build: write(copy, "problem_statement/facts.tex", "% the setter's own\n"),
        2, ("{copy}/problem_statement/facts.tex: make_problem's statement page names a file of its own so",),
        report_too=False, needs_pdf=True),
    "files_without_place": Edit(files_without_place, 0, (
        "make_problem: warning: {copy}/NOTES.md: has no place in a problem package, so it is left out",
        "make_problem: warning: {copy}/notes: has no place",
        "make_problem: warning: {copy}/problem_statement/problem.en.tex~: an editor's backup, which has no place",
        "make_problem: warning: {copy}/submissions/accepted/#model.cpp#: an editor's backup",
        "make_problem: warning: {copy}/data/sample/1.in.orig: an editor's backup"), then=expect_left_out),
}


@pytest.mark.ctest("problem.edited_copy")
@pytest.mark.parametrize("name", EDITS)
def test_edited_copy(build: Build, work: Path, name: str) -> None:
    row = EDITS[name]
    if row.needs_pdf and not build.pdf:
        pytest.skip("pdflatex is missing, so no statement is rendered (Debian: apt-get install texlive-latex-base)")
    copy = copy_problem(build, work / "problem")
    row.change(copy, build)
    says = [text.format(copy=copy, data=build.data, cases=build.cases) for text in row.says]
    out = work / "out"
    counted = build.pdf and row.pdf_passes is not None
    env = {"PDFLATEX": str(counting_pdflatex(work))} if counted else {}
    commands = {"make_problem": [build.tools["make_problem"], "--problem", copy, build.data, out]}
    if row.report_too and row.status != 0:
        commands["data_report"] = [build.tools["data_report"], "--problem", copy, build.data]
    # Both at once: a submission that loops makes each wait out the CPU time limit.
    runs = dict(zip(commands, build.run_at_once(list(commands.values()), env)))
    assert {tool: outcome(run, [*says, f"{tool}: "]) for tool, run in runs.items()} == \
        {tool: (row.status, "", []) for tool in runs}, "\n".join(run.err for run in runs.values())
    if row.status != 0:
        assert not out.exists(), "make_problem wrote its output"
    elif build.pdf:
        expected = [text.split("\n")[0] for text in says]
        assert [line for line in runs["make_problem"].err.splitlines()
                if "warning:" in line and not any(text in line for text in expected)] == [], \
            "a warning that the row does not expect"
    if counted:
        assert (work / "passes").read_text().count("run") == row.pdf_passes, "pdfLaTeX ran another number of times"
    if row.then:
        row.then(build, out)
