"""make_problem packages a data set that gen wrote, and check_package finds
each package sound and can fail.

The legacy package is the problem's own folder (but for data/invalid_input/,
which only the 2025-09 format has) plus the statement's PDF and
data/secret/NN.in and NN.ans, each input the text of its .k.in with "\\n" line
ends and each answer that of its .k.out followed by "\\n". The 2025-09 package
holds the same parts and data/invalid_input/, with statement/ for
problem_statement/, no PDF and no .timelimit, and a problem.yaml carrying the legacy one's facts and the time
limit. With the PDF, a CMS task holds the samples and the cases, and the
facts in its task.yaml. DMOJ's problem holds the same cases in an archive,
the submissions, and an init.yml whose self-tests DMOJ's own judge passes,
and fails when a submission is not what its folder says."""

from __future__ import annotations

import re
import shutil
import time
import zipfile
from pathlib import Path

import pytest

from helpers import (PACKAGE_SETS, THIS_BUILD, WINDOWS, Build, DataSet, dmoj_results, dmoj_runner, expect, expect_archive,
                     expect_dmoj_problem, files_under, judged_cases, leftovers_beside, needs, outcome, sets_up, sha256,
                     tree_hashes)

PDF = "problem_statement/problem.pdf"
INVALID = "data/invalid_input/"  # the 2025-09 format's alone


class Facts:
    """What the problem's problem.yaml and .timelimit say."""

    def __init__(self, build: Build) -> None:
        self.yaml = (build.problem / "problem.yaml").read_text().splitlines()
        self.time_limit = (build.problem / ".timelimit").read_text().strip()
        self.name = self.value("name: ")
        self.memory = self.value("  memory: ")

    def lines(self, start: str) -> list[str]:
        return [line for line in self.yaml if line.startswith(start)]

    def value(self, start: str) -> str:
        (line,) = self.lines(start)
        return line[len(start):]


def yaml_lines(file: Path) -> list[str]:
    """FILE's lines but for comments, sorted: what must hold them in any order."""
    return sorted(line for line in file.read_text().splitlines() if not line.startswith("#"))


def problem_parts(build: Build) -> list[str]:
    """The problem's own files that the legacy package holds: all but hidden
    ones (an editor's) and the invalid inputs, and .timelimit."""
    return sorted([*(f for f in files_under(build.problem)
                     if not re.search(r"(^|/)\.", f) and not f.startswith(INVALID)), ".timelimit"])


def case_files(build: Build, data_set: DataSet) -> dict[str, bytes]:
    """data/secret/NN.in and NN.ans as the format wants each case's .k.in and .k.out."""
    files = {}
    for k in range(1, build.cases + 1):
        text = (data_set.folder / f".{k}.in").read_bytes()
        files[f"data/secret/{k:02d}.in"] = text.replace(b"\r\n", b"\n") if data_set.eol == "crlf" else text
        files[f"data/secret/{k:02d}.ans"] = (data_set.folder / f".{k}.out").read_bytes() + b"\n"
    return files


def expect_problem_parts(build: Build, package: Path) -> None:
    # Byte for byte: not what an editor leaves in the problem's folder.
    own = problem_parts(build)
    assert {f: sha256(package / f) for f in own if (package / f).is_file()} == \
        {f: sha256(build.problem / f) for f in own}


def expect_cases(build: Build, data_set: DataSet, package: Path) -> None:
    wanted = case_files(build, data_set)
    got = {file: (package / file).read_bytes() for file in wanted if (package / file).is_file()}
    assert got == wanted, "the cases are not the data's .k.in and .k.out as the format wants them"
    assert (package / PDF).is_file() == build.pdf, "a statement PDF is there exactly where pdfLaTeX is"
    assert len(files_under(package)) == len(problem_parts(build)) + len(wanted) + build.pdf, \
        "the package holds more than the problem's files, the PDF and the data's"


