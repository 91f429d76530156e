#!/usr/bin/env python3
"""User journeys through the real program in its own X session.

Usage: journeys.py <tamvolo executable> <journey>

Every journey starts the program in a fresh directory with a fresh settings
location, drives it with keys and mouse events only, and checks what ended up
on disk, on the clipboard and in the settings store.
"""

import json
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (JourneyFailure, JourneySkipped, XSession, dword, fail,  # noqa: E402
                      parse_store, read_store_text, store_section, wait_until)


# Below the test runner's limit, so a stuck journey still cleans up after itself.
# A longer run by hand (more rounds of repeated_starts) may raise it.
JOURNEY_TIME_LIMIT = int(os.environ.get("TAMVOLO_E2E_TIME_LIMIT", "75"))


def expect(condition, message):
    if not condition:
        fail(message)


# --- where things are in the main window ---------------------------------------------
# The lower panel is docked to the bottom of the window and the file list fills
# the file pane, so both are found from the window's client area.

LIST_X = 310            # inside the file list, left part of the item texts
LIST_FIRST_ROW = 113    # centre of the first item, from the top of the client area
LIST_ROW = 18           # item height with the starting font
FIND_X = 117            # centre of the find prefix field
FIND_FROM_BOTTOM = 74   # its centre, up from the bottom of the client area


def list_item(s, row):
    x, y = s.client_origin(s.main_window)
    return x + LIST_X, y + LIST_FIRST_ROW + LIST_ROW * row


def find_field(s):
    out = s.x(["xwininfo", "-id", str(s.main_window)])
    height = int(out.split("Height:")[1].split()[0])
    x, y = s.client_origin(s.main_window)
    return x + FIND_X, y + height - FIND_FROM_BOTTOM


def set_field(s, accelerator, text):
    """Focus a prefix field by its label's accelerator and replace its text."""
    s.key(accelerator, "ctrl+a", "BackSpace")
    if text:
        s.type(text)


def rename(s, find, replace, case_key):
    """Fill both prefixes, pick the case and press Enter on the case choice."""
    s.wait_focus(s.main_window)
    set_field(s, "alt+f", find)
    set_field(s, "alt+r", replace)
    s.key(case_key, "Return")


def expect_message(s):
    """A notice box titled with the program's name; closed with Return. (X offers
    no way to read its text; the dialog tests check the texts.)"""
    box = s.dialog("^Tamvolo$")
    s.answer(box, "Return")
    s.wait_focus(s.main_window)


def request_close(s):
    """Alt+F4, which the window manager turns into a close request for the
    window it has focused."""
    s.activate(s.main_window)
    s.key("alt+F4")


def close_and_wait(s):
    request_close(s)
    rc = s.wait_exit()
    expect(rc == 0, f"the program ended with status {rc}")


def start(s):
    s.start_app()
    s.wait_main_window()


