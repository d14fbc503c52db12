"""The three tools compile and judge in a folder of their own in TMPDIR. One
that is missing, is a file, is full or is mounted noexec stops each of them
with status 2 and a message that names TMPDIR and its path, never blaming
the data or a source, and make_problem then writes nothing."""

from __future__ import annotations

import subprocess
from pathlib import Path
from typing import Callable

import pytest

from helpers import Arg, Build, needs

pytestmark = needs("clean_data")


# How each row's TMPDIR is made in the test's folder, and how the tools are
# then started: a full or noexec one is a tmpfs mounted in a mount namespace
# of the run's own, so that no privilege is needed and nothing outlives it.
def tmpfs(options: str) -> Callable[[Path], list[str]]:
    def mounted(tmp: Path) -> list[str]:
        tmp.mkdir()
        prefix = ["unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                  f"mount -t tmpfs -o {options} tmpfs \"$TMPDIR\" && exec \"$@\"", "sh"]
        probe = subprocess.run([*prefix, "true"], env={"TMPDIR": str(tmp), "PATH": "/usr/bin:/bin"},
                               capture_output=True, text=True, check=False)
        if probe.returncode != 0:
            pytest.skip(f"a tmpfs cannot be mounted in a namespace of the test's own here: {probe.stderr.strip()}")
        return prefix
    return mounted


def missing(tmp: Path) -> list[str]:
    return []


def a_file(tmp: Path) -> list[str]:
    tmp.write_text("not a folder\n")
    return []


ROWS: dict[str, tuple[Callable[[Path], list[str]], str]] = {
    "missing": (missing, "cannot make a scratch folder in TMPDIR ({tmp}): No such file or directory"),
    "a_file": (a_file, "cannot make a scratch folder in TMPDIR ({tmp}): Not a directory"),
    "full": (tmpfs("size=64k"), "in TMPDIR ({tmp}): No space left on device"),
    "noexec": (tmpfs("noexec"), "cannot run the compiled programs in TMPDIR ({tmp}): it is mounted noexec"),
}


@pytest.mark.ctest("problem.scratch_space")
@pytest.mark.parametrize("row", ROWS)
def test_tmpdir_that_cannot_hold_the_scratch(build: Build, work: Path, row: str) -> None:
    make, says = ROWS[row]
    tmp = work / "tmp"
    prefix = make(tmp)
    wanted = says.format(tmp=tmp)
    commands: dict[str, list[Arg]] = {
        "make_problem": [build.tools["make_problem"], build.data, work / "out"],
        "data_report": [build.tools["data_report"], build.data],
        "check_package": [build.tools["check_package"], build.problem],
    }
    for tool, argv in commands.items():
        run = build.run(*prefix, *argv, env={"TMPDIR": str(tmp)})
        assert (run.status, run.out, wanted in run.err) == (2, "", True), f"{tool}: {run.err}"
        assert f"{tool}: " in run.err and "does not compile" not in run.err, f"{tool}: {run.err}"
    assert not (work / "out").exists()