def expect_2025_09(build: Build, package: Path, current: Path) -> None:
    moved = {re.sub("^problem_statement/", "statement/", file): file
             for file in files_under(package) if file not in (".timelimit", PDF)}
    invalid = [f for f in files_under(build.problem) if f.startswith(INVALID)]
    assert invalid, f"the problem's folder holds no {INVALID}, so nothing shows that it reaches this package alone"
    assert not (package / INVALID).exists(), f"the legacy package holds {INVALID}"
    assert files_under(current) == sorted([*moved, *invalid])
    assert [new for new, old in moved.items()
            if new != "problem.yaml" and sha256(current / new) != sha256(package / old)] == []
    assert [f for f in invalid if sha256(current / f) != sha256(build.problem / f)] == []

    # Its problem.yaml carries the legacy one's facts, each once.
    facts = Facts(build)
    author = [line.replace("author: ", "  authors: ") for line in facts.lines("author: ")]
    keys = ("name", "uuid", "source", "license", "rights_owner")
    wanted = ["problem_format_version: 2025-09", *(line for key in keys for line in facts.lines(f"{key}: ")),
              "credits:", *author, "limits:", f"  time_limit: {facts.time_limit}", *facts.lines("  memory: ")]
    assert yaml_lines(current / "problem.yaml") == sorted(wanted)


def expect_pdf_text(build: Build, package: Path) -> None:
    """The PDF as a judge shows it: the name, the limits, each sample."""
    facts = Facts(build)
    unit = "second" if facts.time_limit == "1" else "seconds"
    wanted = [facts.name, f"Time limit: {facts.time_limit} {unit}, memory limit: {facts.memory} MiB"]
    for sample in sorted([*build.problem.glob("data/sample/*.in"), *build.problem.glob("data/sample/*.ans")]):
        wanted += sample.read_text().splitlines()
    text = build.run(build.pdftotext, package / PDF, "-")
    assert (text.status, [line for line in wanted if f"{line}\n" not in text.out]) == (0, []), text.out


def expect_cms_task(build: Build, package: Path, cms: Path) -> None:
    """The samples, then the cases, as inputN.txt and outputN.txt, each answer
    the model's; task.yaml with the facts and one subtask over all; gen/GEN
    naming each; the same PDF."""
    samples = sorted(path.relative_to(package).as_posix() for path in package.glob("data/sample/*.in"))
    tests = [*samples, *(f"data/secret/{k:02d}.in" for k in range(1, build.cases + 1))]
    wanted = {"task.yaml", "statement/statement.pdf", "gen/GEN"}
    for i, test in enumerate(tests):
        wanted |= {f"input/input{i}.txt", f"output/output{i}.txt"}
        assert sha256(cms / f"input/input{i}.txt") == sha256(package / test), test
        assert sha256(cms / f"output/output{i}.txt") == sha256(package / test.replace(".in", ".ans")), test
        model = build.run(build.model, stdin=cms / f"input/input{i}.txt")
        assert (model.status, model.out.split()) == (0, (cms / f"output/output{i}.txt").read_text().split())
    assert files_under(cms) == sorted(wanted)
    assert (cms / "gen/GEN").read_text() == "# ST: 100\n" + "".join(f"#COPY: input/input{i}.txt\n"
                                                                   for i in range(len(tests)))
    assert sha256(cms / "statement/statement.pdf") == sha256(package / PDF)
    facts = Facts(build)
    public = ",".join(str(i) for i in range(len(samples)))
    assert yaml_lines(cms / "task.yaml") == sorted([
        f"title: {facts.name}", f"memory_limit: {facts.memory}", "name: between", f"time_limit: {facts.time_limit}",
        'infile: ""', 'outfile: ""', "primary_language: en", f"n_input: {len(tests)}",
        f'public_testcases: "{public}"', "score_type: GroupMin", f"score_type_parameters: [[100, {len(tests)}]]",
        "token_mode: disabled", "feedback_level: full"])


def expect_dmoj_folder(package: Path, dmoj: Path) -> None:
    """init.yml, the archive of the package's cases in the judges' order, the
    same bytes under the same names, and the package's submissions."""
    submissions = [file for file in files_under(package) if file.startswith("submissions/")]
    assert files_under(dmoj) == sorted(["init.yml", "between.zip", *submissions])
    assert [file for file in submissions if sha256(dmoj / file) != sha256(package / file)] == []
    wanted = [case + end for case in judged_cases(package) for end in (".in", ".ans")]
    with zipfile.ZipFile(dmoj / "between.zip") as zipped:
        assert zipped.testzip() is None, "between.zip fails its CRC checks"
        assert zipped.namelist() == wanted
        assert [name for name in wanted if zipped.read(name) != (package / name).read_bytes()] == []


