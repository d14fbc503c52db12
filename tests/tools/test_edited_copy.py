"""The tools run the programs of the problem's folder as it is now, compiled
from the very sources that the package ships, and of any copy that --problem
names, and judge every submission as its folder says, as the judges'
checkers do, C++ in the newest standard the compiler takes and .py3 as
Python. Each row edits a copy and says what the tools must then do:
an edited validator or model is the one that judges; a submission that its
folder does not allow (a wrong verdict, none of the folder's own, a time too
close to the limit, past the memory limit) refuses the package with status
1, as a run alone times it, since one beside itself may be slower; a
source that does not compile, or in a language the tools do not run, is
named (status 2). A statement that names the problem otherwise than
problem.yaml, or does not render, is refused; hand-made secret cases are
judged and packaged; new limits in their one place reach every package and
the PDF; what a submission starts in a session of its own dies with the run,
and what it writes stays in its own folder. A validator that accepts an
input that no valid input can be, the setter's own in data/invalid_input/
or one made from a sample, is refused. The statement may use figures
beside it and what problemtools' page loads; pdfLaTeX's warnings are
shown, and a second pass runs only for references. A file the format has
no place for is named and left out of every package. DMOJ's self-tests
carry each folder's verdict and language, and DMOJ's judge passes them.
C is compiled as both judges compile it, and a source only one of them
takes is named. A time-limit submission over the limit by wall time alone
is refused, as problemtools, which times CPU alone, accepts it."""

from __future__ import annotations

import fcntl
import os
import re
import shlex
import shutil
import struct
import subprocess
import time
import zipfile
import zlib
from xml.etree import ElementTree
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from helpers import (PYTHON_MODEL, Build, copy_problem, dmoj_or_skip, dmoj_results, expect, expect_dmoj_problem,
                     files_under, model_with, needs, one_wrong_answer, outcome)

pytestmark = needs("clean_data")


def replace(copy: Path, file: str, old: str, new: str) -> None:
    path = copy / file
    text = path.read_text()
    assert old in text, f"{file} no longer holds {old!r}; update this test"
    path.write_text(text.replace(old, new))


def write(copy: Path, file: str, text: str) -> None:
    (copy / file).parent.mkdir(parents=True, exist_ok=True)
    (copy / file).write_text(text)


def add(file: str, source: Callable[[Path], str]) -> Callable[[Path, Build], None]:
    return lambda copy, build: write(copy, file, source(copy))


def spinning(ms: int) -> Callable[[Path], str]:
    return lambda copy: model_with(copy, f"spin({ms});")


def model_copy(copy: Path) -> str:
    return (copy / "submissions/accepted/model.cpp").read_text()


def spanned_model(copy: Path) -> str:
    """The model taking std::span, which C++20 has and C++17 lacks."""
    model = model_copy(copy)
    vectors = "const std::vector<int>& below, const std::vector<int>& above"
    assert vectors in model and "#include <vector>" in model, "the model changed; update this test"
    return model.replace("#include <vector>", "#include <span>\n#include <vector>").replace(
        vectors, "std::span<const int> below, std::span<const int> above")


def gnu_model(copy: Path) -> str:
    """The model with GNU C++'s typeof, which no -std=c++NN takes."""
    model = model_copy(copy)
    assert "int main() {" in model, "the model changed; update this test"
    return model.replace("int main() {", "int main() {\n    typeof(0) unused = 0;\n    (void)unused;", 1)


# The model in C, through libm, which both judges link.
C_MODEL = """#include <math.h>
#include <stdio.h>

/* The smallest and the largest of the N values on the line. */
static void read_line(int n, int* low, int* high) {
    *low = 1001;
    *high = 0;
    for (int i = 0, v = 0; i < n && scanf("%d", &v) == 1; ++i) {
        *low = (int)fmin(*low, v);
        *high = (int)fmax(*high, v);
    }
}

int main(void) {
    int a = 0, b = 0;
    if (scanf("%d %d", &a, &b) != 2) return 1;
    int low_x, high_x, low_y, high_y;
    read_line(a, &low_x, &high_x);
    read_line(b, &low_y, &high_y);
    const int below = high_x <= low_y ? high_x : high_y;
    const int above = high_x <= low_y ? low_y : low_x;
    printf("%d\\n", above - below > 1 ? above - below - 1 : -1);
    return 0;
}
"""
C_OFF_BY_ONE = C_MODEL.replace("above - below - 1 :", "above - below :")


def c_only_at(version: str) -> Callable[[Path], str]:
    """C_MODEL, compiling only where __STDC_VERSION__ is VERSION: gnu11 and
    gnu17 differ in nothing else."""
    return lambda copy: f'#if __STDC_VERSION__ != {version}\n#error "only at {version}"\n#endif\n' + C_MODEL


def wrong_copy(name: str) -> Callable[[Path], str]:
    return lambda copy: (copy / f"submissions/wrong_answer/{name}.cpp").read_text()


# Past BAPCtools' wall limit of 1 s at a time limit of 0.1 s, using no CPU time.
SLEEP_PAST_WALL_LIMIT = "std::this_thread::sleep_for(std::chrono::milliseconds(1100));"

# Touches 1,600 MiB, past the problem's 1,024 MiB.
MEMORY_HOG = ("std::vector<char> hog(std::size_t{1600} << 20U); "
              "for (std::size_t i = 0; i < hog.size(); i += 4096) hog[i] = 1; "
              "if (hog[4096] != 1) return 3;")


def beside_itself(source: Callable[[Path], str], when_beside: str) -> Callable[[Path], str]:
    """SOURCE, doing WHEN_BESIDE (C++ statements) first while another run of
    the very same program holds its lock, as runs side by side do; else it
    takes the lock and holds it 150 ms, so that runs started with it overlap.
    Only one run at a time does WHEN_BESIDE (it holds its folder's lock), so
    that a row costs a slow run or two, not one for each case. Alone, and
    anywhere but in make_problem's scratch folder (as the judges' checkers,
    which run cases side by side too, run it), it is as fast as SOURCE."""
    prelude = f"""#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
[[maybe_unused]] static const bool beside_another = [] {{
    char path[4096] = {{}};
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string exe_path(path, size > 0 ? static_cast<std::size_t>(size) : 0U);
    if (exe_path.find("/make_problem-") == std::string::npos) return false;
    const int exe = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    const auto alone_in_its_folder = [&exe_path] {{
        const int folder = open(exe_path.substr(0, exe_path.rfind('/')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0;
    }};
    const auto spin = [](long ms) {{
        const std::clock_t end = std::clock() + ms * (CLOCKS_PER_SEC / 1000);
        while (std::clock() < end) {{
        }}
    }};
    const auto sleep = [](long ms) {{ std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }};
    if (exe >= 0 && flock(exe, LOCK_EX | LOCK_NB) != 0) {{
        if (alone_in_its_folder()) {{
            {when_beside}
        }}
        return true;
    }}
    sleep(150);
    return false;
}}();
"""
    return lambda copy: prelude + source(copy)


