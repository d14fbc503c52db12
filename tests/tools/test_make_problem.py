"""make_problem run at the same time into one place, on a problem's folder
holding what an editor leaves there or a folder it cannot read, under a
limit on open files, on file size or on the address space, into a full
disk, with a statement that makes TeX write without end, stopped and
resumed as a job, and without a working pdfLaTeX, or with one that writes
no PDF; over an earlier output that it cannot read, or one holding an
immutable file; and as root into a folder of another user's."""

from __future__ import annotations

import fcntl
import json
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import threading
import time
from pathlib import Path

import pytest

from helpers import Build, Run, copy_problem, expect, leftovers_beside, needs, one_wrong_answer, program_or_skip, tree_hashes

pytestmark = needs("clean_data")


def dac_dropped() -> list[str]:
    """What runs a command as root is run as anyone else: without the two
    capabilities that let root read and write every file."""
    return [program_or_skip("setpriv"), "--bounding-set", "-dac_override,-dac_read_search"] if os.geteuid() == 0 else []


@pytest.mark.ctest("problem.concurrent_runs")
def test_concurrent_runs(build: Build, work: Path) -> None:
    """Runs into the same OUT_DIR at the same time take turns: each ends with
    status 0, and OUT_DIR then holds one complete output. Three places, each
    in a folder of its own, get three runs at once each, all nine at the same
    time, over an earlier output."""
    places = [work / str(place) / "out" for place in (1, 2, 3)]
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)  # every run judges it all
    tool = [build.tools["make_problem"], "--problem", copy, build.data]
    first = build.run_at_once([[*tool, out] for out in places])
    assert [run.status for run in first] == [0, 0, 0], "".join(run.err for run in first)
    complete = tree_hashes(places[0])

    runs = build.run_at_once([[*tool, out] for out in places for _ in range(3)])
    assert [run.status for run in runs] == [0] * len(runs), "".join(run.err for run in runs)
    for out in places:
        assert tree_hashes(out) == complete, out
        assert leftovers_beside(out) == [], out


@pytest.mark.ctest("problem.hidden_files")
def test_hidden_files(build: Build, work: Path) -> None:
    """What an editor or a file manager leaves in the problem's folder (hidden
    files and folders, whose names the package format forbids) stays out of
    the package; .timelimit, hidden on purpose, goes in."""
    copy = copy_problem(build, work / "problem")
    (copy / "input_validators/.validate.cpp.swp").write_text("an editor's swap file\n")
    (copy / ".DS_Store").write_text("a file manager's notes\n")
    (copy / "submissions/.backup").mkdir()
    (copy / "submissions/.backup/model.cpp").write_text("int main() { return 1; }\n")
    expect(build.make_problem("--problem", copy, build.data, work / "out"), 0)
    package = tree_hashes(work / "out/legacy/between")
    assert [entry for entry in package if re.search(r"(^|/)\.", entry)] == [".timelimit"]


@pytest.mark.ctest("problem.no_pdflatex")
def test_no_pdflatex(build: Build, work: Path) -> None:
    """Without a working pdfLaTeX (none at all, or one that fails before it
    reads the statement) the packages are still made, without the statement's
    PDF and without the CMS task, whose loader requires one, and one warning
    line says so and what to install."""
    broken = work / "broken-pdflatex"
    broken.write_text("#!/bin/sh\necho \"I can't find the format file\"\nexit 1\n")
    broken.chmod(0o500)
    reasons = {work / "no-such-pdflatex": "no-such-pdflatex is not installed",
               broken: "broken-pdflatex does not work (exit status 1: I can't find the format file)"}
    for pdflatex, reason in reasons.items():
        out = work / pdflatex.name.replace("pdflatex", "out")
        run = build.make_problem(build.data, out, env={"PDFLATEX": str(pdflatex)})
        expect(run, 0, "make_problem: warning: no statement PDF, so DOMjudge will show teams no statement and "
               "no CMS task is made: ", reason, "apt-get install texlive-latex-base")
        assert run.err.count("warning") == 1, run.err
        assert (list(out.rglob("*.pdf")), (out / "cms").exists()) == ([], False)
        assert (out / "legacy/between/problem.yaml").is_file()


@pytest.mark.ctest("problem.unreadable_folder")
@pytest.mark.parametrize("folder", [pytest.param("problem_statement/figures", id="statement_folder"),
                                    pytest.param("submissions/time_limit_exceeded", id="submission_folder")])
