"""The command line on real FUSE mounts, each started and taken down here:
sshfs to an sshd on 127.0.0.1, exFAT through exfat-fuse on a loop device, FAT
through fusefat and NTFS through ntfs-3g on image files, bindfs, and an SMB
share of an smbd on 127.0.0.1 through smbnetfs. Also a
sticky folder and an immutable file on the disk the tests run on.

Run as root: test_cli_on_fuse.py <tamvolo> [unittest arguments]
"""
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

TAMVOLO = None
ENV = {k: v for k, v in os.environ.items()
       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
ENV["LANG"] = "C.UTF-8"
NOBODY = 65534


def sh(*cmd, check=True):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if check and r.returncode != 0:
        raise RuntimeError(f"{cmd} failed: {r.stderr.decode(errors='replace')}")
    return r


def tamvolo(*args, state, user=None):
    cmd = [TAMVOLO, *args]
    if user is not None:
        cmd = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *cmd]
    return subprocess.run(cmd, env=dict(ENV, XDG_STATE_HOME=state), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=300)


def unmount(point):
    if sh("fusermount", "-u", point, check=False).returncode != 0:
        sh("fusermount", "-u", "-z", point, check=False)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Mount:
    """One file system mounted in a scratch folder of its own; the folder the
    tests rename in is `path`. Everything started is stopped by close()."""

    case_sensitive = True
    # The kernel hands out the device number at each mount; a FUSE file
    # system on a block device has that device's number instead.
    device_per_mount = True

    def __init__(self, base):
        self.base = base
        self.point = os.path.join(base, "mnt")
        os.mkdir(self.point)
        self.undo = []  # what close() runs, last first
        self.is_mounted = False

    def close(self):
        if self.is_mounted:
            self.unmount()
        for step in reversed(self.undo):
            step()

    @property
    def path(self):
        # A folder below the root: FAT's root folder holds only 512 entries.
        return os.path.join(self.point, "photos")

    def image(self, mkfs, size="64M"):
        img = os.path.join(self.base, "disk.img")
        sh("truncate", "-s", size, img)
        sh(*mkfs, img)
        return img

    def start(self):
        self.prepare()
        self.mount()
        self.is_mounted = True

    def unmount(self):
        unmount(self.point)
        self.is_mounted = False
        # The daemon may still be writing its image: wait until it lets go.
        deadline = time.monotonic() + 30
        while self.daemon_alive() and time.monotonic() < deadline:
            time.sleep(0.05)

    def remount(self):
        """As a user who unplugs the drive or drops the connection and comes
        back: the same files, served by a new daemon. On a busy machine other
        file systems are mounted meanwhile and take the device number the
        kernel freed, so the folder comes back under another device number
        (and its inode number need not be the old one either): other mounts,
        held until close(), take the number until it does. Says whether the
        device number changed; a file system on a block device keeps its
        device's number."""
        before = os.stat(self.path).st_dev
        if not self.device_per_mount:
            self.unmount()
            self.mount()
            self.is_mounted = True
            return False
        for _ in range(5):
            self.unmount()
            self.mount()
            self.is_mounted = True
            if os.stat(self.path).st_dev != before:
                return True
            self.unmount()
            self.occupy_device_number()
            self.mount()
            self.is_mounted = True
            if os.stat(self.path).st_dev != before:
                return True
        return False

    def occupy_device_number(self):
        # A FUSE mount takes the lowest free number, as this one will. Its
        # folders lie outside the scratch folder, whose open files tell that
        # this file system's daemon is still at work.
        other = tempfile.mkdtemp(prefix="tamvolo-fuse-other-")
        os.mkdir(os.path.join(other, "src"))
        os.mkdir(os.path.join(other, "mnt"))
        sh("bindfs", os.path.join(other, "src"), os.path.join(other, "mnt"))
        self.undo.append(lambda: (unmount(os.path.join(other, "mnt")),
                                  shutil.rmtree(other, True)))

    def daemon_alive(self):
        # Any process that still holds a file of this scratch folder open.
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                fds = os.listdir(f"/proc/{pid}/fd")
            except OSError:
                continue
            for fd in fds:
                try:
                    target = os.readlink(f"/proc/{pid}/fd/{fd}")
                except OSError:
                    continue
                if target.startswith(self.base + "/") or target == getattr(self, "loop", None):
                    return True
        return False