def hand_made_case(copy: Path, build: Build) -> None:
    write(copy, "data/secret/17-tiny.in", "1 1\n1\n2\n")
    write(copy, "data/secret/17-tiny.ans", "-1\n")


def expect_hand_made_case(build: Build, out: Path) -> None:
    for package in ("legacy/between", "2025-09/between"):
        assert (out / package / "data/secret/17-tiny.in").read_text() == "1 1\n1\n2\n"
    with zipfile.ZipFile(out / "dmoj/between/between.zip") as zipped:
        assert zipped.read("data/secret/17-tiny.in") == b"1 1\n1\n2\n"
    expect_dmoj_init(build, out)
    if build.pdf:
        cases = len(list(build.problem.glob("data/sample/*.in"))) + build.cases + 1
        task = (out / "cms/between/task.yaml").read_text()
        assert f"\nn_input: {cases}\n" in task, task
        assert (out / f"cms/between/input/input{cases - 1}.txt").read_text() == "1 1\n1\n2\n"


GROUP_CASES = {"17-group/a": ("1 1\n1\n2\n", "-1\n"), "17-group/deeper/b": ("1 1\n5\n3\n", "1\n")}


def case_group(copy: Path, build: Build) -> None:
    for name, (given, answer) in GROUP_CASES.items():
        write(copy, f"data/secret/{name}.in", given)
        write(copy, f"data/secret/{name}.ans", answer)


def expect_case_group(build: Build, out: Path) -> None:
    """Both formats keep the group's folders; DMOJ and CMS, which have none,
    take its cases after case 16, in the same order."""
    for package in ("legacy/between", "2025-09/between"):
        for name, (given, answer) in GROUP_CASES.items():
            assert ((out / package / f"data/secret/{name}.in").read_text(),
                    (out / package / f"data/secret/{name}.ans").read_text()) == (given, answer)
    with zipfile.ZipFile(out / "legacy/between.zip") as zipped:
        assert zipped.read("data/secret/17-group/deeper/b.in").decode() == GROUP_CASES["17-group/deeper/b"][0]
    init = (out / "dmoj/between/init.yml").read_text()
    listed = re.findall(r"in: (data/secret/\S+)\.in", init)
    assert listed[-3:] == ["data/secret/16", "data/secret/17-group/a", "data/secret/17-group/deeper/b"], init
    with zipfile.ZipFile(out / "dmoj/between/between.zip") as zipped:
        assert zipped.read("data/secret/17-group/a.in").decode() == GROUP_CASES["17-group/a"][0]
    expect_dmoj_init(build, out)
    # Polygon: the group's cases last, made by hand, and check_package judges the package sound.
    cases = len(list(build.problem.glob("data/sample/*.in"))) + build.cases + len(GROUP_CASES)
    testset = ElementTree.parse(out / "polygon/between/problem.xml").find("judging/testset")
    assert testset is not None and testset.findtext("test-count") == str(cases)
    assert [test.get("method") for test in testset.iter("test")][-3:] == ["generated", "manual", "manual"]
    assert [((out / f"polygon/between/tests/{k:02d}").read_text(), (out / f"polygon/between/tests/{k:02d}.a").read_text())
            for k in (cases - 1, cases)] == list(GROUP_CASES.values())
    expect(build.check_package(out / "polygon/between"), 0, "sound: a Polygon package")
    if build.pdf:
        assert f"\nn_input: {cases}\n" in (out / "cms/between/task.yaml").read_text()
        assert [(out / f"cms/between/input/input{cases - i}.txt").read_text() for i in (2, 1)] == \
            [given for given, _ in GROUP_CASES.values()]


SAMPLE_GROUP_CASE = ("more/4", "1 1\n1\n2\n", "-1\n")


def sample_group(copy: Path, build: Build) -> None:
    name, given, answer = SAMPLE_GROUP_CASE
    write(copy, f"data/sample/{name}.in", given)
    write(copy, f"data/sample/{name}.ans", answer)


def expect_sample_group(build: Build, out: Path) -> None:
    """Both formats keep the group's folder, and check_package judges its case
    a sample; the judges without groups take it as the last sample."""
    name, given, answer = SAMPLE_GROUP_CASE
    for package in ("legacy/between", "2025-09/between"):
        assert ((out / package / f"data/sample/{name}.in").read_text(),
                (out / package / f"data/sample/{name}.ans").read_text()) == (given, answer)
        expect(build.check_package(out / package), 0, "sound: ")
    init = (out / "dmoj/between/init.yml").read_text()
    assert re.findall(r"in: (data/\S+)\.in", init)[3:5] == [f"data/sample/{name}", "data/secret/01"], init
    expect_dmoj_init(build, out)
    samples = len(list(build.problem.glob("data/sample/*.in"))) + 1
    testset = ElementTree.parse(out / "polygon/between/problem.xml").find("judging/testset")
    assert testset is not None
    assert [test.get("sample") for test in testset.iter("test")][:samples + 1] == ["true"] * samples + [None]
    assert [(out / f"polygon/between/{file}").read_text()
            for file in (f"tests/{samples:02d}", f"statements/english/example.{samples:02d}.a")] == [given, answer]
    expect(build.check_package(out / "polygon/between"), 0, "sound: a Polygon package")
    assert (out / "fps/between.xml").read_text().count("<sample_input>") == samples
    if build.pdf:
        assert f'\npublic_testcases: "{",".join(str(k) for k in range(samples))}"\n' in \
            (out / "cms/between/task.yaml").read_text()


def linked_submission(copy: Path, build: Build) -> None:
    (copy / "submissions/accepted/again.cpp").symlink_to("model.cpp")


def expect_linked_submission(build: Build, out: Path) -> None:
    """Each package that ships submissions has the link as a file of its target's bytes."""
    model = (build.problem / "submissions/accepted/model.cpp").read_bytes()
    copies = sorted(out.glob("*/between/submissions/accepted/again.cpp"))
    assert [path.relative_to(out).parts[0] for path in copies] == ["2025-09", "dmoj", "legacy"]
    for path in copies:
        assert (path.is_symlink(), path.read_bytes()) == (False, model), path


def expect_dmoj_init(build: Build, out: Path) -> None:
    expect_dmoj_problem(out / "legacy/between", out / "dmoj/between")


def expect_cpp20_for_dmoj(build: Build, out: Path) -> None:
    """DMOJ compiles C++ as -std=c++17 and the like, not GNU C++: std::span needs its CPP20."""
    expect_dmoj_problem(out / "legacy/between", out / "dmoj/between", {"submissions/accepted/spanned.cpp": "CPP20"})


