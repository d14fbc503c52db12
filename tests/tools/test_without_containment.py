"""On a machine whose kernel gives no user namespace to a program, the tools
still judge and package the problem, and say once what the judged programs
then lack; they never fall back silently."""

from __future__ import annotations

import subprocess
from pathlib import Path

import pytest

from helpers import Build, expect, needs, program_or_skip

pytestmark = needs("clean_data")

# In a user namespace of its own, in which no further one may be made.
NO_NAMESPACES = 'echo 0 > /proc/sys/user/max_user_namespaces && exec "$@"'


@pytest.mark.ctest("problem.without_namespaces")
def test_without_namespaces(build: Build, work: Path) -> None:
    unshare = program_or_skip("unshare", "util-linux")
    if subprocess.run([unshare, "-U", "-r", "true"], capture_output=True, check=False).returncode != 0:
        pytest.skip("this machine makes no user namespace, in which to take them away")
    run = build.run(unshare, "-U", "-r", "sh", "-c", NO_NAMESPACES, "sh", build.tools["make_problem"], build.data,
                    work / "out")
    expect(run, 0, "wrote legacy/between/")
    assert run.err.count("warning: the judged programs run with ") == 1, run.err
    assert "but no user and PID namespaces of their own" in run.err
