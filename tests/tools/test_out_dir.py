"""make_problem writes only into an OUT_DIR that is new, empty, or an earlier
output of its own as it wrote it, and that neither is nor holds the working
folder. Anything else is refused with status 2, a message naming what is in
the way (advising to remove only what make_problem did not write), and no
change. The missing folders above a new OUT_DIR are made. A link to an
earlier output is followed, and the link itself stays;
a slash at the end changes nothing; what only looks like a staging folder,
even by its very name, is kept."""

from __future__ import annotations

import hashlib
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

import pytest

from helpers import Arg, Build, copy_data, copy_problem, expect, needs, tree_hashes

pytestmark = needs("clean_data")


@dataclass(frozen=True)
class Place:
    out: Path  # the OUT_DIR given
    data: Optional[Path] = None  # the data given, if not the clean run's
    problem: Optional[Path] = None  # the problem's folder given, if not the checkout's
    cwd: Optional[Path] = None  # where make_problem runs, if not the test's own folder


def earlier_output(build: Build, out: Path) -> Path:
    expect(build.make_problem(build.data, out), 0)
    return out


def notes(folder: Path) -> None:
    """A setter's own folder: their notes where the package would go."""
    (folder / "problem").mkdir(parents=True)
    (folder / "problem/NOTES").write_text("notes\n")


def user_file(w: Path, build: Build) -> Place:
    notes(w / "mywork")
    return Place(w / "mywork/problem")


def setters_folder(w: Path, build: Build) -> Place:
    # The same, with the data made in it and the whole folder as OUT_DIR.
    notes(w / "mywork")
    return Place(w / "mywork", data=copy_data(build.data, w / "mywork/tests"))


def user_folder(w: Path, build: Build) -> Place:
    (w / "out/drafts").mkdir(parents=True)
    return Place(w / "out")


def plain_file(w: Path, build: Build) -> Place:
    (w / "out").write_text("a file\n")
    return Place(w / "out")


def changed_output(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "earlier")
    with open(out / "legacy/between/problem.yaml", "a") as yaml:
        yaml.write("# a note\n")
    return Place(out)


def output_with_an_addition(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "earlier")
    (out / "legacy/between/problem_statement/notes.txt").write_text("notes")
    return Place(out)


def data_inside(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "earlier")
    return Place(out, data=copy_data(build.data, out / "legacy/mytests"))


def problem_through_a_link(w: Path, build: Build) -> Place:
    problem = copy_problem(build, w / "checkout/problem")
    (w / "link").symlink_to(w / "checkout")
    return Place(w / "link", problem=problem)


def inside_the_problem(w: Path, build: Build) -> Place:
    problem = copy_problem(build, w / "problem")
    return Place(problem / "submissions/out", problem=problem)


def link_to_nothing(w: Path, build: Build) -> Place:
    (w / "out").symlink_to(w / "nowhere")
    return Place(w / "out")


def checksum_list_of_users_files(w: Path, build: Build) -> Place:
    # A checksum list of one's own files is not make_problem's manifest.
    (w / "out").mkdir()
    (w / "out/notes.txt").write_text("notes\n")
    digest = hashlib.sha256(b"notes\n").hexdigest()
    (w / "out/SHA256SUMS").write_text(f"{digest}  notes.txt\n")
    return Place(w / "out")


def link_inside_an_output(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "earlier")
    (out / "legacy/my-copy.zip").symlink_to("between.zip")
    return Place(out)


def inside_the_data(w: Path, build: Build) -> Place:
    data = copy_data(build.data, w / "tests")
    return Place(data / "package", data=data)


def the_data_itself(w: Path, build: Build) -> Place:
    data = copy_data(build.data, w / "tests")
    return Place(data, data=data)


def the_working_folder(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "out")
    return Place(Path("."), cwd=out)


def holds_the_working_folder(w: Path, build: Build) -> Place:
    out = earlier_output(build, w / "out")
    return Place(out, cwd=out / "legacy/between")


