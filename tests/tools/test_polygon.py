"""make_problem's Polygon package: problem.xml as the importers read it, the
legacy package's cases and submissions byte for byte in tests/ and
solutions/, the statement's parts for pol2dom, the checker speaking both
testlib's protocol and CMS's, and the judges' own importers taking it."""

from __future__ import annotations

import json
import os
import re
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

from helpers import (PACKAGE_SETS, THIS_BUILD, WINDOWS, Build, expect_archive, files_under, judged_cases, needs, program_or_skip,
                     sha256)

# Polygon's tags by the submission's folder; the first accepted one is the model.
TAGS = {"accepted": "accepted", "wrong_answer": "wrong-answer", "time_limit_exceeded": "time-limit-exceeded",
        "run_time_error": "rejected"}
IMPORTER_GIT_DIRS = ("CMS_GIT", "SQLA_GIT", "EJUDGE_GIT", "POL2DOM_GIT")


def expect_problem_xml(build: Build, legacy: Path, polygon: Path) -> None:
    """The names, one testset with the limits and one <test> a case, the
    samples first and marked, and every submission tagged."""
    root = ET.parse(polygon / "problem.xml").getroot()
    assert (root.tag, root.get("short-name")) == ("problem", "between")
    yaml = (build.problem / "problem.yaml").read_text()
    (name,) = re.findall(r"^name: (.*)$", yaml, re.MULTILINE)
    (memory,) = re.findall(r"^  memory: (\d+)$", yaml, re.MULTILINE)
    seconds = float((build.problem / ".timelimit").read_text())
    assert [n.attrib for n in root.iterfind("names/name")] == [{"language": "english", "value": name}]
    judging = root.find("judging")
    assert (judging.get("input-file"), judging.get("output-file")) == ("", "")
    (testset,) = judging.findall("testset")
    cases = judged_cases(legacy)
    samples = [case for case in cases if case.startswith("data/sample/")]
    # ejudge reads each number as it stands, with no space around it.
    assert {tag: testset.findtext(tag) for tag in ("time-limit", "memory-limit", "test-count", "input-path-pattern",
                                                    "answer-path-pattern")} == {
        "time-limit": str(round(seconds * 1000)), "memory-limit": str(int(memory) * 2**20),
        "test-count": str(len(cases)), "input-path-pattern": "tests/%02d", "answer-path-pattern": "tests/%02d.a"}
    tests = [test.attrib for test in testset.iterfind("tests/test")]
    generated = {f"data/secret/{k:02d}" for k in range(1, build.cases + 1)}
    assert tests == [{"method": "manual", "sample": "true"} if case in samples else
                     {"method": "generated" if case in generated else "manual"} for case in cases]
    (checker,) = root.findall("assets/checker")
    assert (checker.get("type"), checker.find("source").get("path")) == ("testlib", "files/check.cpp")

    submissions = [file for file in files_under(legacy) if file.startswith("submissions/")]
    first_accepted = next(file for file in submissions if file.startswith("submissions/accepted/"))
    wanted = {"solutions/" + file.removeprefix("submissions/"):
              "main" if file == first_accepted else TAGS[file.split("/")[1]] for file in submissions}
    assert {s.find("source").get("path"): s.get("tag") for s in root.iterfind("assets/solutions/solution")} == wanted
    assert [path for path in wanted if sha256(polygon / path) != sha256(legacy / path.replace("solutions/",
                                                                                            "submissions/", 1))] == []