class Bindfs(Mount):
    name = "bindfs"

    def prepare(self):
        self.src = os.path.join(self.base, "src")
        os.mkdir(self.src)

    def mount(self):
        sh("bindfs", self.src, self.point)


class Sshfs(Mount):
    name = "sshfs"

    def prepare(self):
        self.src = os.path.join(self.base, "src")
        keys = os.path.join(self.base, "ssh")
        os.mkdir(self.src)
        os.mkdir(keys, 0o700)
        for key in ("host", "user"):
            sh("ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(keys, key))
        shutil.copy(os.path.join(keys, "user.pub"), os.path.join(keys, "authorized"))
        self.port = free_port()
        config = os.path.join(keys, "sshd_config")
        pid_file = os.path.join(keys, "sshd.pid")
        with open(config, "w") as f:
            f.write(f"Port {self.port}\nListenAddress 127.0.0.1\n"
                    f"HostKey {keys}/host\nAuthorizedKeysFile {keys}/authorized\n"
                    "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                    "UsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\n"
                    f"PidFile {pid_file}\nSubsystem sftp internal-sftp\n")
        os.makedirs("/run/sshd", exist_ok=True)
        sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-f", config,
                                 "-E", os.path.join(keys, "log")])
        self.undo.append(lambda: (sshd.terminate(), sshd.wait(10)))
        self.keys = keys

    def mount(self):
        user = pwd.getpwuid(os.getuid()).pw_name
        options = (f"IdentityFile={self.keys}/user,StrictHostKeyChecking=no,"
                   "UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR")
        for _ in range(50):  # until sshd listens
            if sh("sshfs", "-p", str(self.port), "-o", options, f"{user}@127.0.0.1:{self.src}",
                  self.point, check=False).returncode == 0:
                return
            time.sleep(0.2)
        raise RuntimeError("sshfs could not reach the sshd on 127.0.0.1:%d" % self.port)

    def daemon_alive(self):
        return False  # the sshd serves the files; sshfs keeps nothing of its own


class ExfatFuse(Mount):
    name = "exfat-fuse"
    case_sensitive = False
    device_per_mount = False

    def prepare(self):
        img = self.image(["mkfs.exfat"])
        # exfat-fuse mounts block devices only; a machine without loop devices
        # (some containers) cannot offer one.
        r = sh("losetup", "-f", "--show", img, check=False)
        if r.returncode != 0:
            raise unittest.SkipTest("exfat-fuse needs a loop device, and none can be set up "
                                    "here: " + r.stderr.decode(errors="replace").strip())
        self.loop = r.stdout.decode().strip()
        self.undo.append(lambda: sh("losetup", "-d", self.loop, check=False))

    def mount(self):
        sh("mount.exfat-fuse", self.loop, self.point)


class Fusefat(Mount):
    name = "fusefat"
    case_sensitive = False

    def prepare(self):
        self.img = self.image(["mkfs.fat"])

    def mount(self):
        sh("fusefat", "-o", "rw+", self.img, self.point)


class Ntfs3g(Mount):
    name = "ntfs-3g"

    def prepare(self):
        self.img = self.image(["mkntfs", "-F", "-f", "-q"])

    def mount(self):
        sh("ntfs-3g", self.img, self.point)


