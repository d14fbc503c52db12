"""A run of make_problem that fails or is killed at any step leaves OUT_DIR
holding the complete old output or the complete new one, never a mix, and
the next run finishes what a killed run left beside it, without a word and
without keeping any of it. The faults are injected with strace into
make_problem's own system calls: a full disk at a file of the package and
at the zip, a file system that cannot swap two folders, SIGKILL while
staging, at the swap, and at the first, a middle and the last step of the
old output's removal, and a removal that the file system refuses."""

from __future__ import annotations

import re
import shutil
import signal
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Optional

import pytest

from helpers import Build, copy_problem, expect, leftovers_beside, needs, one_wrong_answer, program_or_skip, tree_hashes

TRACED = ("openat", "write", "renameat2", "unlink", "unlinkat", "rmdir")
STAGED = "make_problem-staging-[^/]*/new/"
OWN_FOLDER = "make_problem-(staging|temporary)-"


def call_count(trace: list[str], calls: tuple[str, ...], pattern: str, after: Optional[str] = None) -> tuple[str, int]:
    """Where a fault strikes: the first call of CALLS whose line matches
    PATTERN (after the first line that matches AFTER), and its count among
    that call's every line."""
    counts = dict.fromkeys(calls, 0)
    armed = after is None
    for line in trace:
        call = line.partition("(")[0]
        if call in counts:
            counts[call] += 1
            if armed and re.search(pattern, line):
                return call, counts[call]
        armed = armed or bool(re.search(after, line))
    raise AssertionError(f"no call of {calls} matches {pattern!r} in the traced run")


def steps_after(trace: list[str], calls: tuple[str, ...], pattern: str, after: str) -> list[tuple[str, int]]:
    """Each call of CALLS whose line matches PATTERN after the first line that
    matches AFTER, with its count among that call's every line."""
    counts = dict.fromkeys(calls, 0)
    armed, steps = False, []
    for line in trace:
        call = line.partition("(")[0]
        if call in counts:
            counts[call] += 1
            if armed and re.search(pattern, line):
                steps.append((call, counts[call]))
        armed = armed or bool(re.search(after, line))
    assert steps, f"no call of {calls} matches {pattern!r} in the traced run"
    return steps


@pytest.mark.ctest("problem.fault_injection")
@needs("clean_data")
def test_fault_injection(build: Build, work: Path) -> None:
    strace = program_or_skip("strace")

    # The old output comes from a copy of the problem's folder, the new one
    # from a copy with another statement, so that the two can be told apart;
    # made at once, each in a parent of its own, as runs in one parent take
    # turns. Each copy keeps one wrong answer: every run judges it all.
    old, new = work / "old/out", work / "new/out"
    unchanged, changed = copy_problem(build, work / "unchanged"), copy_problem(build, work / "changed")
    for copy in (unchanged, changed):
        one_wrong_answer(copy)
    with open(changed / "problem_statement/problem.en.tex", "a") as statement:
        statement.write("% edited\n")
    new_run = ["--problem", changed, build.data]
    made = build.run_at_once([[build.tools["make_problem"], "--problem", unchanged, build.data, old],
                              [build.tools["make_problem"], *new_run, new]])
    assert [run.status for run in made] == [0, 0], "".join(run.err for run in made)
    old_tree, new_tree = tree_hashes(old), tree_hashes(new)

    # Where each fault strikes: counted in a traced run, as runs differ in their paths only.
    logged = work / "logged"
    shutil.copytree(old, logged, symlinks=True)
    log = work / "trace.log"
    expect(build.run(strace, "-o", log, "-y", "-etrace=" + ",".join(TRACED),
                     build.tools["make_problem"], *new_run, logged), 0)
    trace = log.read_text().splitlines()
    package_file = call_count(trace, ("openat",), STAGED + 'legacy/between/problem.yaml"')
    zip_write = call_count(trace, ("write",), STAGED + "legacy/between.zip>")
    swap = call_count(trace, ("renameat2",), "RENAME_EXCHANGE")
    # The old output's removal: every step in make_problem's own folders after the swap.
    removal = steps_after(trace, ("renameat2", "unlink", "unlinkat", "rmdir"), OWN_FOLDER, after="RENAME_EXCHANGE")
    manifest_removal = call_count(trace, ("unlinkat",), OWN_FOLDER + '.*"SHA256SUMS"', after="RENAME_EXCHANGE")
    assert removal[0] != manifest_removal != removal[-1], "the manifest is not removed in the middle"

    faults = {  # a name: where, what strikes there, the status (None if killed), what the run says, OUT_DIR after
        "package_file_full": (package_file, "error=ENOSPC", 2,
                              ("cannot write", "problem.yaml", "No space left on device"), old_tree),
        "zip_full": (zip_write, "error=ENOSPC", 2,
                     ("cannot write", "legacy/between.zip", "No space left on device"), old_tree),
        "no_swap": (swap, "error=EXDEV", 2, ("cannot swap two folders in one step",), old_tree),
        "killed_while_staging": (package_file, "signal=KILL", None, (), old_tree),
        "killed_at_swap": (swap, "signal=KILL", None, (), old_tree),
        "killed_after_swap": (removal[0], "signal=KILL", None, (), new_tree),
        "killed_removing_manifest": (manifest_removal, "signal=KILL", None, (), new_tree),
        "killed_removing_last": (removal[-1], "signal=KILL", None, (), new_tree),
        "removal_refused": (manifest_removal, "error=EPERM", 0,
                            ("/SHA256SUMS: cannot be removed: Operation not permitted",
                             "each later run tries again to remove it"), new_tree),
    }

    def strike(name: str) -> None:
        (call, count), fault, status, says, after = faults[name]
        out = work / name / "out"  # a parent of its own, as runs in one parent take turns
        shutil.copytree(old, out, symlinks=True)
        run = build.run(strace, "-o", "/dev/null", f"-etrace={call}", f"-einject={call}:{fault}:when={count}",
                        build.tools["make_problem"], *new_run, out)
        if status is None:  # strace ends as its tracee did, here by the SIGKILL injected
            assert run.status == -signal.SIGKILL, f"{name}: make_problem was not killed (status {run.status}): {run.err}"
        else:
            expect(run, status, *says)
        whole = "old" if after is old_tree else "new"
        assert tree_hashes(out) == after, f"{name}: OUT_DIR is not the whole {whole} output"
        if status != 2:
            assert leftovers_beside(out), f"{name}: the run left nothing beside OUT_DIR, so it was not struck mid-run"
            again = build.make_problem(*new_run, out)
            expect(again, 0)
            said = [line for line in again.err.splitlines() if not line.startswith("make_problem: wrote ")]
            assert said == [], f"{name}: the next run said more than what it wrote"
            assert tree_hashes(out) == new_tree, f"{name}: the next run did not write the new output"
        # Nothing beside OUT_DIR in its own parent: neither make_problem's folders nor a kept out.previous.
        assert sorted(path.name for path in out.parent.iterdir()) == ["out"], name

    # Each fault in an OUT_DIR of its own, all at once; the first failure is raised.
    with ThreadPoolExecutor(max_workers=len(faults)) as pool:
        for struck in [pool.submit(strike, name) for name in faults]:
            struck.result()
