#!/usr/bin/env python3
"""The real window over folders of 10,000, 100,000 and 1,000,000 files.

For each size: `ls -1` of the folder, the program started on it under Xvfb
and openbox, keys typed into Replace Prefix, then a rename batch over every
file. Prints, side by side from one run:

  start     start of the process to the first paint of the file list that
            shows rows (the program writes each finished paint of the list,
            with CLOCK_MONOTONIC, to the file named by TAMVOLO_PAINT_TRACE;
            the window's pixels never settle while a field's cursor blinks),
            median of three starts without strace, then the same for the
            traced start the other figures come from (traced, /ls): strace
            stops each thread the toolkit starts, and the start pays for it
  ls -1     `ls -1` of the same folder (median of three), and start / ls
  keys      each of five keys, sent through XTEST, to the list's first paint
            after it (ms); busy: the main thread's longest busy stretch in
            the second after any of them
  pre       the main thread's longest gap before the window's first paint
            (no window on the screen yet)
  stall     the main thread's longest gap between two polls of its event
            loop, from the window's first paint to the end of the batch
            (strace of the main thread only, filtered by seccomp so that the
            reads run at full speed); batch: the same from Return until the
            process is idle again
            (the re-read list and the undo command's look at the journal done)
  rss       resident memory: open, after typing, peak (VmHWM) after the batch
  load      the 1-minute load average before and after the size (the machine
            may be shared: compare ratios, not times)

Usage: bench/window_at_scale.py [--no-batch] [--root DIR] [build/tamvolo] [SIZES...]
(--no-batch: no rename batch; --root: where the folders are made, e.g. a
tmpfs such as /dev/shm; default the system's temporary folder)
"""

import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, wait_until  # noqa: E402

POLL = re.compile(r"^(\d+\.\d+) (?:poll|ppoll|restart_syscall)\(.*<(\d+\.\d+)>$")
KEYS = ["r", "o", "m", "e", "minus"]


def make_folder(root, n):
    folder = os.path.join(root, f"files-{n}")
    os.mkdir(folder)
    for i in range(n):
        k = (i * 2654435761) & 0xFFFFFFFF
        fd = os.open(os.path.join(folder, f"IMG_{k:08x}_{i}.JPG"), os.O_WRONLY | os.O_CREAT, 0o644)
        os.close(fd)
    return folder


def ls_seconds(folder):
    times = []
    for _ in range(3):
        t = time.monotonic()
        subprocess.run(["ls", "-1", folder], stdout=subprocess.DEVNULL, check=True)
        times.append(time.monotonic() - t)
    return sorted(times)[1]


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def rss_mib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


class XTest:
    """Key taps through the XTEST extension, sent at a known moment (xdotool's
    own start would be counted in the latency)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")

    def tap(self, keysym_name):
        code = self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(keysym_name.encode()))
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def paints(paint_file):
    """(monotonic time, what, rows) of each line the program wrote."""
    out = []
    if not os.path.exists(paint_file):
        return out  # the program has not painted yet
    with open(paint_file) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                out.append((float(parts[0]), parts[1], int(parts[2])))
    return out


def poll_gaps(trace_file, since=0.0):
    """The gaps between the main thread's polls, as (start, length) pairs
    (wall-clock seconds)."""
    ends, gaps = None, []
    if not os.path.exists(trace_file):
        return gaps  # strace opens a thread's file at its first traced call
    with open(trace_file, errors="replace") as f:
        for line in f:
            m = POLL.match(line.strip())
            if not m:
                continue
            start, length = float(m.group(1)), float(m.group(2))
            if ends is not None and start >= since:
                gaps.append((ends, start - ends))
            ends = start + length
    return gaps


def longest_gap(trace_file, since=0.0, until=None):
    gaps = [g for s, g in poll_gaps(trace_file, since) if until is None or s <= until]
    return max(gaps, default=0.0)


def in_poll(pid):
    """The main thread waits in poll now (an idle loop may wait there for good)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/syscall") as f:
            return f.read().split()[0] in ("7", "271")  # poll, ppoll on x86-64
    except (OSError, IndexError):
        return False


