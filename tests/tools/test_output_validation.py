"""How outputs are judged: problem.yaml's validator_flags for the default
output validator, judged as both judges' default validators judge with
them and carried into each package as its format keeps them (the legacy
problem.yaml, the 2025-09 data/test_group.yaml); CMS and DMOJ, whose own
comparisons take no flags, are left out with a warning that says why. A
flag that the default validators stop on is refused by name
(test_problem_yaml.py). Each row edits a copy of the problem."""

from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import shutil

import pytest

from helpers import Build, expect, make_edited, needs, outcome

pytestmark = needs("clean_data")

MODEL = "submissions/accepted/model.cpp"
PRINTED = "std::cout << (count > 0 ? count : -1) << '\\n';"


def model_printing(extra: str) -> Callable[[Path], None]:
    """The model, printing EXTRA right after its number."""
    def change(copy: Path) -> None:
        model = (copy / MODEL).read_text()
        assert PRINTED in model, "the model changed; update this test"
        (copy / "submissions/accepted/near.cpp").write_text(
            model.replace(PRINTED, f"std::cout << (count > 0 ? count : -1) << \"{extra}\\n\";"))
    return change


def flags(text: str) -> Callable[[Path], None]:
    def change(copy: Path) -> None:
        with open(copy / "problem.yaml", "a") as yaml:
            yaml.write(f"validator_flags: {text}\n")
    return change


def both(*changes: Callable[[Path], None]) -> Callable[[Path], None]:
    return lambda copy: [change(copy) for change in changes] and None


def quoted(flag: str) -> str:
    """FLAG as make_problem writes it in YAML: a number in quotes, which must stay a string."""
    return f'"{flag}"' if flag[0].isdigit() else flag


def judged_alike(build: Build, out: Path) -> None:
    """check_package judges both packages by the validation they carry, each in its own format's place."""
    for package in ("legacy/between", "2025-09/between"):
        expect(build.check_package(out / package), 0, f"{out / package}: sound: ")


def carries(flag_list: list[str]) -> Callable[[Build, Path, Path], None]:
    def check(build: Build, copy: Path, out: Path) -> None:
        assert f"validator_flags: {' '.join(flag_list)}\n" in (out / "legacy/between/problem.yaml").read_text()
        group = (out / "2025-09/between/data/test_group.yaml").read_text()
        assert group.endswith("output_validator_args:\n" + "".join(f"  - {quoted(f)}\n" for f in flag_list)), group
        assert not (out / "dmoj").exists() and not (out / "cms").exists() and not (out / "fps").exists()
        assert not (out / "polygon").exists()
        judged_alike(build, out)
        # A group's own flags would judge its cases otherwise: check_package names them.
        grouped = copy.parent / "grouped"
        shutil.copytree(out / "2025-09/between", grouped)
        (grouped / "data/test_group.yaml").rename(grouped / "data/secret/test_group.yaml")
        expect(build.check_package(grouped), 2, f"{grouped}/data/secret/test_group.yaml: sets how the judges judge "
               "the cases beneath it, where check_package takes only data/test_group.yaml's output_validator_args")
    return check