def test_unreadable_folder(build: Build, work: Path, folder: str) -> None:
    """A folder of the problem's that cannot be read is named, with status 2,
    never dropped from the packages in silence nor taken for an empty one."""
    copy = copy_problem(build, work / "problem")
    (copy / folder).mkdir(parents=True, exist_ok=True)
    (copy / folder / "x.txt").write_text("hidden from the tool\n")
    (copy / folder).chmod(0)
    out = work / "out"
    try:
        run = build.run(*dac_dropped(), build.tools["make_problem"], "--problem", copy, build.data, out)
    finally:
        (copy / folder).chmod(0o755)
    expect(run, 2, f"{copy / folder}: cannot be read: Permission denied", "no package written")
    assert not out.exists(), "make_problem wrote its output"


@pytest.mark.ctest("problem.not_a_pdf")
@pytest.mark.parametrize("written,says", [
    pytest.param("this is not a pdf", "no %PDF- header: this is not a pdf", id="text"),
    pytest.param("%PDF-1.5\n1 0 obj\n", "no %%EOF at its end", id="cut_short"),
])
def test_not_a_pdf(build: Build, work: Path, written: str, says: str) -> None:
    """A pdfLaTeX that exits 0 but writes no PDF stops the run, naming what
    is wrong with the file, rather than ship it as the statement."""
    (work / "written").write_text(written)
    pdflatex = work / "pdflatex"
    pdflatex.write_text(f"#!/bin/sh\ncp '{work / 'written'}' statement.pdf\n: > statement.log\nexit 0\n")
    pdflatex.chmod(0o500)
    out = work / "out"
    run = build.make_problem(build.data, out, env={"PDFLATEX": str(pdflatex)})
    expect(run, 2, f"{pdflatex} wrote a statement.pdf that is not a PDF ({says}", "no package written")
    assert not out.exists(), "make_problem wrote its output"


@pytest.mark.ctest("problem.descriptor_limit")
@pytest.mark.parametrize("descriptors", [4, 5, 6, 7, 8, 12, 32])
def test_descriptor_limit(build: Build, work: Path, descriptors: int) -> None:
    """Under a limit on open files, a tool runs fewer programs at once, and
    where even that does not fit it names the limit with status 2: it never
    blames the data (status 1), never calls an earlier output foreign, and
    leaves that output as it was."""
    prlimit = program_or_skip("prlimit")
    out = work / "out"
    expect(build.make_problem(build.data, out), 0)
    before = tree_hashes(out)
    limited = [prlimit, f"--nofile={descriptors}"]
    runs = {"make_problem": build.run(*limited, build.tools["make_problem"], build.data, out),
            "data_report": build.run(*limited, build.tools["data_report"], build.data)}
    for tool, run in runs.items():
        if descriptors >= 32:  # room for one run at a time, and so for all
            assert run.status == 0, f"{tool}: {run.err}"
            continue
        assert run.status == 2, f"{tool}: {run.err}"
        assert f"Too many open files, at this process's limit on open files (RLIMIT_NOFILE) of {descriptors}" \
            in run.err and "Remove what is listed" not in run.err, f"{tool}: {run.err}"
    assert tree_hashes(out) == before


# Words that blame the data, a source or the statement, which no limit of the tool's may bring.
BLAME = ("does not compile", "does not render", "does not work", "no statement PDF")


def expect_limit_named(run: Run, *named: str, out: Path) -> None:
    """Status 2, naming the limit, blaming nothing else, and no output
    written, nor anything left beside OUT_DIR for a later run to find."""
    expect(run, 2, *named, "no package written")
    assert [words for words in BLAME if words in run.err] == [], run.err
    assert not out.exists(), "make_problem wrote its output"
    assert leftovers_beside(out) == [], "make_problem left a folder of its own beside OUT_DIR"


@pytest.mark.ctest("problem.file_size_limit")
@pytest.mark.parametrize("limit", [50, 1000, 10000, 40000, 90000])
def test_file_size_limit(build: Build, work: Path, limit: int) -> None:
    """Under a limit on the size of a file (limits that stop, in turn, the
    marker of the staging folder, the copy of a source in TMPDIR, a compile,
    pdfLaTeX and a file of the package), make_problem is never killed by
    SIGXFSZ without a word: the write that failed, or the program that
    inherits the limit, is named with the limit."""
    out = work / "out"
    run = build.run(program_or_skip("prlimit"), f"--fsize={limit}", build.tools["make_problem"], build.data, out)
    expect_limit_named(run, f"file size limit (RLIMIT_FSIZE) of {limit} bytes", out=out)