def cpu_seconds(pid):
    """CPU time of the whole process, all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_idle(pid, seconds, timeout):
    """Until the process (every thread: the re-read, the undo journal's check)
    has used almost no CPU for `seconds`; the main thread's polls alone can
    look quiet while a worker still reads."""
    deadline = time.monotonic() + timeout
    last = cpu_seconds(pid)
    while time.monotonic() < deadline:
        time.sleep(seconds)
        now = cpu_seconds(pid)
        if now - last < 0.05 * seconds and in_poll(pid):
            return
        last = now
    raise RuntimeError("the program did not go idle")


def child_pid(pid):
    with open(f"/proc/{pid}/task/{pid}/children") as f:
        children = f.read().split()
    return int(children[0]) if children else None


def stage(what):
    print(f"  [{time.strftime('%H:%M:%S')}] {what}", flush=True)


def first_rows(paint_file, t0, timeout):
    first = wait_until(
        lambda: next((t for t, what, rows in paints(paint_file) if what == "painted" and rows > 0),
                     None), timeout, "the first rows", interval=0.02)
    return first - t0


def untraced_starts(s, folder, root, n, runs=3):
    """Start to first rows without strace: tracing stops every thread the
    toolkit starts, which the traced start below pays for."""
    starts = []
    for k in range(runs):
        paint_file = os.path.join(root, f"paints-{n}-untraced-{k}.txt")
        env = dict(s.env, TAMVOLO_PAINT_TRACE=paint_file)
        with open(s.app_log, "ab") as log:
            t0 = time.monotonic()
            proc = subprocess.Popen([s.app, folder], cwd=s.workdir, env=env, stdout=log,
                                    stderr=subprocess.STDOUT)
            try:
                starts.append(first_rows(paint_file, t0, 900))
            finally:
                proc.kill()
                proc.wait()
    return sorted(starts)[len(starts) // 2]


def measure(app, n, root, batch=True):
    folder = make_folder(root, n)
    subprocess.run(["sync"])
    ls = ls_seconds(folder)
    load_before = load()
    with XSession(app) as s:
        stage("starts without strace")
        start_untraced = untraced_starts(s, folder, root, n)
        # Beside the folder, not in the X session's folder, which tests of
        # other checkouts may clean away meanwhile.
        paint_file = os.path.join(root, f"paints-{n}.txt")
        trace_base = os.path.join(root, f"polls-{n}")
        env = dict(s.env, TAMVOLO_PAINT_TRACE=paint_file)
        log = open(s.app_log, "ab")
        t0 = time.monotonic()
        tracer = subprocess.Popen(
            ["strace", "-ff", "--seccomp-bpf", "-e", "trace=poll,ppoll,restart_syscall", "-ttt", "-T",
             "-o", trace_base, s.app, folder],
            cwd=s.workdir, env=env, stdout=log, stderr=subprocess.STDOUT)
        s.proc = tracer
        pid = wait_until(lambda: child_pid(tracer.pid), 30, "the program under strace")
        try:
            trace = f"{trace_base}.{pid}"
            # The paint file first: looking for the window runs xdotool over
            # and over, which would take the processor from the start measured.
            stage("waiting for the first rows")
            start = first_rows(paint_file, t0, 900)
            window = s.wait_window("^Tamvolo$", timeout=600)
            first_poll = min((s_ for s_, _ in poll_gaps(trace)), default=0.0)
            top = sorted(poll_gaps(trace), key=lambda g: -g[1])[:3]
            stage(f"first rows at {start:.2f} s; longest gaps so far: " +
                  ", ".join(f"{g:.2f} s at +{s_ - first_poll:.2f} s" for s_, g in top))
            time.sleep(2.0)
            rss_open = rss_mib(pid)
            stage("typing")
            s.activate(window)
            s.key("alt+f")
            s.type("IMG_")
            s.key("alt+r")
            time.sleep(3.0 if n >= 1000000 else 1.0)
            xtest = XTest(env["DISPLAY"])
            keys, busy = [], []
            for name in KEYS:
                sent, sent_wall = time.monotonic(), time.time()
                xtest.tap(name)
                time.sleep(1.5 if n >= 1000000 else 0.6)
                after = [t for t, what, _ in paints(paint_file) if what == "painted" and t > sent]
                keys.append(after[0] - sent if after else float("inf"))
                busy.append(longest_gap(trace, sent_wall, sent_wall + 1.0))
            xtest.close()
            time.sleep(2.0)
            rss_typed = rss_mib(pid)
            stall_batch = float("nan")
            if batch:
                sent = time.time()
                stage("the batch")
                samples, sampling = [], threading.Event()

                def sample_rss():
                    while not sampling.wait(0.2):
                        samples.append((time.time() - sent, rss_mib(pid)))
                sampler = threading.Thread(target=sample_rss, daemon=True)
                sampler.start()
                s.key("Return")
                # The batch ends when every file has its new name and the re-read
                # list has settled (the main thread polling again for 2 s).
                wait_until(lambda: not any(name.startswith("IMG_") for name in os.listdir(folder)),
                           3600, "the batch", interval=2.0)
                renamed_at = time.time() - sent
                wait_idle(pid, 3.0, 900)
                sampling.set()
                sampler.join()
                top_rss = max(samples, key=lambda x: x[1], default=(0.0, 0.0))
                stage(f"every file renamed by +{renamed_at:.1f} s; resident memory highest "
                      f"{top_rss[1]:.0f} MiB at +{top_rss[0]:.1f} s; "
                      + ", ".join(f"+{t:.0f} s {r:.0f}" for t, r in samples[::10]))
                time.sleep(2.0)
                stall_batch = longest_gap(trace, sent)
                top = sorted(poll_gaps(trace, sent), key=lambda g: -g[1])[:3]
                stage("longest gaps after Return: " +
                      ", ".join(f"{g:.2f} s at +{s_ - sent:.2f} s" for s_, g in top))
            # Before the window's first paint the user sees no window at all;
            # from it on a gap is a window that does not answer.
            shown = min(t for t, what, _ in paints(paint_file) if what == "painted")
            shown_wall = shown + (time.time() - time.monotonic())
            stall_before = longest_gap(trace, 0.0, shown_wall)
            stall_all = longest_gap(trace, shown_wall)
            peak = rss_mib(pid, "VmHWM")
            # strace keeps fatal signals blocked while it runs a program (-I3):
            # the program is ended, and strace ends with it.
            s.proc = None
            os.kill(pid, signal.SIGTERM)
            tracer.wait()
        finally:
            if os.path.exists(f"/proc/{pid}"):
                os.kill(pid, signal.SIGKILL)
    shutil.rmtree(folder)
    for leftover in glob.glob(trace_base + "*") + [paint_file]:
        os.remove(leftover)
    return {"n": n, "start": start, "start_untraced": start_untraced, "ls": ls, "keys": keys, "busy": busy, "stall_all": stall_all,
            "stall_before": stall_before,
            "stall_batch": stall_batch, "rss": (rss_open, rss_typed, peak),
            "load": (load_before, load())}


def main():
    args = sys.argv[1:]
    batch = "--no-batch" not in args
    args = [a for a in args if a != "--no-batch"]
    root_base = None
    if "--root" in args:
        i = args.index("--root")
        root_base = args[i + 1]
        del args[i:i + 2]
    app = args.pop(0) if args and not args[0].isdigit() else "build/tamvolo"
    sizes = [int(a) for a in args] or [10000, 100000, 1000000]
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print(f"LC_ALL={os.environ.get('LC_ALL', '')} LANG={os.environ.get('LANG', '')} "
          f"(ls -1 sorts in this locale)")
    print(f"{'files':>9} {'start s':>8} {'ls -1 s':>8} {'start/ls':>8} {'traced':>7} {'/ls':>5} {'keys ms':>24} "
          f"{'busy ms':>8} {'pre s':>6} {'stall s':>8} {'batch s':>8} {'rss open/typed/peak':>20} {'load':>10}")
    root = tempfile.mkdtemp(prefix="tamvolo-scale-", dir=root_base)
    try:
        for n in sizes:
            r = measure(app, n, root, batch)
            open_, typed, peak = r["rss"]
            keys = "/".join(f"{k * 1000:.0f}" for k in r["keys"])
            print(f"{r['n']:>9} {r['start_untraced']:>8.2f} {r['ls']:>8.3f} "
                  f"{r['start_untraced'] / r['ls']:>8.2f} {r['start']:>7.2f} {r['start'] / r['ls']:>5.2f} "
                  f"{keys:>24} {max(r['busy']) * 1000:>8.0f} {r['stall_before']:>6.2f} {r['stall_all']:>8.2f} "
                  f"{r['stall_batch']:>8.2f} {open_:>8.0f}/{typed:.0f}/{peak:.0f} "
                  f"{r['load'][0]:>4.1f}-{r['load'][1]:.1f}", flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
