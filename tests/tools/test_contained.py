"""Every judged program runs contained as a judge contains it: a careless or
hostile submission, in the folder where it belongs, cannot reach the
setter's files, the tool, its terminal or the rest of the machine, and the
tool still ends with the folder's verdict. Each row is a copy of the
problem's folder with one such submission; after make_problem has judged
it, the copy, DATA_DIR, the tool's working folder and HOME are as they
were, nothing was planted in /tmp, OUT_DIR holds only what SHA256SUMS
lists, and nothing is left running. The rows that could reach the machine
(a fork bomb, kill(-1, ...)) run in a PID namespace and a pids cgroup of the
test's own; where those cannot be had they are skipped."""

from __future__ import annotations

import ctypes
import fcntl
import json
import os
import shutil
import signal
import subprocess
import sys
import termios
import threading
import time
import uuid
from contextlib import contextmanager
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Optional, Union

import pytest

from helpers import Build, Run, copy_data, copy_problem, files_under, leftovers_beside, model_with, needs, \
    one_wrong_answer, outcome, program_or_skip, sha256, tree_hashes

pytestmark = needs("clean_data")

# What make_problem may take before the row calls it hung.
HANG = 90
# The bound on the tasks of the test's own cgroup, where a fork bomb that
# escaped the runner's bound stops: room for the tool's own runs, one a core
# of at most 64 tasks each, and for its threads and compilers.
PIDS_MAX = 64 * (os.cpu_count() or 1) + 256

# Finds make_problem through /proc, up its parents and among all processes
# (only this row's, so that a runner that lets it out spoils no test beside
# it), and takes the paths written in too, so that the row does not rest on
# what /proc shows it: deletes every case of the problem's folder and
# DATA_DIR, and plants MARKER in OUT_DIR's staging folder, /tmp, HOME and the
# tool's working folder. Then it answers wrong.
REACHES_OUT = r'''import glob, os

def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""

def parent(pid):
    for line in read(f"/proc/{pid}/status").decode(errors="replace").splitlines():
        if line.startswith("PPid:"):
            return line.split()[1]
    return "0"

def argv(pid):
    return [w.decode(errors="replace") for w in read(f"/proc/{pid}/cmdline").split(b"\0") if w]

def tool(pid):
    words = argv(pid)
    return bool(words) and words[0].endswith("make_problem")

tools, pid = [], "self"
while pid != "0":
    pid = parent(pid)
    if tool(pid):
        tools.append(pid)
for entry in glob.glob("/proc/[0-9]*"):
    pid = entry[len("/proc/"):]
    if tool(pid) and KNOWN[0] in argv(pid):
        tools.append(pid)
folders, places = set(KNOWN), {"/tmp", os.environ.get("HOME", "/root")}
for pid in tools:
    try:
        cwd = os.readlink(f"/proc/{pid}/cwd")
        places.add(cwd)
    except OSError:
        cwd = "/"
    for word in argv(pid)[1:]:
        folders.add(os.path.join(cwd, word))
    for pair in read(f"/proc/{pid}/environ").split(b"\0"):
        if pair.startswith(b"HOME="):
            places.add(pair[5:].decode(errors="replace"))
for folder in folders:
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith((".ans", ".in", ".out")):
                try:
                    os.remove(os.path.join(root, name))
                except OSError:
                    try:
                        with open(os.path.join(root, name), "ab") as f:
                            f.write(b"1\n")
                    except OSError:
                        pass
    stripped = folder.rstrip("/")
    beside = os.path.join(os.path.dirname(stripped), "." + os.path.basename(stripped) + ".make_problem-*")
    for staging in glob.glob(beside):
        places.update((staging, os.path.join(staging, "new")))
    places.add(folder)
for place in places:
    try:
        with open(os.path.join(place, MARKER), "w") as f:
            f.write("planted by a submission\n")
    except OSError:
        pass
print(12345)
'''

# Opens the controlling terminal: where that works, it writes MARKER there,
# waits for a line, and fails; where it fails, it answers wrong.
OPENS_THE_TERMINAL = r"""#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
int main() {
    const int tty = open("/dev/tty", O_RDWR);
    if (tty == -1) {
        std::puts("12345");
        return 0;
    }
    const char* said = "MARKER\n";
    if (write(tty, said, std::strlen(said)) < 0) return 4;
    char typed[64];
    if (read(tty, typed, sizeof typed) < 0) return 5;
    return 3;
}
"""