@pytest.mark.ctest("problem.address_space_limit")
@pytest.mark.parametrize("limit", [20_000_000, 35_000_000, 60_000_000])
def test_address_space_limit(build: Build, work: Path, limit: int) -> None:
    """Under a limit on the address space too low for a thread, a compiler or
    pdfLaTeX, the limit is named with what it stopped, never a bare
    "Resource temporarily unavailable" nor a fault of a source."""
    out = work / "out"
    run = build.run(program_or_skip("prlimit"), f"--as={limit}", build.tools["make_problem"], build.data, out)
    expect_limit_named(run, f"address space limit (RLIMIT_AS) of {limit} bytes", out=out)


# The model with 600 MB more address space, which it never touches: how it
# declares the memory, and how it takes it at the start of main.
UNTOUCHED = {
    "mapped_at_exec": ("char block[600 << 20];\n", "block[0] = 0;"),
    "allocated": ("char* volatile block = nullptr;\n", "(block = new char[600 << 20])[0] = 0;"),
}


@pytest.mark.ctest("problem.address_space_below_memory_limit")
@pytest.mark.parametrize("kind", UNTOUCHED)
def test_address_space_below_memory_limit(build: Build, work: Path, kind: str) -> None:
    """An accepted submission that the problem's 1024 MiB hold, but the
    caller's lower address space limit does not (the kernel then kills it
    at exec with SIGSEGV, or new throws bad_alloc), is named as that limit's
    failure, status 2, never blamed on the submission."""
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    declared, taken = UNTOUCHED[kind]
    model = (copy / "submissions/accepted/model.cpp").read_text()
    assert "int main() {\n" in model, "the model no longer has this main; update this test"
    (copy / "submissions/accepted/big.cpp").write_text(
        model.replace("int main() {\n", f"{declared}int main() {{\n    {taken}\n"))
    report = build.data_report("--problem", copy, build.data)
    assert report.status == 0 and "big: passes every case\n" in report.out, report.out + report.err

    limit = 400_000 * 1024  # as `ulimit -v 400000` sets it
    out = work / "out"
    run = build.run(program_or_skip("prlimit"), f"--as={limit}", build.tools["make_problem"], "--problem", copy,
                    build.data, out)
    expect_limit_named(run, f"submissions/accepted/big.cpp fails on {copy}/data/sample/",
                       f"under this process's address space limit (RLIMIT_AS) of {limit} bytes, which holds it below "
                       "the 1073741824 bytes it is given: a limit of the tool's caller, not of the problem", out=out)
    assert "must be accepted" not in run.err, run.err


# Runs make_problem in a mount namespace of its own, on a tmpfs with all but
# 64 KiB of it filled, over an earlier output if EARLIER is set; what it
# leaves is listed for the test to read.
FULL_DISK = r"""
mount -t tmpfs -o size=8m tmpfs "$DISK" || exit 99
[ -z "$EARLIER" ] || "$MP" "$DATA" "$DISK/out" 2>/dev/null || exit 98
tree() { (cd "$DISK/out" 2>/dev/null && find . -type f -exec sha256sum {} + | sort); }
tree > "$WORK/before"
head -c $(($(stat -f -c '%a * %S' "$DISK") - 65536)) /dev/zero > "$DISK/filler"
"$MP" "$DATA" "$DISK/out" 2> "$WORK/err"
echo $? > "$WORK/status"
tree > "$WORK/after"
ls -A "$DISK" > "$WORK/left"
"""


@pytest.mark.ctest("problem.full_disk")
@pytest.mark.parametrize("earlier", [pytest.param(False, id="empty_out_dir"),
                                     pytest.param(True, id="over_earlier_output")])
