"""The command line through the real executable: exit status, output, files.

Run as: test_cli.py <tamvolo> [unittest arguments]
"""
import atexit
import os
import pty
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

TAMVOLO = None
# No display of any kind: the command line must not need one.
NO_DISPLAY = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
NO_DISPLAY["LANG"] = "C.UTF-8"


def run(args, cwd=None, env=None, stdout=subprocess.PIPE, user=None):
    cmd = [TAMVOLO, *args]
    if user is not None:
        cmd = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *cmd]
    return subprocess.run(cmd, cwd=cwd, env=env or NO_DISPLAY, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=60)


def through_terminal(start):
    """Runs start(terminal) on a new pseudo-terminal; returns its result and
    every byte written to the terminal."""
    controller, terminal = pty.openpty()
    try:
        result = start(terminal)
        os.close(terminal)
        shown = b""
        try:
            while chunk := os.read(controller, 65536):
                shown += chunk
        except OSError:  # the terminal is gone once everything is read
            pass
    finally:
        os.close(controller)
    return result, shown


def on_terminal(args, stdout_on_terminal, env=None):
    """Runs tamvolo with standard error on a new pseudo-terminal, and standard
    output too when asked (else a pipe). The terminal is read while the
    program runs, so a long output cannot fill it. Returns the exit status,
    what standard output got and what the terminal showed."""
    controller, terminal = pty.openpty()
    shown = bytearray()

    def read_terminal():
        try:
            while chunk := os.read(controller, 65536):
                shown.extend(chunk)
        except OSError:  # the terminal is gone once everything is read
            pass

    reader = threading.Thread(target=read_terminal)
    reader.start()
    try:
        p = subprocess.Popen([TAMVOLO, *args], env=env or NO_DISPLAY, stdin=subprocess.DEVNULL,
                             stdout=terminal if stdout_on_terminal else subprocess.PIPE,
                             stderr=terminal)
        os.close(terminal)
        out = b""
        if not stdout_on_terminal:
            with p.stdout:
                out = p.stdout.read()
        status = p.wait(timeout=120)
        reader.join(timeout=30)
    finally:
        os.close(controller)
    return status, out, bytes(shown).replace(b"\r\n", b"\n")


def numbered_folder(folder, count, prefix=b"IMG_"):
    for i in range(count):
        open(os.path.join(folder.path, prefix + b"%06d" % i), "wb").close()


def renamed_count(stderr):
    """The count of the summary's "N files renamed"."""
    m = re.search(rb"tamvolo: (\d+) files? renamed", stderr)
    return int(m.group(1)) if m else None


class Folder:
    """A scratch folder of files named by bytes."""

    def __init__(self, *names):
        self.path = tempfile.mkdtemp(prefix="tamvolo-cli-").encode()
        os.chmod(self.path, 0o755)
        for name in names:
            self.write(name)

    def write(self, name, content=None):
        with open(os.path.join(self.path, name), "wb") as f:
            f.write(content if content is not None else b"content of " + name)

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def names(self):
        return sorted(os.listdir(self.path))

    def remove(self):
        shutil.rmtree(self.path)


class CliTestCase(unittest.TestCase):
    def folder(self, *names):
        f = Folder(*names)
        self.addCleanup(f.remove)
        return f

    def assertExit(self, result, status):
        self.assertEqual(result.returncode, status,
                         f"stdout={result.stdout!r} stderr={result.stderr!r}")