def expect_manifest(out: Path) -> None:
    """Every file written but itself, in order, each with its SHA-256, as sha256sum checks it."""
    listed = []
    for line in (out / "SHA256SUMS").read_text().splitlines():
        entry = re.fullmatch(r"([0-9a-f]+)  (.+)", line)
        assert entry, f"SHA256SUMS has a line that is not sha256sum's: {line!r}"
        assert sha256(out / entry[2]) == entry[1], f"SHA256SUMS gives another digest for {entry[2]}"
        listed.append(entry[2])
    assert listed == [file for file in files_under(out) if file != "SHA256SUMS"]


@pytest.mark.ctest("problem.package")
@pytest.mark.parametrize("set_name", [
    pytest.param(THIS_BUILD, marks=[needs("clean_data"), sets_up("set_package")], id=THIS_BUILD),
    pytest.param(WINDOWS, marks=[needs("windows_data"), sets_up("set_windows_package")], id=WINDOWS),
])
def test_package(build: Build, set_name: str) -> None:
    data_set = build.data_set(set_name)
    out = data_set.package
    assert (data_set.folder / ".1.in").is_file(), f"{data_set.folder} holds no data set"
    shutil.rmtree(out.parent, ignore_errors=True)
    out.parent.mkdir(parents=True)
    expect(build.make_problem(data_set.folder, out), 0,
           "wrote legacy/between/ with between.zip (DOMjudge) and between.kpp (Kattis)",
           "2025-09/between/ with between.zip", "dmoj/between/ with between.zip (DMOJ)",
           "fps/between.xml (HUSTOJ, QDUOJ, Hydro)",
           f"from the {data_set.name} set")
    package, current, cms = out / "legacy/between", out / "2025-09/between", out / "cms/between"

    expect_problem_parts(build, package)
    expect_cases(build, data_set, package)
    expect_2025_09(build, package, current)
    if build.pdf and build.pdftotext:
        expect_pdf_text(build, package)
    expect_archive(out / "legacy/between.zip", package, "")
    expect_archive(out / "legacy/between.kpp", package, "between")
    expect_archive(out / "2025-09/between.zip", current, "")
    # CMS's loader requires a statement, so there is a task only with the PDF.
    assert cms.exists() == build.pdf
    if build.pdf:
        expect_cms_task(build, package, cms)
        expect_archive(out / "cms/between.zip", cms, "between")
    expect_dmoj_folder(package, out / "dmoj/between")
    expect_archive(out / "dmoj/between.zip", out / "dmoj/between", "between")
    expect_manifest(out)

    # Made again over the first, more than a second later, through another
    # path to the same folder: no file time, owner or path may reach the bytes.
    first = tree_hashes(out)
    time.sleep(1.1)
    via = out.with_name(out.name + ".via")
    via.unlink(missing_ok=True)
    via.symlink_to(out.parent)
    second = build.make_problem(data_set.folder, via / out.name)
    via.unlink()
    expect(second, 0)
    assert "held the packages of" not in second.err, "the same set was said to replace another"
    assert tree_hashes(out) == first
    assert leftovers_beside(out) == []


def readme_one_file_checks(build: Build) -> tuple[str, str]:
    """The README's two ways to check a part of the output: a file alone
    beside SHA256SUMS, and a copy of the output's layout with some files."""
    readme = (build.problem.parent / "README.md").read_text()
    (alone,) = re.findall(r"^grep .* SHA256SUMS .*\| sha256sum -c$", readme, re.MULTILINE)
    (some,) = re.findall(r"`(sha256sum -c --ignore-missing SHA256SUMS)`", readme)
    return alone, some