REFUSED: dict[str, tuple[Callable[[Path, Build], Place], tuple[str, ...]]] = {
    "user_file": (user_file, ("mywork/problem/NOTES: not written by make_problem", "Nothing was changed")),
    "setters_folder": (setters_folder, ("mywork/tests, which make_problem reads",)),
    "user_folder": (user_folder, ("out/drafts/: not written by make_problem",)),
    "plain_file": (plain_file, ("out: not a folder",)),
    "changed_output": (changed_output, ("legacy/between/problem.yaml: changed since make_problem wrote it",
                                        "run such tools on a copy")),
    "output_with_an_addition": (output_with_an_addition, ("problem_statement/notes.txt: not written by make_problem",)),
    "data_inside": (data_inside, ("which make_problem reads",)),
    "problem_through_a_link": (problem_through_a_link, ("checkout/problem, which make_problem reads",)),
    "inside_the_problem": (inside_the_problem, ("is inside {w}/problem, which make_problem reads",)),
    "link_to_nothing": (link_to_nothing, ("a link to nothing",)),
    "checksum_list_of_users_files": (checksum_list_of_users_files, ("out/notes.txt: not written by make_problem",)),
    "link_inside_an_output": (link_inside_an_output, ("earlier/legacy/my-copy.zip: not written by make_problem",)),
    "inside_the_data": (inside_the_data, ("tests/package is inside ", "which make_problem reads")),
    "the_data_itself": (the_data_itself, ("tests is ", "which make_problem reads")),
    "the_working_folder": (the_working_folder, ("{w}/out is the working folder, which the new output would take the place of",)),
    "holds_the_working_folder": (holds_the_working_folder,
                                 ("{w}/out holds the working folder ({w}/out/legacy/between)",)),
}


@pytest.mark.ctest("problem.out_dir")
@pytest.mark.parametrize("name", REFUSED)
def test_refused(build: Build, work: Path, name: str) -> None:
    """The row's folder is the test's whole world, and must not change."""
    set_up, says = REFUSED[name]
    place = set_up(work, build)
    before = tree_hashes(work)
    run = build.make_problem("--problem", place.problem or build.problem, place.data or build.data, place.out,
                             cwd=place.cwd)
    expect(run, 2, *(text.format(w=work) for text in says))
    # Removal is advised of what make_problem did not write, and of nothing else.
    assert ("Remove what is listed" in run.err) == ("not written by make_problem" in run.err), run.err
    assert tree_hashes(work) == before


def empty_folder(w: Path, build: Build) -> tuple[Arg, Path]:
    (w / "empty").mkdir()
    return w / "empty", w / "empty"


def staging_name_without_marker(w: Path, build: Build) -> tuple[Arg, Path]:
    # A folder of the user's with the very name and shape of a staging folder
    # of make_problem's, but without the marker that make_problem writes in one.
    (w / ".out.make_problem-staging-abc123/new").mkdir(parents=True)
    (w / ".out.make_problem-staging-abc123/work").mkdir()
    (w / ".out.make_problem-staging-abc123/work/thesis.txt").write_text("precious\n")
    return w / "out", w / "out"


def link_to_earlier(w: Path, build: Build) -> tuple[Arg, Path]:
    # The link's target gets the new output, and the link stays a link.
    earlier = earlier_output(build, w / "earlier")
    (w / "link").symlink_to(earlier)
    return w / "link", earlier


def slash_at_the_end(w: Path, build: Build) -> tuple[Arg, Path]:
    # A new OUT_DIR with a slash at its end, beside what only looks like a
    # staging folder of make_problem's, which it must keep.
    (w / ".out.make_problem-staging-notes/new").mkdir(parents=True)
    (w / ".out.make_problem-staging-notes/new/thesis.tex").write_text("precious\n")
    (w / ".out.make_problem-staging-backup.txt").write_text("precious\n")
    return f"{w / 'out'}/", w / "out"


def missing_parents(w: Path, build: Build) -> tuple[Arg, Path]:
    # As cmake -B and git clone do, the folders above OUT_DIR are made.
    return w / "not/yet/out", w / "not/yet/out"


# Each row: what sets up the OUT_DIR given and the folder that gets the
# output, and what make_problem says of the rest.
TAKEN: dict[str, tuple[Callable[[Path, Build], tuple[Arg, Path]], tuple[str, ...]]] = {
    "empty_folder": (empty_folder, ()),
    "staging_name_without_marker": (staging_name_without_marker, (
        "warning: {w}/.out.make_problem-staging-abc123 has the name of a staging folder of make_problem's, but not "
        "the marker",)),
    "link_to_earlier": (link_to_earlier, ()),
    "slash_at_the_end": (slash_at_the_end, ()),
    "missing_parents": (missing_parents, ()),
}


def outside(tree: dict[str, str], folder: str) -> dict[str, str]:
    """TREE but for FOLDER, what it holds, and the folders above it."""
    return {entry: kind for entry, kind in tree.items()
            if entry != folder and not entry.startswith(folder + "/") and not folder.startswith(entry + "/")}


@pytest.mark.ctest("problem.out_dir")
@pytest.mark.parametrize("name", TAKEN)
def test_taken(build: Build, work: Path, name: str) -> None:
    """The output lands in its folder, and nothing else in the row's world changes."""
    set_up, says = TAKEN[name]
    out, output = set_up(work, build)
    folder = output.relative_to(work).as_posix()
    before = outside(tree_hashes(work), folder)
    expect(build.make_problem(build.data, out), 0, *(text.format(w=work) for text in says))
    assert (output / "SHA256SUMS").is_file(), f"no output in {output}"
    assert outside(tree_hashes(work), folder) == before