def expect_cpp23_for_dmoj(build: Build, out: Path) -> None:
    expect_dmoj_problem(out / "legacy/between", out / "dmoj/between", {"submissions/accepted/gnu.cpp": "CPP23"})


def c_submissions(copy: Path, build: Build) -> None:
    write(copy, "submissions/accepted/model.c", C_MODEL)
    write(copy, "submissions/wrong_answer/off_by_one.c", C_OFF_BY_ONE)


def expect_c_judged_everywhere(build: Build, out: Path) -> None:
    """Each package that carries submissions carries the C ones, DMOJ's as
    C11, and check_package judges them."""
    c_sources = ["submissions/accepted/model.c", "submissions/wrong_answer/off_by_one.c"]
    for package in ("legacy/between", "2025-09/between"):
        assert [(out / package / source).read_text() for source in c_sources] == [C_MODEL, C_OFF_BY_ONE]
    expect_dmoj_init(build, out)
    checked = build.check_package(out / "legacy/between")
    assert outcome(checked, ["4 submissions each judged as its folder says"]) == (0, "", []), checked.err


def writes_beside(copy: Path, build: Build) -> None:
    write(copy, "submissions/wrong_answer/writes.cpp", """#include <cstdio>
int main() {
    if (std::FILE* f = std::fopen("stray.txt", "w")) std::fclose(f);
    std::puts("12345");
}
""")


def expect_nothing_stray(build: Build, out: Path) -> None:
    assert not (Path.cwd() / "stray.txt").exists(), "a submission wrote into the tool's current folder"
def append(copy: Path, file: str, text: str) -> None:
    path = copy / file
    path.write_text(path.read_text() + text)


STATEMENT = "problem_statement/problem.en.tex"
FIGURE = "figures/dot.png"  # in a folder of its own, beside problem.en.tex


def tiny_png() -> bytes:
    """A 2 by 2 grey PNG, made here so that the tests hold no binary file."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"\0\0\xff\0\xff\0")) +
            chunk(b"IEND", b""))


PNG = tiny_png()


def figure(copy: Path, build: Build) -> None:
    (copy / "problem_statement" / FIGURE).parent.mkdir()
    (copy / "problem_statement" / FIGURE).write_bytes(PNG)
    append(copy, STATEMENT, "\n\\includegraphics[width=1cm]{figures/dot}\n")


def expect_figure(build: Build, out: Path) -> None:
    for folder in ("legacy/between/problem_statement", "2025-09/between/statement"):
        assert (out / folder / FIGURE).read_bytes() == PNG, f"{folder} lacks the figure"
    assert (out / "legacy/between/problem_statement/problem.pdf").is_file()


def expect_resolved_reference(build: Build, out: Path) -> None:
    if build.pdftotext:
        text = build.run(build.pdftotext, out / "legacy/between/problem_statement/problem.pdf", "-").out
        assert "By (1) below" in text and "??" not in text, text


def files_without_place(copy: Path, build: Build) -> None:
    write(copy, "NOTES.md", "what to do next\n")
    write(copy, "notes/ideas.txt", "a folder with no place is named once\n")
    write(copy, STATEMENT + "~", "an editor's backup\n")
    write(copy, "submissions/accepted/#model.cpp#", "an editor's autosave\n")
    write(copy, "data/sample/1.in.orig", "a merge tool's copy\n")


def expect_left_out(build: Build, out: Path) -> None:
    names = files_under(out)
    for archive in out.rglob("*.zip"):
        with zipfile.ZipFile(archive) as zipped:
            names += zipped.namelist()
    assert [name for name in names if re.search(r"(NOTES\.md|ideas\.txt|~|#|\.orig)$", name)] == []


def counting_pdflatex(work: Path) -> Path:
    """A pdflatex that notes each of its runs in WORK/passes."""
    real = shutil.which(os.environ.get("PDFLATEX") or "pdflatex")
    assert real, "pdflatex was found at configure time but is not in PATH now"
    wrapper = work / "pdflatex"
    wrapper.write_text(f"#!/bin/sh\necho run >> {shlex.quote(str(work / 'passes'))}\n"
                       f"exec {shlex.quote(real)} \"$@\"\n")
    wrapper.chmod(0o755)
    return wrapper


def new_limits(copy: Path, build: Build) -> None:
    replace(copy, "problem.yaml", "memory: 1024", "memory: 2048")
    write(copy, ".timelimit", "2\n")


def chatty_submission(copy: Path, build: Build) -> None:
    write(copy, "submissions/wrong_answer/chatty.cpp", """#include <cstdio>
int main() {
    for (;;) std::puts("1");
}
""")


def escaping_submission(copy: Path, build: Build) -> None:
    # A child in a session of its own, out of the process group, that would
    # live on: it must die with the run.
    write(copy, "submissions/wrong_answer/escapes.cpp", """#include <cstdio>
#include <unistd.h>
int main() {
    if (fork() == 0) {
        setsid();
        if (fork() == 0) {
            fclose(stdout);
            sleep(120);
        }
        return 0;
    }
    std::puts("12345");
}
""")


def looping_submission(copy: Path, build: Build) -> None:
    # It loops on one case only, as a loop on every case would hold every core
    # for the whole time limit, and ignores SIGXCPU.
    case = (build.data / f".{build.cases}.in").read_text().replace("\r", "").replace("\n", "\\n")
    write(copy, "submissions/wrong_answer/loops.cpp", f"""#include <csignal>