@pytest.mark.ctest("problem.one_file_checked")
@needs("set_package")
def test_one_file_checked(build: Build, work: Path) -> None:
    """The README's checks of one uploaded file against SHA256SUMS pass that
    file, with no word of the others, and fail it once it is changed."""
    out = build.sets[THIS_BUILD].package
    alone, some = readme_one_file_checks(build)
    places = {alone: (work / "alone", "between.zip"), some: (work / "some", "legacy/between.zip")}
    for command, (folder, file) in places.items():
        (folder / file).parent.mkdir(parents=True)
        shutil.copyfile(out / "SHA256SUMS", folder / "SHA256SUMS")
        shutil.copyfile(out / "legacy/between.zip", folder / file)
    sound = {command: build.run("bash", "-c", command, cwd=folder) for command, (folder, _) in places.items()}
    for folder, file in places.values():
        with open(folder / file, "ab") as changed:
            changed.write(b"\0")
    broken = {command: build.run("bash", "-c", command, cwd=folder) for command, (folder, _) in places.items()}
    assert {command: (run.status, run.out, run.err) for command, run in sound.items()} == \
        {command: (0, f"{file}: OK\n", "") for command, (_, file) in places.items()}
    assert {command: (run.status, run.out) for command, run in broken.items()} == \
        {command: (1, f"{file}: FAILED\n") for command, (_, file) in places.items()}


@pytest.mark.ctest("problem.other_set_replaced")
@needs("clean_data", "windows_data", "set_windows_package")
def test_other_set_replaced(build: Build, work: Path) -> None:
    """An output of one set, made again from the other, is replaced, and the
    warning names both sets."""
    out = work / "out"
    shutil.copytree(build.data_set(WINDOWS).package, out, symlinks=True)
    expect(build.make_problem(build.data, out), 0,
           f"warning: {out.resolve()} held the packages of the {build.data_set(WINDOWS).name} set, which those of "
           f"the {build.sets[THIS_BUILD].name} set now replace")


@pytest.mark.ctest("problem.verify")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_verify(build: Build, set_name: str) -> None:
    """Every package folder that make_problem wrote is sound, and what is no
    such package is named for what it is."""
    out = build.data_set(set_name).package
    cases = build.cases + len(list(build.problem.glob("data/sample/*.in")))
    checks = {out / "legacy/between": (0, f"sound: {cases} cases"),
              out / "2025-09/between": (0, f"sound: {cases} cases"),
              out: (2, "make_problem's output; check its packages")}
    tests = f"{cases} tests, "
    if (out / "fps/between.xml").exists():
        checks[out / "fps/between.xml"] = (0, f"sound: an FPS file, {tests}its solution accepted on each")
    checks[out / "fps"] = (2, "make_problem's fps/ folder; check the FPS file in it")
    if (out / "cms/between").exists():
        checks[out / "cms/between"] = (2, "a CMS task; check_package checks the legacy")
    checks[out / "polygon/between"] = (0, f"sound: a Polygon package, {tests}every input valid")
    assert {folder: outcome(build.check_package(folder), [says]) for folder, (_, says) in checks.items()} == \
        {folder: (status, "", []) for folder, (status, _) in checks.items()}


@pytest.mark.ctest("problem.verify_catches")
@needs("set_package")
def test_verify_catches(build: Build, work: Path) -> None:
    """check_package must be able to fail: on a copy of a sound package with a
    file overwritten, it names the fault and exits 1."""
    packages = build.sets[THIS_BUILD].package
    sound = packages / "legacy/between"
    faults = {  # a name: the file overwritten, its new bytes, what the check must say
        "accepted_wrong_answer": ("submissions/wrong_answer/no_minus_one.cpp",
                                  (sound / "submissions/accepted/model.cpp").read_bytes(),
                                  "no_minus_one.cpp passes every case"),
        "carriage_return": ("data/sample/1.in", b"1 2\r\n7\r\n9 12\r\n", "data/sample/1.in: rejected by the input validator"),
        "wrong_answer_file": ("data/sample/1.ans", b"35\n", "but submissions/accepted/model.cpp answers 1"),
        # Only the 2025-09 package has a place for the setter's invalid inputs.
        "valid_invalid_input": (f"{INVALID}size_zero.in", b"1 1\n1\n2\n",
                                f"/{INVALID}size_zero.in, which no valid input can be"),
    }
    got = {}
    for name, (target, text, says) in faults.items():
        copy = work / name
        shutil.copytree(packages / "2025-09/between" if target.startswith(INVALID) else sound, copy, symlinks=True)
        (copy / target).write_bytes(text)
        got[name] = outcome(build.check_package(copy), [says])
    assert got == {name: (1, "", []) for name in faults}

    # What the judges take, it takes: a problem.yaml with "\r\n" line ends, and
    # an answer without a line end at its end, which problemtools warns of.
    taken = {"crlf_problem_yaml": ("problem.yaml", (sound / "problem.yaml").read_bytes().replace(b"\n", b"\r\n"), ""),
             "answer_without_line_end": ("data/secret/01.ans", b"34",
                                         "warning: " + str(work) + "/answer_without_line_end/data/secret/01.ans: "
                                         "does not end with a line end, which problemtools warns of")}
    got = {}
    for name, (target, text, says) in taken.items():
        copy = work / name
        shutil.copytree(sound, copy, symlinks=True)
        (copy / target).write_bytes(text)
        got[name] = outcome(build.check_package(copy), ["sound: ", says])
    assert got == {name: (0, "", []) for name in taken}


