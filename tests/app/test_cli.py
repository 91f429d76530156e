"""The command line through the real executable: exit status, output, files.

Run as: test_cli.py <tamvolo> [unittest arguments]
"""
import atexit
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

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
                       b"--keep-going", b"--dry-run", b"--null", b"--version", b"DIR"):
            self.assertIn(option, r.stdout)
        r = run(["--version"])
        self.assertExit(r, 0)
        self.assertRegex(r.stdout, rb"^tamvolo \d+\.\d+\.\d+\n$")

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
        r = run(["--replace", "x", f.path.decode()])
        self.assertExit(r, 0)
        # The list's order (letter case ignored), not the directory's.
        self.assertEqual(r.stdout, b"A.txt -> xA.txt\nb.txt -> xb.txt\nc.txt -> xc.txt\n")
        self.assertEqual(r.stderr, b"tamvolo: 3 files renamed\n")
        self.assertEqual(f.names(), [b".hidden.txt", b"dir.txt", b"fifo.txt",
                                     b"xA.txt", b"xb.txt", b"xc.txt"])

    def test_nothing_matched_is_said_and_succeeds(self):
        f = self.folder(b"notes.txt")
        r = run(["--find", "IMG_", "--replace", "Rome_", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(r.stdout, b"")
        self.assertEqual(r.stderr, b"tamvolo: no matching files found\n")

    def test_unchanged_names_are_not_listed(self):
        f = self.folder(b"IMG_1.jpg", b"img_2.jpg")
        r = run(["--case", "lower", f.path.decode()])
        self.assertExit(r, 0)
        self.assertEqual(r.stdout, b"IMG_1.jpg -> img_1.jpg\n")
        self.assertEqual(r.stderr, b"tamvolo: 1 file renamed, 1 unchanged\n")


class TakenNames(CliTestCase):
    def setUp(self):
        self.f = self.folder(b"IMG_1.jpg", b"IMG_2.jpg", b"IMG_3.jpg")
        self.f.write(b"Rome_2.jpg", b"keep me")

    def test_stops_at_the_first_failure(self):
        r = run(["--find", "IMG_", "--replace", "Rome_", self.f.path.decode()])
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
        r = run(["--find", "IMG_", "--replace", "Rome_", "--keep-going", self.f.path.decode()])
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
        r = run([b"--find", b"IMG_", b"--replace", b"R_", piped.path])
        self.assertEqual(r.stdout, self.NAME + b" -> R_\xff\xfe caf\xc3\xa9.bin\n")
        f = self.folder(self.NAME, b"IMG_bell\x07")
        r, shown = through_terminal(
            lambda terminal: run([b"--find", b"IMG_", b"--replace", b"R_", f.path],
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

    def test_a_long_batch_and_its_undo_show_progress_on_a_terminal(self):
        count = 100000
        f = self.folder()
        for i in range(count):
            open(os.path.join(f.path, b"IMG_%06d" % i), "wb").close()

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

    def test_usage(self):
        f = self.folder(b"IMG_1.jpg")
        for args in (["--undo", "--find", "IMG_"], ["--undo", "--dry-run"], ["--yes"],
                     ["--undo", "a", "b"]):
            r = run(args + [f.path.decode()])
            self.assertExit(r, 2)
        self.assertIn(b"--undo [--yes] [DIR]", r.stderr)
        self.assertIn(b"--yes", run(["--help"]).stdout)


class Languages(CliTestCase):
    """The help, Qt's own words in it, messages and their plurals follow the
    locale of the environment; names stay their exact bytes."""
    CASES = [
        # LANG, own help line, Qt's heading, one file, two files, a usage error
        ("C.UTF-8", "Show this help and exit.", "Usage:", "1 file renamed",
         "2 files renamed", "the mask is empty"),
        ("de_DE.UTF-8", "Diese Hilfe zeigen und beenden.", "Aufruf:", "1 Datei umbenannt",
         "2 Dateien umbenannt", "die Maske ist leer"),
        ("fr_FR.UTF-8", "Afficher cette aide et quitter.", "Utilisation", "1 fichier renommé",
         "2 fichiers renommés", "le masque est vide"),
    ]

    def test_texts_follow_the_locale(self):
        for lang, help_line, heading, one, two, error in self.CASES:
            with self.subTest(lang=lang):
                env = dict(NO_DISPLAY, LANG=lang, LANGUAGE="", LC_ALL="", LC_MESSAGES="")
                r = run(["--help"], env=env)
                self.assertExit(r, 0)
                self.assertIn(help_line.encode(), r.stdout)
                self.assertTrue(r.stdout.startswith(heading.encode()), r.stdout[:40])
                r = run(["--find", "x", "--mask", "", "."], env=env)
                self.assertExit(r, 2)
                self.assertIn(b"tamvolo: " + error.encode() + b"\n", r.stderr)
                for files, summary in (([b"IMG_1"], one), ([b"IMG_1", b"IMG_2"], two)):
                    f = self.folder(*files)
                    r = run(["--find", "IMG_", "--replace", "R_", f.path.decode("latin-1")],
                            env=env)
                    self.assertExit(r, 0)
                    self.assertEqual(r.stderr, b"tamvolo: " + summary.encode() + b"\n")

    def test_a_translated_message_keeps_a_name_byte_for_byte(self):
        f = self.folder()
        gone = os.path.join(f.path, b"Fotos\xff")
        env = dict(NO_DISPLAY, LANG="de_DE.UTF-8", LANGUAGE="", LC_ALL="", LC_MESSAGES="")
        r = subprocess.run([TAMVOLO, "--undo", "--yes", gone], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=60)
        self.assertExit(r, 2)
        self.assertTrue(r.stderr.startswith(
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


if __name__ == "__main__":
    TAMVOLO = os.path.abspath(sys.argv.pop(1))
    # Batches journalled in a place of the test's own, never the user's.
    STATE = tempfile.mkdtemp(prefix="tamvolo-cli-state-")
    NO_DISPLAY["XDG_STATE_HOME"] = STATE
    atexit.register(shutil.rmtree, STATE, True)
    unittest.main()
