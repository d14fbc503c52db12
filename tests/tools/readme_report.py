"""The report that the README (or a page of docs/) shows for a data set: the one
parser of it, for the report tests and for CI's check of the commands users run.

As a program: readme_report.py PAGE TEXT prints those lines."""

from __future__ import annotations

import sys
from pathlib import Path


def readme_report(page: Path, after: str) -> list[str]:
    """The lines of the first ```text block after PAGE's line holding AFTER."""
    lines = page.read_text().splitlines()
    start = next((i for i, line in enumerate(lines) if after in line), None)
    if start is not None:
        fence = next((i for i in range(start + 1, len(lines)) if lines[i] == "```text"), None)
        if fence is not None and "```" in lines[fence + 1:]:
            return lines[fence + 1:lines.index("```", fence + 1)]
    raise LookupError(f'{page} shows no report in a text block after a line holding "{after}"')


if __name__ == "__main__":
    try:
        print("\n".join(readme_report(Path(sys.argv[1]), sys.argv[2])))
    except LookupError as error:
        sys.exit(f"readme_report: {error}")