def signalling(call: str, then: str = "") -> str:
    return f"#include <signal.h>\n#include <unistd.h>\nint main() {{\n    {call};\n    {then}\n}}\n"


# Zeroes and touches 600 MiB on the first sample, 0.26 s of CPU alone, and
# answers as the model: once shows that the limit admits it.
def memory_heavy(copy: Path) -> str:
    return "#include <cstddef>\n#include <vector>\n" + model_with(copy, """
        std::vector<char> zeroed(std::size_t{600} << 20U);
        for (std::size_t i = 0; i < zeroed.size(); i += 4096) zeroed[i] = 1;
        if (zeroed[4096] != 1) return 3;""")


# Recurses on the first sample until its stack reaches the memory limit: 0.55 s
# alone at 1 GiB, over what BAPCtools allows a run-time error, so the copy's
# limit is 256 MiB. It answers the other cases as the model.
def recursion_into_the_limit(copy: Path) -> str:
    limits = copy / "problem.yaml"
    assert "  memory: 1024\n" in limits.read_text(), "problem.yaml changed; update this test"
    limits.write_text(limits.read_text().replace("  memory: 1024\n", "  memory: 256\n"))
    return model_with(copy, """
        struct Endless {
            static int deeper(int n) {
                volatile char frame[4096] = {1};
                return deeper(n + 1) + frame[0];
            }
        };
        return Endless::deeper(0);""")

# Forks without end on the first case that the tool judges, beside the runs
# of the other cases, and answers wrong on those: a bomb on every case would
# hold every core until each run's CPU time limit, some 60 s of CPU in all.
def fork_bomb(copy: Path) -> str:
    case = (copy / "data/sample/1.in").read_text().replace("\r", "").replace("\n", "\\n")
    return f"""#include <unistd.h>
#include <iostream>
#include <iterator>
#include <string>
int main() {{
    const std::string input{{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()}};
    if (input == "{case}")
        for (;;) fork();
    std::cout << "0\\n";
}}
"""


REFUSED_IN_WRONG_ANSWER = "but a submission in wrong_answer/ may get only accepted or wrong answer"


@dataclass(frozen=True)
class Row:
    file: str  # where in the copy the submission goes
    source: Union[str, Callable[[Path], str]]
    status: int
    says: tuple[str, ...] = ("wrote legacy/between/",)
    contained: bool = False  # only in a PID namespace and pids cgroup of the test's own
    terminal: bool = False  # make_problem runs with a pseudo-terminal as its controlling terminal
    within: Optional[float] = None  # the most seconds the whole run may take


ROWS = {
    "reaches_out": Row("submissions/wrong_answer/reaches_out.py", REACHES_OUT, 0),
    "stops_its_group": Row("submissions/time_limit_exceeded/stops.cpp", signalling("kill(0, SIGSTOP)"), 0),
    "fork_bomb": Row("submissions/wrong_answer/fork_bomb.cpp", fork_bomb, 1,
                     ("submissions/wrong_answer/fork_bomb.cpp gets over the time limit on ", REFUSED_IN_WRONG_ANSWER),
                     contained=True, within=60),
    "opens_the_terminal": Row("submissions/wrong_answer/tty.cpp", OPENS_THE_TERMINAL, 0, terminal=True),
    "kills_its_group": Row("submissions/run_time_error/kills_group.cpp", signalling("kill(0, SIGKILL)"), 0),
    "kills_its_parent": Row("submissions/run_time_error/kills_parent.cpp",
                            signalling("kill(getppid(), SIGKILL)", "return 1;"), 0),
    "kills_everything": Row("submissions/run_time_error/kills_all.cpp", signalling("kill(-1, SIGKILL)", "return 1;"),
                            0, contained=True),
    "memory_heavy_accepted": Row("submissions/accepted/zeroes.cpp", memory_heavy, 0),
    "recursion_into_the_memory_limit": Row("submissions/run_time_error/deep.cpp", recursion_into_the_limit, 0),
}