#include <iostream>
#include <iterator>
#include <string>
int main() {{
    const std::string input{{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()}};
    std::signal(SIGXCPU, SIG_IGN);
    if (input == "{case}")
        for (;;) {{
        }}
    std::cout << "0\\n";
}}
""")


def expect_time_resolution(build: Build, out: Path) -> None:
    """BAPCtools takes a time limit only as a whole multiple of time_resolution, 1 s unless given."""
    package = out / "2025-09/between"
    yaml = (package / "problem.yaml").read_text()
    assert "\n  time_limit: 0.5\n  time_resolution: 0.1\n  memory: 1024\n" in yaml, yaml
    expect(build.check_package(package), 0, "sound: ")
    unresolved = out.parent / "unresolved"
    shutil.copytree(package, unresolved)
    (unresolved / "problem.yaml").write_text(yaml.replace("  time_resolution: 0.1\n", ""))
    expect(build.check_package(unresolved), 2, "limits.time_limit (0.5) is not a whole multiple of "
           "limits.time_resolution (1), which BAPCtools refuses")


def expect_new_limits(build: Build, out: Path) -> None:
    yaml = (out / "2025-09/between/problem.yaml").read_text()
    assert "\n  time_limit: 2\n  memory: 2048\n" in yaml, yaml
    assert (out / "legacy/between/.timelimit").read_text() == "2\n"
    expect_dmoj_init(build, out)
    if build.pdf and build.pdftotext:
        text = build.run(build.pdftotext, out / "legacy/between/problem_statement/problem.pdf", "-").out
        assert "Time limit: 2 seconds, memory limit: 2048 MiB" in text, text
        task = (out / "cms/between/task.yaml").read_text()
        assert "\ntime_limit: 2\nmemory_limit: 2048\n" in task, task


def expect_no_escapee(build: Build, out: Path) -> None:
    processes = subprocess.run(["ps", "-eo", "comm"], capture_output=True, text=True, check=True).stdout
    assert "escapes" not in processes.splitlines(), "a process that the submission started outlived make_problem"


# Dutch, which BAPCtools typesets with TeX Live's babel-dutch (texlive-lang-european).
DUTCH = "problem_statement/problem.nl.tex"


def dutch_statement(copy: Path, build: Build) -> None:
    write(copy, DUTCH, "\\problemname{Tussen de groepen}\n\nTwee groepen gehele getallen.\n\n\\section*{Invoer}\n")


def expect_dutch(build: Build, out: Path) -> None:
    """Each package that names languages names it in Dutch too, as its judge reads it, and CMS,
    which takes a PDF per language, has the Dutch one; DOMjudge's has the English PDF alone."""
    yaml = pytest.importorskip("yaml", reason="PyYAML is missing (Debian: apt-get install python3-yaml)")
    names = {"en": "Between the Groups", "nl": "Tussen de groepen"}
    assert yaml.safe_load((out / "2025-09/between/problem.yaml").read_text())["name"] == names
    assert (out / "2025-09/between/statement/problem.nl.tex").is_file()
    legacy = out / "legacy/between"
    assert yaml.safe_load((legacy / "problem.yaml").read_text())["name"] == names["en"]
    # problemtools' own reading of a legacy statement's name.
    problemtools_name = re.search(r"\\problemname{(.*)}", (legacy / DUTCH).read_text(), re.MULTILINE)
    assert problemtools_name and problemtools_name.group(1).strip() == names["nl"]
    assert sorted(path.name for path in (legacy / "problem_statement").glob("*.pdf")) == ["problem.pdf"]
    cms = out / "cms/between/statement"
    assert sorted(path.name for path in cms.iterdir()) == ["dutch.pdf", "english.pdf"]
    assert (cms / "english.pdf").read_bytes() == (legacy / "problem_statement/problem.pdf").read_bytes()
    assert (cms / "dutch.pdf").read_bytes() != (cms / "english.pdf").read_bytes()
    if build.pdftotext:
        text = build.run(build.pdftotext, cms / "dutch.pdf", "-").out
        assert "Tussen de groepen" in text and "Invoer" in text, text
    init = (out / "dmoj/between/init.yml").read_text()
    assert f"add the translation nl, {names['nl']}, from {DUTCH}.\n" in init, init
    expect_dmoj_init(build, out)


@dataclass(frozen=True)
class Edit:
    change: Callable[[Path, Build], None]
    status: int
    says: tuple[str, ...]  # {copy}, {data} and {cases} stand for the copy's folder, the data's and its count
    report_too: bool = True  # data_report judges the copy alike (else it reports the disagreement itself)
    then: Optional[Callable[[Build, Path], None]] = None  # what must hold after a run that wrote
    needs_pdf: bool = False  # it tells only where pdfLaTeX renders the statement
    side_by_side: bool = False  # it tells only where the tools run cases side by side: on two cores or more
    pdf_passes: Optional[int] = None  # how many times pdfLaTeX runs, where it is here
    wrong_answer: str = "off_by_one.cpp"  # the one that the copy keeps


def edit(*args: str) -> Callable[[Path, Build], None]:
    return lambda copy, build: replace(copy, *args)