@pytest.mark.ctest("problem.verify_catches_imported")
@needs("set_package")
def test_verify_catches_imported(build: Build, work: Path) -> None:
    """On a copy of the sound Polygon package or FPS file with one part broken,
    check_package names the fault and exits 1."""
    packages = build.sets[THIS_BUILD].package
    polygon, fps = packages / "polygon/between", packages / "fps/between.xml"
    xml = (polygon / "problem.xml").read_text()
    count = re.search(r"<test-count>(\d+)</test-count>", xml).group(1)
    model = (polygon / "solutions/accepted/model.cpp").read_text()
    fps_text = fps.read_text()
    # A name: the package, {a file: its new text, or None to remove it}, what the check must say.
    faults = {
        "test_missing": (polygon, {"tests/05.a": None}, "tests/05.a: "),
        "test_count": (polygon, {"problem.xml": xml.replace(f"<test-count>{count}<", "<test-count>7<")},
                       f"test-count is 7, but {count} tests are listed"),
        "unknown_tag": (polygon, {"problem.xml": xml.replace("tag='wrong-answer'", "tag='wrong'", 1)},
                        "has the tag 'wrong', which is none of"),
        "main_fails": (polygon, {"solutions/accepted/model.cpp": model.replace("return 0;", "return 1;")},
                       "solutions/accepted/model.cpp gets run-time error on"),
        "malformed_problem_xml": (polygon, {"problem.xml": xml.replace("</problem>", "")},
                                  "problem.xml: not XML that the tools read: line"),
        "entity": (polygon, {"problem.xml": xml.replace("?>", '?><!DOCTYPE p [<!ENTITY e "x">]>', 1)},
                   "a document type declaration"),
        # The compiler's words name the file where the package has it, not where it is judged from.
        "compile_error": (polygon, {"solutions/accepted/model.cpp": model + "\nint broken(\n"},
                          f"{work}/compile_error/between/solutions/accepted/model.cpp does not compile"),
        "fps_solution_fails": (fps, {"": fps_text.replace("return 0;", "return 1;")},
                               "between.xml's solution gets run-time error on"),
        "fps_malformed": (fps, {"": fps_text.replace("</test_input>", "", 1)}, "not XML that the tools read: line"),
        "fps_sample_not_a_test": (fps, {"": fps_text.replace("<sample_output>", "<sample_output>9", 1)},
                                  "sample 1 is not among the tests"),
        # What XML forbids anywhere, a CDATA section included, and what would cost without bound.
        "fps_control_character": (fps, {"": fps_text.replace("<![CDATA[", "<![CDATA[\x01", 1)
                                        if "<![CDATA[" in fps_text else fps_text.replace("<title>", "<title>\x01", 1)},
                                  "the character U+0001, which XML does not allow"),
        "many_attributes": (polygon, {"problem.xml": xml.replace("<problem ", "<problem " + " ".join(
            f"a{i}=''" for i in range(100)) + " ", 1)}, "has more than 64 attributes"),
        # Nor by a reference: no control character reaches a message, or the terminal, from a file.
        "escape_by_reference": (polygon, {"problem.xml": xml.replace("tag='wrong-answer'", "tag='w&#x1b;[2J'", 1)},
                                "the character reference &#x1b; names a character XML does not allow"),
    }
    got = {}
    for name, (sound, edits, says) in faults.items():
        copy = work / name / sound.name
        if sound.is_dir():
            shutil.copytree(sound, copy, symlinks=True)
        else:
            copy.parent.mkdir(parents=True)
            shutil.copy(sound, copy)
        for target, text in edits.items():
            path = copy / target if target else copy
            if text is None:
                path.unlink()
            else:
                assert path.read_text() != text, f"{name}: the edit changes nothing"
                path.write_text(text)
        got[name] = outcome(build.check_package(copy), [says])
    # A program that does not compile is, as for the other packages, a fault the tools stop at (2).
    assert got == {name: (2 if name == "compile_error" else 1, "", []) for name in faults}


