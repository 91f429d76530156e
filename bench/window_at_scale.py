#!/usr/bin/env python3
"""The real window over folders of 10,000, 100,000 and 1,000,000 files.

For each size: `ls -1` of the folder, the program started on it under Xvfb
and openbox, keys typed into Replace Prefix, then a rename batch over every
file. Prints, side by side from one run:

  start     start to the list's first rows drawn (the window's pixels settle)
  ls -1     `ls -1` of the same folder, and the ratio start / ls
  key       the main thread's longest busy stretch after each typed key
            (gaps between its polls of the event loop, from strace)
  stall     the longest such gap from Return to the re-read list
  rss       resident memory: open, after typing, peak (VmHWM) after the batch

Usage: bench/window_at_scale.py [--no-batch] [build/tamvolo] [SIZES...]
(--no-batch: no rename batch; the peak is then the peak of start and typing)
The machine's load (uptime) is printed first: compare ratios, not times.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession, wait_until  # noqa: E402

POLL = re.compile(r"^(\d+\.\d+) (?:poll|ppoll)\(.*<(\d+\.\d+)>$")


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


def rss_mib(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def window_hash(session, window):
    png = subprocess.run(["import", "-window", str(window), "png:-"], env=session.env,
                         capture_output=True, timeout=30).stdout
    return hashlib.sha1(png).hexdigest() if png else None


def poll_gaps(trace_file, since=0.0):
    """The gaps between the main thread's polls, as (start, length) pairs."""
    ends, gaps = None, []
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


def longest_gap(trace_file, since, until=None):
    gaps = [g for s, g in poll_gaps(trace_file, since) if until is None or s <= until]
    return max(gaps, default=0.0)


def measure(app, n, root, batch=True):
    folder = make_folder(root, n)
    ls = ls_seconds(folder)
    with XSession(app) as s:
        t0 = time.monotonic()
        s.start_app([folder])
        window = s.wait_window("^Tamvolo$", timeout=600)
        # First rows: the window's pixels stop changing.
        last, changed = None, time.monotonic()
        while time.monotonic() - changed < 1.0 and time.monotonic() - t0 < 600:
            h = window_hash(s, window)
            if h != last:
                last, changed = h, time.monotonic()
        start = changed - t0
        pid = s.proc.pid
        rss_open = rss_mib(pid)
        trace = os.path.join(root, f"strace-{n}.txt")
        tracer = subprocess.Popen(["strace", "-p", str(pid), "-e", "trace=poll,ppoll", "-ttt", "-T",
                                   "-o", trace], stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        s.activate(window)
        s.key("alt+f")
        s.type("IMG_")
        s.key("alt+r")
        keys = []
        for ch in "Rome_":
            sent = time.time()
            s.type(ch)
            time.sleep(0.5)
            keys.append(longest_gap(trace, sent))
        time.sleep(2.0)
        rss_typed = rss_mib(pid)
        if not batch:
            tracer.terminate()
            tracer.wait()
            shutil.rmtree(folder)
            return {"n": n, "start": start, "ls": ls, "keys": keys, "stall": float("nan"),
                    "rss": (rss_open, rss_typed, rss_mib(pid, "VmHWM"))}
        sent = time.time()
        s.key("Return")
        # The batch ends when every file has its new name and the re-read
        # list has settled (the main thread idle for two seconds).
        wait_until(lambda: not any(name.startswith("IMG_") for name in os.listdir(folder)),
                   3600, "the batch", interval=1.0)
        wait_until(lambda: time.time() - max((s_ + g for s_, g in poll_gaps(trace, sent)),
                                              default=sent) < 1.0 and
                   time.time() - sent > 2.0, 600, "the re-read", interval=1.0)
        time.sleep(2.0)
        stall = longest_gap(trace, sent)
        peak = rss_mib(pid, "VmHWM")
        tracer.terminate()
        tracer.wait()
    shutil.rmtree(folder)
    return {"n": n, "start": start, "ls": ls, "keys": keys, "stall": stall,
            "rss": (rss_open, rss_typed, peak)}


def main():
    args = sys.argv[1:]
    batch = "--no-batch" not in args
    args = [a for a in args if a != "--no-batch"]
    app = args.pop(0) if args and not args[0].isdigit() else "build/tamvolo"
    sizes = [int(a) for a in args] or [10000, 100000, 1000000]
    print(subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    print(f"{'files':>9} {'start s':>8} {'ls -1 s':>8} {'start/ls':>8} {'key ms (max)':>13} "
          f"{'stall s':>8} {'rss open/typed/peak MiB':>24}")
    root = tempfile.mkdtemp(prefix="tamvolo-scale-")
    try:
        for n in sizes:
            r = measure(app, n, root, batch)
            open_, typed, peak = r["rss"]
            print(f"{r['n']:>9} {r['start']:>8.2f} {r['ls']:>8.2f} {r['start'] / r['ls']:>8.2f} "
                  f"{max(r['keys']) * 1000:>13.0f} {r['stall']:>8.2f} "
                  f"{open_:>8.0f}/{typed:.0f}/{peak:.0f}", flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
