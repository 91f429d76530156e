"""A private X session for driving the real program with real input events.

Each session owns an Xvfb server (on a display it picks itself), an openbox
window manager, a fresh working directory and a fresh XDG_CONFIG_HOME. All
input goes through xdotool, i.e. through the XTEST extension, so the program
sees the same key and pointer events a user would produce.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time


class JourneySkipped(Exception):
    """The machine lacks what a journey needs; it says what."""


class JourneyFailure(Exception):
    pass


def fail(message):
    raise JourneyFailure(message)


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            fail(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def listdir_bytes(path):
    return sorted(os.listdir(os.fsencode(path)))


def read_store_text(path):
    """The store file as text: UTF-16LE with a byte order mark."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xff\xfe"):
        fail(f"{path} does not start with a UTF-16LE byte order mark: {data[:16]!r}")
    return data[2:].decode("utf-16-le")


def parse_store(path):
    """{section key path: {value name: raw value text}} of a .reg export file."""
    keys = {}
    current = None
    for line in read_store_text(path).splitlines():
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], {})
        elif current is not None and line.startswith('"'):
            m = re.match(r'"((?:[^"\\]|\\.)*)"=(.*)$', line)
            if m:
                current[m.group(1)] = m.group(2)
    return keys


def store_section(store, section):
    """The values of a section of the program's store, whatever the key path of
    the executable is."""
    for key, values in store.items():
        if key.split("\\")[-1] == section and key.startswith("HKEY_CURRENT_USER\\"):
            return values
    fail(f"no section {section} in the store; keys: {list(store)}")


def dword(raw):
    """The signed value of a dword:xxxxxxxx entry."""
    m = re.fullmatch(r"dword:([0-9a-fA-F]{8})", raw)
    if not m:
        fail(f"not a 32-bit number: {raw}")
    value = int(m.group(1), 16)
    return value - (1 << 32) if value >= 1 << 31 else value


