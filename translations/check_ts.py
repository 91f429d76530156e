#!/usr/bin/env python3
"""Checks translation catalogues (.ts): every text translated, and each
translation keeps what the program fills in or relies on: the placeholders
%1..%9, the accelerator mark, the line breaks and the '|' of filter lists.

    check_ts.py FILE.ts...
    check_ts.py --lupdate LUPDATE --sources DIR... -- FILE.ts...
        first brings copies of the files up to date with the sources, so a
        text added to the sources but not to the catalogues is found too.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%L?([1-9n])")
ACCELERATOR = re.compile(r"&[^&\s]")


def text_of(element):
    """The element's whole text; lupdate writes a carriage return as <byte value="xd"/>."""
    if element is None:
        return ""
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            value = child.get("value", "")
            text += chr(int(value[1:], 16) if value.startswith("x") else int(value))
        text += child.tail or ""
    return text


def placeholders(text):
    return sorted(m.group(1) for m in PLACEHOLDER.finditer(text))


def kept_marks(text):
    return (
        bool(ACCELERATOR.search(text)),
        text.count("\n"),
        text.count("\r"),
        text.count("|"),
    )


def problems_of(source, form, numerus):
    found = []
    want = placeholders(source)
    have = placeholders(form)
    if numerus:
        # A form may say "one file" in words instead of %n.
        want = [p for p in want if p != "n"]
        have = [p for p in have if p != "n"]
    if want != have:
        found.append(f"placeholders {have} where the source has {want}")
    if kept_marks(source) != kept_marks(form):
        found.append("accelerator, line breaks or '|' differ from the source")
    return found


def check(path):
    errors = []
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = text_of(message.find("source"))
            translation = message.find("translation")
            where = f"{os.path.basename(path)}: {name}: {source!r}"
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("unfinished", "vanished", "obsolete", "missing"):
                errors.append(f"{where}: {kind}")
                continue
            numerus = message.get("numerus") == "yes"
            forms = ([text_of(f) for f in translation.iter("numerusform")]
                     if numerus else [text_of(translation)])
            for form in forms:
                if not form:
                    errors.append(f"{where}: an empty translation")
                for problem in problems_of(source, form, numerus):
                    errors.append(f"{where}: {form!r}: {problem}")
    return errors


def refreshed_copies(lupdate, sources, files, scratch):
    copies = []
    for path in files:
        copy = os.path.join(scratch, os.path.basename(path))
        shutil.copyfile(path, copy)
        options = ["-silent", "-locations", "none", "-no-obsolete", "-extensions", "cpp,h"]
        if copy.endswith("_en.ts"):
            options.append("-pluralonly")
        subprocess.run([lupdate, *options, *sources, "-ts", copy], check=True)
        copies.append(copy)
    return copies


def main(argv):
    if argv and argv[0] == "--lupdate":
        split = argv.index("--")
        lupdate, sources, files = argv[1], argv[3:split], argv[split + 1:]
        with tempfile.TemporaryDirectory() as scratch:
            errors = [e for f in refreshed_copies(lupdate, sources, files, scratch) for e in check(f)]
    else:
        files = argv
        errors = [e for f in files for e in check(f)]
    for e in errors:
        print(e, file=sys.stderr)
    if not files:
        print("no catalogue given", file=sys.stderr)
        return 2
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
