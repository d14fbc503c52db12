"""make_problem reads problem.yaml as the judges' YAML readers do. Each row
edits a copy of the problem's problem.yaml: a form that PyYAML and YAML 1.2
read alike (quotes, a flow map, comments, CRLF, a BOM, ---) gives the same
2025-09 problem.yaml as the problem's own, read back through PyYAML; the
legacy keys it carries appear there under their 2025-09 names, and a name
that only quotes keep a string comes back as that string. A plain value that
the two readers read apart, a key that changes the judging, an unknown key,
a value of the wrong kind or the lack of a fact that the tools need (the
uuid, someone to own the rights) is refused with its reason (status 2), and
nothing is written. A fact that the legacy format lets go takes its default:
problemtools' memory limit, the statement's name, no author, source or
licence."""

from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path
from typing import Any, Callable, Optional

import pytest

from helpers import Build, copy_problem, expect, needs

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


def in_bytes(change: Callable[[bytes], bytes]) -> Callable[[Path], None]:
    def edit(copy: Path) -> None:
        (copy / YAML_FILE).write_bytes(change((copy / YAML_FILE).read_bytes()))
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


def same(facts: Facts) -> Facts:
    return facts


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


def with_memory(mib: int, **limits: Any) -> Callable[[Facts], Facts]:
    return lambda facts: {**facts, "limits": {**facts["limits"], "memory": mib, **limits}}


NAME = "Between the Groups: 2 \u2014 \u00d6l\u00e9"
NO_OWNER = replaced("rights_owner: The gen authors\n", "")
NO_AUTHOR = replaced("author: The gen authors\n", "")
NO_SOURCE = replaced("source: gen\n", "")
NO_LICENSE = replaced("license: cc by\n", "")