def test_full_disk(build: Build, work: Path, earlier: bool) -> None:
    """A full file system under OUT_DIR is named, with the file being
    written, status 2; an earlier output stays as it was, and no staging
    folder is left."""
    disk = work / "disk"
    disk.mkdir()
    env = {"DISK": str(disk), "WORK": str(work), "MP": str(build.tools["make_problem"]), "DATA": str(build.data),
           "EARLIER": "1" if earlier else ""}
    ran = build.run("unshare", "--user", "--map-root-user", "--mount", "sh", "-c", FULL_DISK, env=env)
    if ran.status == 99:
        pytest.skip(f"a tmpfs cannot be mounted in a namespace of the test's own here: {ran.err.strip()}")
    assert ran.status == 0, ran.err
    run = Run(int((work / "status").read_text()), "", (work / "err").read_text())
    expect(run, 2, "of the new output (staged in ", "No space left on device: its file system is full",
           "no package written")
    assert (work / "after").read_text() == (work / "before").read_text()
    assert (work / "left").read_text().split() == (["filler", "out"] if earlier else ["filler"])


@pytest.mark.ctest("problem.tex_limits")
@pytest.mark.parametrize("fixture,file", [
    pytest.param(r"\def\x{\wlog{" + "x" * 70 + r"}\x}\x", "statement.log", id="log"),
    pytest.param(r"\newwrite\junk\immediate\openout\junk=junk.txt"
                 r"\def\y{\immediate\write\junk{" + "x" * 70 + r"}\y}\y", "junk.txt", id="openout"),
])
def test_tex_limits(build: Build, work: Path, fixture: str, file: str) -> None:
    """A statement that makes TeX write without end is stopped at the cap on
    each file TeX writes, and that is what is named, within seconds, not
    after a minute and gigabytes."""
    if not build.pdf:
        pytest.skip("pdflatex is not installed (Debian: apt-get install texlive-latex-base)")
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    with open(copy / "problem_statement/problem.en.tex", "a") as statement:
        statement.write(fixture + "\n")
    out = work / "out"
    run = build.make_problem("--problem", copy, build.data, out)
    expect(run, 2, "problem_statement/problem.en.tex makes ", f" write more than 67108864 bytes into {file}, "
           "the most that make_problem lets it write into a file", "no package written")
    assert not out.exists(), "make_problem wrote its output"


def reader_opens(fifo: Path, tool: subprocess.Popen, within: float) -> int:
    """The test's end of FIFO, once a program has opened it for reading;
    held open, it lets every later reader go on at once. Fails if TOOL ends
    first, or after WITHIN seconds."""
    opened: list[int] = []
    done, done_write = os.pipe()

    def opener() -> None:
        try:
            opened.append(os.open(fifo, os.O_WRONLY))  # returns once a reader opens it
        finally:
            os.close(done_write)
    thread = threading.Thread(target=opener)
    thread.start()
    ended = os.pidfd_open(tool.pid)
    try:
        ready, _, _ = select.select([done, ended], [], [], within)
        if done not in ready:
            os.close(os.open(fifo, os.O_RDONLY | os.O_NONBLOCK))  # the opener's open returns
    finally:
        thread.join()
        os.close(done)
        os.close(ended)
    if done in ready and opened:
        return opened[0]
    for fd in opened:
        os.close(fd)
    why = "make_problem ended" if ended in ready else f"{within:g} s passed"
    pytest.fail(f"{why} before a program opened {fifo} for reading")


def model_waiting_on(copy: Path, name: str, fifos: list[Path], then: str) -> None:
    """Adds the accepted submission NAME to COPY: the model, that opens each
    of FIFOS for reading in turn, and then does THEN (C++), first."""
    model = (copy / "submissions/accepted/model.cpp").read_text()
    assert "int main() {" in model, "the model changed; update this test"
    opens = "".join(f"    close(open({json.dumps(str(fifo))}, O_RDONLY));\n" for fifo in fifos)
    (copy / "submissions/accepted" / name).write_text(
        "#include <fcntl.h>\n#include <unistd.h>\n#include <chrono>\n#include <thread>\n" +
        model.replace("int main() {", "int main() {\n" + opens + "    " + then, 1))


