"""A run of make_problem that fails or is killed at any step leaves OUT_DIR
holding the complete old output or the complete new one, never a mix, and
the next run removes what a killed run left beside it. The faults are
injected with strace into make_problem's own system calls: a full disk at a
file of the package and at the zip, a file system that cannot swap two
folders, and SIGKILL while staging, at the swap and right after it."""

from __future__ import annotations

import re
import shutil
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Optional

import pytest

from helpers import Build, copy_problem, expect, leftovers_beside, needs, program_or_skip, tree_hashes

TRACED = ("openat", "write", "renameat2", "unlink", "unlinkat", "rmdir")
STAGED = "make_problem-staging-[^/]*/new/"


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


@pytest.mark.ctest("problem.fault_injection")
@needs("clean_data")
def test_fault_injection(build: Build, work: Path) -> None:
    strace = program_or_skip("strace")

    # The old output comes from the problem's folder, the new one from a copy
    # with another statement, so that the two can be told apart.
    old, new = work / "old", work / "new"
    changed = copy_problem(build, work / "changed")
    with open(changed / "problem_statement/problem.en.tex", "a") as statement:
        statement.write("% edited\n")
    new_run = ["--problem", changed, build.data]
    made = build.run_at_once([[build.tools["make_problem"], build.data, old],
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
    swap = call_count(trace, ("renameat2",), ".")
    removal = call_count(trace, ("unlink", "unlinkat", "rmdir"), ".", after=r"^renameat2\(")

    faults = {  # a name: where, what strikes there, and what the failed run says (a killed one says nothing)
        "package_file_full": (package_file, "error=ENOSPC",
                              ("cannot write", "problem.yaml", "No space left on device")),
        "zip_full": (zip_write, "error=ENOSPC", ("cannot write", "legacy/between.zip", "No space left on device")),
        "no_swap": (swap, "error=EXDEV", ("cannot swap two folders in one step",)),
        "killed_while_staging": (package_file, "signal=KILL", ()),
        "killed_at_swap": (swap, "signal=KILL", ()),
        "killed_after_swap": (removal, "signal=KILL", ()),
    }

    def strike(name: str) -> None:
        (call, count), fault, says = faults[name]
        out = work / name / "out"  # a parent of its own, as runs in one parent take turns
        shutil.copytree(old, out, symlinks=True)
        run = build.run(strace, "-o", "/dev/null", f"-etrace={call}", f"-einject={call}:{fault}:when={count}",
                        build.tools["make_problem"], *new_run, out)
        if says:
            expect(run, 2, *says)
            assert tree_hashes(out) == old_tree, f"{name}: OUT_DIR is not the old output"
        else:
            assert run.status != 0, f"{name}: make_problem was not killed"
            assert tree_hashes(out) == (new_tree if name == "killed_after_swap" else old_tree), \
                f"{name}: OUT_DIR is neither the whole old output nor the whole new one"
            # A killed run leaves its staging folder, which the next run removes.
            assert list(out.parent.glob(".out.make_problem-staging-*")), \
                f"{name}: the killed run left no staging folder, so it was not killed mid-run"
            expect(build.make_problem(*new_run, out), 0)
            assert tree_hashes(out) == new_tree, f"{name}: the next run did not write the new output"
        assert leftovers_beside(out) == [], name

    # Each fault in an OUT_DIR of its own, all at once; the first failure is raised.
    with ThreadPoolExecutor(max_workers=len(faults)) as pool:
        for struck in [pool.submit(strike, name) for name in faults]:
            struck.result()