class OptionTable(CliTestCase):
    def test_help_and_version(self):
        r = run(["--help"])
        self.assertExit(r, 0)
        for option in (b"--find", b"--replace", b"--case", b"--ignore-case", b"--mask",
                       b"--keep-going", b"--dry-run", b"--null", b"-v, --verbose",
                       b"-q, --quiet", b"-V, --version", b"DIR",
                       b"tamvolo --undo [--yes] [DIR]", b"See tamvolo(1)"):
            self.assertIn(option, r.stdout)
        # The name a user types, not the path the program was started by.
        self.assertTrue(r.stdout.startswith(b"Usage: tamvolo ["), r.stdout[:80])
        self.assertNotIn(TAMVOLO.encode(), r.stdout)
        for status in (b"0 ", b"1 ", b"2 ", b"130", b"143"):
            self.assertRegex(r.stdout, rb"\n  " + status)
        for args in (["--version"], ["-V"]):
            r = run(args)
            self.assertExit(r, 0)
            self.assertRegex(r.stdout, rb"^tamvolo \d+\.\d+\.\d+\n$")

    def test_help_and_version_that_cannot_be_written_fail(self):
        for args in (["--help"], ["-V"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                r = run(args, stdout=full)
                self.assertExit(r, 1)
                self.assertEqual(r.stderr, b"tamvolo: cannot write to standard output: "
                                           b"No space left on device\n")

    def test_usage_errors_rename_nothing(self):
        f = self.folder(b"IMG_1.jpg")
        d = f.path.decode()
        cases = [
            (["--bogus", d], rb"Unknown option 'bogus'"),
            (["--find"], rb"Missing value after '--find'"),
            (["--find", "IMG_", "--case", "title", d], rb"invalid value for --case: 'title'"),
            (["--find", "IMG_", "--case", "lower", "--case", "upper", d],
             rb"conflicting values for --case: 'lower' and 'upper'"),
            (["--find", "IMG_", "--replace", "a", "--replace", "b", d],
             rb"conflicting values for --replace"),
            (["--mask", "*.jpg", d], rb"nothing to do"),
            (["--keep-going", "--dry-run", d], rb"nothing to do"),
            (["--find", "IMG_", "--mask", "", d], rb"the mask is empty"),
            (["--find", "IMG_", d, d], rb"one folder only"),
            (["--find", "IMG_", ""], rb"the folder name is empty"),
            (["--find", "IMG_", "-v", "-q", d], rb"--verbose and --quiet do not go together"),
            (["--undo", "-q", d], rb"--undo takes only a folder and --yes"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = run(args)
                self.assertExit(r, 2)
                self.assertRegex(r.stderr, b"^tamvolo: " + message)
                self.assertIn(b"Usage: tamvolo", r.stderr)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(f.names(), [b"IMG_1.jpg"])

    def test_same_value_twice_is_no_conflict(self):
        f = self.folder(b"IMG_1.jpg")
        r = run(["--replace", "x", "--case", "upper", "--case", "upper", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(f.names(), [b"XIMG_1.JPG"])

    def test_folder_that_cannot_be_read(self):
        f = self.folder()
        missing = os.path.join(f.path, b"missing")
        r = run([b"--find", b"a", missing])
        self.assertExit(r, 2)
        self.assertEqual(r.stderr, b"tamvolo: cannot read folder '" + missing +
                         b"': No such file or directory\n")
        locked = os.path.join(f.path, b"locked")
        os.mkdir(locked)
        open(os.path.join(locked, b"IMG_1.jpg"), "wb").close()
        os.chmod(locked, 0o000)
        r = run([b"--find", b"IMG_", locked], user=65534)
        self.assertExit(r, 2)
        self.assertIn(b"cannot read folder '" + locked + b"': Permission denied", r.stderr)
        self.assertEqual(os.listdir(locked), [b"IMG_1.jpg"])

    def test_current_directory_without_dir(self):
        f = self.folder(b"IMG_1.jpg", b"notes.txt")
        r = run(["--find", "IMG_", "--replace", "Rome_"], cwd=f.path)
        self.assertExit(r, 0)
        self.assertEqual(f.names(), [b"Rome_1.jpg", b"notes.txt"])

    def test_each_option_changes_the_result(self):
        start = [b"IMG_001.JPG", b"IMG_002.JPG", b"img_003.jpg", b"notes.txt"]
        cases = [
            (["--find", "IMG_", "--replace", "Rome_"],
             [b"Rome_001.JPG", b"Rome_002.JPG", b"img_003.jpg", b"notes.txt"]),
            (["--find", "IMG_"], [b"001.JPG", b"002.JPG", b"img_003.jpg", b"notes.txt"]),
            (["--replace", "x-"],
             [b"x-IMG_001.JPG", b"x-IMG_002.JPG", b"x-img_003.jpg", b"x-notes.txt"]),
            (["--find", "IMG_", "--replace", "Rome_", "--case", "lower"],
             [b"img_003.jpg", b"notes.txt", b"rome_001.jpg", b"rome_002.jpg"]),
            (["--find", "IMG_", "--replace", "Rome_", "--case", "upper"],
             [b"ROME_001.JPG", b"ROME_002.JPG", b"img_003.jpg", b"notes.txt"]),
            (["--find", "IMG_", "--replace", "Rome_", "--case", "asis"],
             [b"Rome_001.JPG", b"Rome_002.JPG", b"img_003.jpg", b"notes.txt"]),
            (["--find", "img_", "--replace", "Rome_", "--ignore-case"],
             [b"Rome_001.JPG", b"Rome_002.JPG", b"Rome_003.jpg", b"notes.txt"]),
            (["--find", "img_", "--replace", "Rome_"],
             [b"IMG_001.JPG", b"IMG_002.JPG", b"Rome_003.jpg", b"notes.txt"]),
            (["--replace", "x-", "--mask", "*.txt;*2.*"],
             [b"IMG_001.JPG", b"img_003.jpg", b"x-IMG_002.JPG", b"x-notes.txt"]),
            (["-f", "IMG_", "-r", "R_", "-c", "lower", "-m", "*1*"],
             [b"IMG_002.JPG", b"img_003.jpg", b"notes.txt", b"r_001.jpg"]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                f = self.folder(*start)
                r = run([*args, f.path.decode()])
                self.assertExit(r, 0)
                self.assertEqual(f.names(), sorted(expected))

    def test_listing_rules_and_order(self):
        f = self.folder(b"b.txt", b"A.txt", b"c.txt", b".hidden.txt")
        os.mkdir(os.path.join(f.path, b"dir.txt"))
        os.mkfifo(os.path.join(f.path, b"fifo.txt"))
        r = run(["--replace", "x", "-v", f.path.decode()])
        self.assertExit(r, 0)
        # The list's order (letter case ignored), not the directory's.
        self.assertEqual(r.stdout, b"A.txt -> xA.txt\nb.txt -> xb.txt\nc.txt -> xc.txt\n")
        self.assertEqual(r.stderr, b"tamvolo: 3 files renamed\n")
        self.assertEqual(f.names(), [b".hidden.txt", b"dir.txt", b"fifo.txt",
                                     b"xA.txt", b"xb.txt", b"xc.txt"])

    def test_nothing_matched_is_said_and_succeeds(self):
        f = self.folder(b"notes.txt")
        for extra, said in (([], b""), (["-v"], b"tamvolo: no matching files found\n")):
            r = run(["--find", "IMG_", "--replace", "Rome_", *extra, f.path.decode()])
            self.assertExit(r, 0)
            self.assertEqual(r.stdout, b"")
            self.assertEqual(r.stderr, said)

    def test_unchanged_names_are_not_listed(self):
        f = self.folder(b"IMG_1.jpg", b"img_2.jpg")
        r = run(["--case", "lower", "-v", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> img_1.jpg\n")
        self.assertEqual(r.stderr, b"tamvolo: 1 file renamed, 1 unchanged\n")


class TakenNames(CliTestCase):
    def setUp(self):
        self.f = self.folder(b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg")
        self.f.write(b"Rome_2.jpg", b"keep me")

    def test_stops_at_the_first_failure(self):
        r = run(["--find", "IMG_", "--replace", "Rome_", "-v", self.f.path.decode()])
        self.assertExit(r, 1)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> Rome_1.jpg\n")
        self.assertEqual(
            r.stderr,
            b"tamvolo: cannot rename 'IMG_2.jpg' to 'Rome_2.jpg': File exists\n"
            b"tamvolo: 1 file renamed, 1 failed; stopped at the first failure, "
            b"1 file not tried (--keep-going goes on)\n")
        self.assertEqual(self.f.names(), [b"IMG_2.jpg", b"IMG_3.jpg", b"Rome_1.jpg",
                                          b"Rome_2.jpg"])
        self.assertEqual(self.f.read(b"Rome_2.jpg"), b"keep me")
        self.assertEqual(self.f.read(b"IMG_2.jpg"), b"content of IMG_2.jpg")

    def test_keep_going_goes_past_it(self):
        r = run(["--find", "IMG_", "--replace", "Rome_", "--keep-going", "-v",
                 self.f.path.decode()])
        self.assertExit(r, 1)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> Rome_1.jpg\nIMG_3.jpg -> Rome_3.jpg\n")
        self.assertEqual(
            r.stderr,
            b"tamvolo: cannot rename 'IMG_2.jpg' to 'Rome_2.jpg': File exists\n"
            b"tamvolo: 2 files renamed, 1 failed\n")
        self.assertEqual(self.f.names(), [b"IMG_2.jpg", b"Rome_1.jpg", b"Rome_2.jpg",
                                          b"Rome_3.jpg"])
        self.assertEqual(self.f.read(b"Rome_2.jpg"), b"keep me")

    def test_a_name_taken_earlier_in_the_batch(self):
        f = self.folder(b"a1", b"b1")
        r = run(["--find", "b", "--replace", "a", "--keep-going", f.path.decode()])
        self.assertExit(r, 1)
        self.assertIn(b"cannot rename 'b1' to 'a1': File exists", r.stderr)
        self.assertEqual(f.read(b"a1"), b"content of a1")


class ProtectedFiles(CliTestCase):
    @unittest.skipUnless(os.geteuid() == 0, "needs root to hand the folder to another user")
    def test_a_sticky_folder_is_named_as_the_cause_by_the_run_and_the_dry_run(self):
        # Run as nobody in a sticky folder: root's file is kept for root.
        f = self.folder(b"IMG_1.jpg", b"IMG_2.jpg")
        os.chown(os.path.join(f.path, b"IMG_2.jpg"), 65534, 65534)
        os.chmod(f.path, 0o1777)
        state = tempfile.mkdtemp(prefix="tamvolo-cli-state-")
        self.addCleanup(shutil.rmtree, state)
        os.chown(state, 65534, 65534)
        env = dict(NO_DISPLAY, XDG_STATE_HOME=state)
        cause = b"the folder is sticky and the file belongs to another user"
        args = ["--find", "IMG_", "--replace", "R_", "--keep-going", f.path.decode()]
        r = run(["--dry-run", *args], env=env, user=65534)
        self.assertExit(r, 1)
        self.assertIn(b"tamvolo: would fail to rename 'IMG_1.jpg' to 'R_1.jpg': " + cause + b"\n",
                      r.stderr)
        r = run(["-v", *args], env=env, user=65534)
        self.assertExit(r, 1)
        self.assertEqual(r.stdout, b"IMG_2.jpg -> R_2.jpg\n")
        self.assertEqual(r.stderr,
                         b"tamvolo: cannot rename 'IMG_1.jpg' to 'R_1.jpg': " + cause + b"\n"
                         b"tamvolo: 1 file renamed, 1 failed\n")
        self.assertEqual(f.names(), [b"IMG_1.jpg", b"R_2.jpg"])


class ExactBytes(CliTestCase):
    NAME = b"IMG_\xff\xfe caf\xc3\xa9.bin"

    def test_null_pairs_keep_every_byte(self):
        f = self.folder(self.NAME, b"IMG_plain")
        r = run([b"--find", b"IMG_", b"--replace", b"\xe9t\xe9_", b"--null", f.path])
        self.assertExit(r, 0)
        new = b"\xe9t\xe9_\xff\xfe caf\xc3\xa9.bin"
        self.assertEqual(r.stdout, self.NAME + b"\0" + new + b"\0" +
                         b"IMG_plain\0\xe9t\xe9_plain\0")
        self.assertEqual(f.read(new), b"content of " + self.NAME)

    def test_lines_are_exact_bytes_in_a_pipe_and_escaped_on_a_terminal(self):
        piped = self.folder(self.NAME)
        r = run([b"--find", b"IMG_", b"--replace", b"R_", b"-v", piped.path])
        self.assertEqual(r.stdout, self.NAME + b" -> R_\xff\xfe caf\xc3\xa9.bin\n")
        f = self.folder(self.NAME, b"IMG_bell\x07")
        r, shown = through_terminal(
            lambda terminal: run([b"--find", b"IMG_", b"--replace", b"R_", b"-v", f.path],
                                 stdout=terminal))
        self.assertExit(r, 0)
        shown = shown.replace(b"\r\n", b"\n")
        self.assertIn(b"IMG_\\xff\\xfe caf\xc3\xa9.bin -> R_\\xff\\xfe caf\xc3\xa9.bin\n", shown)
        self.assertIn(b"IMG_bell\\x07 -> R_bell\\x07\n", shown)
        self.assertEqual(f.names(), sorted([b"R_\xff\xfe caf\xc3\xa9.bin", b"R_bell\x07"]))


class DryRun(CliTestCase):
    START = [b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg", b"img_3.jpg", b"IMG_4.jpg"]

    def make(self):
        f = self.folder(*self.START)
        f.write(b"R_2.jpg", b"keep me")
        return f

    def contents(self, f):
        return {name: f.read(name) for name in f.names()}

    def test_agrees_with_the_real_run(self):
        args = ["--find", "img_", "--ignore-case", "--replace", "R_", "--null"]
        for extra in ([], ["--keep-going"]):
            with self.subTest(extra=extra):
                f = self.make()
                before = self.contents(f)
                dry = run([*args, *extra, "--dry-run", f.path.decode()])
                self.assertEqual(self.contents(f), before)
                real = run([*args, *extra, f.path.decode()])
                self.assertEqual(dry.returncode, real.returncode)
                self.assertEqual(dry.stdout, real.stdout)
                self.assertNotEqual(self.contents(f), before)

    def test_tells_each_outcome(self):
        f = self.make()
        f.write(b"R_keep.jpg")
        r = run(["--find", "img_", "--ignore-case", "--replace", "R_", "--keep-going",
                 "--dry-run", "--mask", "*.jpg", f.path.decode()])
        self.assertExit(r, 1)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> R_1.jpg\nIMG_3.jpg -> R_3.jpg\n"
                                   b"IMG_4.jpg -> R_4.jpg\n")
        self.assertEqual(
            r.stderr,
            b"tamvolo: would fail to rename 'IMG_2.jpg' to 'R_2.jpg': File exists\n"
            b"tamvolo: would fail to rename 'img_3.jpg' to 'R_3.jpg': the name is taken by "
            b"'IMG_3.jpg', renamed before it\n"
            b"tamvolo: dry run, nothing changed: 3 files would be renamed, 2 would fail\n")
        r = run(["--find", "R_", "--replace", "R_", "--dry-run", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"tamvolo: 'R_keep.jpg' would keep its name\n", r.stderr)

    def test_stops_where_the_real_run_stops(self):
        f = self.make()
        r = run(["--find", "IMG_", "--replace", "R_", "--dry-run", f.path.decode()])
        self.assertExit(r, 1)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> R_1.jpg\n")
        self.assertIn(b"would stop at the first failure, 2 files not tried", r.stderr)


class Undo(CliTestCase):
    """A batch from the command line, taken back with --undo."""

    START = [b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg", b"notes.txt"]

    def batch(self):
        f = self.folder(*self.START)
        r = run(["--find", "IMG_", "--replace", "R_", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(f.names(), [b"R_1.jpg", b"R_2.jpg", b"R_3.jpg", b"notes.txt"])
        return f

    def undo(self, f, *extra, stdin=subprocess.DEVNULL):
        return subprocess.run([TAMVOLO, "--undo", *extra, f.path], env=NO_DISPLAY,
                              stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=60)

    def assertUntouched(self, f):
        for name in f.names():
            if name != b"notes.txt":
                self.assertEqual(f.read(name), b"content of IMG_" + name.split(b"_", 1)[1])

    def test_undo_restores_the_batch_and_a_second_undo_does_nothing(self):
        f = self.batch()
        r = self.undo(f, "--yes")
        self.assertExit(r, 0)
        self.assertEqual(f.names(), self.START)
        for name in self.START:
            self.assertEqual(f.read(name), b"content of " + name)
        self.assertEqual(r.stderr, b"tamvolo: 3 files renamed back\n")
        again = self.undo(f, "--yes")
        self.assertExit(again, 0)
        self.assertIn(b"nothing to undo", again.stderr)
        self.assertEqual(f.names(), self.START)

    def test_asks_on_a_terminal_and_refuses_without_one(self):
        f = self.batch()
        question = b"Undo the renaming of 3 files in " + f.path + b"?"
        r = self.undo(f)
        self.assertExit(r, 1)
        self.assertIn(question, r.stderr)
        self.assertIn(b"--yes", r.stderr)
        for answer, status in ((b"n\n", 1), (b"\n", 1), (b"y\n", 0)):
            controller, terminal = pty.openpty()
            try:
                os.write(controller, answer)
                r = self.undo(f, stdin=terminal)
            finally:
                os.close(terminal)
                os.close(controller)
            self.assertExit(r, status)
            self.assertIn(question + b" [y/N] ", r.stderr)
            restored = status == 0
            self.assertEqual(f.names()[0], b"IMG_1.jpg" if restored else b"R_1.jpg", answer)

    def test_replaced_and_taken_files_are_left_and_listed(self):
        f = self.batch()
        # Saved over as editors do: a new file renamed onto the name.
        f.write(b"R_2.jpg.new", b"another program's file")
        os.replace(os.path.join(f.path, b"R_2.jpg.new"), os.path.join(f.path, b"R_2.jpg"))
        f.write(b"IMG_3.jpg", b"newcomer")
        r = self.undo(f, "--yes")
        self.assertExit(r, 1)
        self.assertEqual(f.names(), [b"IMG_1.jpg", b"IMG_3.jpg", b"R_2.jpg", b"R_3.jpg",
                                     b"notes.txt"])
        self.assertEqual(f.read(b"IMG_1.jpg"), b"content of IMG_1.jpg")
        self.assertEqual(f.read(b"R_2.jpg"), b"another program's file")
        self.assertEqual(f.read(b"IMG_3.jpg"), b"newcomer")
        self.assertEqual(f.read(b"R_3.jpg"), b"content of IMG_3.jpg")
        self.assertRegex(r.stderr, rb"left 'R_2.jpg' as it is \(to be 'IMG_2.jpg'\): .+\n")
        self.assertRegex(r.stderr, rb"left 'R_3.jpg' as it is \(to be 'IMG_3.jpg'\): .+\n")
        self.assertIn(b"1 file renamed back, 2 files left as they are\n", r.stderr)

    def test_a_stopped_batch_goes_back_as_far_as_it_went(self):
        f = self.folder(b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg")
        f.write(b"R_2.jpg", b"keep me")
        r = run(["--find", "IMG_", "--replace", "R_", f.path.decode()])
        self.assertExit(r, 1)
        r = self.undo(f, "--yes")
        self.assertExit(r, 0)
        self.assertEqual(r.stderr, b"tamvolo: 1 file renamed back\n")
        self.assertEqual(f.names(), [b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg", b"R_2.jpg"])
        self.assertEqual(f.read(b"R_2.jpg"), b"keep me")

    def test_byte_names_go_back_exactly(self):
        name = b"IMG_\xff\xfe caf\xc3\xa9"
        f = self.folder(name)
        self.assertExit(run([b"--find", b"IMG_", b"--replace", b"\xe9_", f.path]), 0)
        self.assertEqual(f.names(), [b"\xe9_\xff\xfe caf\xc3\xa9"])
        self.assertExit(self.undo(f, "--yes"), 0)
        self.assertEqual(f.names(), [name])

    def test_a_folder_that_can_be_entered_but_not_listed(self):
        # Run as nobody: root lists every folder. The files are looked up
        # name by name when the folder refuses to be listed.
        f = self.folder(*self.START)
        state = tempfile.mkdtemp(prefix="tamvolo-cli-state-")
        self.addCleanup(shutil.rmtree, state)
        os.chown(state, 65534, 65534)
        os.chown(f.path, 65534, 65534)
        env = dict(NO_DISPLAY, XDG_STATE_HOME=state)
        r = run(["--find", "IMG_", "--replace", "R_", f.path.decode()], env=env, user=65534)
        self.assertExit(r, 0)
        os.chmod(f.path, 0o300)
        self.addCleanup(os.chmod, f.path, 0o755)
        r = run(["--undo", "--yes", f.path.decode()], env=env, user=65534)
        self.assertExit(r, 0)
        self.assertEqual(r.stderr, b"tamvolo: 3 files renamed back\n")
        os.chmod(f.path, 0o755)
        self.assertEqual(f.names(), self.START)

    def test_no_journal_no_rename(self):
        f = self.folder(b"IMG_1.jpg")
        blocker = os.path.join(f.path, b"not-a-folder")
        with open(blocker, "wb"):
            pass
        env = dict(NO_DISPLAY, XDG_STATE_HOME=blocker.decode())
        r = run(["--find", "IMG_", "--replace", "R_", f.path.decode()], env=env)
        self.assertExit(r, 1)
        self.assertIn(b"cannot write the undo journal", r.stderr)
        self.assertEqual(f.names(), [b"IMG_1.jpg", b"not-a-folder"])

    def test_usage(self):
        f = self.folder(b"IMG_1.jpg")
        for args in (["--undo", "--find", "IMG_"], ["--undo", "--dry-run"], ["--yes"],
                     ["--undo", "a", "b"]):
            r = run(args + [f.path.decode()])
            self.assertExit(r, 2)
        self.assertIn(b"--undo [--yes] [DIR]", r.stderr)
        self.assertIn(b"--yes", run(["--help"]).stdout)


class Verbosity(CliTestCase):
    """What a run says, as the tools beside it: failures always, the summary
    on a terminal, every rename with --verbose, records with --null."""

    START = [b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg"]

    def test_what_each_level_writes_into_pipes(self):
        lines = b"IMG_1.jpg -> R_1.jpg\nIMG_3.jpg -> R_3.jpg\n"
        records = b"IMG_1.jpg\0R_1.jpg\0IMG_3.jpg\0R_3.jpg\0"
        failure = b"tamvolo: cannot rename 'IMG_2.jpg' to 'R_2.jpg': File exists\n"
        summary = b"tamvolo: 2 files renamed, 1 failed\n"
        dry_failure = b"tamvolo: would fail to rename 'IMG_2.jpg' to 'R_2.jpg': File exists\n"
        dry_summary = b"tamvolo: dry run, nothing changed: 2 files would be renamed, 1 would fail\n"
        cases = [
            ([], b"", failure),
            (["-v"], lines, failure + summary),
            (["--verbose"], lines, failure + summary),
            (["-q"], b"", failure),
            (["--quiet"], b"", failure),
            (["--null"], records, failure),
            (["--null", "-q"], records, failure),
            (["--null", "-v"], records, failure + summary),
            (["-n"], lines, dry_failure + dry_summary),
            (["-n", "-q"], b"", dry_failure),
        ]
        for extra, out, err in cases:
            with self.subTest(extra=extra):
                f = self.folder(*self.START)
                f.write(b"R_2.jpg", b"keep me")
                r = run(["-f", "IMG_", "-r", "R_", "-k", *extra, f.path.decode()])
                self.assertExit(r, 1)
                self.assertEqual(r.stdout, out)
                self.assertEqual(r.stderr, err)
                renamed = "-n" not in extra
                self.assertEqual(b"R_1.jpg" in f.names(), renamed)

    def test_the_summary_shows_on_a_terminal_unless_quiet(self):
        for extra, summary in (([], True), (["-q"], False), (["-v"], True)):
            with self.subTest(extra=extra):
                f = self.folder(*self.START)
                status, out, shown = on_terminal(["-f", "IMG_", "-r", "R_", *extra, f.path],
                                                 stdout_on_terminal=False)
                self.assertEqual(status, 0)
                self.assertEqual(shown, b"tamvolo: 3 files renamed\n" if summary else b"")
                self.assertEqual(out.count(b" -> "), 3 if extra == ["-v"] else 0)
                self.assertEqual(f.names(), [b"R_1.jpg", b"R_2.jpg", b"R_3.jpg"])

class OutputThatCannotBeWritten(CliTestCase):
    """A failed write on standard output stops the batch, says what was done
    and how to take it back, and fails."""

    START = [b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg"]

    def test_a_full_device_or_a_closed_output_fails_before_renaming(self):
        # Both refuse even an empty write, so the run knows before it starts.
        closed = ["sh", "-c", 'exec "$0" "$@" >&-', TAMVOLO]
        full = ["sh", "-c", 'exec "$0" "$@" >/dev/full', TAMVOLO]
        cases = [
            (full, ["-v"], b"No space left on device"),
            (full, ["--null", "-q"], b"No space left on device"),
            (closed, ["-v"], b"Bad file descriptor"),
            (closed, ["--null"], b"Bad file descriptor"),
        ]
        for start, extra, reason in cases:
            with self.subTest(start=start[2], extra=extra):
                f = self.folder(*self.START)
                r = subprocess.run([*start, "-f", "IMG_", "-r", "R_", *extra, f.path],
                                   env=NO_DISPLAY, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr, b"tamvolo: cannot write to standard output: " +
                                 reason + b"; nothing renamed\n")
                self.assertEqual(f.names(), self.START)

    def test_nothing_to_write_is_no_failure(self):
        # As for mv without -v: a run that writes nothing does not look.
        for redirect in (">/dev/full", ">&-"):
            with self.subTest(redirect=redirect):
                f = self.folder(*self.START)
                r = subprocess.run(["sh", "-c", f'exec "$0" "$@" {redirect}', TAMVOLO, "-f",
                                    "IMG_", "-r", "R_", f.path], env=NO_DISPLAY,
                                   stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, b"")
                self.assertEqual(f.names(), [b"R_1.jpg", b"R_2.jpg", b"R_3.jpg"])

class LargeFolder(CliTestCase):
    """Batches long enough to show progress and to be cut short: one folder
    of numbered files, which each test leaves as it found it."""

    COUNT = 100000

    @classmethod
    def setUpClass(cls):
        cls.f = Folder()
        numbered_folder(cls.f, cls.COUNT)

    @classmethod
    def tearDownClass(cls):
        cls.f.remove()

    def tearDown(self):
        self.assertEqual(self.f.names()[0], b"IMG_000000")
        self.assertEqual(len(self.f.names()), self.COUNT)

    def test_a_long_batch_and_its_undo_show_progress_on_a_terminal(self):
        count, f = self.COUNT, self.f

        def on_terminal(args):
            return through_terminal(
                lambda terminal: subprocess.run([TAMVOLO, *args, f.path], env=NO_DISPLAY,
                                                stdin=subprocess.DEVNULL,
                                                stdout=subprocess.DEVNULL, stderr=terminal,
                                                timeout=120))

        for args, verb, summary in (
                (["--find", "IMG_", "--replace", "R_"], b"renamed", b"100000 files renamed"),
                (["--undo", "--yes"], b"undone", b"100000 files renamed back")):
            r, shown = on_terminal(args)
            self.assertExit(r, 0)
            self.assertRegex(shown, rb"\rtamvolo: " + verb + rb" \d+ of 100000\x1b\[K")
            # The line is wiped before the summary, which stands alone.
            self.assertTrue(shown.endswith(b"\r\x1b[Ktamvolo: " + summary + b"\r\n"), shown[-80:])
        self.assertEqual(len(f.names()), count)
        self.assertEqual(f.names()[0], b"IMG_000000")

    def test_the_progress_line_is_cleared_before_any_other_line(self):
        # Failures spread over the batch: each must start on a clean line,
        # never after "renamed N of M".
        count, f = self.COUNT, self.f
        blockers = [b"R_%06d" % i for i in range(0, count, 5000)]
        for name in blockers:
            f.write(name, b"taken")
        progress = rb"tamvolo: renamed \d+ of \d+\x1b\[K"
        # There and back: the second run renames the first one's names back,
        # all but the blockers, and lists each rename on the same terminal.
        for find, replace, extra, stdout_on_terminal in (("IMG_", "R_", [], False),
                                                          ("R_", "IMG_", ["-v"], True)):
            with self.subTest(extra=extra):
                status, out, shown = on_terminal(
                    ["-f", find, "-r", replace, "-k", *extra, f.path], stdout_on_terminal)
                self.assertEqual(status, 1)
                self.assertEqual(shown.count(b"File exists"), len(blockers))
                self.assertIsNone(re.search(progress + rb"(?!\r)", shown))
                if extra:
                    # The lines on the same terminal tell the progress.
                    self.assertNotRegex(shown, progress)
                    self.assertEqual(shown.count(b" -> "), count - len(blockers))
                else:
                    self.assertRegex(shown, progress)
        self.assertEqual(len(f.names()), count + len(blockers))
        for name in blockers:
            self.assertEqual(f.read(name), b"taken")
            os.remove(os.path.join(f.path, name))

    def test_a_reader_that_goes_away(self):
        # | head -1 on a large folder: the batch stops soon after head has
        # gone, says so, and undo takes back exactly what was done.
        count, f = self.COUNT, self.f
        p = subprocess.Popen([TAMVOLO, "-v", "-f", "IMG_", "-r", "R_", f.path], env=NO_DISPLAY,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        head = subprocess.Popen(["head", "-1"], stdin=p.stdout, stdout=subprocess.PIPE)
        p.stdout.close()
        first = head.communicate(timeout=120)[0]
        with p.stderr:
            err = p.stderr.read()
        status = p.wait(timeout=120)
        self.assertEqual(first, b"IMG_000000 -> R_000000\n")
        self.assertEqual(status, 1, err)
        self.assertIn(b"tamvolo: cannot write to standard output: Broken pipe\n", err)
        renamed = sum(1 for n in f.names() if n.startswith(b"R_"))
        self.assertEqual(renamed_count(err), renamed)
        self.assertLess(renamed, count)
        self.assertIn(b"not tried", err)
        self.assertIn(b"to take them back: tamvolo --undo " + f.path + b"\n", err)
        u = run(["--undo", "--yes", f.path.decode()])
        self.assertExit(u, 0)
        self.assertEqual(u.stderr, b"tamvolo: %d files renamed back\n" % renamed)
        self.assertEqual(len(f.names()), count)
        self.assertTrue(all(n.startswith(b"IMG_") for n in f.names()))

    def test_a_signal_stops_after_the_current_file_and_keeps_every_record(self):
        count, f = self.COUNT, self.f
        for sig, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig.name):
                with tempfile.TemporaryFile() as out:
                    p = subprocess.Popen([TAMVOLO, "-v", "-f", "IMG_", "-r", "R_", f.path],
                                         env=NO_DISPLAY, stdout=out, stderr=subprocess.PIPE)
                    # Once records come out, the batch is under way.
                    deadline = time.monotonic() + 60
                    while os.fstat(out.fileno()).st_size == 0 and time.monotonic() < deadline:
                        time.sleep(0.001)
                    p.send_signal(sig)
                    err = p.communicate(timeout=60)[1]
                    self.assertEqual(p.returncode, status, err)
                    out.seek(0)
                    lines = out.read().splitlines()
                renamed = sorted(n for n in f.names() if n.startswith(b"R_"))
                self.assertLess(len(renamed), count)
                self.assertEqual(len(lines), len(renamed))
                self.assertEqual(sorted(line.split(b" -> ")[1] for line in lines), renamed)
                self.assertEqual(renamed_count(err), len(renamed))
                self.assertRegex(err, rb"; interrupted, \d+ files not tried\n")
                self.assertIn(b"to take them back: tamvolo --undo", err)
                # The journal was closed: undo takes back those files, no more.
                u = run(["--undo", "--yes", f.path.decode()])
                self.assertExit(u, 0)
                self.assertEqual(u.stderr, b"tamvolo: %d files renamed back\n" % len(renamed))
                self.assertEqual(len(f.names()), count)


class OverlappingMasks(CliTestCase):
    def test_a_file_two_patterns_match_is_renamed_and_counted_once(self):
        f = self.folder(b"a.JPG", b"b.jpg", b"notes.txt")
        r = run(["-r", "x-", "-m", "*.jpg;*.JPG", "-v", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(r.stdout, b"a.JPG -> x-a.JPG\nb.jpg -> x-b.jpg\n")
        self.assertEqual(r.stderr, b"tamvolo: 2 files renamed\n")
        dry = run(["-r", "y-", "-m", "*.jpg;x*", "-n", f.path.decode()])
        self.assertEqual(dry.stderr, b"tamvolo: dry run, nothing changed: 2 files would be "
                                     b"renamed\n")
        u = run(["--undo", "--yes", f.path.decode()])
        self.assertEqual(u.stderr, b"tamvolo: 2 files renamed back\n")
        self.assertEqual(f.names(), [b"a.JPG", b"b.jpg", b"notes.txt"])


def journal_record(kind, payload):
    body = kind + struct.pack("<I", len(payload)) + payload
    return body + struct.pack("<I", zlib.crc32(body))


def journal_bytes(folder_stat, folder, files, new_name_folder=b"", end=None):
    """A journal file's bytes, written as the program writes them."""
    def text(b):
        return struct.pack("<I", len(b)) + b
    now = time.time_ns()
    head = (struct.pack("<QQqQ", folder_stat.st_dev, folder_stat.st_ino, now // 10**9, len(files))
            + text(folder) + struct.pack("<I", now % 10**9) + text(new_name_folder))
    out = b"TAMVOLO-JOURNAL1" + journal_record(b"B", head)
    for inode, old, new in files:
        out += journal_record(b"F", struct.pack("<Q", inode) + text(old) + text(new))
    if end is not None:
        out += journal_record(b"E", struct.pack("<QQ", end, end))
    return out


def journal_records(data):
    """(type, offset) of each record of a journal file's bytes."""
    out, pos = [], 16
    while pos + 9 <= len(data):
        (length,) = struct.unpack_from("<I", data, pos + 1)
        out.append((data[pos:pos + 1], pos))
        pos += 9 + length
    return out


class UndoTakesBackTheRightBatch(CliTestCase):
    """Undo takes back exactly the batch meant, from anywhere, and nothing else."""

    def setUp(self):
        # A state folder of each test's own: what it finds there is its own.
        self.state = tempfile.mkdtemp(prefix="tamvolo-cli-state-")
        self.addCleanup(shutil.rmtree, self.state, True)
        self.env = dict(NO_DISPLAY, XDG_STATE_HOME=self.state)

    def tamvolo(self, *args, cwd=None, timeout=60, **kw):
        return subprocess.run([TAMVOLO, *args], cwd=cwd, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout,
                              **kw)

    def journals(self):
        folder = os.path.join(self.state, "tamvolo")
        return sorted(os.listdir(folder)) if os.path.isdir(folder) else []

    def journal_path(self, f, seq=99):
        st = os.stat(f.path)
        os.makedirs(os.path.join(self.state, "tamvolo"), exist_ok=True)
        return os.path.join(self.state, "tamvolo",
                            "batch-%020d-%x-%x.journal" % (seq, st.st_dev, st.st_ino))

    def test_1_a_relative_folder_is_undone_from_anywhere(self):
        parent = self.folder()
        os.mkdir(os.path.join(parent.path, b"trip"))
        trip = os.path.join(parent.path, b"trip")
        for n in (b"IMG_1", b"IMG_2"):
            open(os.path.join(trip, n), "wb").close()
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "Rome_", "trip", cwd=parent.path), 0)
        # Asked from elsewhere, the question names the folder by its whole path.
        r = self.tamvolo("--undo", trip, cwd="/")
        self.assertIn(b"Undo the renaming of 2 files in " + trip + b"?", r.stderr)
        r = self.tamvolo("--undo", "--yes", trip, cwd="/")
        self.assertExit(r, 0)
        self.assertEqual(sorted(os.listdir(trip)), [b"IMG_1", b"IMG_2"])
        # A folder moved since its batch is found when it is named.
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "Rome_", ".", cwd=trip), 0)
        moved = os.path.join(parent.path, b"moved")
        os.rename(trip, moved)
        r = self.tamvolo("--undo", "--yes", "moved", cwd=parent.path)
        self.assertExit(r, 0)
        self.assertEqual(sorted(os.listdir(moved)), [b"IMG_1", b"IMG_2"])

    def test_2_runs_that_renamed_nothing_do_not_hide_the_batch_before(self):
        f = self.folder(b"IMG_1", b"IMG_2", b"x_1")
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "rome_", f.path), 0)
        r = self.tamvolo("-v", "--case", "lower", f.path)
        self.assertIn(b"0 files renamed", r.stderr)
        self.tamvolo("-f", "", "-r", "", f.path)
        # Its only file fails: rome_1 is taken.
        self.assertExit(self.tamvolo("-f", "x_", "-r", "rome_", f.path), 1)
        self.assertEqual(len(self.journals()), 1, self.journals())
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 0)
        self.assertEqual(f.names(), [b"IMG_1", b"IMG_2", b"x_1"])

    def test_3_a_journal_cut_short_by_a_full_state_folder_leaves_nothing(self):
        f = self.folder(b"IMG_1", b"IMG_2")
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "R_", f.path), 0)
        before = self.journals()

        def full():
            # Writes past 64 bytes fail, as on a full file system.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))
        r = self.tamvolo("-f", "R_", "-r", "S_", f.path, preexec_fn=full)
        self.assertExit(r, 1)
        self.assertIn(b"(File too large); nothing renamed", r.stderr)
        self.assertEqual(self.journals(), before)
        self.assertExit(self.tamvolo("--undo", "--yes", f.path), 0)
        self.assertEqual(f.names(), [b"IMG_1", b"IMG_2"])

    def test_4_a_file_made_right_after_the_batch_is_never_moved(self):
        for round in range(20):
            with self.subTest(round=round):
                f = self.folder(*[b"IMG_%d" % i for i in range(1, 6)])
                self.assertExit(self.tamvolo("-f", "IMG_", "-r", "R_", f.path), 0)
                os.unlink(os.path.join(f.path, b"R_4"))
                f.write(b"R_4", b"new")
                r = self.tamvolo("--undo", "--yes", f.path)
                self.assertExit(r, 1)
                self.assertEqual(f.names(), [b"IMG_1", b"IMG_2", b"IMG_3", b"IMG_5", b"R_4"])
                self.assertEqual(f.read(b"R_4"), b"new")
                self.assertIn(b"left 'R_4' as it is (to be 'IMG_4')", r.stderr)

    def test_5_undo_refuses_while_a_batch_runs_in_the_folder(self):
        f = self.folder()
        count = 5000
        for i in range(count):
            open(os.path.join(f.path, b"IMG_%04d_" % i + b"x" * 60), "wb").close()
        # Its output unread, the batch stops in mid-run once the pipe is full.
        batch = subprocess.Popen([TAMVOLO, "-v", "-f", "IMG_", "-r", "R_", f.path], env=self.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while not any(n.startswith(b"R_") for n in os.listdir(f.path)):
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.01)
            r = self.tamvolo("--undo", "--yes", f.path)
            self.assertExit(r, 1)
            self.assertIn(b"tamvolo: a batch is still renaming files in '" + f.path +
                          b"'; undo it once it has ended\n", r.stderr)
            self.assertIsNone(batch.poll(), "the batch must still be running")
            self.assertTrue(any(n.startswith(b"IMG_") for n in os.listdir(f.path)))
        finally:
            batch.communicate(timeout=60)
        self.assertEqual(batch.returncode, 0)
        self.assertExit(self.tamvolo("--undo", "--yes", f.path), 0)
        self.assertTrue(all(n.startswith(b"IMG_") for n in f.names()))
        self.assertEqual(len(f.names()), count)

    def test_7_records_are_checked_before_anything_moves(self):
        f = self.folder(b"b1", b"b2")
        outside = self.folder(b"victim")
        os.symlink(outside.path, os.path.join(f.path, b"up"))
        ino = lambda p: os.lstat(p).st_ino
        b1 = ino(os.path.join(f.path, b"b1"))
        victim = ino(os.path.join(outside.path, b"victim"))
        files = [(b1, b"../stolen", b"b1"),
                 (b1, outside.path + b"/stolen", b"b1"),
                 (victim, b"a2", b"up/victim"),
                 (victim, b"a3", b"../" + os.path.basename(outside.path) + b"/victim"),
                 (ino(os.path.join(f.path, b"b2")), b"a2", b"b2")]
        with open(self.journal_path(f), "wb") as j:
            j.write(journal_bytes(os.stat(f.path), f.path, files, end=len(files)))
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 1)
        self.assertEqual(f.names(), [b"a2", b"b1", b"up"])
        self.assertEqual(outside.names(), [b"victim"])
        self.assertEqual(r.stderr.count(b"its record in the journal is not a name within the "
                                        b"folder"), 4)
        self.assertIn(b"1 file renamed back, 4 files left as they are", r.stderr)

    def test_7_state_files_that_are_no_journals_are_refused_unread(self):
        f = self.folder(b"b1")
        path = self.journal_path(f)
        os.mkfifo(path)
        r = self.tamvolo("--undo", "--yes", f.path, timeout=20)
        self.assertExit(r, 1)
        self.assertIn(b"could not be read: it is not a regular file", r.stderr)
        os.unlink(path)
        b1 = os.stat(os.path.join(f.path, b"b1")).st_ino
        with open(path, "wb") as j:
            j.write(journal_bytes(os.stat(f.path), f.path, [(b1, b"a1", b"b1")]))
            j.truncate(2 << 30)  # sparse: costs no disk
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 1)
        self.assertIn(b"could not be read: it is larger than a plan of 1 files can be", r.stderr)
        self.assertEqual(f.names(), [b"b1"])

    def test_8_what_cannot_be_undone_is_said(self):
        f = self.folder(b"IMG_1", b"IMG_2", b"IMG_3")
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "R_", f.path), 0)
        [name] = self.journals()
        path = os.path.join(self.state, "tamvolo", name)
        with open(path, "rb") as j:
            whole = j.read()
        # The third file's record damaged: two of three go back.
        third = [pos for kind, pos in journal_records(whole) if kind == b"F"][2]
        with open(path, "r+b") as j:
            j.seek(third + 12)
            j.write(bytes([whole[third + 12] ^ 0xFF]))
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 1)
        self.assertIn(b"1 of 3 files could not be read from the journal\n", r.stderr)
        self.assertEqual(f.names(), [b"IMG_1", b"IMG_2", b"R_3"])
        # A damaged header: said, not taken for "nothing to undo".
        self.assertExit(self.tamvolo("-f", "R_", "-r", "S_", f.path), 0)
        newest = os.path.join(self.state, "tamvolo", self.journals()[-1])
        with open(newest, "r+b") as j:
            j.write(b"XX")
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 1)
        self.assertEqual(r.stderr, b"tamvolo: the last batch in '" + f.path +
                         b"' could not be read: its header is damaged\n")
        # The real causes.
        r = self.tamvolo("--undo", os.path.join(f.path, b"S_3"))
        self.assertExit(r, 2)
        self.assertIn(b"Not a directory", r.stderr)
        dangling = os.path.join(self.state, "dangling")
        os.symlink(os.path.join(self.state, "nowhere"), dangling)
        self.env["XDG_STATE_HOME"] = dangling
        r = self.tamvolo("-f", "S_", "-r", "T_", f.path)
        self.assertExit(r, 1)
        self.assertIn(b"(No such file or directory); nothing renamed", r.stderr)

    def test_9_the_state_folder_is_private_and_a_users_link_stays(self):
        f = self.folder(b"IMG_1", b"IMG_2")
        self.assertExit(self.tamvolo("-f", "IMG_", "-r", "R_", f.path), 0)
        self.assertEqual(os.stat(os.path.join(self.state, "tamvolo")).st_mode & 0o7777, 0o700)
        os.link(os.path.join(f.path, b"R_2"), os.path.join(f.path, b"IMG_2"))
        r = self.tamvolo("--undo", "--yes", f.path)
        self.assertExit(r, 1)
        self.assertEqual(f.names(), [b"IMG_1", b"IMG_2", b"R_2"])
        self.assertEqual(f.read(b"R_2"), b"content of IMG_2")
        self.assertIn(b"left 'R_2' as it is (to be 'IMG_2'): its old name is another link to "
                      b"the same file", r.stderr)


# Qt 6.8 warns on stderr when the environment's locale is not installed (a
# bare root has no de_DE or fr_FR); the language still comes from LANG.
QT_LOCALE_WARNING = re.compile(rb'Detected locale "[^"]*" with character encoding .*?'
                               rb'for more information\.\n', re.S)


def without_qt_locale_warning(stderr):
    return QT_LOCALE_WARNING.sub(b"", stderr)


class Languages(CliTestCase):
    """The help, Qt's own words in it, messages and their plurals follow the
    locale of the environment; names stay their exact bytes."""
    CASES = [
        # LANG, own synopsis and help line, Qt's own heading, one file, two
        # files, a usage error, the window without a display
        ("C.UTF-8", "Usage: tamvolo", "Show this help and exit.", "Options:", "1 file renamed",
         "2 files renamed", "the mask is empty", "no display found"),
        ("de_DE.UTF-8", "Aufruf: tamvolo", "Diese Hilfe zeigen und beenden.", "Optionen:",
         "1 Datei umbenannt", "2 Dateien umbenannt", "die Maske ist leer",
         "keine Anzeige gefunden"),
        ("fr_FR.UTF-8", "Utilisation : tamvolo", "Afficher cette aide et quitter.", "Options :",
         "1 fichier renommé", "2 fichiers renommés", "le masque est vide",
         "aucun affichage trouvé"),
    ]

    def test_texts_follow_the_locale(self):
        for lang, synopsis, help_line, heading, one, two, error, no_display in self.CASES:
            with self.subTest(lang=lang):
                env = dict(NO_DISPLAY, LANG=lang, LANGUAGE="", LC_ALL="", LC_MESSAGES="")
                r = run(["--help"], env=env)
                self.assertExit(r, 0)
                self.assertTrue(r.stdout.startswith(synopsis.encode()), r.stdout[:40])
                self.assertIn(help_line.encode(), r.stdout)
                # Newer catalogues of Qt put a no-break space before the colon.
                self.assertTrue(any(b"\n" + h.encode() + b"\n" in r.stdout
                                    for h in (heading, heading.replace(" :", "\u00a0:"))),
                                r.stdout)
                r = run(["--find", "x", "--mask", "", "."], env=env)
                self.assertExit(r, 2)
                self.assertIn(b"tamvolo: " + error.encode() + b"\n",
                              without_qt_locale_warning(r.stderr))
                for files, summary in (([b"IMG_1"], one), ([b"IMG_1", b"IMG_2"], two)):
                    f = self.folder(*files)
                    r = run(["-v", "--find", "IMG_", "--replace", "R_",
                             f.path.decode("latin-1")], env=env)
                    self.assertExit(r, 0)
                    self.assertEqual(without_qt_locale_warning(r.stderr),
                                     b"tamvolo: " + summary.encode() + b"\n")
                r = run([], env=env)
                self.assertExit(r, 2)
                self.assertTrue(without_qt_locale_warning(r.stderr).startswith(
                    b"tamvolo: " + no_display.encode()), r.stderr)

    def test_a_translated_message_keeps_a_name_byte_for_byte(self):
        f = self.folder()
        gone = os.path.join(f.path, b"Fotos\xff")
        env = dict(NO_DISPLAY, LANG="de_DE.UTF-8", LANGUAGE="", LC_ALL="", LC_MESSAGES="")
        r = subprocess.run([TAMVOLO, "--undo", "--yes", gone], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60)
        self.assertExit(r, 2)
        self.assertTrue(without_qt_locale_warning(r.stderr).startswith(
            b"tamvolo: Ordner '" + gone + b"' kann nicht gelesen werden: "), r.stderr)


class NoDisplay(CliTestCase):
    def test_runs_with_no_display_variables(self):
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            self.assertNotIn(var, NO_DISPLAY)
        f = self.folder(b"IMG_1.jpg")
        r = run(["--find", "IMG_", "--replace", "Rome_", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(f.names(), [b"Rome_1.jpg"])
        self.assertNotIn(b"display", r.stderr.lower())

    def test_the_window_without_a_display_says_what_to_do(self):
        f = self.folder(b"IMG_1.jpg")
        taken = open("/proc/net/unix", "rb").read()
        unused = next(n for n in range(917, 999) if b"/tmp/.X11-unix/X%d" % n not in taken
                      and not os.path.exists("/tmp/.X11-unix/X%d" % n))
        cases = [
            ([f.path.decode()], NO_DISPLAY, rb"neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ([], NO_DISPLAY, rb"neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ([f.path.decode()], dict(NO_DISPLAY, DISPLAY=f":{unused}"), rb".+"),
        ]
        for args, env, reason in cases:
            with self.subTest(args=args, display=env.get("DISPLAY")):
                r = run(args, cwd=f.path, env=env)
                self.assertExit(r, 2)
                self.assertEqual(r.stdout, b"")
                self.assertRegex(r.stderr, rb"^tamvolo: no display found \(" + reason +
                                 rb"\); to rename from the command line, give options, as in "
                                 rb"tamvolo --find IMG_ --replace Rome_ DIR "
                                 rb"\(see tamvolo --help\)\n$")
                self.assertEqual(f.names(), [b"IMG_1.jpg"])


if __name__ == "__main__":
    TAMVOLO = os.path.abspath(sys.argv.pop(1))
    # Batches journalled in a place of the test's own, never the user's.
    STATE = tempfile.mkdtemp(prefix="tamvolo-cli-state-")
    NO_DISPLAY["XDG_STATE_HOME"] = STATE
    atexit.register(shutil.rmtree, STATE, True)
    unittest.main()