@pytest.mark.ctest("problem.stopped_job")
@pytest.mark.parametrize("stop", [signal.SIGTSTP, signal.SIGSTOP], ids=["SIGTSTP", "SIGSTOP"])
def test_stopped_job(build: Build, work: Path, stop: signal.Signals) -> None:
    """make_problem stopped as a job (Ctrl-Z, or SIGSTOP to its process
    group) for longer than BAPCtools' wall time limit of 2 s, while an
    accepted submission that sleeps 0.8 s runs, and then resumed, does not
    blame the submission for the time it was stopped. The submission's
    first run holds on two FIFOs of the test's, however slow the machine:
    it opens one for reading once it has started, and then the other, which
    the test opens only once it has sent the stop, so that the stop comes
    before the sleep; later runs find both held open and go straight on."""
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    started, stopped = work / "started", work / "stopped"
    os.mkfifo(started)
    os.mkfifo(stopped)
    model_waiting_on(copy, "paused_sleeper.cpp", [started, stopped],
                     "std::this_thread::sleep_for(std::chrono::milliseconds(800));")
    tool = subprocess.Popen([str(build.tools["make_problem"]), "--problem", str(copy), str(build.data),
                             str(work / "out")], env=build.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, errors="backslashreplace", process_group=0)
    held = []
    try:
        held.append(reader_opens(started, tool, 120))
        os.killpg(tool.pid, stop)
        held.append(reader_opens(stopped, tool, 120))  # at once: the submission waits in its open
        time.sleep(3)  # how long it stays stopped
        os.killpg(tool.pid, signal.SIGCONT)
        out, err = tool.communicate(timeout=300)
    finally:
        for fd in held:
            os.close(fd)
        tool.kill()
        tool.wait()
    expect(Run(tool.returncode, out, err), 0, "wrote legacy/between/")


# The file by which the tools know a scratch folder of theirs.
SCRATCH_MARKER = "made-by-the-tools"


def started_judging(build: Build, work: Path, tmp: Path) -> tuple[subprocess.Popen, int]:
    """make_problem, with TMPDIR at TMP, once it runs an accepted submission
    that sleeps 30 s: it opens a FIFO of the test's for reading first, whose
    other end, returned, lets its later runs go on at once."""
    copy = copy_problem(build, work / "problem")
    one_wrong_answer(copy)
    started = work / "started"
    os.mkfifo(started)
    model_waiting_on(copy, "sleeper.cpp", [started], "std::this_thread::sleep_for(std::chrono::seconds(30));")
    tmp.mkdir()
    tool = subprocess.Popen([str(build.tools["make_problem"]), "--problem", str(copy), str(build.data),
                             str(work / "out")], env=build.env({"TMPDIR": str(tmp)}), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, errors="backslashreplace")
    try:
        return tool, reader_opens(started, tool, 120)
    except BaseException:
        tool.kill()
        tool.wait()
        raise


