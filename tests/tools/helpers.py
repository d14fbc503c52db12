"""What the tools' tests share: this build's tools and data, copies of the
data and of the problem's folder to damage, running a tool, and trees
compared by their hashes."""

from __future__ import annotations

import hashlib
import json
import os
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Mapping, Sequence, Union

import pytest

Arg = Union[str, Path]

# Each test names the CTest fixtures it needs and makes; the data of this
# build is each data set table's plain row (conftest.py names the tests).
needs = pytest.mark.needs
sets_up = pytest.mark.sets_up
THIS_BUILD = "this_build"
WINDOWS = "windows"
DATA_SETS = [
    pytest.param(THIS_BUILD, marks=needs("clean_data"), id=THIS_BUILD),
    pytest.param(WINDOWS, marks=needs("windows_data"), id=WINDOWS),
]


@dataclass(frozen=True)
class Run:
    status: int
    out: str
    err: str


@dataclass(frozen=True)
class DataSet:
    folder: Path  # the 32 files that gen wrote
    eol: str  # "lf" or "crlf"
    name: str  # the set's name, as make_problem says it
    readme_after: str  # the README shows its report after a line holding this
    package: Path  # where problem.package makes the packages from it


@dataclass(frozen=True)
class Build:
    """The tools, the data and the problem of this build, as the CMake build
    describes them in the file that GEN_TOOL_TESTS names."""

    tools: Mapping[str, Path]  # make_problem, data_report and check_package
    model: Path
    problem: Path
    readme: Path
    cases: int
    pdf: bool  # whether pdfLaTeX is here
    pdftotext: str  # empty without it
    runs: Path  # where each test gets a folder of its own
    tool_env: Mapping[str, str]  # what the tools run with, beside the user's environment
    sets: Mapping[str, DataSet]

    @classmethod
    def load(cls, path: Path) -> Build:
        facts = json.loads(path.read_text())
        paths = {key: Path(facts[key]) for key in ("model", "problem", "readme", "runs")}
        return cls(tools={name: Path(program) for name, program in facts["tools"].items()},
                   sets={name: DataSet(Path(s["folder"]), s["eol"], s["name"], s["readme_after"], Path(s["package"]))
                         for name, s in facts["sets"].items()},
                   cases=int(facts["cases"]), pdf=facts["pdf"] == "ON", pdftotext=facts["pdftotext"],
                   tool_env=facts["tool_env"], **paths)

    @property
    def data(self) -> Path:
        return self.sets[THIS_BUILD].folder

    def data_set(self, name: str) -> DataSet:
        if name not in self.sets:
            pytest.skip(f"this build has no {name} set (GEN_WINDOWS_SET is off)")
        return self.sets[name]

    def env(self, extra: Mapping[str, str] | None = None) -> dict[str, str]:
        return {**os.environ, **self.tool_env, **(extra or {})}

    def run(self, *argv: Arg, env: Mapping[str, str] | None = None, stdin: Path | None = None,
            cwd: Path | None = None) -> Run:
        """Runs a command with the tools' environment, its standard input STDIN or none, in CWD."""
        with open(stdin or os.devnull, "rb") as given:
            done = subprocess.run([str(a) for a in argv], env=self.env(env), stdin=given, capture_output=True,
                                  text=True, errors="backslashreplace", check=False, cwd=cwd)
        return Run(done.returncode, done.stdout, done.stderr)

    def run_at_once(self, commands: Sequence[Sequence[Arg]], env: Mapping[str, str] | None = None) -> list[Run]:
        """Starts every command before waiting for any."""
        started = [subprocess.Popen([str(a) for a in argv], env=self.env(env), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                    errors="backslashreplace") for argv in commands]
        runs = []
        for process in started:
            out, err = process.communicate()
            runs.append(Run(process.returncode, out, err))
        return runs

    def make_problem(self, *args: Arg, env: Mapping[str, str] | None = None, cwd: Path | None = None) -> Run:
        return self.run(self.tools["make_problem"], *args, env=env, cwd=cwd)

    def data_report(self, *args: Arg) -> Run:
        return self.run(self.tools["data_report"], *args)

    def check_package(self, *args: Arg) -> Run:
        return self.run(self.tools["check_package"], *args)


def program_or_skip(name: str, package: str = "") -> str:
    """The program NAME from PATH, or the test is skipped, saying what to
    install: PACKAGE, if the program's Debian package has another name."""
    found = shutil.which(name)
    if not found:
        pytest.skip(f"{name} is missing (Debian: apt-get install {package or name})")
    return found


def outcome(run: Run, says: Sequence[str] = ()) -> tuple[int, str, list[str]]:
    """The status, standard output and the texts of SAYS that standard error lacks."""
    return run.status, run.out, [text for text in says if text not in run.err]


def expect(run: Run, status: int, *says: str) -> None:
    """The run ended with STATUS, printed nothing on standard output, and said
    each of SAYS on standard error."""
    assert outcome(run, says) == (status, "", []), f"standard error: {run.err}"


def fresh(folder: Path) -> Path:
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def copy_data(source: Path, to: Path) -> Path:
    """The 32 files of SOURCE, and nothing else, in a fresh folder TO."""
    fresh(to)
    for file in [*source.glob(".*.in"), *source.glob(".*.out")]:
        shutil.copyfile(file, to / file.name)
    return to


def copy_problem(build: Build, to: Path) -> Path:
    """A fresh copy of the problem's folder at TO."""
    shutil.rmtree(to, ignore_errors=True)
    shutil.copytree(build.problem, to, symlinks=True)
    return to


def sha256(file: Path) -> str:
    return hashlib.sha256(file.read_bytes()).hexdigest()


def tree_hashes(top: Path) -> dict[str, str]:
    """Every entry under TOP, hidden ones too: a folder as "folder", a link as
    its target, a file as its SHA-256. Two calls give the same only if nothing
    under TOP was added, removed or changed in between."""
    tree = {}
    for root, folders, files in os.walk(top):
        for name in folders + files:
            path = Path(root, name)
            key = path.relative_to(top).as_posix()
            if path.is_symlink():
                tree[key] = "-> " + os.readlink(path)
            elif path.is_dir():
                tree[key] = "folder"
            else:
                tree[key] = sha256(path)
    return tree


def files_under(top: Path) -> list[str]:
    """The files and links under TOP, relative to it, sorted."""
    return sorted(key for key, kind in tree_hashes(top).items() if kind != "folder")


def leftovers_beside(out: Path) -> list[str]:
    """What of make_problem's own (.NAME.*: its staging or lock) is left beside OUT_DIR."""
    return sorted(path.name for path in out.parent.glob(f".{out.name}.*"))