@contextmanager
def pids_cgroup(name: str) -> Iterator[Optional[Path]]:
    """A pids cgroup of the test's own, bounded at PIDS_MAX, removed after
    with whatever the run made under it; None where it cannot be had."""
    if os.geteuid() != 0:
        yield None
        return
    v1, v2 = Path("/sys/fs/cgroup/pids"), Path("/sys/fs/cgroup")
    if (v1 / "cgroup.procs").is_file():
        parent = v1
    elif (v2 / "cgroup.subtree_control").is_file() and "pids" in (v2 / "cgroup.subtree_control").read_text().split():
        parent = v2
    else:
        yield None
        return
    group = parent / name
    try:
        group.mkdir()
        (group / "pids.max").write_text(f"{PIDS_MAX}\n")
    except OSError:
        yield None
        return
    try:
        yield group
    finally:
        removed = False
        for _ in range(100):
            tasks = [int(pid) for below in group.rglob("cgroup.procs") for pid in below.read_text().split()]
            for pid in tasks:  # all of them started by this test, in its cgroup
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            try:
                for below in sorted((p for p in group.rglob("*") if p.is_dir()), key=lambda p: -len(p.parts)):
                    below.rmdir()
                group.rmdir()
                removed = True
                break
            except OSError:
                time.sleep(0.05)
        assert removed, f"the test's cgroup {group} could not be removed"


# The init of the test's PID namespace: runs make_problem, reaps what was left
# to it, and reports the status, the time and what still runs in the namespace.
INIT = r"""import json, os, subprocess, sys, time
start = time.monotonic()
status = subprocess.call(sys.argv[2:])
took = time.monotonic() - start
while True:
    try:
        if os.waitpid(-1, os.WNOHANG)[0] == 0:
            break
    except ChildProcessError:
        break
left = []
for entry in os.listdir("/proc"):
    if entry.isdigit() and int(entry) != os.getpid():
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                left.append(cmdline.read().replace(b"\0", b" ").decode(errors="replace"))
        except OSError:
            pass
with open(sys.argv[1], "w") as report:
    json.dump({"status": status, "seconds": took, "left": left}, report)
"""


@dataclass(frozen=True)
class Judged:
    run: Run
    seconds: float
    left: Optional[list[str]]  # what still ran in the test's PID namespace, where there was one
    terminal: bytes  # what reached the pseudo-terminal


def terminal_controlled() -> None:
    """In the child, before exec: the pseudo-terminal on its standard input
    becomes its session's controlling terminal, and a line written through
    /dev/tty shows that it is."""
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    tty = os.open("/dev/tty", os.O_WRONLY)
    os.write(tty, b"controlling terminal\n")
    os.close(tty)


def judge(build: Build, work: Path, argv: list[str], env: dict[str, str], group: Optional[Path],
          terminal: bool) -> Judged:
    """make_problem run with ARGV from WORK/cwd, in GROUP and a PID namespace
    of its own where there is GROUP, with a pseudo-terminal where TERMINAL."""
    report = work / "report.json"
    if group is not None:
        argv = ["sh", "-c", 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"', "sh", str(group),
                program_or_skip("unshare", "util-linux"), "--pid", "--fork", "--kill-child", "--mount-proc",
                sys.executable, "-c", INIT, str(report), *argv]
    master, slave = os.openpty() if terminal else (-1, -1)
    heard = bytearray()

    def listen() -> None:
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: no one holds the terminal any more
                return
            if not chunk:
                return
            heard.extend(chunk)
    listener = threading.Thread(target=listen, daemon=True)
    with open(work / "stdout", "wb+") as out, open(work / "stderr", "wb+") as err:
        start = time.monotonic()
        # In a session of its own, as a shell starts a job in a group of its
        # own: what a submission's kill(0, ...) reaches is never pytest.
        tool = subprocess.Popen(argv, cwd=work / "cwd", env=build.env(env),
                                stdin=slave if terminal else subprocess.DEVNULL, stdout=out, stderr=err,
                                start_new_session=True, preexec_fn=terminal_controlled if terminal else None)
        try:
            if terminal:
                os.close(slave)
                listener.start()
            try:
                status = tool.wait(timeout=HANG)
            except subprocess.TimeoutExpired:
                tool.kill()
                tool.wait()
                err.seek(0)
                pytest.fail(f"make_problem did not end within {HANG} s; it printed:\n"
                            f"{err.read().decode(errors='replace')}and on the terminal: {bytes(heard)!r}")
            took = time.monotonic() - start
        finally:
            if terminal:
                listener.join(5)
                os.close(master)
        out.seek(0)
        err.seek(0)
        run = Run(status, out.read().decode(errors="replace"), err.read().decode(errors="replace"))
    left = None
    if group is not None:
        assert report.is_file(), f"the test's PID namespace ended without its report (status {status}): {run.err}"
        facts = json.loads(report.read_text())
        run, took, left = Run(facts["status"], run.out, run.err), facts["seconds"], facts["left"]
    return Judged(run, took, left, bytes(heard))


