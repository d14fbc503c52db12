"""The tools' command lines: --help prints the usage, what the tool does, each
option and the exit statuses on standard output with status 0; an unknown
option or a wrong number of operands gives the usage on standard error and
status 2, never the data's 1, as does a path to nothing, named; --problem may stand anywhere on the line, and
"--" ends the options. What goes to standard output and does not get there
(a full disk) is status 2, named, never a silent 0."""

from __future__ import annotations

import os
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pytest

from helpers import Build, copy_problem, expect, needs

USAGE = {
    "make_problem": "usage: make_problem [--problem DIR] DATA_DIR OUT_DIR",
    "data_report": "usage: data_report [--problem DIR] DIR",
    "check_package": "usage: check_package PACKAGE_DIR",
}
# What the help gives a line each, beside the usage and the summary.
ENTRIES = {
    "make_problem": ("DATA_DIR", "OUT_DIR", "--problem DIR", "-h, --help"),
    "data_report": ("DIR", "--problem DIR", "-h, --help"),
    "check_package": ("PACKAGE_DIR", "-h, --help"),
}


@dataclass(frozen=True)
class Line:
    tool: str
    args: tuple[str, ...]  # {data}, {copy}, {missing} and {out} stand for the test's folders
    status: int
    says: tuple[str, ...] = ()  # on standard error
    prints: str = ""  # "help" or "report" on standard output, else nothing there


def refused(tool: str, args: tuple[str, ...], why: str) -> Line:
    return Line(tool, args, 2, (f"{tool}: {why}", USAGE[tool]))


LINES: dict[str, Line] = {
    **{f"help_{tool}": Line(tool, ("--help",), 0, prints="help") for tool in USAGE},
    "help_among_operands": Line("make_problem", ("{data}", "-h", "{out}"), 0, prints="help"),
    "help_after_an_unknown_option": Line("data_report", ("--frobnicate", "--help"), 0, prints="help"),
    **{f"unknown_option_{tool}": refused(tool, ("--frobnicate", "{data}"), "unknown option --frobnicate")
       for tool in USAGE},
    "problem_option_of_check_package": refused("check_package", ("--problem", "{copy}", "{data}"),
                                               "unknown option --problem"),
    "problem_after_operand": Line("data_report", ("{data}", "--problem", "{copy}"), 0, prints="report"),
    "problem_between_operands": Line("make_problem", ("{data}", "--problem", "{missing}", "{out}"), 2,
                                     ("{missing}: no such folder", "no package written")),
    "problem_with_equals": Line("data_report", ("--problem={missing}", "{data}"), 2, ("{missing}: no such folder",)),
    "problem_without_folder": refused("data_report", ("{data}", "--problem"), "--problem needs the problem's folder"),
    "problem_twice": refused("data_report", ("--problem", "{copy}", "{data}", "--problem", "{copy}"),
                             "--problem is given twice"),
    "operand_after_double_dash": Line("data_report", ("--", "-data"), 2, ("-data: no such folder",)),
    # A path to nothing is a slip of the command line, for every tool: never the data's status 1.
    "missing_data_dir": Line("make_problem", ("{missing}", "{out}"), 2,
                             ("make_problem: {missing}: no such folder", "no package written")),
    "missing_data_under_a_file": Line("data_report", ("{data}/.1.in/deeper",), 2,
                                      ("data_report: {data}/.1.in/deeper: no such folder",)),
    "missing_package": Line("check_package", ("{missing}",), 2, ("check_package: {missing}: no such folder",)),
    "no_operand": refused("data_report", (), "0 operands given, but it takes DIR"),
    "one_operand_of_two": refused("make_problem", ("{data}",), "1 operand given, but it takes DATA_DIR OUT_DIR"),
    "extra_operand": refused("check_package", ("{data}", "{out}"), "2 operands given, but it takes PACKAGE_DIR"),
}
ROWS = [pytest.param(name, marks=needs("clean_data")) if "{data}" in line.args else name
        for name, line in LINES.items()]


def help_faults(tool: str, text: str) -> list[str]:
    """What the help lacks: the usage first, then a line on what the tool
    does, a line for each operand and option, and the three statuses."""
    lines = text.splitlines()
    if len(lines) < 3 or lines[0] != USAGE[tool] or not lines[2]:
        return ["the usage, a blank line and the summary first"]
    wanted = [*(f"  {name}  " for name in ENTRIES[tool]), "Exit status:", "  0  ", "  1  ", "  2  "]
    return [entry for entry in wanted if not any(line.startswith(entry) for line in lines)]


@pytest.mark.ctest("problem.command_line")
@pytest.mark.parametrize("name", ROWS)
def test_command_line(build: Build, work: Path, name: str) -> None:
    line = LINES[name]
    folders = {"data": build.data, "out": work / "out", "missing": work / "missing"}
    if "{copy}" in line.args:
        folders["copy"] = copy_problem(build, work / "copy")
    run = build.run(build.tools[line.tool], *(arg.format(**folders) for arg in line.args))
    if line.prints == "help":
        assert (run.status, run.err, help_faults(line.tool, run.out)) == (0, "", []), run.out
    elif line.prints == "report":
        assert (run.status, run.out.splitlines()[:1]) == (0, ["model: passes every case"]), run.err
    else:
        expect(run, line.status, *(says.format(**folders) for says in line.says))
    assert not (work / "out").exists(), "a refused command line wrote OUT"


# What each tool prints on standard output, where it cannot be written.
PRINTED = {**{f"help_{tool}": (tool, ("--help",), "the help") for tool in USAGE},
           "report": ("data_report", ("{data}",), "the report")}


@pytest.mark.ctest("problem.full_stdout")
@pytest.mark.parametrize("name", [pytest.param(name, marks=needs("clean_data")) if "{data}" in args else name
                                  for name, (tool, args, what) in PRINTED.items()])
def test_full_stdout(build: Build, name: str) -> None:
    tool, args, what = PRINTED[name]
    if not os.path.exists("/dev/full"):
        pytest.skip("there is no /dev/full here, the device whose writes fail as on a full disk")
    with open("/dev/full", "w") as full:
        done = subprocess.run([build.tools[tool], *(arg.format(data=build.data) for arg in args)], env=build.env(),
                              stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE, text=True, check=False)
    assert (done.returncode, f"{tool}: cannot write {what} to standard output: No space left on device" in
            done.stderr) == (2, True), done.stderr


@pytest.mark.ctest("problem.streams_as_documented")
@needs("clean_data")
def test_streams_as_documented(build: Build, work: Path) -> None:
    """data_report's report goes to standard output and its messages to
    standard error, and every page that says where messages go says so."""
    copy = copy_problem(build, work / "copy")
    (copy / "NOTES.md").write_text("notes\n")  # a file with no place, warned of
    run = build.data_report("--problem", copy, build.data)
    assert (run.status, run.out.splitlines()[:1], "warning: " in run.out) == (0, ["model: passes every case"], False)
    assert f"data_report: warning: {copy}/NOTES.md" in run.err, run.err
    pages = [build.problem.parent / page for page in ("README.md", "docs/setters.md")]
    saying = {page.name: [paragraph for paragraph in re.split(r"\n\s*\n", page.read_text())
                          if "Every message goes to standard error" in paragraph] for page in pages}
    assert {page: len(paragraphs) for page, paragraphs in saying.items()} == {page.name: 1 for page in pages}
    assert {page: ["`--help`" in p and "`data_report`'s report" in " ".join(p.split()) for p in paragraphs]
            for page, paragraphs in saying.items()} == {page.name: [True] for page in pages}