# The setter's validator: the answer's number, with or without the word "exactly" after it.
CHECKER = r"""#include <fstream>
#include <iostream>
#include <string>
int main(int argc, char** argv) {
    if (argc < 4) return 1;
    std::ifstream answer(argv[2]);
    std::string wanted, given, word, more;
    answer >> wanted;
    std::ofstream message(std::string(argv[3]) + "/judgemessage.txt");
    if (!(std::cin >> given) || given != wanted) { message << "wanted " << wanted << "\n"; return 43; }
    if (std::cin >> word && word != "exactly") { message << "a stray word " << word << "\n"; return 43; }
    if (std::cin >> more) { message << "more output\n"; return 43; }
    return 42;
}
"""
C_CHECKER = r"""#include <stdio.h>
#include <string.h>
int main(int argc, char** argv) {
    char wanted[64], given[64], word[64];
    FILE* answer = argc < 4 ? NULL : fopen(argv[2], "r");
    if (answer == NULL || fscanf(answer, "%63s", wanted) != 1) return 1;
    if (scanf("%63s", given) != 1 || strcmp(given, wanted) != 0) return 43;
    if (scanf("%63s", word) == 1 && strcmp(word, "exactly") != 0) return 43;
    return scanf("%63s", word) == 1 ? 43 : 42;
}
"""
PYTHON_CHECKER = """import sys
wanted = open(sys.argv[2], "rb").read().split()
sys.exit(42 if sys.stdin.buffer.read().split() in (wanted, wanted + [b"exactly"]) else 43)
"""
# Reads the output as text, and so fails on bytes that are not UTF-8, as problemtools tries.
FRAGILE_CHECKER = PYTHON_CHECKER.replace('"rb"', '"r"').replace("sys.stdin.buffer", "sys.stdin").replace('b"exactly"', '"exactly"')


def linking_its_message(copy: Path) -> None:
    """A validator that makes its judgemessage.txt a link to a file outside its run folder, and rejects."""
    outside = copy.parent / "outside.txt"
    outside.write_text("words from outside\n")
    custom(f"""#include <string>
#include <unistd.h>
int main(int argc, char** argv) {{
    if (argc < 4) return 1;
    return symlink("{outside}", (std::string(argv[3]) + "/judgemessage.txt").c_str()) == 0 ? 43 : 1;
}}
""")(copy)


def custom(source: str, name: str = "check.cpp") -> Callable[[Path], None]:
    def change(copy: Path) -> None:
        yaml = copy / "problem.yaml"
        yaml.write_text(yaml.read_text().replace("validation: default", "validation: custom"))
        (copy / "output_validators/words").mkdir(parents=True)
        (copy / "output_validators/words" / name).write_text(source)
    return change


def worded(folder: str) -> Callable[[Path], None]:
    """The model, with "exactly" after its number, in FOLDER."""
    def change(copy: Path) -> None:
        model = (copy / MODEL).read_text()
        (copy / f"submissions/{folder}/worded.cpp").write_text(
            model.replace(PRINTED, "std::cout << (count > 0 ? count : -1) << \" exactly\\n\";"))
    return change


def carries_checker(build: Build, copy: Path, out: Path) -> None:
    assert (out / "legacy/between/output_validators/words/check.cpp").read_text() == CHECKER
    assert (out / "2025-09/between/output_validator/check.cpp").read_text() == CHECKER
    assert "validation: custom" in (out / "legacy/between/problem.yaml").read_text()
    assert not (out / "dmoj").exists() and not (out / "cms").exists() and not (out / "fps").exists()
    assert not (out / "polygon").exists()
    judged_alike(build, out)


CUSTOM_LEFT_OUT = ("make_problem: warning: no CMS task, DMOJ problem or Polygon package: the output validator speaks "
                   "the package format's protocol")
# The FPS judges' special judges speak protocols of their own, and Hydro's importer drops them.
CUSTOM_NO_FPS = ("make_problem: warning: no FPS file: the output validator speaks the package format's protocol (exit 42 "
                 "or 43), and the FPS judges run a special judge by protocols of their own (Hydro's importer drops it)")


@dataclass(frozen=True)
class Row:
    change: Callable[[Path], None]
    status: int
    says: tuple[str, ...]
    then: Optional[Callable[[Build, Path, Path], None]] = None


LEFT_OUT = ("make_problem: warning: no CMS task, DMOJ problem or Polygon package: CMS's white diff, DMOJ's standard "
            "checker and the Polygon package's token checker take no validator_flags")
FLAGS_NO_FPS = "make_problem: warning: no FPS file: the FPS judges compare outputs by their own rule, which takes no validator_flags"

