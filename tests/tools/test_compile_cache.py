"""The tools compile through ccache where it is installed: a second run on
the same sources compiles none of them again. A CXX that is a script around
another compiler hides a swap of that compiler from ccache, and
CCACHE_DISABLE=1, as the setters' docs say, shows it."""

from __future__ import annotations

import os
from pathlib import Path

import pytest

from helpers import Build, needs, program_or_skip


@pytest.mark.ctest("problem.compile_cache")
@needs("clean_data")
def test_second_run_compiles_nothing(build: Build, work: Path) -> None:
    ccache = program_or_skip("ccache")
    if os.environ.get("CCACHE_DISABLE"):
        pytest.skip("CCACHE_DISABLE is set")
    env = {"CCACHE_DIR": str(work / "ccache")}  # empty: the first run compiles every source
    for _ in range(2):
        run = build.run(build.tools["data_report"], build.data, env=env)
        assert run.status == 0, run.err
    stats = build.run(ccache, "--print-stats", env=env)
    counts = dict(line.split("\t") for line in stats.out.splitlines())
    # The wrong answers, the validator, the model, and the program that tries each of the compiler's three standards.
    sources = len(list((build.problem / "submissions/wrong_answer").glob("*.cpp"))) + 2 + 3
    hits = int(counts["direct_cache_hit"]) + int(counts["preprocessed_cache_hit"])
    assert (int(counts["cache_miss"]), hits) == (sources, sources), stats.out


# A compiler that compiles all but the model, as a swap behind CXX may bring.
BROKEN_ON_THE_MODEL = """#!/bin/sh
case "$*" in *model.cpp*) echo "cannot compile model.cpp" >&2; exit 1;; esac
exec c++ "$@"
"""


@pytest.mark.ctest("problem.compile_cache_disabled")
@needs("clean_data")
def test_wrapped_compiler_swapped(build: Build, work: Path) -> None:
    program_or_skip("ccache")
    if os.environ.get("CCACHE_DISABLE"):
        pytest.skip("CCACHE_DISABLE is set")
    broken = work / "broken-c++"
    broken.write_text(BROKEN_ON_THE_MODEL)
    wrapper = work / "cxx"
    wrapper.write_text('#!/bin/sh\nexec "$REAL_CXX" "$@"\n')
    for script in (broken, wrapper):
        script.chmod(0o755)
    # ccache's default, pinned: it knows a compiler by its path, size and time stamp.
    env = {"CCACHE_DIR": str(work / "ccache"), "CCACHE_COMPILERCHECK": "mtime", "CXX": str(wrapper)}
    runs = [build.run(build.tools["data_report"], build.data, env={**env, **more}) for more in (
        {"REAL_CXX": "c++"}, {"REAL_CXX": str(broken)}, {"REAL_CXX": str(broken), "CCACHE_DISABLE": "1"})]
    assert [run.status for run in runs] == [0, 0, 2], "\n".join(run.err for run in runs)
    assert "submissions/accepted/model.cpp does not compile" in runs[2].err, runs[2].err
