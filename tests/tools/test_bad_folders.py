"""make_problem and data_report refuse a data folder that is not a sound set of
the problem's cases: each culprit is named, the status is 1, and make_problem
writes nothing; a folder that holds none of gen's files (a package's cases,
the problem's folder) gets one message saying what is wanted and what is
there. Every file is untrusted: a FIFO, a file that calls itself
regular yet is empty, a file far too large, an answer that is not a number
alone, and a folder that mixes two sets are each refused without being read."""

from __future__ import annotations

import os
import shutil
from pathlib import Path
from typing import Callable

import pytest

from helpers import WINDOWS, Build, copy_data, expect, needs

pytestmark = needs("clean_data")

# Each damage changes a copy of the clean data and gives what the refusal must name.
Damage = Callable[[Path, Build], tuple[str, ...]]


def missing_files(d: Path, build: Build) -> tuple[str, ...]:
    (d / ".7.in").unlink()
    (d / ".16.out").unlink()
    return "/.7.in: missing", "/.16.out: missing"


def changed_answer(d: Path, build: Build) -> tuple[str, ...]:
    answer = int((build.data / ".12.out").read_text())
    (d / ".12.out").write_text(str(answer + 1))
    return (f'/.12.out: holds "{answer + 1}", but submissions/accepted/model.cpp answers {answer}',)


def invalid_input(d: Path, build: Build) -> tuple[str, ...]:
    (d / ".5.in").write_text("3 3\n1 2 3\n4 5 6 \n")
    return ("/.5.in: rejected by the input validator: line 3:",)


def fifo(d: Path, build: Build) -> tuple[str, ...]:
    (d / ".12.in").unlink()
    os.mkfifo(d / ".12.in")
    return ("/.12.in: a FIFO",)


def regular_but_empty(d: Path, build: Build) -> tuple[str, ...]:
    # /proc's files call themselves regular with size 0, whatever reading them gives.
    (d / ".12.in").unlink()
    (d / ".12.in").symlink_to("/proc/self/status")
    return ("/.12.in: empty",)


def oversized(d: Path, build: Build) -> tuple[str, ...]:
    (d / ".3.out").write_text("1 " * 50000)
    return ("/.3.out: 100000 bytes, far more than any file of the data",)


def form_feeds(d: Path, build: Build) -> tuple[str, ...]:
    (d / ".4.out").write_text("\f34\f")
    return ("/.4.out: not an answer",)


def mixed_line_ends(d: Path, build: Build) -> tuple[str, ...]:
    for k in (2, 4):
        file = d / f".{k}.in"
        file.write_bytes(file.read_bytes().replace(b"\n", b"\r\n"))
    return "a mix of two sets: ", '.2.in .4.in in "\\r\\n"'


def mixed_sets(d: Path, build: Build) -> tuple[str, ...]:
    shutil.copyfile(build.data_set(WINDOWS).folder / ".2.out", d / ".2.out")
    return ("a mix of two sets: .2.out as in the Windows set",)


# Folders that hold none of gen's files: one message says what is wanted and what is there.
NOT_GENS = "holds none of gen's 32 files, whose names begin with a dot (.1.in, .1.out, ... .16.out); "


def package_cases(d: Path, build: Build) -> tuple[str, ...]:
    # As a package's data/secret/ names them.
    for file in [*d.glob(".*.in"), *d.glob(".*.out")]:
        k, kind = file.name[1:].split(".")
        file.rename(d / f"{int(k):02d}.{'in' if kind == 'in' else 'ans'}")
    return (NOT_GENS + "it holds 01.ans, 01.in, 02.ans, 02.in, and 28 more: a package's cases",)


def problem_folder(d: Path, build: Build) -> tuple[str, ...]:
    shutil.rmtree(d)
    shutil.copytree(build.problem, d)
    return NOT_GENS + "it holds ", ": a problem's or a package's folder; give the folder that gen wrote them into"


def empty(d: Path, build: Build) -> tuple[str, ...]:
    for file in d.iterdir():
        file.unlink()
    return (NOT_GENS + "it is empty; give the folder that gen wrote them into",)


DAMAGES: dict[str, Damage] = {damage.__name__: damage for damage in (
    missing_files, changed_answer, invalid_input, fifo, regular_but_empty, oversized, form_feeds, mixed_line_ends,
    mixed_sets, package_cases, problem_folder, empty)}
ROWS = [pytest.param(name, marks=needs("windows_data")) if name == "mixed_sets" else name for name in DAMAGES]


@pytest.mark.ctest("problem.bad_folders")
@pytest.mark.parametrize("name", ROWS)
def test_bad_folder(build: Build, work: Path, name: str) -> None:
    folder = copy_data(build.data, work / name)
    says = DAMAGES[name](folder, build)
    out = work / f"{name}.out"
    made = build.make_problem(folder, out)
    expect(made, 1, *says, "no package written")
    assert not out.exists(), "make_problem wrote its output"
    report = build.data_report(folder)
    if name == "changed_answer":
        # The data is judged, and the report shows the model disagreeing.
        assert report.status == 1 and report.out.startswith("model: rejected by case 12\n"), report.out
    else:
        expect(report, 1, *says)
    if NOT_GENS in says[0]:
        assert [run.err.count(NOT_GENS) for run in (made, report)] == [1, 1] and ": missing" not in made.err + report.err
