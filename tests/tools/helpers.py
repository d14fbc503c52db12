"""What the tools' tests share: this build's tools and data, copies of the
data and of the problem's folder to damage, running a tool, trees
compared by their hashes, and DMOJ's problem read and judged as DMOJ does."""

from __future__ import annotations

import fcntl
import hashlib
import json
import os
import re
import shutil
import subprocess
import zipfile
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Mapping, Optional, Sequence, Union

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
# Each set's packages, as the suite makes them once.
PACKAGE_SETS = [
    pytest.param(THIS_BUILD, marks=needs("set_package"), id=THIS_BUILD),
    pytest.param(WINDOWS, marks=needs("windows_data", "set_windows_package"), id=WINDOWS),
]


# The model in Python, as the judges run it.
PYTHON_MODEL = """import sys
t = sys.stdin.read().split()
a, b = int(t[0]), int(t[1])
x, y = [int(v) for v in t[2:2 + a]], [int(v) for v in t[2 + a:2 + a + b]]
low, high = (max(x), min(y)) if max(x) <= min(y) else (max(y), min(x))
print(high - low - 1 if high - low > 1 else -1)
"""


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
    report_doc: Path  # the page that shows its report,
    report_after: str  # after a line holding this
    package: Path  # where problem.package makes the packages from it


