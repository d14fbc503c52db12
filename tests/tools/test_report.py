"""data_report as a problem setter runs it: on the clean data of each set (and
on it with the other line end), on broken answer files, and on folders it
cannot take."""

from __future__ import annotations

import re
from pathlib import Path

import pytest

from helpers import DATA_SETS, PYTHON_MODEL, Build, Run, copy_data, copy_problem, needs, outcome
from readme_report import readme_report


def solutions(build: Build) -> list[str]:
    """The model, then the wrong answers by their files' stems, in order."""
    return ["model", *sorted(path.stem for path in (build.problem / "submissions/wrong_answer").glob("*.cpp"))]


def malformed_lines(build: Build, run: Run) -> list[str]:
    """The report's lines that are not one per solution, in their order, each
    in one of the three forms, with the rejecting cases 1 to CASES ascending."""
    lines = run.out.splitlines()
    names = solutions(build)
    if len(lines) != len(names):
        return [f"{len(lines)} lines for {len(names)} solutions"]
    bad = []
    for line, name in zip(lines, names):
        if line == f"{name}: passes every case":
            continue
        cases = re.fullmatch(rf"{re.escape(name)}: rejected by (case [1-9]\d*|cases [1-9]\d*( [1-9]\d*)+)", line)
        numbers = [int(k) for k in re.findall(r"\d+", cases[1])] if cases else []
        if not numbers or numbers != sorted(set(numbers)) or numbers[-1] > build.cases:
            bad.append(line)
    return bad


def other_line_end(source: Path, to: Path, cases: int) -> None:
    """The data of SOURCE at TO with "\\n" for "\\r\\n" in its inputs, or "\\r\\n" for "\\n"."""
    copy_data(source, to)
    for k in range(1, cases + 1):
        file = to / f".{k}.in"
        text = file.read_bytes()
        file.write_bytes(text.replace(b"\r\n", b"\n") if b"\r\n" in text else text.replace(b"\n", b"\r\n"))


@pytest.mark.ctest("report.clean_data")
@pytest.mark.parametrize("set_name", DATA_SETS)
def test_clean_data(build: Build, work: Path, set_name: str) -> None:
    data_set = build.data_set(set_name)
    run = build.data_report(data_set.folder)
    print(f"The report on {data_set.folder}:\n{run.out}")
    assert (run.status, malformed_lines(build, run)) == (0, []), run.err
    assert run.out.splitlines()[0] == "model: passes every case"
    assert readme_report(data_set.report_doc, data_set.report_after) == run.out.splitlines(), \
        f"{data_set.report_doc} shows another report for this set"

    other_line_end(data_set.folder, work / "other_line_end", build.cases)
    other = build.data_report(work / "other_line_end")
    assert (other.status, other.out) == (0, run.out), "the data with the other line end gives another report"


@pytest.mark.ctest("report.wrong_answers")
@needs("clean_data")
def test_wrong_answers(build: Build, work: Path) -> None:
    # No answer is ever 0, so an answer file holding 0 must reject the model.
    data = copy_data(build.data, work / "data")
    for k, model_line in ((12, "model: rejected by case 12"), (3, "model: rejected by cases 3 12")):
        (data / f".{k}.out").write_text("0")
        run = build.data_report(data)
        assert (run.status, malformed_lines(build, run)) == (1, []), run.out + run.err
        assert run.out.splitlines()[0] == model_line


@pytest.mark.ctest("report.unreadable")
@needs("clean_data")
def test_unreadable(build: Build, work: Path) -> None:
    # A folder that is not there (a slip of the command line, status 2), and
    # one without a file and with a file that is not an input file (status 1):
    # no report, and an error naming each culprit.
    broken = copy_data(build.data, work / "broken")
    (broken / ".7.in").unlink()
    (broken / ".5.in").write_text("3 3\n1 2\n")
    for folder, culprits, status in ((work / "missing", [f"{work / 'missing'}: no such folder"], 2),
                                     (broken, [".7.in", ".5.in"], 1)):
        run = build.data_report(folder)
        assert outcome(run, culprits) == (status, "", []), run.err


@pytest.mark.ctest("report.other_submissions")
@needs("clean_data")
def test_other_submissions(build: Build, work: Path) -> None:
    """Each submission beyond the model and the C++ wrong answers gets a line
    in the same form: the accepted and the wrong answers by name, those of
    the other folders under their folder, with the verdicts that are not a
    wrong answer named; a time-limit submission stops at its first overrun."""
    copy = copy_problem(build, work / "problem")
    sources = {
        "accepted/sol.py": PYTHON_MODEL,
        "wrong_answer/zero.py": "print(0)\n",
        "time_limit_exceeded/loops.cpp": "int main() {\n    for (;;) {\n    }\n}\n",
        "run_time_error/crash.cpp": "#include <cstdlib>\nint main() { std::abort(); }\n",
    }
    for path, text in sources.items():
        (copy / "submissions" / path).parent.mkdir(parents=True, exist_ok=True)
        (copy / "submissions" / path).write_text(text)
    run = build.data_report("--problem", copy, build.data)
    every = " ".join(str(k) for k in range(1, build.cases + 1))
    lines = run.out.splitlines()
    assert run.status == 0, run.err
    assert lines[:2] == ["model: passes every case", "sol: passes every case"], run.out
    assert f"zero: rejected by cases {every}" in lines, run.out
    assert lines[-2:] == [
        "time_limit_exceeded/loops: rejected by case 1 (over the time limit on case 1), and not run on the rest",
        f"run_time_error/crash: rejected by cases {every} (run-time error on cases {every})",
    ], run.out
    assert "the Python submissions run with " in run.err