EDITS = {
    "stricter_validator": Edit(edit("input_validators/validate.cpp", "kMaxSize = 25", "kMaxSize = 20"),
                               1, ("rejected by the input validator",)),
    "wrong_model": Edit(edit("submissions/accepted/model.cpp", "(count > 0 ? count : -1)",
                             "(count > 0 ? count + 1 : -1)"),
                        1, ("but submissions/accepted/model.cpp answers",), report_too=False),
    "broken_source": Edit(edit("submissions/wrong_answer/off_by_one.cpp", "int main() {", "int main() { not C++;"),
                          2, ("{copy}/submissions/wrong_answer/off_by_one.cpp does not compile", "not C++")),
    "looping_submission": Edit(looping_submission, 1, (
        "submissions/wrong_answer/loops.cpp gets over the time limit on {data}/.{cases}.in",
        "a submission in wrong_answer/ may get only accepted or wrong answer"), report_too=False),
    "renamed_statement": Edit(edit("problem_statement/problem.en.tex", "\\problemname{Between the Groups}",
                                   "\\problemname{Between Groups}"),
                              2, ('\\problemname says "Between Groups", '
                                  'but problem.yaml names the problem "Between the Groups"',), report_too=False),
    # Only make_problem and check_package try the validator on invalid inputs.
    "validator_accepts_all": Edit(edit("input_validators/validate.cpp", "int main() {", "int main() {\n    return 42;"),
                                  1, ("make_problem: input_validators/validate.cpp accepts every one of the ",
                                      " inputs that no valid input can be, and must reject each:\n",
                                      "input_validators/validate.cpp accepts {copy}/data/invalid_input/size_zero.in, ",
                                      "accepts {copy}/data/sample/1.in with a leading zero, "),
                                  report_too=False),
    "valid_invalid_input": Edit(lambda copy, build: write(copy, "data/invalid_input/valid.in", "1 1\n1\n2\n"),
                                1, ("accepts {copy}/data/invalid_input/valid.in, which no valid input can be",),
                                report_too=False),
    "new_limits": Edit(new_limits, 0, ("wrote legacy/between/", "Kattis sets the time limit itself, at 1 s: ",
                                       "not .timelimit's 2 s", "(problem.yaml's limits.time_multiplier sets the "
                                       "factor 5)"), then=expect_new_limits, pdf_passes=1),
    "chatty_submission": Edit(chatty_submission, 1, (
        "submissions/wrong_answer/chatty.cpp gets run-time error on ", "more than the output limit"),
        report_too=False),
    "escaping_submission": Edit(escaping_submission, 1, (
        "submissions/wrong_answer/escapes.cpp gets over the time limit on ",
        "it ended, but left a process running, which a judge waits for"), report_too=False, then=expect_no_escapee),
    "broken_statement": Edit(edit("problem_statement/problem.en.tex", "\\section*{Input}", "\\undefinedcommand"),
                             2, ("problem.en.tex does not render", "Undefined control sequence"), report_too=False,
                             needs_pdf=True),
    # Submissions that do what their folder says, and ones that do not, in both languages.
    "second_accepted": Edit(add("submissions/accepted/second.cpp", model_copy), 0, ("wrote legacy/between/",)),
    "accepted_but_wrong": Edit(add("submissions/accepted/second.cpp", wrong_copy("off_by_one")), 1, (
        "submissions/accepted/second.cpp gets wrong answer on {copy}/data/sample/1.in (answers 2, where",
        "a submission in accepted/ must be accepted on every case"), report_too=False),
    "python_submissions": Edit(lambda copy, build: (
        write(copy, "submissions/accepted/sol.py", PYTHON_MODEL),
        write(copy, "submissions/wrong_answer/zero.py", "print(0)\n")), 0,
        ("the Python submissions run with ", "wrote legacy/between/"), then=expect_dmoj_init),
    "python3_extension": Edit(add("submissions/accepted/sol.py3", lambda copy: PYTHON_MODEL), 0,
                              ("the Python submissions run with ", "wrote legacy/between/")),
    # Both judges compile C++ as gnu++23.
    "cxx20_submission": Edit(add("submissions/accepted/spanned.cpp", spanned_model), 0, ("wrote legacy/between/",),
                             then=expect_cpp20_for_dmoj),
    "gnu_submission": Edit(add("submissions/accepted/gnu.cpp", gnu_model), 0, (
        "warning: submissions/accepted/gnu.cpp compiles only as GNU C++, and DMOJ compiles C++ as -std=c++17, "
        "c++20 or c++23: its self-test in dmoj/ (as CPP23) fails", "wrote legacy/between/"), then=expect_cpp23_for_dmoj),
    # C as problemtools compiles it (gnu17) and as BAPCtools does (gnu11): a source must compile at both.
    "c_submissions": Edit(c_submissions, 0, ("wrote legacy/between/",), then=expect_c_judged_everywhere),
    "c_accepted_but_wrong": Edit(add("submissions/accepted/wrong.c", lambda copy: C_OFF_BY_ONE), 1, (
        "submissions/accepted/wrong.c gets wrong answer on {copy}/data/sample/1.in",), report_too=False),
    "c_only_at_gnu11": Edit(add("submissions/accepted/model.c", c_only_at("201112L")), 2, (
        "{copy}/submissions/accepted/model.c compiles with -std=gnu11, as BAPCtools compiles C, but not with "
        "-std=gnu17, as problemtools does", '#error "only at 201112L"')),
    "c_only_at_gnu17": Edit(add("submissions/accepted/model.c", c_only_at("201710L")), 2, (
        "{copy}/submissions/accepted/model.c compiles with -std=gnu17, as problemtools compiles C, but not with "
        "-std=gnu11, as BAPCtools does", '#error "only at 201710L"')),
    "python_accepted_but_wrong": Edit(add("submissions/accepted/zero.py", lambda copy: "print(0)\n"), 1, (
        "submissions/accepted/zero.py gets wrong answer on",), report_too=False),
    # The samples are what catch no_minus_one (README: What the data catches).
    "no_samples": Edit(lambda copy, build: [case.unlink() for case in (copy / "data/sample").iterdir()], 1, (
        "submissions/wrong_answer/no_minus_one.cpp passes every case, and the problem has no samples",),
        report_too=False, wrong_answer="no_minus_one.cpp"),
    "python_wrong_answer_that_passes": Edit(add("submissions/wrong_answer/right.py", lambda copy: PYTHON_MODEL), 1, (
        "submissions/wrong_answer/right.py passes every case and sample",), report_too=False),
    "time_limit_submission": Edit(add("submissions/time_limit_exceeded/slow.cpp", spinning(3000)), 0,
                                  ("wrote legacy/between/",), then=expect_dmoj_init),
    "time_limit_submission_that_is_fast": Edit(add("submissions/time_limit_exceeded/fast.cpp", model_copy), 1, (
        "submissions/time_limit_exceeded/fast.cpp is accepted on every case, but a submission in "
        "time_limit_exceeded/ may get only accepted or over the time limit",), report_too=False),
    "time_limit_submission_too_close": Edit(add("submissions/time_limit_exceeded/close.cpp", spinning(1200)), 1, (
        "submissions/time_limit_exceeded/close.cpp goes over the time limit only by a little",
        "must take at least 1.5 s on some case"), report_too=False),
    "slow_model": Edit(add("submissions/accepted/model.cpp", spinning(1600)), 1, (
        "submissions/accepted/model.cpp gets over the time limit on {copy}/data/sample/1.in (",),
        report_too=False),
    "accepted_too_close": Edit(add("submissions/accepted/second.cpp", spinning(700)), 1, (
        "submissions/accepted/second.cpp takes 0.7", "too close to the time limit of 1 s",
        "may take at most 0.5 s"), report_too=False),
    # Kattis judges time_limit_exceeded/ at five times the slowest accepted submission, here 2 s.
    "time_limit_submission_under_kattis_limit": Edit(lambda copy, build: (
        write(copy, "submissions/accepted/slower.cpp", spinning(300)(copy)),
        write(copy, "submissions/time_limit_exceeded/slow.cpp", spinning(1700)(copy))), 1, (
        "submissions/time_limit_exceeded/slow.cpp goes over the time limit only by a little",
        "must take more than 2 s, the time limit that Kattis sets from the accepted submissions' times"),
        report_too=False),
    # Runs side by side slow each other: every verdict of time is confirmed by a run alone, which is the one
    # that counts, by CPU time (over the limit, too close to it, in accepted/ and in the other folders) and
    # by wall time (past BAPCtools' limit).
    "accepted_slow_only_beside_itself": Edit(add("submissions/accepted/beside.cpp", beside_itself(
        model_copy, "spin(1200);")), 0, ("wrote legacy/between/",), side_by_side=True),
    "accepted_delayed_only_beside_itself": Edit(add("submissions/accepted/beside.cpp", beside_itself(
        model_copy, "sleep(2500);")), 0, ("wrote legacy/between/",), side_by_side=True),
    "wrong_answer_slow_only_beside_itself": Edit(add("submissions/wrong_answer/beside.cpp", beside_itself(
        wrong_copy("off_by_one"), "spin(700);")), 0, ("wrote legacy/between/",), side_by_side=True),
    # Over the limit beside itself, too close to it alone on the first sample: the message is the run alone's.
    "accepted_too_close_alone_slower_beside_itself": Edit(add("submissions/accepted/beside.cpp", beside_itself(
        spinning(700), "spin(1200);")), 1, (
        "submissions/accepted/beside.cpp takes 0.7",
        "s on {copy}/data/sample/1.in, too close to the time limit of 1 s"), report_too=False, side_by_side=True),
    # BAPCtools stops a run at 1.5 times the limit plus a second of wall time, and judges it over the limit:
    # one that computes 0.3 s, then sleeps, alone too.
    "sleeping_submission": Edit(add("submissions/accepted/sleepy.cpp", lambda copy: model_with(
        copy, "spin(300); std::this_thread::sleep_for(std::chrono::milliseconds(2300));")), 1, (
        "submissions/accepted/sleepy.cpp gets over the time limit on {copy}/data/sample/1.in (it took 2.",
        "past BAPCtools' limit of 2 s"), report_too=False),
    # problemtools times CPU alone and has no wall limit: one in time_limit_exceeded/ that sleeps is accepted
    # there. At a limit of 0.1 s BAPCtools' wall limit is 1 s, and Kattis's limit 1 s of CPU time.
    "time_limit_submission_only_sleeping": Edit(lambda copy, build: (
        write(copy, ".timelimit", "0.1\n"),
        write(copy, "submissions/time_limit_exceeded/sleepy.cpp", model_with(copy, SLEEP_PAST_WALL_LIMIT))), 1, (
        "submissions/time_limit_exceeded/sleepy.cpp goes over the time limit by wall time alone: BAPCtools judges "
        "it over the time limit on {copy}/data/sample/1.in (it took 1.1",
        "past BAPCtools' limit of 1 s, using 0 s of CPU time), but problemtools, which times CPU alone, judges it "
        "accepted at the time limit of 1 s that Kattis sets and at 2 s"), report_too=False),
    # A limit with a fraction: the 2025-09 package gives the resolution of its last digit.
    "fractional_time_limit": Edit(lambda copy, build: write(copy, ".timelimit", "0.5\n"), 0, (
        "wrote legacy/between/", "warning: Kattis sets the time limit itself, at 1 s"), then=expect_time_resolution),
    # Asleep on the first sample, over the CPU limit on the second, which problemtools judges over the limit
    # (Kattis's 1 s, or twice that). At 0.1 s BAPCtools' wall limit is 1 s. DMOJ's sandbox ends the sleep as
    # RTE, which its self-test takes.
    "time_limit_submission_sleeping_then_spinning": Edit(lambda copy, build: (
        write(copy, ".timelimit", "0.1\n"),
        write(copy, "submissions/time_limit_exceeded/sleepy.cpp", model_with(copy, SLEEP_PAST_WALL_LIMIT,
                                                                             "spin(3000);"))),
        0, ("wrote legacy/between/", "warning: Kattis sets the time limit itself, at 1 s"), then=expect_dmoj_init),
    # problemtools judges a wrong answer at Kattis's limit too, here 1 s against .timelimit's 5, or at twice
    # that: one that takes 2.3 s gets over the time limit at both.
    "wrong_answer_over_kattis_limit": Edit(lambda copy, build: (
        write(copy, ".timelimit", "5\n"),
        write(copy, "submissions/wrong_answer/slow_zero.cpp", model_with(copy, 'spin(2300); std::cout << "0\\n"; return 0;'))),
        1, ("submissions/wrong_answer/slow_zero.cpp gets over the time limit on {copy}/data/sample/1.in at the time "
            "limit of 1 s that Kattis sets (2.3",), report_too=False),
    # One that takes 1.2 s gets a wrong answer at twice Kattis's limit, which problemtools takes.
    "wrong_answer_within_twice_kattis_limit": Edit(lambda copy, build: (
        write(copy, ".timelimit", "3\n"),
        write(copy, "submissions/wrong_answer/slow_zero.cpp", model_with(copy, 'spin(1200); std::cout << "0\\n"; return 0;'))),
        0, ("wrote legacy/between/", "warning: Kattis sets the time limit itself",
            "warning: submissions/wrong_answer/slow_zero.cpp gets over the time limit at the time limit of 1 s that "
            "Kattis sets, and wrong answer at 2 s, which problemtools warns of as sensitive to the time limit"),
        report_too=False),
    # BAPCtools fails any submission whose slowest case lies between half the limit and 1.5 times it.
    "wrong_answer_near_the_limit": Edit(add("submissions/wrong_answer/slow_zero.cpp", lambda copy: model_with(
        copy, 'spin(700); std::cout << "0\\n"; return 0;')), 1, (
        "submissions/wrong_answer/slow_zero.cpp takes 0.7", "too close to the time limit of 1 s for BAPCtools",),
        report_too=False),
    "hidden_file_among_submissions": Edit(add("submissions/time_limit_exceeded/.gitkeep", lambda copy: ""), 0, (
        "make_problem: warning: {copy}/submissions/time_limit_exceeded/.gitkeep: a hidden name, which the judges "
        "skip, so it is left out",)),
    # Both judges give a submission an unlimited stack.
    "deep_recursion": Edit(add("submissions/accepted/deep.cpp", lambda copy: model_with(
        copy, "if (deep(1000000) != 1) return 3;")), 0, ("wrote legacy/between/",)),
    "run_time_error_submission": Edit(add("submissions/run_time_error/crash.cpp",
                                          lambda copy: "#include <cstdlib>\nint main() { std::abort(); }\n"), 0,
                                      ("wrote legacy/between/",), then=expect_dmoj_init),
    "run_time_error_submission_that_is_right": Edit(add("submissions/run_time_error/fine.cpp", model_copy), 1, (
        "submissions/run_time_error/fine.cpp is accepted on every case",), report_too=False),
    "past_the_memory_limit": Edit(add("submissions/run_time_error/hog.cpp",
                                      lambda copy: model_with(copy, MEMORY_HOG)), 0, ("wrote legacy/between/",)),
    "model_past_the_memory_limit": Edit(add("submissions/accepted/model.cpp",
                                            lambda copy: model_with(copy, MEMORY_HOG)), 1, (
        "submissions/accepted/model.cpp gets run-time error on {copy}/data/sample/1.in",), report_too=False),
    "writes_beside_itself": Edit(writes_beside, 0, ("wrote legacy/between/",), then=expect_nothing_stray),
    "unknown_language": Edit(add("submissions/accepted/Sol.java", lambda copy: "class Sol {}\n"), 2, (
        "submissions/accepted/Sol.java: not in a language that the tools run: C (.c), C++",)),
    "submission_of_several_files": Edit(add("submissions/accepted/two/main.cpp", model_copy), 2, (
        "submissions/accepted/two/: a submission of several files",)),
    "hand_made_case": Edit(hand_made_case, 0, ("and 1 hand-made secret case beside it",),
                           then=expect_hand_made_case),
    "case_group": Edit(case_group, 0, ("and 2 hand-made secret cases beside it",), then=expect_case_group),
    "case_group_with_an_invalid_case": Edit(lambda copy, build: (
        write(copy, "data/secret/17-g/bad.in", "1 1\n0\n2\n"), write(copy, "data/secret/17-g/bad.ans", "-1\n")), 1, (
        "{copy}/data/secret/17-g/bad.in: rejected by the input validator",), report_too=False),
    # problemtools takes the folder 17-g before 17-g-a.ans; BAPCtools "17-g-a" before "17-g/a".
    "case_group_that_the_judges_order_apart": Edit(lambda copy, build: [
        (write(copy, f"data/secret/{name}.in", "1 1\n1\n2\n"), write(copy, f"data/secret/{name}.ans", "-1\n"))
        for name in ("17-g/a", "17-g-a")], 2, (
        "{copy}/data/secret/17-g-a and {copy}/data/secret/17-g/a: BAPCtools judges these cases in this order, "
        "problemtools in the other",), report_too=False),
    "group_settings": Edit(lambda copy, build: (
        hand_made_case(copy, build), write(copy, "data/secret/testdata.yaml", "output_validator_flags: case_sensitive\n")),
        2, ("{copy}/data/secret/testdata.yaml: sets how the judges judge the cases beneath it",), report_too=False),
    # The 2025-09 format's place for the flags of every case: problem.yaml's validator_flags go there.
    "settings_of_every_case": Edit(lambda copy, build: write(
        copy, "data/test_group.yaml", "output_validator_args: [case_sensitive]\n"), 2, (
        "{copy}/data/test_group.yaml: sets how the judges judge the cases beneath it",), report_too=False),
    # make_problem writes the 2025-09 output_validator/ from output_validators/NAME/.
    "output_validator_of_2025_09": Edit(lambda copy, build: write(copy, "output_validator/check.py", "exit(42)\n"), 2, (
        "{copy}/output_validator/check.py: make_problem makes output_validator/ itself",), report_too=False),
    "sample_group": Edit(sample_group, 0, (
        "warning: the samples in data/sample/more/ are in the statement, as in BAPCtools', but problemtools' shows "
        "only those directly in data/sample/", "wrote legacy/between/"), then=expect_sample_group),
    "linked_submission": Edit(linked_submission, 0, ("wrote legacy/between/",), then=expect_linked_submission),
    "link_out_of_the_folder": Edit(lambda copy, build: (copy / "submissions/accepted/away.cpp").symlink_to(
        build.problem / "submissions/accepted/model.cpp"), 2, (
        "{copy}/submissions/accepted/away.cpp: a link to ", ", outside the problem's folder")),
    "dangling_link": Edit(lambda copy, build: (copy / "data/sample/9.in").symlink_to("nowhere.in"), 2, (
        "{copy}/data/sample/9.in: a link that leads to no file",)),
    # Only accepted/ must hold a submission, as the judges' checkers ask.
    "no_wrong_answers": Edit(lambda copy, build: shutil.rmtree(copy / "submissions/wrong_answer"), 0,
                             ("wrote legacy/between/",)),
    "no_accepted_submission": Edit(lambda copy, build: shutil.rmtree(copy / "submissions/accepted"), 2,
                                   ("{copy}: has no submission in submissions/accepted",)),
    "hand_made_answer_without_line_end": Edit(lambda copy, build: (
        write(copy, "data/secret/tiny.in", "1 1\n1\n2\n"), write(copy, "data/secret/tiny.ans", "-1")), 0, (
        "make_problem: warning: {copy}/data/secret/tiny.ans: does not end with a line end, which problemtools "
        "warns of",)),
    "hand_made_input_that_is_a_folder": Edit(lambda copy, build: (
        (copy / "data/secret/17-d.in").mkdir(parents=True), write(copy, "data/secret/17-d.ans", "-1\n")), 2, (
        "{copy}/data/secret/17-d.in: a folder, where a case's .in must be a file",)),
    "hand_made_case_named_with_a_space": Edit(lambda copy, build: (
        write(copy, "data/secret/tiny case.in", "1 1\n1\n2\n"), write(copy, "data/secret/tiny case.ans", "-1\n")),
        2, ("data/secret/tiny case.ans: a name that the judges refuse",), report_too=False),
    "hand_made_case_named_as_generated": Edit(lambda copy, build: (
        write(copy, "data/secret/03.in", "1 1\n1\n2\n"), write(copy, "data/secret/03.ans", "-1\n")), 2, (
        "data/secret/03.in: has the name of the generated case 03",), report_too=False),
    "hand_made_case_with_a_wrong_answer": Edit(lambda copy, build: (
        write(copy, "data/secret/extra.in", "1 1\n1\n2\n"), write(copy, "data/secret/extra.ans", "5\n")), 1, (
        'data/secret/extra.ans: holds "5", but submissions/accepted/model.cpp answers -1',), report_too=False),
    "figure": Edit(figure, 0, ("wrote legacy/between/",), then=expect_figure, needs_pdf=True, pdf_passes=1),
    "ams_and_url": Edit(lambda copy, build: append(copy, STATEMENT, (
        "\n\\begin{align} n &\\in \\mathbb{N} \\\\ m &\\lesssim n \\end{align}\n"
        "See \\url{https://example.org/~a_b}.\n")), 0, ("wrote legacy/between/",), needs_pdf=True),
    "undefined_reference": Edit(lambda copy, build: append(copy, STATEMENT, "\nAs in Section~\\ref{nowhere}.\n"),
                                0, ("make_problem: warning: problem_statement/problem.en.tex renders, but with "
                                    "pdfLaTeX's warnings:\n  LaTeX Warning: Reference `nowhere' on page 1 undefined",),
                                needs_pdf=True, pdf_passes=2),
    "label_and_reference": Edit(lambda copy, build: append(copy, STATEMENT, (
        "\nBy~\\eqref{sum} below,\n\\begin{equation} s = a + b \\label{sum} \\end{equation}\n")),
                                0, ("wrote legacy/between/",), then=expect_resolved_reference, needs_pdf=True,
                                pdf_passes=2),
    "statement_file_named_as_the_pages": Edit(
        lambda copy, build: write(copy, "problem_statement/facts.tex", "% the setter's own\n"),
        2, ("{copy}/problem_statement/facts.tex: make_problem's statement page names a file of its own so",),
        report_too=False, needs_pdf=True),
    # A statement in a second language: typeset beside the English one, and named in each package.
    "second_language": Edit(dutch_statement, 0, (
        "make_problem: the statement is in en and nl: the 2025-09 problem.yaml names the problem in each",
        "DOMjudge shows teams one PDF, so legacy/between has the English one alone, and the CMS task has each"),
        then=expect_dutch, needs_pdf=True, pdf_passes=2),
    "second_language_unnamed": Edit(lambda copy, build: write(copy, DUTCH, "Twee groepen.\n"), 2, (
        "make_problem: {copy}/problem_statement/problem.nl.tex: has no \\problemname{{...}}",), report_too=False),
    "language_bapctools_cannot_typeset": Edit(
        lambda copy, build: write(copy, "problem_statement/problem.sv.tex", "\\problemname{Mellan grupperna}\n"), 2,
        ("{copy}/problem_statement/problem.sv.tex: BAPCtools typesets a statement only in da, de, en, es, fr, id, "
         "is, nl, and bt all fails on the PDF of problem.sv.tex",), report_too=False),
    "malformed_language_code": Edit(
        lambda copy, build: write(copy, "problem_statement/problem.de_DE.tex", "\\problemname{Zwischen}\n"), 2,
        ('{copy}/problem_statement/problem.de_DE.tex: "de_DE" is no language code as problemtools reads one',),
        report_too=False),
    "files_without_place": Edit(files_without_place, 0, (
        "make_problem: warning: {copy}/NOTES.md: has no place in a problem package, so it is left out",
        "make_problem: warning: {copy}/notes: has no place",
        "make_problem: warning: {copy}/problem_statement/problem.en.tex~: an editor's backup, which has no place",
        "make_problem: warning: {copy}/submissions/accepted/#model.cpp#: an editor's backup",
        "make_problem: warning: {copy}/data/sample/1.in.orig: an editor's backup"), then=expect_left_out),
}