class XSession:
    SCREEN = (1280, 1024)

    def __init__(self, app):
        self.app = os.path.abspath(app)
        self.root = tempfile.mkdtemp(prefix="tamvolo-e2e-")
        self.workdir = os.path.join(self.root, "work")
        self.config = os.path.join(self.root, "config")
        os.mkdir(self.workdir)
        os.mkdir(self.config)
        self.xvfb = None
        self.wm = None
        self.proc = None
        self.app_log = os.path.join(self.root, "app.log")
        self.env = None
        self.main_window = None
        # Servers a journey starts beside the program (a session bus), ended with the session.
        self.helpers = []

    # --- the session -----------------------------------------------------------

    def __enter__(self):
        try:
            self.start_x()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start_x(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop"):
            if not shutil.which(tool):
                fail(f"{tool} is not installed")
        read_end, write_end = os.pipe()
        w, h = self.SCREEN
        xvfb_log = open(os.path.join(self.root, "xvfb.log"), "wb")
        # -noreset: by default the server resets when its last client leaves, and
        # a client that connects meanwhile (openbox after the readiness probe)
        # is refused.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", f"{w}x{h}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=xvfb_log, stderr=subprocess.STDOUT)
        os.close(write_end)
        display = b""
        deadline = time.monotonic() + 15
        # The server writes its display number once it accepts connections.
        while not display.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or self.xvfb.poll() is not None:
                break
            ready, _, _ = select.select([read_end], [], [], left)
            if not ready:
                break
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            display += chunk
        os.close(read_end)
        if not display.strip().isdigit():
            with open(os.path.join(self.root, "xvfb.log"), errors="replace") as f:
                fail(f"the X server did not start: {f.read()}")
        runtime = os.path.join(self.root, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.update({
            "DISPLAY": ":" + display.decode().strip(),
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": self.config,
            "XDG_STATE_HOME": os.path.join(self.root, "state"),
            # No session bus or accessibility bridge to wait for.
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "0",
            "NO_AT_BRIDGE": "1",
            "XDG_RUNTIME_DIR": runtime,
        })
        self.env = env
        # Under load a server can report its display a moment before it serves it.
        wait_until(lambda: subprocess.run(["xprop", "-root", "-len", "0"], env=env,
                                          capture_output=True, timeout=10).returncode == 0,
                   10, f"the X server on {env['DISPLAY']} to accept clients")
        wm_log = open(os.path.join(self.root, "openbox.log"), "wb")
        self.wm = subprocess.Popen(["openbox"], env=env, stdout=wm_log, stderr=subprocess.STDOUT)

        def wm_ready():
            if self.wm.poll() is not None:
                with open(os.path.join(self.root, "openbox.log"), errors="replace") as f:
                    fail(f"the window manager ended: {f.read()}")
            return "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                         check=False)
        wait_until(wm_ready, 20, "the window manager")
        self.settle_keyboard()

    def start_session_bus(self):
        """A private D-Bus session bus for the program and the tools that talk
        to it, with the accessibility bridge on: screen readers reach the
        program's accessibility tree through it."""
        if not shutil.which("dbus-daemon"):
            raise JourneySkipped("dbus-daemon is not installed (package dbus)")
        log = open(os.path.join(self.root, "dbus.log"), "wb")
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=log)
        self.helpers.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], 15)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise JourneySkipped("the session bus did not start: see dbus.log")
        self.env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=address,
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.pop("NO_AT_BRIDGE", None)

    def settle_keyboard(self):
        """The first synthetic key moves the server's keyboard to the XTEST
        device, and the window manager drops and retakes its key bindings when
        told of it. A binding pressed during that moment reaches the focused
        window instead (an Alt+F4 that closes nothing), so a binding of the
        window manager's own (Super+D shows the desktop, twice hides it) is
        pressed until it acts before any window is shown."""
        def showing_desktop():
            out = self.x(["xprop", "-root", "_NET_SHOWING_DESKTOP"], check=False)
            return out.strip().endswith("= 1")

        for wanted in (True, False):
            def acted():
                self.x(["xdotool", "key", "--clearmodifiers", "super+d"])
                try:
                    wait_until(lambda: showing_desktop() == wanted, 1, "the desktop key")
                    return True
                except JourneyFailure:
                    return False
            wait_until(acted, 10, "the window manager to take its key bindings")

    def close(self):
        for p in (self.proc, *self.helpers, self.wm, self.xvfb):
            if p is not None and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.proc = None
        subprocess.run(["chmod", "-R", "u+rwX", self.root], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.root, ignore_errors=True)

    def x(self, args, check=True, timeout=10):
        r = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            fail(f"{' '.join(args)} failed: {r.stderr.decode(errors='replace')}")
        return r.stdout.decode(errors="replace")

    # --- the program -----------------------------------------------------------

    def start_app(self, args=(), cwd=None):
        if self.proc is not None:
            fail("the program is already running")
        self.log = open(self.app_log, "ab")
        self.proc = subprocess.Popen([self.app, *args], cwd=cwd or self.workdir, env=self.env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.main_window = None

    def app_output(self):
        with open(self.app_log, errors="replace") as f:
            return f.read()

    def wait_main_window(self, timeout=20):
        """Waits for the main window and makes it the active one."""
        self.main_window = self.wait_window("^Tamvolo$", timeout=timeout)
        self.activate(self.main_window)
        # The window manager frames the window a moment after it maps, and the
        # program places it once more when it learns the frame's size: wait
        # until the frame holds still.
        last = [None]

        def settled():
            now = self.frame(self.main_window)
            still = now is not None and now == last[0]
            last[0] = now
            return still
        wait_until(settled, 10, "the window's frame to settle", interval=0.3)
        self.activate(self.main_window)
        return self.main_window

    def wait_exit(self, timeout=15):
        try:
            rc = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            fail("the program did not end")
        self.proc = None
        return rc

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def assert_running(self):
        if not self.running():
            fail(f"the program ended unexpectedly: {self.app_output()}")

    # --- windows ---------------------------------------------------------------

    def windows(self, name_regex):
        out = self.x(["xdotool", "search", "--onlyvisible", "--name", name_regex], check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name_regex, timeout=10, exclude=()):
        """A visible window whose title matches, other than those excluded."""
        def found():
            self.assert_running()
            ws = [w for w in self.windows(name_regex) if w not in exclude]
            return ws[0] if ws else None
        return wait_until(found, timeout, f"a window named {name_regex}")

    def wait_gone(self, window, timeout=10):
        wait_until(lambda: window not in self.windows("."), timeout, f"window {window} to close")

    def is_dialog(self, window):
        out = self.x(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], check=False)
        return "_NET_WM_WINDOW_TYPE_DIALOG" in out

    def dialog(self, name_regex, timeout=10):
        """A modal box, told apart from the main window, which may share its title."""
        def found():
            self.assert_running()
            ws = [w for w in self.windows(name_regex)
                  if w != self.main_window and self.is_dialog(w)]
            return ws[0] if ws else None
        w = wait_until(found, timeout, f"a dialog named {name_regex}")
        self.wait_focus(w)
        return w

    def answer(self, window, *keys):
        """Presses keys in a dialog and waits for it to close."""
        self.activate(window)
        self.key(*keys)
        self.wait_gone(window)

    def active(self):
        out = self.x(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def wait_focus(self, window, timeout=10):
        wait_until(lambda: self.active() == window, timeout, f"window {window} to be active")

    def activate(self, window):
        self.x(["xdotool", "windowactivate", "--sync", str(window)], check=False)
        self.wait_focus(window)

    def client_origin(self, window):
        out = self.x(["xwininfo", "-id", str(window)])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
        return x, y

    def frame(self, window):
        """The outer geometry (x, y, width, height) with the window manager's frame,
        or None while the window is not framed yet."""
        tree = self.x(["xwininfo", "-id", str(window), "-tree"], check=False)
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
        if not m or "(the root window)" in tree.split("Parent window id:")[1].splitlines()[0]:
            return None
        out = self.x(["xwininfo", "-id", m.group(1)], check=False)
        vals = [re.search(pat, out) for pat in (r"Absolute upper-left X:\s+(-?\d+)",
                                                r"Absolute upper-left Y:\s+(-?\d+)",
                                                r"\n\s*Width:\s+(\d+)", r"\n\s*Height:\s+(\d+)")]
        if not all(vals):
            return None
        return tuple(int(v.group(1)) for v in vals)

    # --- input -----------------------------------------------------------------

    def key(self, *keys):
        self.assert_running()
        self.x(["xdotool", "key", "--clearmodifiers", "--delay", "40", *keys])

    def type(self, text):
        self.assert_running()
        self.x(["xdotool", "type", "--clearmodifiers", "--delay", "20", "--", text])

    def pointer(self):
        out = self.x(["xdotool", "getmouselocation"])
        return tuple(int(v) for v in re.findall(r"[xy]:(-?\d+)", out))

    def move(self, x, y):
        # Not --sync: it waits for a motion and hangs when the pointer is there already.
        self.x(["xdotool", "mousemove", str(x), str(y)])
        wait_until(lambda: self.pointer() == (x, y), 5, f"the pointer at {x},{y}")

    def click(self, x, y, button=1):
        self.assert_running()
        self.move(x, y)
        self.x(["xdotool", "click", str(button)])

    def drag(self, start, end, steps=12):
        """Press at start, move in steps (as a hand would), release at end."""
        self.assert_running()
        self.move(*start)
        self.x(["xdotool", "mousedown", "1"])
        sx, sy = start
        ex, ey = end
        for i in range(1, steps + 1):
            self.move(sx + (ex - sx) * i // steps, sy + (ey - sy) * i // steps)
            time.sleep(0.03)
        # The drop target learns where the pointer is from the last motion.
        self.move(ex + 1, ey)
        self.move(ex, ey)
        time.sleep(0.1)
        self.x(["xdotool", "mouseup", "1"])

    def set_clipboard(self, text=None):
        """Puts a marker on the clipboard (xclip keeps it until another owner
        takes over), so a later copy shows as a change."""
        text = text or f"marker-{time.monotonic_ns()}".encode()
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)
        wait_until(lambda: self.clipboard() == text, 5, "the marker on the clipboard")
        return text

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                              capture_output=True, timeout=10).stdout

    # --- the program's files ---------------------------------------------------

    def store_path(self):
        return os.path.join(self.config, "tamvolo", "registry.reg")

    def put(self, name, content=b""):
        """A file in the working directory; name may be bytes."""
        path = os.path.join(os.fsencode(self.workdir), os.fsencode(name))
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())

    def names(self):
        return listdir_bytes(self.workdir)

    def content(self, name):
        with open(os.path.join(os.fsencode(self.workdir), os.fsencode(name)), "rb") as f:
            return f.read()

    def wait_names(self, expected, timeout=10):
        want = sorted(os.fsencode(n) for n in expected)
        try:
            wait_until(lambda: self.names() == want, timeout, "the names on disk")
        except JourneyFailure:
            fail(f"names on disk {self.names()}, expected {want}")
