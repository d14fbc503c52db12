"""The tools run the programs of the problem's folder as it is now, compiled
from the very sources that the package ships, and of any copy that --problem
names. Each row edits a copy: an edited validator or model is the one that
judges (status 1); a source that does not compile is named with the
compiler's message, and a submission that never ends is stopped at the CPU
time limit and named, never blamed on the data (status 2). A statement that
names the problem otherwise than problem.yaml, or does not render, is
refused, as is secret data in the problem's folder, and so is a validator
that accepts an input that no valid input can be, the setter's own in
data/invalid_input/ or one made from a sample; new limits in their one
place reach every package and the PDF; a submission that writes without end
is stopped at the output limit, and what a submission starts in a session of
its own dies with the run."""

from __future__ import annotations

import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from helpers import Build, copy_problem, needs, outcome

pytestmark = needs("clean_data")


def replace(copy: Path, file: str, old: str, new: str) -> None:
    path = copy / file
    text = path.read_text()
    assert old in text, f"{file} no longer holds {old!r}; update this test"
    path.write_text(text.replace(old, new))


def write(copy: Path, file: str, text: str) -> None:
    (copy / file).parent.mkdir(parents=True, exist_ok=True)
    (copy / file).write_text(text)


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
    # Only make_problem and check_package try the validator on invalid inputs.
    "validator_accepts_all": Edit(edit("input_validators/validate.cpp", "int main() {", "int main() {\n    return 42;"),
                                  1, ("input_validators/validate.cpp accepts {copy}/data/invalid_input/size_zero.in, ",
                                      "accepts {copy}/data/sample/1.in with a leading zero, "),
                                  report_too=False),
    "valid_invalid_input": Edit(lambda copy, build: write(copy, "data/invalid_input/valid.in", "1 1\n1\n2\n"),
                                1, ("accepts {copy}/data/invalid_input/valid.in, which no valid input can be",),
                                report_too=False),
    "new_limits": Edit(new_limits, 0, ("wrote legacy/between/",), then=expect_new_limits),
    "secret_data_in_the_problem": Edit(secret_data, 2, ("data/secret/99.ans: make_problem makes data/secret/ itself",),
                                       report_too=False),
    "chatty_submission": Edit(chatty_submission, 2,
                              ("submissions/wrong_answer/chatty.cpp fails on ", "more than the output limit")),
    "escaping_submission": Edit(escaping_submission, 0, ("wrote legacy/between/",), then=expect_no_escapee),
    "broken_statement": Edit(edit("problem_statement/problem.en.tex", "\\section*{Input}", "\\undefinedcommand"),
                             2, ("problem.en.tex does not render", "Undefined control sequence"), report_too=False),
}


@pytest.mark.ctest("problem.edited_copy")
@pytest.mark.parametrize("name", EDITS)
def test_edited_copy(build: Build, work: Path, name: str) -> None:
    row = EDITS[name]
    if name == "broken_statement" and not build.pdf:
        pytest.skip("pdflatex is missing, so no statement is rendered (Debian: apt-get install texlive-latex-base)")
    copy = copy_problem(build, work / "problem")
    row.change(copy, build)
    says = [text.format(copy=copy, data=build.data, cases=build.cases) for text in row.says]
    out = work / "out"
    commands = {"make_problem": [build.tools["make_problem"], "--problem", copy, build.data, out]}
    if row.report_too and row.status != 0:
        commands["data_report"] = [build.tools["data_report"], "--problem", copy, build.data]
    # Both at once: a submission that loops makes each wait out the CPU time limit.
    runs = dict(zip(commands, build.run_at_once(list(commands.values()))))
    assert {tool: outcome(run, [*says, f"{tool}: "]) for tool, run in runs.items()} == \
        {tool: (row.status, "", []) for tool in runs}, "\n".join(run.err for run in runs.values())
    if row.status != 0:
        assert not out.exists(), "make_problem wrote its output"
    if row.then:
        row.then(build, out)
