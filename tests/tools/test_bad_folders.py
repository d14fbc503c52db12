"""make_problem and data_report refuse a data folder that is not a sound set of
the problem's cases: each culprit is named, the status is 1, and make_problem
writes nothing. Every file is untrusted: a FIFO, a file that calls itself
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


def no_folder(d: Path, build: Build) -> tuple[str, ...]:
    shutil.rmtree(d)
    return ("no_folder: not a folder",)


DAMAGES: dict[str, Damage] = {damage.__name__: damage for damage in (
    missing_files, changed_answer, invalid_input, fifo, regular_but_empty, oversized, form_feeds, mixed_line_ends,
    no_folder, mixed_sets)}
ROWS = [pytest.param(name, marks=needs("windows_data")) if name == "mixed_sets" else name for name in DAMAGES]


@pytest.mark.ctest("problem.bad_folders")
@pytest.mark.parametrize("name", ROWS)
def test_bad_folder(build: Build, work: Path, name: str) -> None:
    folder = copy_data(build.data, work / name)
    says = DAMAGES[name](folder, build)
    out = work / f"{name}.out"
    expect(build.make_problem(folder, out), 1, *says, "no package written")
    assert not out.exists(), "make_problem wrote its output"
    report = build.data_report(folder)
    if name == "changed_answer":
        # The data is judged, and the report shows the model disagreeing.
        assert report.status == 1 and report.out.startswith("model: rejected by case 12\n"), report.out
    else:
        expect(report, 1, *says)