def write_store(s, sections):
    """A store as a previous run (or a hand edit) left it: {section: {name: raw value}},
    raw values as in the file ('dword:00000320', '"text"')."""
    base = os.path.splitext(os.path.realpath(s.app))[0] + ".ini"
    key = "HKEY_CURRENT_USER" + base.replace("/", "\\")
    text = "Windows Registry Editor Version 5.00\r\n\r\n"
    for section, values in sections.items():
        text += f"[{key}\\{section}]\r\n"
        text += "".join(f'"{name}"={raw}\r\n' for name, raw in values.items())
        text += "\r\n"
    os.makedirs(os.path.dirname(s.store_path()), exist_ok=True)
    with open(s.store_path(), "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))


def stored_position(s):
    pos = store_section(parse_store(s.store_path()), "Position")
    return tuple(dword(pos[k]) for k in ("Left", "Top", "Width", "Height", "DirWidth"))


def busy_loops(count):
    """Processes that keep the CPUs busy, as other programs would."""
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


def stop_all(processes):
    for p in processes:
        p.kill()
        p.wait()


# --- journeys ------------------------------------------------------------------------

def case_choices(s):
    for n in ("IMG_001.JPG", "IMG_002.JPG", "notes.txt"):
        s.put(n, n)
    start(s)
    rename(s, "IMG_", "Rome_", "alt+l")
    s.wait_names(["rome_001.jpg", "rome_002.jpg", "notes.txt"])
    expect(s.content("rome_001.jpg") == b"IMG_001.JPG", "the renamed file lost its content")

    rename(s, "rome_", "Paris_", "alt+u")
    s.wait_names(["PARIS_001.JPG", "PARIS_002.JPG", "notes.txt"])

    # The prefix differs from the names in letter case: no match without Ignore Case.
    rename(s, "paris_", "Oslo-", "alt+a")
    expect_message(s)
    s.wait_names(["PARIS_001.JPG", "PARIS_002.JPG", "notes.txt"])
    # Alt+I ticks Ignore Case and leaves the focus on it; Enter renames from there.
    s.key("alt+i", "Return")
    # The characters taken away are the names' own; the rest keeps its case.
    s.wait_names(["Oslo-001.JPG", "Oslo-002.JPG", "notes.txt"])
    close_and_wait(s)


def open_at_folder(s):
    """The desktop's Open With: the folder comes as the only argument, and the
    window works on it, not on the directory the program was started in."""
    for n in ("IMG_001.JPG", "IMG_002.JPG", "notes.txt"):
        s.put(n, n)
    s.start_app(args=[s.workdir], cwd=os.path.dirname(s.workdir))
    s.wait_main_window()
    rename(s, "IMG_", "Rome_", "alt+a")
    s.wait_names(["Rome_001.JPG", "Rome_002.JPG", "notes.txt"])
    close_and_wait(s)


def taken_names(s):
    for n in ("IMG_001.JPG", "IMG_002.JPG", "IMG_003.JPG", "IMG_004.JPG", "IMG_005.JPG",
              "IMG_006.JPG"):
        s.put(n, n)
    taken = {"Rome_001.JPG": b"taken 1", "Rome_002.JPG": b"taken 2", "Rome_005.JPG": b"taken 5"}
    for name, content in taken.items():
        s.put(name, content)
    untouched = ["IMG_00%d.JPG" % i for i in range(1, 7)] + list(taken)

    def check_taken():
        for name, content in taken.items():
            expect(s.content(name) == content, f"{name} was overwritten: {s.content(name)!r}")

    def no_more_errors(after):
        time.sleep(0.5)
        expect(not s.windows("^Error$"), f"another error dialog after {after}")

    start(s)
    # No at the first failure stops the batch there: nothing later is renamed.
    rename(s, "IMG_", "Rome_", "alt+a")
    s.answer(s.dialog("^Error$"), "alt+n")
    no_more_errors("No")
    s.wait_names(untouched)
    check_taken()

    # Escape answers No as well.
    s.wait_focus(s.main_window)
    s.key("Return")
    s.answer(s.dialog("^Error$"), "Escape")
    no_more_errors("Escape")
    s.wait_names(untouched)

    # Yes goes on after each failure: Alt+Y, and Return on the default button.
    s.wait_focus(s.main_window)
    s.key("Return")
    s.answer(s.dialog("^Error$"), "alt+y")   # IMG_001.JPG
    s.answer(s.dialog("^Error$"), "Return")  # IMG_002.JPG
    s.answer(s.dialog("^Error$"), "alt+y")   # IMG_005.JPG
    no_more_errors("the last Yes")
    left = ["IMG_001.JPG", "IMG_002.JPG", "IMG_005.JPG"] + list(taken)
    s.wait_names(left + ["Rome_003.JPG", "Rome_004.JPG", "Rome_006.JPG"])
    expect(s.content("Rome_003.JPG") == b"IMG_003.JPG", "Rome_003.JPG has the wrong content")
    check_taken()

    # All: the two later failures of the batch pass without a dialog.
    s.wait_focus(s.main_window)
    s.key("Return")
    s.answer(s.dialog("^Error$"), "alt+a")
    no_more_errors("All")
    check_taken()

    # The next batch asks again.
    s.wait_focus(s.main_window)
    s.key("Return")
    s.answer(s.dialog("^Error$"), "alt+n")
    no_more_errors("No")
    s.wait_names(left + ["Rome_003.JPG", "Rome_004.JPG", "Rome_006.JPG"])
    check_taken()
    close_and_wait(s)


def notices(s):
    # An empty directory.
    start(s)
    s.key("Return")
    expect_message(s)
    close_and_wait(s)

    # Files, but none that matches.
    s.put("alpha.txt")
    s.put("beta.txt")
    start(s)
    rename(s, "zeta", "x", "alt+a")
    expect_message(s)
    s.wait_names(["alpha.txt", "beta.txt"])
    # The window takes input again after the box.
    rename(s, "al", "AL", "alt+a")
    s.wait_names(["ALpha.txt", "beta.txt"])
    close_and_wait(s)


def invalid_utf8(s):
    s.put(b"caf\xe9-1.txt", b"latin-1")
    s.put("cafe.txt")
    s.put(b"\xff\xferaw.txt", b"raw")
    start(s)
    rename(s, "caf", "bar_", "alt+u")
    # The undecodable byte stays as it was while the ASCII letters change.
    s.wait_names([b"BAR_\xe9-1.TXT", "BAR_E.TXT", b"\xff\xferaw.txt"])
    expect(s.content(b"BAR_\xe9-1.TXT") == b"latin-1", "the renamed file lost its content")
    # An empty find prefix puts the replace prefix in front of every name.
    rename(s, "", "x", "alt+a")
    s.wait_names([b"xBAR_\xe9-1.TXT", "xBAR_E.TXT", b"x\xff\xferaw.txt"])
    expect(s.content(b"x\xff\xferaw.txt") == b"raw", "the renamed file lost its content")

    # A dragged name shows with \xNN escapes in the find field, yet stands for
    # its own bytes: the whole name is the prefix, so the new name is the
    # replace prefix alone.
    row = row_of(s, "x\\xff\\xferaw.txt", 3)
    s.drag(list_item(s, row), find_field(s))
    set_field(s, "alt+r", "ok-")
    s.key("alt+a", "Return")
    s.wait_names([b"xBAR_\xe9-1.TXT", "xBAR_E.TXT", "ok-"])
    expect(s.content("ok-") == b"raw", "the wrong file was renamed")
    close_and_wait(s)


def select_alone(s, row, name):
    """Clicks an item and proves through the clipboard that it is the one selected."""
    s.click(*list_item(s, row))
    marker = s.set_clipboard()
    s.key("ctrl+Insert")
    got = wait_until(lambda: (c := s.clipboard()) != marker and c, 5,
                     f"{name} on the clipboard after clicking row {row}")
    expect(got == name.encode(), f"clicking row {row} copied {got!r}, not {name}")


def row_of(s, shown, rows):
    """The row whose item copies as shown, found by clicking each in turn."""
    for row in range(rows):
        s.click(*list_item(s, row))
        marker = s.set_clipboard()
        s.key("ctrl+Insert")
        got = wait_until(lambda: (c := s.clipboard()) != marker and c, 5, "a copied name")
        if got == shown.encode():
            return row
    fail(f"no row of the list shows {shown}")


def drag_to_find(s):
    for n in ("alpha.txt", "alpha.txt.bak", "beta.txt"):
        s.put(n, n)
    start(s)
    set_field(s, "alt+f", "junk")
    set_field(s, "alt+r", "omega")

    # With two names selected the find field refuses the drop and keeps "junk",
    # so nothing that took part matches.
    select_alone(s, 0, "alpha.txt")
    s.move(*list_item(s, 1))
    s.x(["xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"])
    s.drag(list_item(s, 1), find_field(s))
    s.activate(s.main_window)
    s.key("alt+a", "Return")
    expect_message(s)
    s.wait_names(["alpha.txt", "alpha.txt.bak", "beta.txt"])

    select_alone(s, 0, "alpha.txt")
    s.drag(list_item(s, 0), find_field(s))
    set_field(s, "alt+r", "omega")
    s.key("alt+a", "Return")
    # The whole name, extension included, replaced the field's text; only the
    # dragged item is selected, so alpha.txt.bak is left alone although it matches.
    s.wait_names(["omega", "alpha.txt.bak", "beta.txt"])
    expect(s.content("omega") == b"alpha.txt", "the wrong file was renamed")
    close_and_wait(s)


# The file list's context menu: Copy, a separator, Select All and Unselect All.
# Where each item's middle lies, as a share of the menu's height from its top.
MENU_COPY, MENU_SELECT_ALL, MENU_UNSELECT_ALL = 0.15, 0.58, 0.85


def popups(s):
    """The program's visible windows other than the main window."""
    out = s.x(["xdotool", "search", "--onlyvisible", "--class", "tamvolo"], check=False)
    return [int(w) for w in out.split() if int(w) != s.main_window]


def open_context_menu(s, at):
    """Right-clicks at a point of the file list and gives the menu's window."""
    s.click(*at, button=3)
    return wait_until(lambda: popups(s), 5, "the context menu")[0]


def click_menu_item(s, at, item):
    """Opens the context menu at a point of the file list, moves the pointer onto
    an item and clicks it, as a hand would."""
    menu = open_context_menu(s, at)
    x, y = s.client_origin(menu)
    out = s.x(["xwininfo", "-id", str(menu)])
    width = int(out.split("Width:")[1].split()[0])
    height = int(out.split("Height:")[1].split()[0])
    s.click(x + width // 2, y + int(height * item))
    wait_until(lambda: menu not in popups(s), 5, "the context menu to close")


def ctrl_click(s, row):
    """Ctrl+click on an item: adds it to the selection or takes it out."""
    s.move(*list_item(s, row))
    s.x(["xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl"])


def expect_no_copy(s, when):
    """Ctrl+Ins leaves the clipboard alone: not exactly one name is selected."""
    marker = s.set_clipboard()
    s.key("ctrl+Insert")
    time.sleep(0.5)
    expect(s.clipboard() == marker, f"{when} Ctrl+Ins copied {s.clipboard()!r}")


def copied_after(s, marker, what):
    """What the clipboard holds once it no longer holds the marker."""
    return wait_until(lambda: (c := s.clipboard()) != marker and c, 5, what)


def clipboard_copy(s):
    for n in ("alpha.txt", "beta.txt", "gamma.txt"):
        s.put(n)
    start(s)
    # Ctrl+Ins with the list focused.
    select_alone(s, 1, "beta.txt")
    # The context menu's Copy by its accelerator key.
    s.click(*list_item(s, 2))
    marker = s.set_clipboard()
    open_context_menu(s, list_item(s, 2))
    s.key("c")
    got = copied_after(s, marker, "the copied name")
    expect(got == b"gamma.txt", f"the context menu copied {got!r}")
    # The menu's items clicked with the mouse.
    s.click(*list_item(s, 0))
    marker = s.set_clipboard()
    click_menu_item(s, list_item(s, 0), MENU_COPY)
    got = copied_after(s, marker, "the name copied by a click on Copy")
    expect(got == b"alpha.txt", f"a click on Copy copied {got!r}")
    # Select All selects the other two as well. Ctrl+Ins copies nothing with more
    # than one selected, and still nothing after a Ctrl+click takes gamma.txt out
    # (from none selected the click would select gamma.txt alone).
    click_menu_item(s, list_item(s, 0), MENU_SELECT_ALL)
    expect_no_copy(s, "after Select All")
    ctrl_click(s, 2)
    expect_no_copy(s, "after Select All and a Ctrl+click")
    # Unselect All leaves none: a Ctrl+click then selects gamma.txt alone.
    click_menu_item(s, list_item(s, 0), MENU_UNSELECT_ALL)
    ctrl_click(s, 2)
    marker = s.set_clipboard()
    s.key("ctrl+Insert")
    got = copied_after(s, marker, "the one name selected after Unselect All")
    expect(got == b"gamma.txt", f"after Unselect All and a Ctrl+click Ctrl+Ins copied {got!r}")
    # With every item selected, Copy does nothing.
    s.key("ctrl+a")
    marker = s.set_clipboard()
    s.key("ctrl+Insert")
    time.sleep(0.5)
    expect(s.clipboard() == marker, f"Ctrl+Ins with 3 selected copied {s.clipboard()!r}")
    close_and_wait(s)


def settings_restore(s):
    s.put("IMG_1.JPG")
    start(s)
    w = s.main_window
    # Move and size the window with the mouse: title bar, then the lower right corner.
    fx, fy, fw, fh = s.frame(w)
    s.drag((fx + 150, fy + 10), (fx + 150 - 260, fy + 10 - 200), steps=10)
    wait_until(lambda: s.frame(w)[:2] == (fx - 260, fy - 200), 10, "the window to move")
    fx, fy, fw, fh = s.frame(w)
    s.drag((fx + fw - 2, fy + fh - 2), (fx + fw + 118, fy + fh + 78), steps=10)
    wait_until(lambda: s.frame(w)[2:] == (fw + 120, fh + 80), 10, "the window to grow")
    s.activate(w)

    # Options > Font..., a larger size, OK.
    s.key("alt+o", "f")
    font = s.dialog("^Font$")
    s.key("alt+s", "ctrl+a")
    s.type("16")
    s.answer(font, "Return")
    # Options > ToolBar hides the tool bar; Alt+I ticks Ignore Case.
    s.wait_focus(w)
    s.key("alt+o", "t")
    s.key("alt+i")
    time.sleep(0.3)
    before = s.frame(w)
    close_and_wait(s)

    def check_store(when):
        store = parse_store(s.store_path())
        pos, fnt, opt = (store_section(store, n) for n in ("Position", "Font", "Options"))
        got = tuple(dword(pos[k]) for k in ("Left", "Top", "Width", "Height"))
        expect(got == before, f"{when}: stored bounds {got}, the frame was {before}")
        expect(dword(fnt["Size"]) == 16, f"{when}: stored font size {fnt['Size']}")
        expect(opt["Toolbar"] == '"0"', f"{when}: stored Toolbar {opt['Toolbar']}")
        expect(opt["IgnoreCase"] == '"1"', f"{when}: stored IgnoreCase {opt['IgnoreCase']}")
        expect(opt["Hints"] == '"1"', f"{when}: stored Hints {opt['Hints']}")
        expect(opt["Preview"] == '"1"', f"{when}: stored Preview {opt['Preview']}")
        expect(len(pos) == 5 and len(fnt) == 5 and len(opt) == 4,
               f"{when}: not the fourteen values: {store}")
        return store

    check_store("first close")

    start(s)
    w = s.main_window
    try:
        wait_until(lambda: s.frame(w) == before, 10, "the window at its stored place")
    except JourneyFailure:
        fail(f"after the restart the frame is {s.frame(w)}, before the close {before}")
    # Ignore Case came back: a prefix in the wrong case matches.
    rename(s, "img_", "x_", "alt+a")
    s.wait_names(["x_1.JPG"])
    # Closing at once saves what was restored; a default would show here.
    close_and_wait(s)
    check_store("second close")


def damaged_store(s):
    garbage = b"\x00\x01 this is not a registry export \xff\xfe[\r\n\x07"
    os.makedirs(os.path.dirname(s.store_path()))
    with open(s.store_path(), "wb") as f:
        f.write(garbage)
    s.put("a.txt")
    s.start_app()
    s.answer(s.dialog("^Tamvolo$", timeout=20), "Return")
    s.wait_main_window()
    rename(s, "a", "b", "alt+a")
    s.wait_names(["b.txt"])
    close_and_wait(s)

    folder = os.path.dirname(s.store_path())
    copies = [n for n in os.listdir(folder) if n.startswith("registry.reg.damaged-")]
    expect(len(copies) == 1, f"damaged copies: {os.listdir(folder)}")
    with open(os.path.join(folder, copies[0]), "rb") as f:
        expect(f.read() == garbage, "the damaged copy differs from the damaged file")
    store = parse_store(s.store_path())
    expect(store_section(store, "Options")["Toolbar"] == '"1"', read_store_text(s.store_path()))

    # The saved store loads cleanly: no error box on the next start.
    start(s)
    time.sleep(0.5)
    expect(not [w for w in s.windows("^Tamvolo$") if s.is_dialog(w)], "an error box again")
    close_and_wait(s)


def store_refuses_writes(s):
    # A file where the store's folder should be: no one, root included, can
    # create a folder below it.
    blocker = os.path.join(s.root, "blocker")
    with open(blocker, "w") as f:
        f.write("not a folder")
    s.env["XDG_CONFIG_HOME"] = os.path.join(blocker, "config")
    s.put("a.txt")
    start(s)

    request_close(s)
    box = s.dialog("^Error$")
    # Cancel keeps the window open and usable.
    s.answer(box, "Escape")
    time.sleep(0.5)
    expect(s.running(), "the program ended after Cancel")
    expect(s.main_window in s.windows("^Tamvolo$"), "the window went away after Cancel")
    s.wait_focus(s.main_window)
    rename(s, "a", "b", "alt+a")
    s.wait_names(["b.txt"])

    # Closing again asks again; OK ends the program.
    request_close(s)
    box = s.dialog("^Error$")
    s.activate(box)
    s.key("Return")
    rc = s.wait_exit()
    expect(rc == 0, f"the program ended with status {rc}")
    expect(not os.path.exists(os.path.join(blocker, "config")), "something was written")


def keyboard_commands(s):
    s.put("a.txt")
    start(s)
    # F1 shows the About box; it has no cancel button, so Escape leaves it open.
    s.key("F1")
    about = s.dialog("^About$")
    s.key("Escape")
    time.sleep(0.5)
    expect(about in s.windows("^About$"), "Escape closed the About box")
    s.answer(about, "Return")
    # Enter on the focused Close button closes the window, saving on the way.
    s.wait_focus(s.main_window)
    s.key("alt+f", "Tab", "Tab", "Tab", "Tab", "Tab", "Return")
    rc = s.wait_exit()
    expect(rc == 0, f"the program ended with status {rc}")
    s.wait_names(["a.txt"])
    expect(len(store_section(parse_store(s.store_path()), "Options")) == 4,
           "the options were not saved on the way out")


def slow_answer(s):
    # The stored font name has the wrong type: loading stops with an error
    # box after the five position values are applied.
    stored = (200, 150, 800, 600, 375)
    write_store(s, {"Position": {k: f"dword:{v:08x}" for k, v in
                                 zip(("Left", "Top", "Width", "Height", "DirWidth"), stored)},
                    "Font": {"Name": "dword:00000001"}})
    s.start_app()
    box = s.dialog("^Tamvolo$", timeout=20)
    # The user reads the message for longer than any start-up wait; the main
    # window is not mapped meanwhile.
    time.sleep(7)
    expect(not [w for w in s.windows("^Tamvolo$") if w != box], "the window showed behind the box")
    s.answer(box, "Return")
    w = s.wait_main_window()
    try:
        wait_until(lambda: s.frame(w) == stored[:4], 10, "the window at its stored bounds")
    except JourneyFailure:
        fail(f"frame {s.frame(w)}, stored {stored[:4]}")
    # Moving the window keeps its size.
    fx, fy, fw, fh = s.frame(w)
    s.drag((fx + 150, fy + 10), (fx + 150 + 40, fy + 10 + 30), steps=6)
    wait_until(lambda: s.frame(w)[:2] == (fx + 40, fy + 30), 10, "the window to move")
    close_and_wait(s)
    got = stored_position(s)
    expect(got == (240, 180) + stored[2:], f"stored {got} after the move")


def repeated_starts(s):
    """The stored layout comes back exactly at every start, with the CPUs busy."""
    rounds = int(os.environ.get("TAMVOLO_E2E_ROUNDS", "4"))
    stored = (240, 200, 800, 600, 375)
    write_store(s, {"Position": {k: f"dword:{v:08x}" for k, v in
                                 zip(("Left", "Top", "Width", "Height", "DirWidth"), stored)}})
    loops = busy_loops(2)
    try:
        lost = []
        for i in range(rounds):
            start(s)
            close_and_wait(s)
            got = stored_position(s)
            if got != stored:
                lost.append((i + 1, got))
        print(f"{rounds - len(lost)} of {rounds} starts kept {stored}")
        expect(not lost, f"starts that lost the stored layout: {lost}")
    finally:
        stop_all(loops)


def maximise_restore(s):
    start(s)
    w = s.main_window
    before = s.frame(w)
    expect(before[2:] == (565, 420), f"the first frame is {before}")
    # A double click on the title bar maximises, a second one restores.
    for want in ("maximised", "restored"):
        fx, fy, fw, fh = s.frame(w)
        s.move(fx + 150, fy + 8)
        s.x(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
        if want == "maximised":
            wait_until(lambda: s.frame(w)[2] >= s.SCREEN[0] - 2, 10, "the window to maximise")
        else:
            wait_until(lambda: s.frame(w)[2] < s.SCREEN[0] - 2, 10, "the window to restore")
    time.sleep(0.5)
    expect(s.frame(w) == before, f"restored to {s.frame(w)}, was {before}")
    close_and_wait(s)
    expect(stored_position(s)[:4] == before, f"stored {stored_position(s)}, frame {before}")

# The summary line of the preview, right of the Find Prefix caption: x from the
# left of the window, y up from its bottom, clear of every other control.
SUMMARY_X = 240
SUMMARY_FROM_BOTTOM = 104
SUMMARY_SIZE = (300, 16)


def summary_look(s):
    """(unique colours, signature) of the summary line's strip as the screen
    shows it: one colour while it is empty. (X offers no way to read a label's
    text; the window tests check the texts.)"""
    out = s.x(["xwininfo", "-id", str(s.main_window)])
    height = int(out.split("Height:")[1].split()[0])
    x, y = s.client_origin(s.main_window)
    shot = os.path.join(s.workdir, "..", "summary.png")
    s.x(["import", "-window", "root", shot])
    w, h = SUMMARY_SIZE
    crop = f"{w}x{h}+{x + SUMMARY_X}+{y + height - SUMMARY_FROM_BOTTOM}"
    colours, signature = s.x(["convert", shot, "-crop", crop, "+repage", "-format", "%k %#",
                              "info:"]).split()
    return int(colours), signature


def wait_summary(s, what, test):
    def matching():
        look = summary_look(s)
        return look if test(look) else None
    return wait_until(matching, 10, what)


def preview_summary(s):
    for n in ("IMG_001.JPG", "IMG_002.JPG", "Rome_002.JPG"):
        s.put(n, n)
    start(s)
    s.wait_focus(s.main_window)
    wait_summary(s, "an empty summary before anything is typed", lambda look: look[0] == 1)

    set_field(s, "alt+f", "IMG_")
    renamed_only = wait_summary(s, "a summary once the find prefix is typed",
                                lambda look: look[0] > 1)
    # Rome_002.JPG is taken: the line now also counts a failure.
    set_field(s, "alt+r", "Rome_")
    with_failure = wait_summary(s, "a changed summary once a taken name is met",
                                lambda look: look[0] > 1 and look != renamed_only)
    set_field(s, "alt+r", "")
    wait_summary(s, "the first summary again", lambda look: look == renamed_only)
    set_field(s, "alt+f", "")
    wait_summary(s, "no summary once nothing would change", lambda look: look[0] == 1)

    # Off through the Options menu: no summary whatever is typed.
    set_field(s, "alt+f", "IMG_")
    set_field(s, "alt+r", "Rome_")
    wait_summary(s, "the summary with a failure again", lambda look: look == with_failure)
    s.key("alt+o", "p")
    wait_summary(s, "no summary with the preview off", lambda look: look[0] == 1)
    # The batch itself is as it was: the free name is taken, the other fails.
    s.key("alt+f", "Return")
    box = s.dialog("^Error$")
    s.answer(box, "alt+a")
    s.wait_names(["IMG_002.JPG", "Rome_001.JPG", "Rome_002.JPG"])
    close_and_wait(s)


def live_folder(s):
    """Another program changes the folder: the preview follows with no key pressed."""
    for n in ("a1", "a2", "a3"):
        s.put(n, n)
    start(s)
    s.wait_focus(s.main_window)
    set_field(s, "alt+f", "a")
    set_field(s, "alt+r", "b")
    all_renamed = wait_summary(s, "a summary once both prefixes are typed",
                               lambda look: look[0] > 1)
    # On a busy machine too: the change is seen without any key or click.
    busy = busy_loops(2)
    try:
        s.put("b2")
        os.remove(os.path.join(s.workdir, "a3"))
        started = time.monotonic()
        wait_summary(s, "the summary to follow files made and removed by another program",
                     lambda look: look[0] > 1 and look != all_renamed)
        print(f"summary followed the folder in {time.monotonic() - started:.2f} s (busy)")
    finally:
        stop_all(busy)
    os.remove(os.path.join(s.workdir, "b2"))
    s.put("a3", "a3")
    wait_summary(s, "the first summary once the folder is as it was",
                 lambda look: look == all_renamed)
    # The batch works on the folder as it now is.
    s.key("alt+f", "Return")
    s.wait_names(["b1", "b2", "b3"])
    close_and_wait(s)


def ink_rows(s, box):
    """For each pixel row of a box of the screen (x, y, w, h): whether it is
    mostly the selection's colour, and whether it holds light text ink."""
    shot = os.path.join(s.workdir, "..", "rows.png")
    s.x(["import", "-window", "root", shot])
    x, y, w, h = box
    out = s.x(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"])
    highlight = [0] * h
    light = [0] * h
    for line in out.splitlines()[1:]:
        where, _, rest = line.partition(":")
        px, py = (int(v) for v in where.split(","))
        r, g, b = (int(float(v)) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        if b - r > 60 and b > 120:
            highlight[py] += 1
        elif min(r, g, b) > 200:
            light[py] += 1
    # Text on a selected row covers part of the selection's colour.
    return ([highlight[i] > 0 and (highlight[i] + light[i]) * 2 > w for i in range(h)],
            [count > 0 for count in light])


def ink_clusters(ink, first, last):
    """Runs of text ink between two pixel rows, a gap of a few rows (between a
    letter and the underscore below it) not splitting a run."""
    runs = []
    for i in range(first, last + 1):
        if not ink[i]:
            continue
        if runs and i - runs[-1][1] <= 8:
            runs[-1][1] = i
        else:
            runs.append([i, i])
    return runs


def large_font(s):
    """At 20 pt, in the window of the default size, the file list still shows
    several whole rows, each as high as its text needs: the underscores are
    not cut off."""
    write_store(s, {"Font": {"Size": "dword:00000014"}})
    for n in ("I", "I_", "I__"):
        s.put(n)
    start(s)
    s.wait_focus(s.main_window)
    # The preview on, so that the status line under the list takes its room too.
    set_field(s, "alt+f", "I")
    set_field(s, "alt+r", "J")
    # To the file list (the folder list, then four controls on) and select every row.
    s.key("alt+p", "Tab", "Tab", "Tab", "Tab", "ctrl+a")
    time.sleep(0.5)
    x, y = s.client_origin(s.main_window)
    out = s.x(["xwininfo", "-id", str(s.main_window)])
    height = int(out.split("Height:")[1].split()[0])
    # Taller than the default window: it grew with the font, and stays on the screen.
    expect(height > 420, f"the window kept {height} pixels of height at 20 pt")
    expect(y + height <= s.SCREEN[1], f"the window reaches below the screen: {y} + {height}")
    # The left part of the file list's rows, from the tool bar down to the lower panel.
    box = (x + LIST_X - 28, y + 30, 60, height - 30 - 200)

    def selected_band():
        highlight, ink = ink_rows(s, box)
        rows = [i for i, on in enumerate(highlight) if on]
        return (rows, ink) if rows else None
    rows, ink = wait_until(selected_band, 10, "the selected rows")
    top, bottom = rows[0], rows[-1]
    expect(len(rows) == bottom - top + 1, f"the selection is not one band: {rows}")
    # Three rows of text, evenly spaced, all within the band: the list has
    # room for all three, none cut off at its lower edge.
    texts = ink_clusters(ink, top, bottom)
    expect(len(texts) == 3, f"{len(texts)} rows of text in the selection: {texts}")
    pitch = (bottom - top + 1) / 3
    # 20 pt at 96 pixels per inch is 27 pixels.
    expect(pitch >= 27, f"rows of {pitch} pixels at 20 pt")
    steps = [texts[k + 1][0] - texts[k][0] for k in range(2)]
    expect(all(abs(step - pitch) <= 2 for step in steps),
           f"rows {steps} pixels apart in a band of {pitch} pixels per row: the list is cut")
    spans = []
    for k in range(3):
        first, last = int(top + k * pitch), int(top + (k + 1) * pitch) - 1
        marks = [i for i in range(first, last + 1) if ink[i]]
        expect(marks, f"row {k} shows no text")
        expect(marks[-1] < last, f"row {k}'s text reaches its lower edge: {marks}, {first}-{last}")
        spans.append(marks[-1] - marks[0])
    # "I_" reaches lower than "I": its underscore is drawn below the baseline.
    expect(spans[1] > spans[0] and spans[2] > spans[0], f"underscores cut: ink spans {spans}")
    close_and_wait(s)


# The system's Python, which has pyatspi (the one running the journeys may not).
ATSPI_PYTHON = "/usr/bin/python3"
ATSPI_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_tree.py")


def accessible_tree(s):
    """The program's accessibility tree as a screen reader reads it."""
    if not os.path.exists(ATSPI_PYTHON):
        raise JourneySkipped(f"{ATSPI_PYTHON} is missing")
    r = subprocess.run([ATSPI_PYTHON, ATSPI_TREE, "Tamvolo", "15"], env=s.env,
                       capture_output=True, timeout=60)
    err = r.stderr.decode(errors="replace")
    if r.returncode == 3:
        raise JourneySkipped(f"the accessibility bus cannot be read: {err}")
    expect(r.returncode == 0, f"the accessibility tree could not be read ({r.returncode}): {err}")
    return json.loads(r.stdout)


def screen_reader(s):
    """Over the accessibility bus, as a screen reader hears the window: every
    control it can reach has a name, and each file of the list says its new
    name or why it cannot be renamed."""
    s.start_session_bus()
    for n in ("IMG_1", "IMG_2", "P_2"):
        s.put(n)
    start(s)
    set_field(s, "alt+f", "IMG_")
    set_field(s, "alt+r", "P_")
    spoken = {"IMG_1: new name P_1", "IMG_2: Cannot rename: P_2 already exists"}

    def told():
        tree = accessible_tree(s)
        items = {n["name"] for n in tree if n["role"] == "list item" and n["showing"]}
        return tree if spoken <= items else None
    tree = wait_until(told, 20, f"list items telling {spoken}", interval=0.5)
    shown = [n for n in tree if n["showing"]]

    def heard(n):
        return n["name"] or ", ".join(n["labelled_by"]) or n["description"]
    for role in ("push button", "toggle button", "check box", "radio button", "list", "text",
                 "combo box"):
        for n in (n for n in shown if n["role"] == role):
            expect(heard(n).strip(), f"a {role} without a name: {n}")
    names = {n["name"] for n in shown}
    for wanted in ("Exit", "Hints", "Font", "About", "Files", "Folders", "File mask",
                   "Find Prefix", "Replace Prefix"):
        expect(wanted in names, f"nothing named {wanted!r} on the accessibility bus")
    # A combo box's name is its value: its caption comes as the node that
    # labels it or, where no caption is shown, as its description.
    boxes = [", ".join(n["labelled_by"]) or n["description"]
             for n in shown if n["role"] == "combo box"]
    for wanted in ("Drive", "File type"):
        expect(wanted in boxes, f"no combo box told as {wanted!r}: {boxes}")
    # The file that keeps its name is told by its name alone.
    items = [n["name"] for n in shown if n["role"] == "list item"]
    expect("P_2" in items, f"the file list's items: {items}")
    close_and_wait(s)


def cancel_and_undo(s):
    # Enough files that the batch runs well past the half second after which
    # its progress dialog shows.
    count = 150000
    for i in range(count):
        s.put("IMG_%06d.JPG" % i, b"" if i % 1000 else b"photo %d" % i)
    start(s)
    rename(s, "IMG_", "Rome_", "alt+a")
    # The program is held still from the moment its progress dialog shows
    # until Cancel is pressed in that dialog, so the batch cannot run to its
    # end first however fast the machine is.
    progress = wait_until(lambda: s.windows("^Renaming$"), 30, "the progress dialog",
                          interval=0.01)[0]
    # The dialog is up while the batch is still being prepared, and a Cancel
    # then rightly renames nothing; this journey cancels in the middle.
    wait_until(lambda: any(n.startswith(b"Rome_") for n in s.names()), 60, "the first renames",
               interval=0.01)
    while True:
        os.kill(s.proc.pid, signal.SIGSTOP)
        try:
            held = sum(1 for n in s.names() if n.startswith(b"Rome_"))
            expect(progress in s.windows("^Renaming$") and held < count,
                   f"the batch ended ({held} of {count} renamed) before Cancel could be pressed")
            # Focus moves only with the program running (it takes the focus
            # itself when asked), so a dialog not yet focused is focused with the
            # program let go, and the state is looked at again once held.
            if s.active() == progress:
                s.key("Escape")
                break
        finally:
            os.kill(s.proc.pid, signal.SIGCONT)
        s.activate(progress)
    s.wait_gone(progress, timeout=30)
    s.wait_focus(s.main_window, timeout=30)
    expect(s.running(), "the window closed during the batch")

    def split():
        names = s.names()
        renamed = sum(1 for n in names if n.startswith(b"Rome_"))
        return len(names), renamed
    total, renamed = split()
    time.sleep(0.5)
    expect(split() == (total, renamed), "files were still renamed after Cancel")
    expect(total == count, f"{total} files on disk, expected {count}")
    expect(0 < renamed < count, f"{renamed} of {count} renamed: Cancel did not stop the batch")
    expect(s.content("Rome_000000.JPG") == b"photo 0", "the renamed file lost its content")

    # Undo Last Rename asks first, then takes back exactly the renamed files.
    s.key("ctrl+alt+z")
    question = s.dialog("^Confirm$", timeout=30)
    s.answer(question, "Return")
    wait_until(lambda: not any(n.startswith(b"Rome_") for n in s.names()), 60,
               "every file back under its old name")
    expect(len(s.names()) == count, "the undo lost files")
    expect(s.content("IMG_000000.JPG") == b"photo 0", "the file came back without its content")
    s.wait_focus(s.main_window, timeout=30)
    close_and_wait(s)


JOURNEYS = {f.__name__: f for f in (case_choices, open_at_folder, taken_names, notices, invalid_utf8, drag_to_find,
                                    clipboard_copy, settings_restore, damaged_store,
                                    store_refuses_writes, keyboard_commands, slow_answer,
                                    repeated_starts, maximise_restore, preview_summary,
                                    live_folder, large_font, screen_reader, cancel_and_undo)}


# The exit status of a journey the machine cannot run (the test runner's skip).
SKIPPED = 77


def give_up(signum, _frame):
    # Turned into a failure so the session still takes its servers down.
    fail("stopped by signal %d (time limit or test runner)" % signum)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in JOURNEYS:
        sys.exit(f"usage: {sys.argv[0]} <tamvolo> <{'|'.join(JOURNEYS)}>")
    started = time.monotonic()
    signal.signal(signal.SIGTERM, give_up)
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(JOURNEY_TIME_LIMIT)
    try:
        with XSession(sys.argv[1]) as s:
            try:
                JOURNEYS[sys.argv[2]](s)
            except JourneySkipped:
                raise
            except BaseException:
                shot = os.path.join(os.getcwd(), f"e2e-{sys.argv[2]}-failure.png")
                s.x(["import", "-window", "root", shot], check=False)
                print(f"screen at the failure: {shot}", file=sys.stderr)
                print(f"program output:\n{s.app_output() if os.path.exists(s.app_log) else ''}",
                      file=sys.stderr)
                raise
    except JourneyFailure as e:
        print(f"FAIL {sys.argv[2]}: {e}", file=sys.stderr)
        sys.exit(1)
    except JourneySkipped as e:
        print(f"SKIP {sys.argv[2]}: {e}")
        sys.exit(SKIPPED)
    print(f"PASS {sys.argv[2]} in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
