"""The FPS file, fps/between.xml: what QDUOJ's and Hydro's importers read
from it, read here with Python's own XML reader (expat, as QDUOJ's parser
reads it) against the legacy package, byte for byte; and the importers
themselves, through fps.sh, where their git dirs are given."""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET
from html.parser import HTMLParser
from pathlib import Path
from typing import Mapping, Optional

import pytest

from helpers import PACKAGE_SETS, THIS_BUILD, WINDOWS, Build, copy_problem, judged_cases, needs, outcome

FPS = "fps/between.xml"
# The markup that the statement's converter writes; any other tag came from the statement's text.
MARKUP = {"p", "em", "strong", "code", "i", "sub", "sup", "br", "h3"}


class Tags(HTMLParser):
    def __init__(self) -> None:
        super().__init__()
        self.tags: set[str] = set()

    def handle_starttag(self, tag: str, attrs: list) -> None:
        self.tags.add(tag)


def tags_of(html: str) -> set[str]:
    parser = Tags()
    parser.feed(html)
    return parser.tags


def texts(item: ET.Element, tag: str) -> list[bytes]:
    return [(node.text or "").encode() for node in item.findall(tag)]


def expect_fps_file(build: Build, out: Path) -> ET.Element:
    """The file against the legacy package of the same output: the facts, the samples, every case in the
    judges' order, the model, each byte for byte; the statement as HTML of the converter's markup alone."""
    package = out / "legacy/between"
    root = ET.parse(out / FPS).getroot()
    assert (root.tag, root.get("version")) == ("fps", "1.2")
    (item,) = root.findall("item")
    yaml = (package / "problem.yaml").read_text()
    memory = re.search(r"^  memory: (\d+)$", yaml, re.MULTILINE)[1]
    seconds = float((package / ".timelimit").read_text())
    limit = item.find("time_limit")
    assert (item.findtext("title"), float(limit.text) / (1000 if limit.get("unit") == "ms" else 1)) == \
        (re.search(r"^name: (.+)$", yaml, re.MULTILINE)[1], seconds)
    assert (item.find("memory_limit").get("unit"), item.findtext("memory_limit")) == ("mb", memory)
    cases = judged_cases(package)
    samples = [case for case in cases if case.startswith("data/sample/")]
    assert (texts(item, "sample_input"), texts(item, "sample_output")) == \
        ([(package / f"{c}.in").read_bytes() for c in samples], [(package / f"{c}.ans").read_bytes() for c in samples])
    assert (texts(item, "test_input"), texts(item, "test_output")) == \
        ([(package / f"{c}.in").read_bytes() for c in cases], [(package / f"{c}.ans").read_bytes() for c in cases])
    (solution,) = item.findall("solution")
    assert (solution.get("language"), solution.text.encode()) == \
        ("C++", (package / "submissions/accepted/model.cpp").read_bytes())
    assert item.findtext("source") == re.search(r"^source: (.+)$", yaml, re.MULTILINE)[1]
    for part in ("description", "input", "output"):
        html = item.findtext(part)
        assert html.startswith("<p>") and tags_of(html) <= MARKUP, html
    return item


@pytest.mark.ctest("problem.fps_file")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_fps_file(build: Build, set_name: str) -> None:
    item = expect_fps_file(build, build.data_set(set_name).package)
    assert len(item.findall("test_input")) == len(list(build.problem.glob("data/sample/*.in"))) + build.cases
    # The statement's LaTeX as HTML: \emph, and math with its symbols and its letters in italics.
    assert "the <em>lower</em> group" in item.findtext("description")
    assert "(1 \u2264 <i>a</i>, <i>b</i> \u2264 25)" in item.findtext("input")


HOSTILE = r"""
\section*{Limits}
A line \textbf{in bold} with <b>tags</b> \& "quotes", \textsc{kept} and 10\% ~ ``quoted''.

\section*{Notes}
<script>alert(1)</script> \emph{<i>not markup</i>} $x < y^{2}$ \texttt{a\&b}
"""


@pytest.mark.ctest("problem.fps_edited")
def test_fps_edited(build: Build, work: Path) -> None:
    """A hand-made case whose answer ends in \\r\\n comes back byte for byte after the generated ones; a
    statement's own tags, quotes and ampersands stay text, and its other sections go in under a heading."""
    copy = copy_problem(build, work / "problem")
    statement = copy / "problem_statement/problem.en.tex"
    text = statement.read_text()
    statement.write_text(text.replace(r"\section*{Input}", HOSTILE.split(r"\section*{Notes}")[0] + r"\section*{Input}")
                         + r"\section*{Notes}" + HOSTILE.split(r"\section*{Notes}")[1])
    (copy / "data/secret").mkdir(exist_ok=True)
    (copy / "data/secret/17-crlf.in").write_bytes(b"1 1\n5\n9\n")
    (copy / "data/secret/17-crlf.ans").write_bytes(b"3\r\n")
    out = work / "out"
    run = build.run(build.tools["make_problem"], "--problem", copy, build.data, out)
    assert outcome(run, ["wrote ", FPS]) == (0, "", []), run.err
    item = expect_fps_file(build, out)
    assert texts(item, "test_output")[-1] == b"3\r\n"
    description, hint = item.findtext("description"), item.findtext("hint")
    assert ("<h3>Limits</h3>\n<p>A line <strong>in bold</strong> with &lt;b&gt;tags&lt;/b&gt; &amp; &quot;quotes&quot;, "
            "\\textsc{kept} and 10% &nbsp; \u201Cquoted\u201D.</p>") in description, description
    assert hint == ("<p>&lt;script&gt;alert(1)&lt;/script&gt; <em>&lt;i&gt;not markup&lt;/i&gt;</em> "
                    "<i>x</i> &lt; <i>y</i><sup>2</sup> <code>a&amp;b</code></p>"), hint
    assert tags_of(description + hint) <= MARKUP


