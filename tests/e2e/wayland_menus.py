#!/usr/bin/env python3
"""Menus opened from the keyboard under Wayland open at their place.

The program runs as a Wayland client of weston, which runs as a window of its
own X server (weston's x11 backend); xdotool's key and mouse events reach
weston as real input, and weston passes them on as a Wayland seat would.
Where a menu lands is the compositor's doing (xdg_popup), so it is read from
the screen: what changes when the menu opens must lie at the top of the
window, where the menu bar is, and never below the window.

Usage: wayland_menus.py <tamvolo>. Exits 77 (skipped) without weston or Qt's
Wayland platform plugin."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WIDTH, HEIGHT = 1000, 700
PANEL = 40  # weston's panel, whose clock turns over on its own


def fail(message):
    print(f"FAIL wayland_menus: {message}", file=sys.stderr)
    sys.exit(1)


def wayland_plugin_present():
    out = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"], capture_output=True,
                         text=True).stdout.strip() or "/usr/lib/x86_64-linux-gnu/qt6/plugins"
    return os.path.exists(os.path.join(out, "platforms", "libqwayland-generic.so"))


def free_display():
    for n in range(731, 799):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    fail("no free display number")


def wait_until(condition, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    fail(f"timed out waiting for {what}")


class Screen:
    def __init__(self, env):
        self.env = env

    def shot(self):
        """The root window as rows of RGB bytes."""
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, capture_output=True, check=True).stdout
        # P6\n<w> <h>\n<max>\n<pixels>
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        width, height = int(fields[1]), int(fields[2])
        pixels = data[at + 1:]
        return [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]

    @staticmethod
    def changed(before, after, blinking=None):
        """The bounding box (left, top, right, bottom) of what differs, or None;
        the pixels of blinking (row: set of byte offsets) do not count."""
        top = bottom = left = right = None
        for y, (a, b) in enumerate(zip(before, after)):
            if a == b or y < PANEL:
                continue
            if blinking and y in blinking:
                b = bytearray(b)
                for i in blinking[y]:
                    b[i] = a[i]
                b = bytes(b)
                if a == b:
                    continue
            first = next(i for i in range(len(a)) if a[i] != b[i]) // 3
            last = next(i for i in range(len(a) - 1, -1, -1) if a[i] != b[i]) // 3
            top = y if top is None else top
            bottom = y
            left = first if left is None else min(left, first)
            right = last if right is None else max(right, last)
        return None if top is None else (left, top, right, bottom)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "80", *keys], env=self.env, check=True)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env,
                       check=True)

    def park_pointer(self):
        # Off weston's output, so that no hover and no cursor weston draws
        # changes what a shot shows; the keys still go to weston, which keeps
        # the X server's focus (with no window manager, the focus would
        # follow the pointer).
        subprocess.run(["xdotool", "mousemove", str(WIDTH + 50), str(HEIGHT + 50)],
                       env=self.env, check=True)
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if '"Weston Compositor' in line:
                subprocess.run(["xdotool", "windowfocus", line.split()[0]], env=self.env,
                               check=True)


def blinking_pixels(screen):
    """The pixels that change with nothing done: the text cursor's."""
    shots = [screen.shot()]
    for _ in range(4):
        time.sleep(0.35)
        shots.append(screen.shot())
    mask = {}
    for shot in shots[1:]:
        for y, (a, b) in enumerate(zip(shots[0], shot)):
            if a != b:
                mask.setdefault(y, set()).update(i for i in range(len(a)) if a[i] != b[i])
    return mask


def nearly_same(a, b, most=100):
    """Whether two shots differ in at most a few pixels: a text caret that
    blinks between them (on a loaded machine a shot takes about half its
    period, so two in a row can keep landing on either side of a blink)."""
    changed = 0
    for row_a, row_b in zip(a, b):
        if row_a != row_b:
            changed += sum(1 for i in range(0, len(row_a), 3) if row_a[i:i + 3] != row_b[i:i + 3])
            if changed > most:
                return False
    return len(a) == len(b)


def settled(screen, timeout, what):
    """A shot once two in a row agree, but for a blinking caret."""
    last = [screen.shot()]

    def same():
        time.sleep(0.3)
        now = screen.shot()
        agree = nearly_same(now, last[0])
        last[0] = now
        return agree and now
    return wait_until(same, timeout, what)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not shutil.which("weston") or not wayland_plugin_present():
        print("SKIP: weston or Qt's Wayland platform plugin is not installed")
        sys.exit(SKIP)
    app = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tamvolo-wayland-")
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    folder = os.path.join(root, "photos")
    os.mkdir(folder)
    for i in range(1, 6):
        open(os.path.join(folder, f"IMG_{i:04d}.JPG"), "wb").close()
    display = free_display()
    x_env = dict(os.environ, DISPLAY=f":{display}")
    processes = []
    try:
        processes.append(subprocess.Popen(
            ["Xvfb", f":{display}", "-screen", "0", f"{WIDTH + 100}x{HEIGHT + 100}x24",
             "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), 10, "the X server")
        weston_env = dict(x_env, XDG_RUNTIME_DIR=runtime)
        # No on-screen keyboard: weston's own would cover the window whenever
        # a text field takes the focus.
        config = os.path.join(root, "weston.ini")
        with open(config, "w") as f:
            f.write("[input-method]\npath=/bin/true\n")
        processes.append(subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--width={WIDTH}", f"--height={HEIGHT}",
             "--socket=tamvolo-test", "--use-pixman", f"--config={config}", "--idle-time=0"],
            env=weston_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: os.path.exists(os.path.join(runtime, "tamvolo-test")), 20, "weston")
        screen = Screen(x_env)
        screen.park_pointer()
        desktop = settled(screen, 20, "weston's desktop")

        app_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        app_env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="tamvolo-test",
                       XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(root, "config"),
                       XDG_STATE_HOME=os.path.join(root, "state"))
        program = subprocess.Popen([app, folder], env=app_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        processes.append(program)
        time.sleep(1)
        shown = settled(screen, 30, "the window")
        window = Screen.changed(desktop, shown)
        if window is None or program.poll() is not None:
            fail("the window did not show")
        left, top, right, bottom = window
        # Focused as a hand does it: a click into the find prefix, at the
        # window's lower left.
        screen.click(left + 120, bottom - 76)
        screen.park_pointer()
        time.sleep(1)
        blinking = blinking_pixels(screen)
        for keys, menu in ((["alt+o"], "Options"), (["alt+h"], "Help"),
                           (["alt", "Down"], "File")):
            before = screen.shot()
            screen.key(*keys)
            time.sleep(1)
            after = screen.shot()
            opened = Screen.changed(before, after, blinking)
            if opened is None:
                fail(f"{'+'.join(keys)} opened no {menu} menu")
            print(f"{menu} menu: changed {opened} in the window {window}")
            m_left, m_top, m_right, m_bottom = opened
            if not (top <= m_top <= top + 90 and left - 2 <= m_left <= right):
                fail(f"the {menu} menu opened at {opened}, not under the window's menu bar "
                     f"(window {window})")
            if m_bottom > bottom:
                fail(f"the {menu} menu reaches below the window: {opened}, window {window}")
            screen.key("Escape", "Escape")
            time.sleep(0.5)
        print("PASS wayland_menus")
    finally:
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
