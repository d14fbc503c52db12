"""The tools compile through ccache where it is installed: a second run on
the same sources compiles none of them again."""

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
    sources = 2 + len(list((build.problem / "submissions/wrong_answer").glob("*.cpp")))  # and the validator, the model
    hits = int(counts["direct_cache_hit"]) + int(counts["preprocessed_cache_hit"])
    assert (int(counts["cache_miss"]), hits) == (sources, sources), stats.out
