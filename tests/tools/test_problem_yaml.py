"""make_problem's whole path from an edited problem.yaml: a document taken
gives the 2025-09 problem.yaml (read back through PyYAML) and CMS task that
its facts make, with the warnings they call for; one refused gives status 2
and its reason, and nothing is written. How each form of problem.yaml is
read or refused, and why, is tested on the reading itself
(problem_yaml_test.cpp)."""

from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path
from typing import Any, Callable, Optional

import pytest

from helpers import Build, expect, make_edited, needs

pytestmark = needs("clean_data")

Facts = dict[str, Any]
YAML_FILE = "problem.yaml"


def replaced(old: str, new: str) -> Callable[[Path], None]:
    def edit(copy: Path) -> None:
        path = copy / YAML_FILE
        text = path.read_text()
        assert old in text, f"{YAML_FILE} no longer holds {old!r}; update this test"
        path.write_text(text.replace(old, new))
    return edit


def added(lines: str) -> Callable[[Path], None]:
    def edit(copy: Path) -> None:
        with open(copy / YAML_FILE, "a") as file:
            file.write(lines)
    return edit


def edits(*each: Callable[[Path], None]) -> Callable[[Path], None]:
    def edit(copy: Path) -> None:
        for one in each:
            one(copy)
    return edit


def statement_named(name: str) -> Callable[[Path], None]:
    def edit(copy: Path) -> None:
        statement = copy / "problem_statement/problem.en.tex"
        statement.write_text(statement.read_text().replace("\\problemname{Between the Groups}",
                                                           f"\\problemname{{{name}}}"))
    return edit


def renamed(name: str, written: str) -> Callable[[Path], None]:
    """The problem named NAME, spelt WRITTEN in problem.yaml, and so in the statement."""
    return edits(replaced("name: Between the Groups", f"name: {written}"), statement_named(name))


@dataclass(frozen=True)
class Row:
    edit: Callable[[Path], None]
    says: str = ""  # refused with this message ({yaml} is the copy's problem.yaml); else accepted
    # What the 2025-09 problem.yaml holds, from what the problem's own gives.
    carried: Optional[Callable[[Facts], Facts]] = None


CARRIED_KEYS = """source_url: https://example.org/gen
keywords: graphs  greedy
"""
MORE_LIMITS = """  time_multiplier: 3
  time_safety_margin: 1.25
  output: 16
  validation_time: 30
"""


def with_carried_keys(facts: Facts) -> Facts:
    return {**facts, "source": {"name": facts["source"], "url": "https://example.org/gen"},
            "credits": {"authors": ["Ada Lovelace", "Alan Turing"]},
            "limits": {**facts["limits"], "time_multipliers": {"ac_to_time_limit": 3, "time_limit_to_tle": 1.25},
                       "output": 16, "validation_time": 30}}


def without(*keys: str, **given: Any) -> Callable[[Facts], Facts]:
    return lambda facts: {**{k: v for k, v in facts.items() if k not in keys}, **given}


NAME = "Between the Groups: 2 \u2014 \u00d6l\u00e9"
NO_OWNER = replaced("rights_owner: The gen authors\n", "")
NO_AUTHOR = replaced("author: The gen authors\n", "")
NO_SOURCE = replaced("source: gen\n", "")
NO_LICENSE = replaced("license: cc by\n", "")

ROWS = {
    # The legacy keys carried to the 2025-09 format under its own names, and the keywords' warning.
    "carried_keys": Row(edits(replaced("author: The gen authors", "author: Ada Lovelace and Alan Turing"),
                              added(CARRIED_KEYS), replaced("  memory: 1024\n", "  memory: 1024\n" + MORE_LIMITS)),
                        carried=with_carried_keys),
    # A name that only quotes keep a string, written so that it reads back as that string.
    "name_only_quotes_keep": Row(renamed(NAME, f"'{NAME}'"), carried=lambda facts: {**facts, "name": NAME}),
    # Each fact that the legacy format lets go left out, and the licence's warning.
    "unknown_licence_owned_by_none": Row(edits(NO_AUTHOR, NO_SOURCE, NO_OWNER, NO_LICENSE),
                                         carried=without("credits", "source", "license", "rights_owner")),
    "octal": Row(replaced("memory: 1024", "memory: 0700"),
                 'limits.memory: 0700 is read as an octal integer by YAML 1.1 (PyYAML) and as an integer by '
                 'YAML 1.2; quote it ("0700") if the string is meant'),
}


def own_carried(build: Build, yaml: Any) -> Facts:
    """The 2025-09 problem.yaml that the problem's own problem.yaml and .timelimit give."""
    legacy = yaml.safe_load((build.problem / YAML_FILE).read_text())
    return {"problem_format_version": "2025-09", "name": legacy["name"], "uuid": legacy["uuid"],
            "credits": {"authors": legacy["author"]}, "source": legacy["source"], "license": legacy["license"],
            "rights_owner": legacy.get("rights_owner", legacy["author"]),
            "limits": {"time_limit": yaml.safe_load((build.problem / ".timelimit").read_text()),
                       "memory": legacy["limits"]["memory"]}}


@pytest.mark.ctest("problem.problem_yaml")
@pytest.mark.parametrize("name", ROWS)
def test_problem_yaml(build: Build, work: Path, name: str) -> None:
    row = ROWS[name]
    copy, out, run = make_edited(build, work, row.edit)
    if row.carried is None:
        expect(run, 2, row.says.format(yaml=copy / YAML_FILE), f"{copy / YAML_FILE}", "no package written")
        assert not out.exists(), "make_problem wrote its output"
        return
    expect(run, 0, "wrote legacy/between/")
    # bt all fails on its warning of each keyword it knows, so they stay out of the 2025-09 package.
    if "keywords:" in (copy / YAML_FILE).read_text():
        assert "warning: problem.yaml's keywords go into the legacy package only" in run.err, run.err
    yaml = pytest.importorskip("yaml", reason="PyYAML is missing (Debian: apt-get install python3-yaml)")
    if "license" not in row.carried(own_carried(build, yaml)):
        assert 'warning: problem.yaml gives no licence, so it is "unknown"' in run.err, run.err
    written = (out / "2025-09/between" / YAML_FILE).read_text()
    assert yaml.safe_load(written) == row.carried(own_carried(build, yaml)), written
    if build.pdf:
        task = yaml.safe_load((out / "cms/between/task.yaml").read_text())
        carried = row.carried(own_carried(build, yaml))
        assert (task["title"], task["memory_limit"]) == (carried["name"], carried["limits"]["memory"]), task