def fps_runner(env: Mapping[str, str], beside: Path, found: Mapping[str, Optional[str]],
               django: bool, root: bool) -> tuple[Optional[Path], str]:
    """fps.sh, the runner of QDUOJ's and Hydro's importers, at BESIDE; or, in place of it, why the tests that
    need it are skipped. FOUND holds where node and npm are; DJANGO whether Debian's Django packages are
    installed, which fps.sh installs as root."""
    if not beside.is_file():
        return None, f"there is no {beside}, which runs QDUOJ's and Hydro's FPS importers"
    missing = [name for name in ("QDUOJ_GIT", "HYDRO_GIT") if not env.get(name)]
    if missing:
        return None, (f"{' and '.join(missing)} not set: {beside} runs the importers from git dirs of "
                      "QingdaoU/OnlineJudge (QDUOJ_GIT) and hydro-dev/Hydro (HYDRO_GIT)")
    absent = [name for name in ("node", "npm") if not found.get(name)]
    if absent:
        return None, f"{' and '.join(absent)} not found: {beside} runs Hydro's importer with them (Debian: apt-get install nodejs npm)"
    if not django and not root:
        return None, (f"python3-django and python3-djangorestframework are not installed, and {beside} installs them "
                      "as root only (Debian: apt-get install python3-django python3-djangorestframework)")
    return beside, ""


def fps_or_skip(build: Build) -> Path:
    django = subprocess.run(["dpkg", "-s", "python3-django", "python3-djangorestframework"], capture_output=True,
                            check=False).returncode == 0 if shutil.which("dpkg") else False
    runner, why = fps_runner(os.environ, build.problem.parent.parent / "shared/tools/fps.sh",
                             {name: shutil.which(name) for name in ("node", "npm")}, django, os.geteuid() == 0)
    if runner is None:
        pytest.skip(why)
    return runner


@pytest.mark.ctest("problem.fps_importers")
@pytest.mark.parametrize("set_name", PACKAGE_SETS)
def test_fps_importers(build: Build, set_name: str) -> None:
    """QDUOJ's parser and serializer and Hydro's importer take the file, with its limits and every case."""
    runner = fps_or_skip(build)
    out = build.data_set(set_name).package
    run = build.run_runner(runner, out / FPS)
    if run.status == 2 and "npm install failed" in run.err:
        pytest.skip(f"{runner} could not install the npm modules of Hydro's importer: {run.out[-300:]}")
    package = out / "legacy/between"
    cases = len(judged_cases(package))
    ms = round(float((package / ".timelimit").read_text()) * 1000)
    mb = re.search(r"^  memory: (\d+)$", (package / "problem.yaml").read_text(), re.M)[1]
    samples = len(list(package.glob("data/sample/*.in")))
    assert run.status == 0, run.out + run.err
    assert re.search(rf"^qduoj:   time_limit: {ms} ms  memory_limit: {mb} MB  samples: {samples}  spj: None", run.out,
                     re.M), run.out
    assert re.search(rf"^qduoj:   test cases \({cases}\): ", run.out, re.M), run.out
    assert re.search(rf"^hydro:   config\.yaml: .* -> time {ms} ms, memory {mb} MiB$", run.out, re.M), run.out
    assert re.search(rf"^hydro:   tests \({2 * cases}\): ", run.out, re.M), run.out


# Each row: what is there (fps.sh beside, the git dirs, node and npm, Django, root); what the reason must say,
# or nothing where the runner is taken.
FPS_SETUPS = {
    "no_runner": (False, True, True, True, True, ("there is no {w}/fps.sh",)),
    "no_git_dirs": (True, False, True, True, True, ("QDUOJ_GIT and HYDRO_GIT not set",)),
    "no_node": (True, True, False, True, True, ("node and npm not found", "apt-get install nodejs npm")),
    "no_django_not_root": (True, True, True, False, False, ("python3-django and python3-djangorestframework are "
                                                            "not installed", "as root only")),
    "django_installed_by_root": (True, True, True, False, True, ()),
    "ready": (True, True, True, True, False, ()),
}


@pytest.mark.ctest("problem.fps_skip_reason")
@pytest.mark.parametrize("name", FPS_SETUPS)
def test_fps_skip_reason(work: Path, name: str) -> None:
    beside, git, node, django, root, says = FPS_SETUPS[name]
    if beside:
        (work / "fps.sh").write_text("#!/bin/sh\n")
    env = {"QDUOJ_GIT": "/qduoj.git", "HYDRO_GIT": "/hydro.git"} if git else {}
    found = {name: f"/usr/bin/{name}" if node else None for name in ("node", "npm")}
    runner, why = fps_runner(env, work / "fps.sh", found, django, root)
    wanted = [text.format(w=work) for text in says]
    assert (runner, [text for text in wanted if text not in why]) == (None if says else work / "fps.sh", []), why
    assert bool(why) == bool(says), why