@pytest.mark.ctest("problem.edited_copy")
@pytest.mark.parametrize("name", EDITS)
def test_edited_copy(build: Build, work: Path, name: str) -> None:
    row = EDITS[name]
    if row.needs_pdf and not build.pdf:
        pytest.skip("pdflatex is missing, so no statement is rendered (Debian: apt-get install texlive-latex-base)")
    if row.side_by_side and (os.cpu_count() or 1) < 2:
        pytest.skip("the machine has one core, on which the tools run one case at a time")
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy, row.wrong_answer)
    row.change(copy, build)
    says = [text.format(copy=copy, data=build.data, cases=build.cases) for text in row.says]
    out = work / "out"
    counted = build.pdf and row.pdf_passes is not None
    env = {"PDFLATEX": str(counting_pdflatex(work))} if counted else {}
    commands = {"make_problem": [build.tools["make_problem"], "--problem", copy, build.data, out]}
    if row.report_too and row.status != 0:
        commands["data_report"] = [build.tools["data_report"], "--problem", copy, build.data]
    # Both at once: a submission that loops makes each wait out the CPU time limit.
    runs = dict(zip(commands, build.run_at_once(list(commands.values()), env)))
    assert {tool: outcome(run, [*says, f"{tool}: "]) for tool, run in runs.items()} == \
        {tool: (row.status, "", []) for tool in runs}, "\n".join(run.err for run in runs.values())
    if row.status != 0:
        assert not out.exists(), "make_problem wrote its output"
    elif build.pdf:
        expected = [text.split("\n")[0] for text in says]
        assert [line for line in runs["make_problem"].err.splitlines()
                if "warning:" in line and not any(text in line for text in expected)] == [], \
            "a warning that the row does not expect"
    if counted:
        assert (work / "passes").read_text().count("run") == row.pdf_passes, "pdfLaTeX ran another number of times"
    if row.then:
        row.then(build, out)