def expect_tests_and_statement(build: Build, legacy: Path, polygon: Path) -> None:
    """tests/NN and NN.a are the legacy package's cases in the judges' order;
    the samples beside the statement are those tests, in problem-properties.json
    too, with every key that pol2dom reads."""
    cases = judged_cases(legacy)
    got = {f"tests/{i:02d}{end}": sha256(polygon / f"tests/{i:02d}{end}") for i in range(1, len(cases) + 1)
           for end in ("", ".a")}
    assert got == {f"tests/{i:02d}{end}": sha256(legacy / f"{case}{ext}") for i, case in enumerate(cases, 1)
                   for end, ext in (("", ".in"), (".a", ".ans"))}
    samples = [case for case in cases if case.startswith("data/sample/")]
    statement = polygon / "statements/english"
    properties = json.loads((statement / "problem-properties.json").read_text())
    assert {key: type(properties.get(key)) for key in ("legend", "input", "output", "interaction", "tutorial",
                                                        "notes")} == dict.fromkeys(
        ("legend", "input", "output", "interaction", "tutorial", "notes"), str)
    assert "\\section" not in properties["legend"] + properties["input"] + properties["output"]
    assert properties["sampleTests"] == [
        {"input": (legacy / f"{case}.in").read_text(), "output": (legacy / f"{case}.ans").read_text(),
         "inputFile": f"example.{i:02d}", "outputFile": f"example.{i:02d}.a"} for i, case in enumerate(samples, 1)]
    assert [i for i in range(1, len(samples) + 1) for end in ("", ".a")
            if sha256(statement / f"example.{i:02d}{end}") != sha256(polygon / f"tests/{i:02d}{end}")] == []
    pdf = polygon / "statements/.pdf/english/problem.pdf"
    assert (sha256(pdf) if pdf.exists() else None) == (sha256(legacy / "problem_statement/problem.pdf")
                                                       if build.pdf else None)


@pytest.mark.ctest("problem.polygon_package")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_polygon_package(build: Build, set_name: str) -> None:
    out = build.data_set(set_name).package
    legacy, polygon = out / "legacy/between", out / "polygon/between"
    expect_problem_xml(build, legacy, polygon)
    expect_tests_and_statement(build, legacy, polygon)
    expect_archive(out / "polygon/between.zip", polygon, "")


# Each run of the checker: (protocol, output, answer) -> status, standard output, and what standard error holds.
CHECKS = {
    "same": ("testlib", "34\n", "34\n", 0, "", "ok"),
    "spaces_and_case": ("testlib", "  Yes\r\n\t34  ", "yes 34\n", 0, "", "ok"),
    "other_token": ("testlib", "35\n", "34\n", 1, "", "token 1 is 35, not 34"),
    "more_output": ("testlib", "34 1\n", "34\n", 1, "", "more output than the answer"),
    "less_output": ("testlib", "", "34\n", 1, "", "the output ends at token 1"),
    "no_answer_file": ("testlib", "34\n", None, 3, "", "FAIL cannot open"),
    "cms_same": ("cms", "34\n", "34\n", 0, "1.0\n", "translate:success"),
    "cms_other_token": ("cms", "34 1\n", "34\n", 0, "0.0\n", "translate:wrong"),
    "cms_no_answer_file": ("cms", "34\n", None, 1, "", "FAIL cannot open"),
}