ROWS = {
    # Forms that every reader reads alike.
    "single_quotes": Row(replaced("name: Between the Groups", "name: 'Between the Groups'"), carried=same),
    "double_quotes": Row(replaced("source: gen", 'source: "gen"'), carried=same),
    "flow_map": Row(replaced("limits:\n  memory: 1024", "limits: {memory: 1024}"), carried=same),
    "comments_after_values": Row(replaced("source: gen", "source: gen  # the repository\t(a tab)"), carried=same),
    "crlf": Row(in_bytes(lambda text: text.replace(b"\n", b"\r\n")), carried=same),
    "bom": Row(in_bytes(lambda text: b"\xef\xbb\xbf" + text), carried=same),
    "document_markers": Row(in_bytes(lambda text: b"---\n" + text + b"...\n"), carried=same),
    "explicit_legacy_pass_fail": Row(added("problem_format_version: legacy\ntype: pass-fail\nvalidator_flags: ''\n"),
                                     carried=same),
    # What the 2025-09 format has, carried there.
    "carried_keys": Row(edits(replaced("author: The gen authors", "author: Ada Lovelace and Alan Turing"),
                              added(CARRIED_KEYS), replaced("  memory: 1024\n", "  memory: 1024\n" + MORE_LIMITS)),
                        carried=with_carried_keys),
    "rights_owner_from_author": Row(replaced("rights_owner: The gen authors\n", ""), carried=same),
    "public_domain": Row(edits(NO_OWNER, replaced("license: cc by", "license: public domain")),
                         carried=without("rights_owner", license="public domain")),
    "name_only_quotes_keep": Row(renamed(NAME, f"'{NAME}'"), carried=lambda facts: {**facts, "name": NAME}),
    # What the legacy format lets go, with its defaults: problemtools' memory
    # limit, the statement's name, the source owning the rights, no licence.
    "no_limits": Row(replaced("limits:\n  memory: 1024\n", ""), carried=with_memory(1024)),
    "limits_without_memory": Row(replaced("  memory: 1024", "  output: 16"), carried=with_memory(1024, output=16)),
    "name_from_statement": Row(edits(replaced("name: Between the Groups\n", ""), statement_named(NAME)),
                               carried=lambda facts: {**facts, "name": NAME}),
    "source_owns_the_rights": Row(edits(NO_AUTHOR, NO_OWNER), carried=without("credits", rights_owner="gen")),
    "no_author_source_or_licence": Row(edits(NO_AUTHOR, NO_SOURCE, NO_LICENSE),
                                       carried=without("credits", "source", "license")),
    "unknown_licence_owned_by_none": Row(edits(NO_AUTHOR, NO_SOURCE, NO_OWNER, NO_LICENSE),
                                         carried=without("credits", "source", "license", "rights_owner")),
    # Plain values that YAML 1.1 and 1.2 read apart.
    "octal": Row(replaced("memory: 1024", "memory: 0700"),
                 'limits.memory: 0700 is read as the integer 448 by YAML 1.1 (PyYAML) and as the integer 700 by '
                 'YAML 1.2; quote it ("0700") if the string is meant'),
    "yes": Row(replaced("source: gen", "source: yes"),
               'source: yes is read as the boolean true by YAML 1.1 (PyYAML) and as the string "yes" by YAML 1.2'),
    "off": Row(replaced("source: gen", "source: off"), "source: off is read as the boolean false by YAML 1.1"),
    "n": Row(replaced("source: gen", "source: n"), "source: n is read as the boolean false by YAML 1.1"),
    "date": Row(replaced("source: gen", "source: 2024-01-01"),
                'source: 2024-01-01 is read as a date by YAML 1.1 (PyYAML) and as the string "2024-01-01"'),
    "underscores": Row(replaced("memory: 1024", "memory: 1_024"), "limits.memory: 1_024 is read as the integer 1024"),
    "sexagesimal": Row(replaced("source: gen", "source: 1:30"), "source: 1:30 is read as the integer 90"),
    "binary": Row(replaced("source: gen", "source: 0b101"), "source: 0b101 is read as the integer 5"),
    "exponent": Row(replaced("memory: 1024", "memory: 1e3"),
                    'limits.memory: 1e3 is read as the string "1e3" by YAML 1.1 (PyYAML) and as the float 1000'),
    "yes_as_a_key": Row(added("yes: 1\n"), 'key yes: yes is read as the boolean true'),
    # Keys that change how the problem is judged.
    "scoring": Row(added("type: scoring\n"), "type: scoring changes how the problem is judged, but the tools "
                                             "judge every problem pass-fail, with the default output validator"),
    "custom_interactive": Row(replaced("validation: default", "validation: custom interactive"),
                              "validation: custom interactive changes how the problem is judged"),
    "unknown_validator_flag": Row(added("validator_flags: float_tolerance 1e-6 ignore_case\n"),
                                  "validator_flags: ignore_case is not a flag of the default output validator; its "
                                  "flags are case_sensitive, space_change_sensitive, float_tolerance, "
                                  "float_absolute_tolerance and float_relative_tolerance"),
    "tolerance_without_number": Row(added("validator_flags: float_tolerance\n"),
                                    "validator_flags: float_tolerance needs a tolerance after it"),
    "grading": Row(added("grading:\n  objective: min\n"), "grading changes how the problem is judged"),
    # Keys that the legacy format lacks.
    "unknown_key": Row(added("difficulty: hard\n"), "difficulty is not a key of the legacy problem.yaml; its keys are "
                                                    "problem_format_version, type, name, uuid, author, source, "
                                                    "source_url, license, rights_owner, limits, validation, "
                                                    "validator_flags, grading, keywords"),
    "unknown_limit": Row(replaced("  memory: 1024", "  memory: 1024\n  time_limit: 2"),
                         "limits.time_limit is not a limit of the legacy format; its limits are time_multiplier, "),
    "languages": Row(added("languages: cpp\n"), "languages is not a key of the legacy problem.yaml that problemtools "
                                                "reads"),
    "other_format": Row(added("problem_format_version: 2023-07-draft\n"),
                        "problem_format_version: 2023-07-draft is not legacy"),
    # Values of the wrong kind.
    "list_for_a_string": Row(replaced("source: gen", "source: [gen, ICPC]"), "source must be a string, not a list"),
    "number_for_a_string": Row(replaced("source: gen", "source: 2024"),
                               'source must be a string, not the integer 2024; quote it ("2024") for the string'),
    "quoted_memory": Row(replaced("memory: 1024", 'memory: "1024"'),
                         'limits.memory must be a whole number above 0 and below a billion, not the string "1024"'),
    "zero_memory": Row(replaced("memory: 1024", "memory: 0"), "limits.memory must be a whole number above 0"),
    "fractional_memory": Row(replaced("memory: 1024", "memory: 1024.5"),
                             "limits.memory must be a whole number above 0 and below a billion, not the float 1024.5"),
    "small_multiplier": Row(replaced("  memory: 1024", "  memory: 1024\n  time_multiplier: 0.5"),
                            "limits.time_multiplier must be a number from 1 to 100, not the float 0.5"),
    "limits_not_a_map": Row(replaced("limits:\n  memory: 1024", "limits: 1024"),
                            "limits must be a map, not the integer 1024"),
    "unknown_license": Row(replaced("license: cc by", "license: mit"),
                           "license: mit is not one of the format's licences: unknown, public domain, cc0, cc by, "
                           "cc by-sa, educational, permission"),
    "not_a_uuid": Row(replaced("uuid: 20772b43-", "uuid: x0772b43-"), "uuid: x0772b43-2a1f-"),
    "public_domain_with_rights_owner": Row(replaced("license: cc by", "license: public domain"),
                                           "a problem in the public domain has no rights_owner"),
    # What the tools need, and documents that readers take apart.
    "no_uuid": Row(replaced("uuid: ", "# uuid: "), "{yaml}: has no uuid, which the 2025-09 package needs"),
    "no_name_anywhere": Row(edits(replaced("name: Between the Groups\n", "name:\n"), statement_named("")),
                            "{yaml}: has no name, nor has the \\problemname of problem_statement/problem.en.tex"),
    "licence_owned_by_none": Row(edits(replaced("author: The gen authors", "author:"), NO_SOURCE, NO_OWNER),
                                 "{yaml} line 10: license: cc by needs a rights_owner, an author or a source"),
    "source_url_without_source": Row(edits(NO_SOURCE, added("source_url: https://example.org/gen\n")),
                                     "source_url without a source"),
    "key_twice": Row(added("source: again\n"), "source again (first on line "),
    "two_documents": Row(added("---\nname: Other\n"), "a second YAML document, where the judges read one"),
    "not_yaml": Row(added("limits: [1\n"), "not YAML: "),
    # yaml-cpp would take these two, PyYAML refuses them.
    "tab_between_tokens": Row(replaced("source: gen", "source:\tgen"), "{yaml} line 8: a tab, which PyYAML refuses "
                                                                      "between tokens"),
    "quote_left_open": Row(added('keywords: "graphs\n'), "keywords: a quote that is not closed"),
    "tag": Row(replaced("source: gen", "source: !!int 7"), "source: the tag tag:yaml.org,2002:int, where the tools "
                                                            "read no tag but !!str"),
}


def latin1(copy: Path) -> None:
    path = copy / YAML_FILE
    path.write_bytes(path.read_bytes().replace(b"source: gen", b"source: g\xe9n"))


def control_character(copy: Path) -> None:
    path = copy / YAML_FILE
    path.write_bytes(path.read_bytes().replace(b"source: gen", b"source: g\x01n"))


ROWS["not_utf8"] = Row(latin1, "{yaml} line 8: not UTF-8 text")
ROWS["control_character"] = Row(control_character, "holds the control character U+1, which PyYAML refuses")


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
    copy = copy_problem(build, work / "problem")
    row.edit(copy)
    out = work / "out"
    run = build.make_problem("--problem", copy, build.data, out)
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