ROWS = {
    # 34.0000001 is 34 within 1e-6, which only a float tolerance takes.
    "float_tolerance": Row(both(flags("float_tolerance 1e-6"), model_printing(".0000001")), 0,
                           (LEFT_OUT, FLAGS_NO_FPS, "wrote legacy/between/"), carries(["float_tolerance", "1e-6"])),
    "without_float_tolerance": Row(model_printing(".0000001"), 1, (
        "submissions/accepted/near.cpp gets wrong answer on {copy}/data/sample/1.in",)),
    "past_the_float_tolerance": Row(both(flags("float_absolute_tolerance 1e-8"), model_printing(".0000001")), 1, (
        "submissions/accepted/near.cpp gets wrong answer on {copy}/data/sample/1.in",)),
    "case_sensitive": Row(flags("case_sensitive"), 0, (LEFT_OUT, FLAGS_NO_FPS, "wrote legacy/between/"), carries(["case_sensitive"])),
    # The model ends its line with \n alone, as every answer does.
    "space_change_sensitive": Row(both(flags("space_change_sensitive"), model_printing(" ")), 1, (
        "submissions/accepted/near.cpp gets wrong answer on {copy}/data/sample/1.in",)),
    # The setter's validator judges every output: one that the default would reject passes.
    "checker_takes_a_word": Row(both(custom(CHECKER), worded("accepted")), 0,
                                (CUSTOM_LEFT_OUT, CUSTOM_NO_FPS, "wrote legacy/between/"), carries_checker),
    "python_checker": Row(both(custom(PYTHON_CHECKER, "check.py"), worded("accepted")), 0,
                          (CUSTOM_LEFT_OUT, CUSTOM_NO_FPS, "wrote legacy/between/")),
    "c_checker": Row(both(custom(C_CHECKER, "check.c"), worded("accepted")), 0,
                     (CUSTOM_LEFT_OUT, CUSTOM_NO_FPS, "wrote legacy/between/")),
    # What the validator writes is read through no link: its message is its standard error, here none.
    "checker_message_through_a_link": Row(linking_its_message, 1, (
        "{copy}/data/sample/1.ans: the answer, as an output, is rejected by the output validator: no message",)),
    "checker_failing_on_junk": Row(both(custom(FRAGILE_CHECKER, "check.py"), worded("accepted")), 2, (
        "output_validators/words/check.py fails on ", "as problemtools tries it",
        "an output validator exits with 42 or 43")),
    "wrong_answer_that_the_checker_accepts": Row(both(custom(CHECKER), worded("wrong_answer")), 1, (
        "submissions/wrong_answer/worded.cpp passes every case",)),
    "checker_rejecting_the_answers": Row(custom(CHECKER.replace("return 42;", "return 43;")), 1, (
        "{copy}/data/sample/1.ans: the answer, as an output, is rejected by the output validator",)),
    "crashing_checker": Row(custom(CHECKER.replace("if (argc < 4) return 1;", "std::cerr << \"no luck\\n\"; return 3;")),
                            2, ("output_validators/words/check.cpp fails on ", "exit status 3",
                                "an output validator exits with 42 or 43", "no luck")),
    "custom_without_a_checker": Row(lambda copy: (copy / "problem.yaml").write_text(
        (copy / "problem.yaml").read_text().replace("validation: default", "validation: custom")), 2, (
        "output_validators/: validation: custom needs one output validator, a source in C, C++ or Python, and there is "
        "none",)),
}


@pytest.mark.ctest("problem.output_validation")
@pytest.mark.parametrize("name", ROWS)
def test_output_validation(build: Build, work: Path, name: str) -> None:
    row = ROWS[name]
    copy, out, run = make_edited(build, work, row.change)
    says = [text.format(copy=copy) for text in row.says]
    assert outcome(run, says) == (row.status, "", []), run.err
    if row.then:
        row.then(build, copy, out)