@pytest.mark.ctest("problem.polygon_checker")
@needs("set_package")
def test_polygon_checker(build: Build, work: Path) -> None:
    """files/check.cpp, built as a judge builds it, in each protocol: testlib's
    check INPUT OUTPUT ANSWER with its exit codes, and with -DCMS CMS's
    check INPUT ANSWER OUTPUT with the score on standard output."""
    compiler = program_or_skip("g++")
    source = build.sets[THIS_BUILD].package / "polygon/between/files/check.cpp"
    programs = {"testlib": work / "check", "cms": work / "check_cms"}
    builds = build.run_at_once([[compiler, "-x", "c++", "-O2", "-std=c++17", "-Wall", "-Wextra", "-Werror", "-o",
                                 programs["testlib"], source],
                                [compiler, "-x", "c++", "-O2", "-DCMS", "-o", programs["cms"], source]])
    assert [(run.status, run.err) for run in builds] == [(0, "")] * 2
    (work / "input").write_text("1 1\n1\n36\n")
    got = {}
    for name, (protocol, output, answer, _, _, says) in CHECKS.items():
        (work / f"{name}.out").write_text(output)
        answer_file = work / f"{name}.ans"
        if answer is not None:
            answer_file.write_text(answer)
        files = [work / f"{name}.out", answer_file] if protocol == "testlib" else [answer_file, work / f"{name}.out"]
        run = build.run(programs[protocol], work / "input", *files)
        got[name] = (run.status, run.out, says if says in run.err else run.err)
    assert got == {name: (status, out, says) for name, (*_, status, out, says) in CHECKS.items()}
    # testlib's RESULT_FILE, in plain text or with -appes as its XML; one that cannot be written fails.
    (work / "wrong.out").write_text("35\n")
    (work / "right.ans").write_text("36\n")
    results = []
    for name, more in (("plain", []), ("xml", ["-appes"]), ("nowhere", []), ("other", ["-xml"])):
        result = work / "nowhere/result" if name == "nowhere" else work / f"{name}.result"
        run = build.run(programs["testlib"], work / "input", work / "wrong.out", work / "right.ans", result, *more)
        results.append((run.status, result.read_text() if result.exists() else None))
    assert results == [
        (1, "wrong answer token 1 is 35, not 36\n"),
        (1, '<?xml version="1.0" encoding="windows-1251"?><result outcome = "wrong-answer">token 1 is 35, not 36'
            "</result>\n"),
        (3, None), (3, None)]


def polygon_runner(build: Build) -> Path:
    """The importers' runner beside this repository (POLYGON_SH names another),
    or the test is skipped, saying what is missing."""
    runner = Path(os.environ.get("POLYGON_SH") or build.problem.parent.parent / "shared/tools/polygon.sh")
    if not runner.is_file():
        pytest.skip(f"the judges' Polygon importers are not run: there is no runner at {runner} (POLYGON_SH names "
                    "one); check by hand: import polygon/between.zip of make_problem's output into CMS, ejudge or pol2dom")
    missing = [name for name in IMPORTER_GIT_DIRS if not os.environ.get(name)]
    if missing:
        pytest.skip(f"{', '.join(missing)} {'is' if len(missing) == 1 else 'are'} not set: {runner} builds CMS's "
                    "Polygon loader, ejudge's problem.xml parser and pol2dom from git dirs of cms-dev/cms, "
                    "sqlalchemy/sqlalchemy, blackav/ejudge and dario2994/pol2dom that CMS_GIT, SQLA_GIT, EJUDGE_GIT "
                    "and POL2DOM_GIT name (git clone --bare makes each)")
    return runner


@pytest.mark.ctest("problem.polygon_importers")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_polygon_importers(build: Build, set_name: str) -> None:
    """CMS's Polygon loader, ejudge's strict parser and pol2dom each take the
    zip, and store every case, the samples, the limits and the checker."""
    runner = polygon_runner(build)
    out = build.data_set(set_name).package
    cases = judged_cases(out / "legacy/between")
    samples = sum(case.startswith("data/sample/") for case in cases)
    seconds = float((build.problem / ".timelimit").read_text())
    (memory,) = re.findall(r"^  memory: (\d+)$", (build.problem / "problem.yaml").read_text(), re.MULTILINE)
    run = build.run_runner(runner, out / "polygon/between.zip")
    wanted = [f"cms: testcases: {len(cases)}", f"cms: time_limit: {seconds}\n", f"cms: memory_limit_mib: {memory}\n",
              f"pol2dom: timelimit_s: {seconds}\n", f"pol2dom: memorylimit_mib: {memory}\n", "cms: statements: en=pdf"
              if build.pdf else "cms: note: no statements/.pdf",
              "cms: checker: compiled", "ejudge: problem.xml parsed", f"pol2dom: tests: {len(cases)} samples: {samples}",
              f"pol2dom: statement samples: {samples}", "pol2dom: checker: tokens files/check.cpp",
              "== all three importers took"]
    assert (run.status, [line for line in wanted if line not in run.out]) == (0, []), run.out + run.err
