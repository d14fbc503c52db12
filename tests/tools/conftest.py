"""The build that the tests run on, a fresh folder for each test, and the
list of tests, with their CTest names and fixtures, for CMake to register."""

from __future__ import annotations

import os
import re
import shutil
from pathlib import Path
from typing import Iterator

import pytest

pytest.register_assert_rewrite("helpers")  # so that its checks show what differs

from helpers import THIS_BUILD, Build  # noqa: E402


def pytest_addoption(parser: pytest.Parser) -> None:
    parser.addoption("--ctest-list", metavar="FILE",
                     help="write a gen_tool_test() call for each item collected into FILE, for CMake")


def ctest_name(item: pytest.Item) -> str:
    """The name of the ctest marker, then the row's id, but for the row of this build's data."""
    marker = item.get_closest_marker("ctest")
    if marker is None:
        raise pytest.UsageError(f"{item.nodeid} has no ctest marker to name it")
    name = marker.args[0]
    callspec = getattr(item, "callspec", None)
    if callspec is not None and callspec.id != THIS_BUILD:
        name += "." + callspec.id
    return name


def fixtures(item: pytest.Item, marker: str) -> list[str]:
    return sorted({fixture for mark in item.iter_markers(marker) for fixture in mark.args})


def pytest_collection_finish(session: pytest.Session) -> None:
    listing = session.config.getoption("ctest_list")
    if not listing:
        return
    calls = []
    for item in session.items:
        words = [ctest_name(item), item.nodeid, "NEEDS", *fixtures(item, "needs"),
                 "SETS_UP", *fixtures(item, "sets_up")]
        for word in words:
            if not re.fullmatch(r"[\w.:/\[\]-]+", word):
                raise pytest.UsageError(f"{item.nodeid}: {word!r} cannot be a CTest name or argument")
        calls.append("gen_tool_test(" + " ".join(f'"{word}"' for word in words) + ")\n")
    Path(listing).write_text("".join(calls))


@pytest.fixture(scope="session")
def build() -> Build:
    described = os.environ.get("GEN_TOOL_TESTS")
    if not described:
        pytest.fail("GEN_TOOL_TESTS is not set: run these through ctest, or set it to "
                    "build/<preset>/tests/tools/<config>/tool_tests.json", pytrace=False)
    return Build.load(Path(described))


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item: pytest.Item, call: pytest.CallInfo) -> Iterator[None]:
    """Notes on the item whether its test itself passed, for `work` to see."""
    report = (yield).get_result()
    if report.when == "call":
        item.stash[PASSED] = report.passed


PASSED = pytest.StashKey[bool]()


@pytest.fixture
def work(build: Build, request: pytest.FixtureRequest) -> Iterator[Path]:
    """A fresh folder of the test's own, named as the test, kept after a
    failure for a look and removed after a pass (unless GEN_KEEP_RUNS is
    set): the rows' copies and packages would take some 120 MB a tree."""
    folder = build.runs / ctest_name(request.node)
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    yield folder
    if request.node.stash.get(PASSED, False) and not os.environ.get("GEN_KEEP_RUNS"):
        shutil.rmtree(folder, ignore_errors=True)