@pytest.mark.ctest("problem.dmoj_init")
@needs("set_package")
def test_dmoj_init(build: Build) -> None:
    out = build.sets[THIS_BUILD].package
    expect_dmoj_problem(out / "legacy/between", out / "dmoj/between")


# Each row: DMOJ_SH (a file made in the test's folder, one not made there, or
# none), whether DMOJ_GIT is set and the tests run as root; what the reason
# to skip must say, or nothing where the runner is taken.
DMOJ_SETUPS = {
    "no_runner": (None, True, True, ("this repository does not hold", "there is none at {w}/beside.sh",
                                     "Set DMOJ_SH", "dmoj-cli test between")),
    "runner_named_but_missing": ("nowhere.sh", True, True, ("DMOJ_SH names {w}/nowhere.sh, which is no file",)),
    "no_git_dir": ("dmoj.sh", False, True, ("DMOJ_GIT is not set: {w}/dmoj.sh builds DMOJ's judge from a git dir",)),
    "not_root": ("dmoj.sh", True, False, ("{w}/dmoj.sh runs the judged programs as the user nobody",)),
    "ready": ("dmoj.sh", True, True, ()),
}


@pytest.mark.ctest("problem.dmoj_skip_reason")
@pytest.mark.parametrize("name", DMOJ_SETUPS)
def test_dmoj_skip_reason(work: Path, name: str) -> None:
    """Without DMOJ's judge, the reason says what a user of this repository
    alone lacks and what to do."""
    runner, git, root, says = DMOJ_SETUPS[name]
    (work / "dmoj.sh").write_text("#!/bin/sh\n")
    env = {**({"DMOJ_SH": str(work / runner)} if runner else {}), **({"DMOJ_GIT": "/judge-server.git"} if git else {})}
    found, why = dmoj_runner(env, work / "beside.sh", root)
    wanted = [text.format(w=work) for text in says]
    assert (found, [text for text in wanted if text not in why]) == (None if says else work / "dmoj.sh", []), why
    assert bool(why) == bool(says), why


@pytest.mark.ctest("problem.dmoj_judge")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_dmoj_judge(build: Build, set_name: str) -> None:
    """DMOJ's own judge, in its sandbox, passes every self-test of init.yml."""
    dmoj = build.data_set(set_name).package / "dmoj/between"
    sources = [file for file in files_under(dmoj) if file.startswith("submissions/")]
    assert dmoj_results(build, dmoj) == (0, {source: "Success" for source in sources}, "All tests passed.")


@pytest.mark.ctest("problem.dmoj_judge_catches")
@needs("set_package")
def test_dmoj_judge_catches(build: Build, work: Path) -> None:
    """The self-tests can fail: with a wrong answer in accepted/ and the model
    in wrong_answer/, those two fail, and only they."""
    copy = work / "between"
    shutil.copytree(build.sets[THIS_BUILD].package / "dmoj/between", copy)
    swapped = ["submissions/accepted/model.cpp", "submissions/wrong_answer/no_minus_one.cpp"]
    first, second = ((copy / file).read_bytes() for file in swapped)
    (copy / swapped[0]).write_bytes(second)
    (copy / swapped[1]).write_bytes(first)
    sources = [file for file in files_under(copy) if file.startswith("submissions/")]
    assert dmoj_results(build, copy) == (
        2, {source: "Failed" if source in swapped else "Success" for source in sources}, "A total of 2 test(s) failed")