class Smbnetfs(Mount):
    """An SMB share of an smbd on 127.0.0.1 (guest access), reached through
    smbnetfs as a desktop reaches a network place. smbnetfs reaches servers
    on the standard port 445 only (it passes no other to its SMB library)."""
    name = "smbnetfs"
    case_sensitive = False

    @property
    def path(self):
        return os.path.join(self.point, "127.0.0.1", "share", "photos")

    def prepare(self):
        share = os.path.join(self.base, "share")
        state = os.path.join(self.base, "smbd")
        self.home = os.path.join(self.base, "home")
        for d in (share, state, os.path.join(self.home, ".smb")):
            os.makedirs(d)
        port = 445
        with socket.socket() as s:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)  # as smbd binds
            try:
                s.bind(("127.0.0.1", port))
            except OSError as e:
                raise unittest.SkipTest("smbnetfs reaches SMB servers on port 445 only, and "
                                        f"127.0.0.1:445 is taken here: {e}")
        config = os.path.join(self.base, "smb.conf")
        with open(config, "w") as f:
            f.write("[global]\nserver role = standalone server\ninterfaces = 127.0.0.1\n"
                    "bind interfaces only = yes\nmap to guest = Bad User\n"
                    "disable netbios = yes\n"
                    f"smb ports = {port}\n"
                    + "".join(f"{k} = {state}\n" for k in (
                        "pid directory", "lock directory", "state directory",
                        "cache directory", "private dir"))
                    + f"ncalrpc dir = {state}/ncalrpc\nlog file = {state}/log\n"
                    f"[share]\npath = {share}\nguest ok = yes\nread only = no\n"
                    "force user = root\n")
        open(os.path.join(self.home, ".smb", "smbnetfs.conf"), "w").close()
        smbd = subprocess.Popen(["/usr/sbin/smbd", "--foreground",
                                 "-s", config], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.undo.append(lambda: (smbd.terminate(), smbd.wait(10)))
        self.port = port
        # smbnetfs answers EIO, and keeps answering it for a while, when the
        # server is not up yet: wait until smbd listens.
        for _ in range(200):
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", port)) == 0:
                    return
            time.sleep(0.05)
        raise RuntimeError("smbd did not listen on 127.0.0.1:%d" % port)

    def mount(self):
        env = dict(os.environ, HOME=self.home)
        subprocess.run(["smbnetfs", self.point], env=env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        share = os.path.dirname(self.path)
        for _ in range(100):  # until the share can be read through smbnetfs
            try:
                os.listdir(share)
                return
            except OSError:
                time.sleep(0.1)
        raise RuntimeError("smbnetfs could not reach the smbd on 127.0.0.1:%d" % self.port)

    def daemon_alive(self):
        return False  # the smbd serves the files; smbnetfs keeps nothing of its own


MOUNTS = [Sshfs, ExfatFuse, Fusefat, Ntfs3g, Bindfs, Smbnetfs]
if os.environ.get("TAMVOLO_FUSE_ONLY"):  # one file system, while working on it
    MOUNTS = [m for m in MOUNTS if m.name == os.environ["TAMVOLO_FUSE_ONLY"]]


def names(path):
    return sorted(os.listdir(path))


def write(path, content):
    with open(path, "wb") as f:
        f.write(content)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class OnEachMount(unittest.TestCase):
    """The same table of cases on each file system."""

    def setUp(self):
        if not os.access("/dev/fuse", os.R_OK | os.W_OK):
            self.skipTest("/dev/fuse is missing here: no FUSE file system can be mounted")

    def mounted(self, kind):
        base = tempfile.mkdtemp(prefix=f"tamvolo-fuse-{kind.name}-")
        self.addCleanup(shutil.rmtree, base, True)
        m = kind(base)
        self.addCleanup(m.close)
        m.start()
        os.mkdir(m.path)
        state = os.path.join(base, "state")
        os.mkdir(state)
        return m, state

    def fill(self, m, files):
        for old in names(m.path):
            os.unlink(os.path.join(m.path, old))
        for name in files:
            write(os.path.join(m.path, name), b"content of " + name.encode())

    def assertNoStrays(self, m):
        strays = [n for n in names(m.path) if n.startswith(".tamvolo-")]
        self.assertEqual(strays, [], "temporary names of ours left behind")
        for n in names(m.path):
            self.assertEqual(os.lstat(os.path.join(m.path, n)).st_nlink, 1,
                             f"{n} is one file under two names")

    def test_table(self):
        # (what, files, find, replace, the names after the real run, exit,
        #  whether the file system is mounted anew between batch and undo)
        cases = [
            ("taken names fail and keep their contents",
             ["IMG_1.jpg", "IMG_2.jpg", "Rome_2.jpg"], "IMG_", "Rome_",
             ["Rome_1.jpg", "IMG_2.jpg", "Rome_2.jpg"], 1, False),
            ("a plain batch", ["IMG_1.jpg", "IMG_2.jpg", "notes.txt"], "IMG_", "Rome_",
             ["Rome_1.jpg", "Rome_2.jpg", "notes.txt"], 0, False),
            ("case only", ["rome_1.jpg", "rome_2.jpg"], "rome_", "Rome_",
             ["Rome_1.jpg", "Rome_2.jpg"], 0, False),
            ("undone after a remount", ["IMG_1.jpg", "IMG_2.jpg", "notes.txt"], "IMG_", "Rome_",
             ["Rome_1.jpg", "Rome_2.jpg", "notes.txt"], 0, True),
            ("taken names, undone after a remount",
             ["IMG_1.jpg", "IMG_2.jpg", "Rome_2.jpg"], "IMG_", "Rome_",
             ["Rome_1.jpg", "IMG_2.jpg", "Rome_2.jpg"], 1, True),
            ("case only, undone after a remount", ["rome_1.jpg", "rome_2.jpg"], "rome_", "Rome_",
             ["Rome_1.jpg", "Rome_2.jpg"], 0, True),
        ]
        for kind in MOUNTS:
            with self.subTest(fs=kind.name):
                m, state = self.mounted(kind)
                for what, files, find, replace, after, status, remount in cases:
                    with self.subTest(case=what):
                        self.fill(m, files)
                        before = {n: read(os.path.join(m.path, n)) for n in files}
                        args = ["--find", find, "--replace", replace, "--keep-going", "--null"]
                        dry = tamvolo(*args, "--dry-run", m.path, state=state)
                        self.assertEqual(names(m.path), sorted(files))
                        real = tamvolo(*args, m.path, state=state)
                        self.assertEqual(real.returncode, status, real.stderr)
                        self.assertEqual(dry.returncode, real.returncode, dry.stderr)
                        self.assertEqual(dry.stdout, real.stdout, "dry run and real run differ")
                        self.assertEqual(sorted(names(m.path)), sorted(after))
                        for old, content in before.items():
                            new = old if old in after else replace + old[len(find):]
                            self.assertEqual(read(os.path.join(m.path, new)), content)
                        self.assertNoStrays(m)
                        if remount:
                            self.assertEqual(m.remount(), kind.device_per_mount,
                                             "whether the folder came back on another device")
                        # Undo takes back what was renamed, and lists nothing it did not.
                        undo = tamvolo("--undo", "--yes", m.path, state=state)
                        self.assertEqual(undo.returncode, 0, undo.stderr)
                        self.assertNotIn(b"left as", undo.stderr)
                        self.assertEqual(names(m.path), sorted(files), undo.stderr)
                        for old, content in before.items():
                            self.assertEqual(read(os.path.join(m.path, old)), content)
                        # Each row that ran says so: a row never silently passes by.
                        print(f"{kind.name}: {what}: ran", file=sys.stderr)

    def test_a_name_taken_in_other_case(self):
        for kind in MOUNTS:
            with self.subTest(fs=kind.name):
                m, state = self.mounted(kind)
                self.fill(m, ["IMG_1.jpg", "Rome_1.JPG"])
                args = ["--find", "IMG_1.jpg", "--replace", "rome_1.jpg", m.path]
                dry = tamvolo("--dry-run", *args, state=state)
                real = tamvolo(*args, state=state)
                self.assertEqual(dry.returncode, real.returncode)
                if kind.case_sensitive:
                    self.assertEqual(real.returncode, 0, real.stderr)
                    self.assertEqual(names(m.path), ["Rome_1.JPG", "rome_1.jpg"])
                else:
                    self.assertEqual(real.returncode, 1)
                    self.assertIn(b"File exists", dry.stderr)
                    self.assertIn(b"File exists", real.stderr)
                    self.assertEqual(names(m.path), ["IMG_1.jpg", "Rome_1.JPG"])
                    self.assertEqual(read(os.path.join(m.path, "Rome_1.JPG")),
                                     b"content of Rome_1.JPG")
                self.assertNoStrays(m)
                print(f"{kind.name}: a name taken in other case: ran", file=sys.stderr)

    def test_a_racing_saver_loses_nothing(self):
        count = 100
        for kind in MOUNTS:
            with self.subTest(fs=kind.name):
                m, state = self.mounted(kind)
                self.fill(m, [f"IMG_{i}" for i in range(count)])
                failures = []

                # Another program saves IMG_i as editors do (a copy renamed
                # over the name) as soon as Rome_i appears.
                def saver():
                    for i in range(count):
                        copy = os.path.join(m.path, f"save_{i}.part")
                        write(copy, b"save %d" % i)
                        deadline = time.monotonic() + 120
                        while not os.path.lexists(os.path.join(m.path, f"Rome_{i}")):
                            if time.monotonic() > deadline:
                                failures.append(f"Rome_{i} never appeared")
                                return
                            # A pause, or the looks alone keep a FUSE daemon
                            # that serves one request at a time busy.
                            time.sleep(0.0005)
                        os.rename(copy, os.path.join(m.path, f"IMG_{i}"))

                t = threading.Thread(target=saver)
                t.start()
                r = tamvolo("--find", "IMG_", "--replace", "Rome_", "--keep-going", "--verbose", m.path,
                            state=state)
                t.join()
                self.assertEqual(failures, [])
                renamed = r.stdout.count(b" -> ")
                self.assertEqual(renamed, count, r.stderr[-2000:])
                self.assertEqual(r.returncode, 0, r.stderr[-2000:])
                # Rome_i may show up as our placeholder, and the save then
                # come before the file is renamed onto it: the save replaced
                # the original under IMG_i, as it would anywhere, and the
                # rename takes the save along. Either way no save is lost.
                between = 0
                for i in range(count):
                    rome = read(os.path.join(m.path, f"Rome_{i}"))
                    img = os.path.join(m.path, f"IMG_{i}")
                    if rome == b"save %d" % i:
                        between += 1
                        self.assertFalse(os.path.lexists(img))
                    else:
                        self.assertEqual(rome, b"content of IMG_%d" % i)
                        self.assertEqual(read(img), b"save %d" % i)
                print(f"{kind.name}: {between} of {count} saves came between the steps",
                      file=sys.stderr)
                self.assertNoStrays(m)


class ProtectedFiles(unittest.TestCase):
    """Files the folder or the file's own flag protects are predicted to fail,
    with the true cause, as the real run fails."""

    def folder(self):
        base = tempfile.mkdtemp(prefix="tamvolo-protected-")
        self.addCleanup(shutil.rmtree, base, True)
        state = os.path.join(base, "state")
        os.mkdir(state)
        os.chmod(base, 0o755)
        return base, state

    def test_sticky_folder_keeps_other_users_files(self):
        base, state = self.folder()
        sticky = os.path.join(base, "shared")
        os.mkdir(sticky)
        os.chmod(sticky, 0o1777)
        os.chmod(state, 0o777)
        write(os.path.join(sticky, "IMG_1"), b"root's")
        write(os.path.join(sticky, "IMG_2"), b"nobody's")
        os.chown(os.path.join(sticky, "IMG_2"), NOBODY, NOBODY)
        args = ["--find", "IMG_", "--replace", "R_", "--keep-going", "--null", sticky]
        dry = tamvolo("--dry-run", *args, state=state, user=NOBODY)
        real = tamvolo(*args, state=state, user=NOBODY)
        self.assertEqual(dry.stdout, b"IMG_2\0R_2\0")
        self.assertEqual(real.stdout, dry.stdout)
        self.assertEqual(dry.returncode, 1)
        self.assertEqual(real.returncode, 1)
        self.assertIn(b"sticky and the file belongs to another user", dry.stderr)
        self.assertIn(b"sticky and the file belongs to another user", real.stderr)
        self.assertEqual(names(sticky), ["IMG_1", "R_2"])

    def test_immutable_file(self):
        base, state = self.folder()
        write(os.path.join(base, "IMG_1"), b"kept")
        write(os.path.join(base, "IMG_2"), b"free")
        if sh("chattr", "+i", os.path.join(base, "IMG_1"), check=False).returncode != 0:
            self.skipTest("this file system has no immutable flag")
        self.addCleanup(sh, "chattr", "-i", os.path.join(base, "IMG_1"))
        args = ["--find", "IMG_", "--replace", "R_", "--keep-going", "--null", base]
        dry = tamvolo("--dry-run", *args, state=state)
        real = tamvolo(*args, state=state)
        self.assertEqual(dry.stdout, b"IMG_2\0R_2\0")
        self.assertEqual(real.stdout, dry.stdout)
        self.assertIn(b"immutable", dry.stderr)
        self.assertIn(b"immutable", real.stderr)
        self.assertEqual(real.returncode, 1)


if __name__ == "__main__":
    TAMVOLO = os.path.abspath(sys.argv.pop(1))
    if os.getuid() != 0:
        print("these tests mount file systems and must run as root", file=sys.stderr)
        sys.exit(1)
    unittest.main()