@dataclass(frozen=True)
class Build:
    """The tools, the data and the problem of this build, as the CMake build
    describes them in the file that GEN_TOOL_TESTS names."""

    tools: Mapping[str, Path]  # make_problem, data_report and check_package
    model: Path
    problem: Path
    cases: int
    pdf: bool  # whether pdfLaTeX is here
    pdftotext: str  # empty without it
    runs: Path  # where each test gets a folder of its own
    tool_env: Mapping[str, str]  # what the tools run with, beside the user's environment
    sets: Mapping[str, DataSet]

    @classmethod
    def load(cls, path: Path) -> Build:
        facts = json.loads(path.read_text())
        paths = {key: Path(facts[key]) for key in ("model", "problem", "runs")}
        return cls(tools={name: Path(program) for name, program in facts["tools"].items()},
                   sets={name: DataSet(Path(s["folder"]), s["eol"], s["name"], Path(s["report_doc"]),
                                      s["report_after"], Path(s["package"]))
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

    def run_runner(self, runner: Path, *args: Arg) -> Run:
        """One of the judges' runners (dmoj.sh, polygon.sh, fps.sh), which share a home that their
        first run builds. The trees beside this one run theirs at the same time (tests/legs/),
        so each run holds a lock beside the trees."""
        lock = self.tools["make_problem"].parents[2] / "judges-runners.lock"
        with open(lock, "a") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            return self.run("bash", runner, *args)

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


def one_wrong_answer(copy: Path, kept: str = "off_by_one.cpp") -> None:
    """Leaves one wrong answer, KEPT, in COPY, for a row that tests something
    besides what the data catches: one that must fail shows it, and each
    costs a judging on every case."""
    for source in (copy / "submissions/wrong_answer").iterdir():
        if source.name != kept:
            source.unlink()


def model_with(copy: Path, on_first_sample: str, on_second_sample: str = "") -> str:
    """The model's source, doing ON_FIRST_SAMPLE (C++ statements) first when
    its input is the first sample's, and ON_SECOND_SAMPLE on the second's: a
    cost paid once, as the samples are judged first."""
    def sample_input(k: int) -> str:
        return (copy / f"data/sample/{k}.in").read_text().replace("\n", "\\n")
    sample = sample_input(1)
    second = f"""
    if (input == "{sample_input(2)}") {{
        {on_second_sample}
    }}""" if on_second_sample else ""
    model = (copy / "submissions/accepted/model.cpp").read_text()
    prelude = f"""#include <chrono>
#include <ctime>
#include <iterator>
#include <thread>
#include <sstream>
#include <string>
// Busy for MS milliseconds of CPU time.
[[maybe_unused]] static void spin(long ms) {{
    const std::clock_t end = std::clock() + ms * (CLOCKS_PER_SEC / 1000);
    while (std::clock() < end) {{
    }}
}}
// Recurses N deep, far past the 8 MiB of a default stack.
[[maybe_unused]] static int deep(int n) {{
    volatile char frame[64] = {{1}};
    return n == 0 ? frame[0] : deep(n - 1) * frame[0];
}}
"""
    start = f"""int main() {{
    const std::string input{{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()}};
    static std::istringstream again(input);
    std::cin.rdbuf(again.rdbuf());
    if (input == "{sample}") {{
        {on_first_sample}
    }}{second}"""
    assert "int main() {" in model
    return prelude + model.replace("int main() {", start)


def make_edited(build: Build, work: Path, edit: Callable[[Path], None]) -> tuple[Path, Path, Run]:
    """make_problem on a copy of the problem's folder with one wrong answer
    and EDIT made: the copy, OUT_DIR and the run."""
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    edit(copy)
    out = work / "out"
    return copy, out, build.make_problem("--problem", copy, build.data, out)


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


def expect_archive(archive: Path, folder: Path, top: str) -> None:
    """ARCHIVE holds the files of FOLDER, the same bytes, under TOP."""
    prefix = f"{top}/" if top else ""
    with zipfile.ZipFile(archive) as zipped:
        assert zipped.testzip() is None, f"{archive} fails its CRC checks"
        names = sorted(name for name in zipped.namelist() if not name.endswith("/"))
        assert names == [prefix + file for file in files_under(folder)], f"{archive} against {folder}"
        changed = [file for file in files_under(folder) if zipped.read(prefix + file) != (folder / file).read_bytes()]
    assert changed == [], f"{archive} holds other bytes"


def leftovers_beside(out: Path) -> list[str]:
    """What of make_problem's own (.NAME.*: its staging or lock) is left beside OUT_DIR."""
    return sorted(path.name for path in out.parent.glob(f".{out.name}.*"))


def judged_cases(package: Path) -> list[str]:
    """The cases of PACKAGE, by path without extension, in the judges' order:
    the samples, then the secret cases, groups' too, each by that path as a
    string (as BAPCtools sorts them, "g-a" before "g/a")."""
    return [case for folder in ("data/sample", "data/secret") for case in sorted(
        path.with_suffix("").relative_to(package).as_posix() for path in (package / folder).glob("**/*.in"))]


# DMOJ's codes for each submission folder's verdict: a run-time error is a
# signal (RTE), a status but 0 (IR) or past the memory or output limit.
DMOJ_CODES = {"accepted": {"AC"}, "wrong_answer": {"WA"}, "time_limit_exceeded": {"TLE"},
              "run_time_error": {"RTE", "IR", "MLE", "OLE"}}
DMOJ_FAILS = set().union(*DMOJ_CODES.values()) - {"AC"}
# DMOJ's feedback where its sandbox refuses a sleep, which it ends as RTE.
SLEEP_REFUSED = "clock_nanosleep syscall disallowed"
# The feedback that DMOJ gives a failed case: an RTE always names its signal, or the syscall refused.
DMOJ_FEEDBACK = {"RTE": ("segmentation fault", SLEEP_REFUSED)}


def dmoj_allows(folder: str, code: str, feedback: str) -> bool:
    """Whether a submission of FOLDER may fail a case with CODE and FEEDBACK on DMOJ: a time-limit one that
    sleeps gets RTE there, and is rejected still."""
    if folder == "time_limit_exceeded" and code == "RTE":
        return feedback == SLEEP_REFUSED
    return code in DMOJ_CODES[folder]


def dmoj_takes(test: Mapping, codes: Sequence[str], feedback: Sequence[str] = ()) -> bool:
    """Whether DMOJ's self-test TEST passes a run whose cases got CODES (and
    FEEDBACK, else none), read as its tester reads `expect`, `cases` and
    `feedback`: each case's code must be among those given for its place,
    else among those for every case, and its feedback among those given."""
    def allowed(given: Union[str, Sequence[str]]) -> set[str]:
        return {given} if isinstance(given, str) else set(given)
    places = test.get("cases") or {}
    places = dict(enumerate(places, 1)) if isinstance(places, list) else places
    every, per_case = allowed(test.get("expect", "AC")), {int(k): allowed(v) for k, v in places.items()}
    said = list(feedback) or [""] * len(codes)
    feedback_taken = "feedback" not in test or all(text in allowed(test["feedback"]) for text in said)
    return feedback_taken and all(code in per_case.get(place, every) for place, code in enumerate(codes, 1))


def default_dmoj_language(source: str) -> str:
    if source.endswith((".py", ".py3")):
        return "PY3"
    return "C11" if source.endswith(".c") else "CPP17"


def expect_dmoj_problem(package: Path, dmoj: Path, languages: Mapping[str, str] | None = None) -> None:
    """DMOJ's init.yml as DMOJ reads it, against the legacy PACKAGE: the
    archive, one batch of its cases in the judges' order, and a self-test of
    each submission at the package's limits, in its language (PY3, C11,
    CPP17, or as LANGUAGES gives it by source), that takes what its folder allows
    and nothing else, given that in a batch DMOJ skips (SC) every case after
    the first that fails."""
    yaml = pytest.importorskip("yaml", reason="PyYAML is missing (Debian: apt-get install python3-yaml)")
    init = yaml.safe_load((dmoj / "init.yml").read_text())
    cases = judged_cases(package)
    assert {key: init[key] for key in ("archive", "test_cases")} == {"archive": "between.zip", "test_cases": [
        {"points": 1, "batched": [{"in": f"{case}.in", "out": f"{case}.ans"} for case in cases]}]}

    time_limit = float((package / ".timelimit").read_text())
    memory = (yaml.safe_load((package / "problem.yaml").read_text()).get("limits") or {}).get("memory", 1024)
    assert f"set {(package / '.timelimit').read_text().strip()} s and {memory} MiB there" in \
        (dmoj / "init.yml").read_text(), "init.yml does not say which limits to set on the site"
    folders = {f"submissions/{folder}/{path.name}": folder for folder in DMOJ_CODES
               for path in sorted((package / "submissions" / folder).glob("*"))}
    tests = init["tests"]
    assert [(t["source"], t["language"], float(t["time"]), t["memory"]) for t in tests] == \
        [(source, (languages or {}).get(source, default_dmoj_language(source)),
          time_limit, memory * 1024) for source in folders]

    def failing(place: int, code: str) -> list[str]:
        return ["AC"] * (place - 1) + [code] + ["SC"] * (len(cases) - place)
    for test in tests:
        folder = folders[test["source"]]
        takes = {(place, code, said): dmoj_takes(test, failing(place, code),
                                                 [""] * (place - 1) + [said] + [""] * (len(cases) - place))
                 for place in range(1, len(cases) + 1) for code in DMOJ_FAILS for said in DMOJ_FEEDBACK.get(code, ("",))}
        assert (dmoj_takes(test, ["AC"] * len(cases)), takes) == \
            (folder == "accepted", {run: dmoj_allows(folder, run[1], run[2]) for run in takes}), \
            f"{test['source']}: whether it takes a run accepted on every case, and one failing first at " \
            "(case, code, feedback)"


def dmoj_runner(env: Mapping[str, str], beside: Path, root: bool) -> tuple[Optional[Path], str]:
    """The runner of DMOJ's own judge, which this repository does not hold:
    the script that DMOJ_SH names, else BESIDE; or, in place of it, why the
    tests that need it are skipped, saying what a user must do."""
    runner = Path(env["DMOJ_SH"]) if env.get("DMOJ_SH") else beside
    if not runner.is_file():
        where = f"DMOJ_SH names {runner}, which is no file" if env.get("DMOJ_SH") else f"there is none at {runner}"
        return None, ("DMOJ's own judge is not run: it needs a runner script that this repository does not hold, "
                      "which takes a DMOJ problem's folder and runs its init.yml self-tests in DMOJ's judge, and "
                      f"{where}. Set DMOJ_SH to one, or check by hand: unzip dmoj/between.zip of make_problem's "
                      "output into a judge's problem storage and run dmoj-cli test between")
    if not env.get("DMOJ_GIT"):
        return None, (f"DMOJ_GIT is not set: {runner} builds DMOJ's judge from a git dir of DMOJ/judge-server "
                      "that DMOJ_GIT names (git clone --bare https://github.com/DMOJ/judge-server makes one)")
    if not root:
        return None, f"{runner} runs the judged programs as the user nobody, which takes root"
    return runner, ""


def dmoj_or_skip(build: Build) -> Path:
    """The runner of DMOJ's judge (dmoj_runner), or the test is skipped, saying why."""
    runner, why = dmoj_runner(os.environ, build.problem.parent.parent / "shared/tools/dmoj.sh", os.geteuid() == 0)
    if runner is None:
        pytest.skip(why)
    return runner


def dmoj_results(build: Build, folder: Path) -> tuple[int, dict[str, str], str]:
    """dmoj.sh's self-tests of FOLDER: its status, each test's result by
    source ("Success", "Failed"), and its last line."""
    run = build.run_runner(dmoj_or_skip(build), folder)
    results = dict(re.findall(r"^\tResult of test (\S+): (\w+)$", run.out, re.MULTILINE))
    lines = run.out.strip().splitlines()
    return run.status, results, lines[-1] if lines else run.err