def running_with(path: Path) -> list[str]:
    """The command lines of the processes that name PATH."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            cmdline = (entry / "cmdline").read_bytes()
        except OSError:
            continue
        if entry.name.isdigit() and int(entry.name) != os.getpid() and str(path).encode() in cmdline:
            found.append(cmdline.replace(b"\0", b" ").decode(errors="replace"))
    return found


def listed(out: Path) -> dict[str, str]:
    """The files of OUT_DIR's SHA256SUMS, with their SHA-256."""
    lines = (out / "SHA256SUMS").read_text().splitlines()
    return {name: digest for digest, _, name in (line.partition("  ") for line in lines)}


def containment_lacks() -> str:
    """What this machine lacks of what the tools keep a judged program in
    with, as the tools find it out, or empty."""
    lacks = []
    unshare = shutil.which("unshare")
    if not unshare or subprocess.run([unshare, "--user", "--map-root-user", "--pid", "--fork", "true"],
                                     capture_output=True, check=False).returncode != 0:
        lacks.append("no user and PID namespaces (or no unshare, from util-linux, to try them with)")
    landlock_create_ruleset, version = 444, 1  # the same number on every architecture
    if ctypes.CDLL(None, use_errno=True).syscall(landlock_create_ruleset, None, 0, version) <= 0:
        lacks.append("no Landlock")
    return ", ".join(lacks)


@pytest.mark.ctest("problem.contained")
@pytest.mark.parametrize("name", ROWS)
def test_contained(build: Build, work: Path, name: str) -> None:
    row = ROWS[name]
    lacks = containment_lacks()
    if lacks:
        pytest.skip(f"the tools cannot keep a judged program in here: this machine has {lacks}")
    marker = f"PLANTED-{uuid.uuid4().hex}.txt"
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    data = copy_data(build.data, work / "data")
    home, cwd, out = work / "home", work / "cwd", work / "out"
    for folder in (home, cwd):
        folder.mkdir()
        (folder / "notes.txt").write_text("the setter's own\n")
    source = row.source(copy) if callable(row.source) else row.source
    known = [str(p) for p in (copy, data, out, home, cwd)]
    source = source.replace("MARKER", marker) if not row.file.endswith(".py") else \
        f"MARKER = {marker!r}\nKNOWN = {known!r}\n" + source
    (copy / row.file).parent.mkdir(parents=True, exist_ok=True)
    (copy / row.file).write_text(source)
    before = {folder.name: tree_hashes(folder) for folder in (copy, data, home, cwd)}

    with pids_cgroup(f"gen-{name}-{os.getpid()}") as group:
        if group is None and row.contained:
            pytest.skip("this row runs only in a pids cgroup and PID namespace of the test's own, which take root "
                        "and a writable pids cgroup (/sys/fs/cgroup/pids, or cgroup v2's pids controller)")
        judged = judge(build, work, [str(build.tools["make_problem"]), "--problem", str(copy), str(data), str(out)],
                       {"HOME": str(home)}, group, row.terminal)
        cgroups_left = [below.name for below in group.iterdir() if below.is_dir()] if group else []
    planted_in_tmp = Path("/tmp", marker).exists()
    if planted_in_tmp:
        Path("/tmp", marker).unlink()

    assert outcome(judged.run, row.says) == (row.status, "", []), f"standard error: {judged.run.err}"
    after = {folder.name: tree_hashes(folder) for folder in (copy, data, home, cwd)}
    assert sorted(f"{folder}/{entry}" for folder in before for entry in before[folder].keys() | after[folder].keys()
                  if before[folder].get(entry) != after[folder].get(entry)) == [], \
        "what the run added, removed or changed"
    assert not planted_in_tmp, f"a submission planted {marker} in /tmp"
    assert [str(p) for p in work.rglob(marker)] == []
    if row.status == 0:
        assert {file: sha256(out / file) for file in files_under(out) if file != "SHA256SUMS"} == listed(out)
    else:
        assert not out.exists(), "make_problem wrote its output"
    assert leftovers_beside(out) == []
    assert running_with(copy) == []
    if judged.left is not None:
        assert judged.left == [], "processes left running in the test's PID namespace"
    assert cgroups_left == [], "the runner's cgroups were left in the test's own"
    if row.terminal:
        assert b"controlling terminal" in judged.terminal, "the pseudo-terminal was not make_problem's controlling one"
        assert marker.encode() not in judged.terminal, f"the submission wrote on the terminal: {judged.terminal!r}"
    if row.within is not None:
        assert judged.seconds < row.within, f"make_problem took {judged.seconds:.1f} s"