def cpu_and_wall(program: Path, stdin: Path) -> tuple[float, float]:
    """The CPU time and the wall time, in seconds, of PROGRAM run on STDIN."""
    started = time.monotonic()
    with open(stdin, "rb") as given:
        process = subprocess.Popen([program], stdin=given, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    assert process.returncode == 0
    return usage.ru_utime + usage.ru_stime, time.monotonic() - started


@pytest.mark.ctest("problem.beside_itself")
@pytest.mark.parametrize("when_beside, measure, at_least", [
    pytest.param("spin(1200);", 0, 1.1, id="cpu"),
    pytest.param("sleep(2500);", 1, 2.4, id="wall"),
])
def test_beside_itself(build: Build, work: Path, when_beside: str, measure: int, at_least: float) -> None:
    """The rows' program that is slow beside itself is so: in a folder named
    as make_problem's scratch folders are, with its lock held, as by another
    run of it, it takes AT_LEAST seconds of CPU time (0) or wall time (1), and
    alone less than half that; elsewhere, as where the judges' checkers run
    it, it is fast beside itself too."""
    source = work / "beside.cpp"
    source.write_text(beside_itself(model_copy, when_beside)(build.problem))
    sample = build.problem / "data/sample/1.in"
    measured = {}
    for folder in ("make_problem-scratch", "elsewhere"):
        binary = work / folder / "beside"
        binary.parent.mkdir()
        compiled = build.run(*shlex.split(os.environ.get("CXX") or "c++"), "-O2", "-std=gnu++17", "-o", binary,
                             source)
        assert compiled.status == 0, compiled.err
        with open(binary, "rb") as exe:
            fcntl.flock(exe, fcntl.LOCK_EX)
            beside = cpu_and_wall(binary, sample)
        measured[folder] = beside, cpu_and_wall(binary, sample)
    (beside, alone), (elsewhere, _) = measured["make_problem-scratch"], measured["elsewhere"]
    assert (beside[measure] >= at_least, alone[measure] < at_least / 2, elsewhere[measure] < at_least / 2) == \
        (True, True, True), f"(CPU, wall) beside another run: {beside}, alone: {alone}, elsewhere: {elsewhere}"


@pytest.mark.ctest("problem.dmoj_judge_folders")
def test_dmoj_judge_folders(build: Build, work: Path) -> None:
    """DMOJ's judge gives each folder's submissions the verdict that their
    self-tests ask for: Python 3 and C ones too, over the time limit, and each
    way of a run-time error (a signal, a status but 0, past the memory limit)."""
    dmoj_or_skip(build)
    copy = copy_problem(build, work / "problem")
    c_submissions(copy, build)
    write(copy, "submissions/accepted/sol.py", PYTHON_MODEL)
    write(copy, "submissions/wrong_answer/zero.py", "print(0)\n")
    write(copy, "submissions/time_limit_exceeded/slow.cpp", spinning(3000)(copy))
    write(copy, "submissions/run_time_error/crash.cpp", "#include <cstdlib>\nint main() { std::abort(); }\n")
    write(copy, "submissions/run_time_error/status.cpp", "int main() { return 3; }\n")
    write(copy, "submissions/run_time_error/hog.cpp", model_with(copy, MEMORY_HOG))
    out = work / "out"
    made = build.make_problem("--problem", copy, build.data, out)
    assert made.status == 0, made.err
    expect_dmoj_init(build, out)
    sources = [file for file in files_under(out / "dmoj/between") if file.startswith("submissions/")]
    assert dmoj_results(build, out / "dmoj/between") == (
        0, {source: "Success" for source in sources}, "All tests passed.")