def programs_from(folder: Path) -> list[str]:
    """The processes running a program under FOLDER."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            argv0 = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if argv0.startswith(f"{folder}/"):
            found.append(argv0)
    return found


@pytest.mark.ctest("problem.stopped_run")
@pytest.mark.parametrize("stop", [signal.SIGINT, signal.SIGTERM, signal.SIGHUP], ids=["SIGINT", "SIGTERM", "SIGHUP"])
def test_stopped_run(build: Build, work: Path, stop: signal.Signals) -> None:
    """make_problem stopped, while a submission runs, by a signal that it
    can catch, dies of that signal at once, saying nothing of the runs it
    ended, with its scratch folder gone and nothing that it started left."""
    tmp = work / "tmp"
    tool, held = started_judging(build, work, tmp)
    try:
        tool.send_signal(stop)
        _, err = tool.communicate(timeout=30)
    finally:
        os.close(held)
        tool.kill()
        tool.wait()
    assert (tool.returncode, os.listdir(tmp), programs_from(tmp)) == (-stop, [], []), err
    assert "no package written" not in err, err


@pytest.mark.ctest("problem.killed_run")
def test_killed_run(build: Build, work: Path) -> None:
    """A run killed with SIGKILL leaves its scratch folder, which the next
    run of any of the tools in that TMPDIR removes; but not a folder of a
    run still alive (which holds the lock on it), nor one of such a name
    that the tools did not make (no marker)."""
    tmp = work / "tmp"
    tool, held = started_judging(build, work, tmp)
    tool.kill()
    tool.communicate()
    os.close(held)
    [left] = os.listdir(tmp)
    assert (tmp / left / SCRATCH_MARKER).is_file(), left
    alive, foreign = tmp / "check_package-Alive1", tmp / "make_problem-NotOur"
    alive.mkdir()
    shutil.copyfile(tmp / left / SCRATCH_MARKER, alive / SCRATCH_MARKER)
    foreign.mkdir()
    (foreign / "notes.txt").write_text("someone else's\n")
    lock = os.open(alive, os.O_RDONLY)
    try:
        fcntl.flock(lock, fcntl.LOCK_EX)
        run = build.run(build.tools["data_report"], build.data, env={"TMPDIR": str(tmp)})
    finally:
        os.close(lock)
    assert run.status == 0, run.err
    assert sorted(os.listdir(tmp)) == [alive.name, foreign.name]
    assert sorted(os.listdir(alive)) == [SCRATCH_MARKER] and (foreign / "notes.txt").is_file()


@pytest.mark.ctest("problem.unreadable_output")
@pytest.mark.parametrize("entry", [pytest.param("SHA256SUMS", id="manifest"),
                                   pytest.param("legacy/between/data", id="folder"),
                                   pytest.param("legacy/between/problem.yaml", id="file")])
def test_unreadable_output(build: Build, work: Path, entry: str) -> None:
    """An earlier output that is whole but for what cannot be read in it is
    not called someone else's: status 2 names what cannot be read and why,
    advises removing nothing, and changes nothing."""
    out = work / "out"
    expect(build.make_problem(build.data, out), 0)
    before = tree_hashes(work)
    mode = (out / entry).stat().st_mode
    drop = dac_dropped()  # root reads every file, but for these two capabilities
    (out / entry).chmod(0)
    try:
        run = build.run(*drop, build.tools["make_problem"], build.data, out)
    finally:
        (out / entry).chmod(stat.S_IMODE(mode))
    expect(run, 2, f"{out / entry}: cannot be read: Permission denied", "Nothing was changed")
    assert "not written by make_problem" not in run.err and "Remove" not in run.err, run.err
    assert tree_hashes(work) == before


@pytest.mark.ctest("problem.immutable_file")
def test_immutable_file(build: Build, work: Path) -> None:
    """An earlier output holding a file that cannot be removed, for its
    immutable flag, is named with the file and the flag, and left as it is,
    with nothing beside it that a later run would find."""
    chattr = program_or_skip("chattr", "e2fsprogs")
    out = work / "out"
    expect(build.make_problem(build.data, out), 0)
    before = tree_hashes(work)
    locked = out / "legacy/between/problem.yaml"
    flagged = subprocess.run([chattr, "+i", locked], capture_output=True, text=True, check=False)
    if flagged.returncode != 0:
        pytest.skip(f"chattr +i is refused here (it takes root, and a file system with the flag): {flagged.stderr}")
    try:
        run = build.make_problem(build.data, out)
    finally:  # wherever the file went, so that the folder can be removed
        subprocess.run([chattr, "-R", "-i", work], check=True)
    expect(run, 2, f"{locked} is immutable (chattr +i), so make_problem could not remove it", "Nothing was changed")
    assert tree_hashes(work) == before


@pytest.mark.ctest("problem.kept_attributes")
def test_kept_attributes(build: Build, work: Path) -> None:
    """Run as root into an empty OUT_DIR of another user's, make_problem
    leaves the folder that user's, with its group, mode, extended attributes
    and ACL."""
    if os.geteuid() != 0:
        pytest.skip("giving a folder to another user takes root")
    setfacl, getfacl = program_or_skip("setfacl", "acl"), program_or_skip("getfacl", "acl")
    out = work / "out"
    out.mkdir()
    os.chown(out, 4321, 4322)
    out.chmod(0o2750)
    try:
        os.setxattr(out, "user.origin", b"the setter's own")
    except OSError as e:
        pytest.skip(f"this file system takes no user.* extended attribute: {e}")
    given = subprocess.run([setfacl, "-m", "u:4323:rwx", out], capture_output=True, text=True, check=False)
    if given.returncode != 0:
        pytest.skip(f"this file system takes no ACL: {given.stderr}")
    acl = subprocess.run([getfacl, "-n", out], capture_output=True, text=True, check=True).stdout
    mode = oct(out.stat().st_mode)  # the ACL's mask is the group's bits
    expect(build.make_problem(build.data, out), 0)
    kept = out.stat()
    assert (kept.st_uid, kept.st_gid, oct(kept.st_mode)) == (4321, 4322, mode)
    assert os.getxattr(out, "user.origin") == b"the setter's own"
    assert subprocess.run([getfacl, "-n", out], capture_output=True, text=True, check=True).stdout == acl
    assert (out / "SHA256SUMS").is_file()
