#!/usr/bin/python3
"""Prints, as JSON, the accessibility tree of one application as a screen
reader reads it over the AT-SPI bus: each node's role, name, description,
whether it is showing, and the names of the nodes that label it.

Usage: atspi_tree.py <application name> <seconds to wait for it>

Run with the system's Python, which has pyatspi. Exit status 3: the
accessibility bus or its registry cannot be reached (the caller skips);
4: the application did not appear on the bus in time.
"""

import json
import sys
import time

try:
    import pyatspi
except ImportError as e:
    print(f"pyatspi cannot be imported: {e}", file=sys.stderr)
    sys.exit(3)

# Lists of the program hold a few rows here; a bound keeps a runaway tree finite.
MAX_CHILDREN = 500


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(relation.getNTargets()):
            target = relation.getTarget(i)
            if target is not None:
                names.append(target.name or "")
    return names


def walk(node, path, out):
    states = node.getState()
    out.append({
        "path": path,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "showing": states.contains(pyatspi.STATE_SHOWING),
        "labelled_by": labels_of(node),
    })
    for i in range(min(node.childCount, MAX_CHILDREN)):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, f"{path}/{i}", out)


def find_app(name, seconds):
    try:
        desktop = pyatspi.Registry.getDesktop(0)
    except Exception as e:  # the bus launcher or the registry is missing
        print(f"the accessibility registry cannot be reached: {e}", file=sys.stderr)
        sys.exit(3)
    deadline = time.monotonic() + seconds
    while True:
        for app in desktop:
            if app is not None and app.name == name:
                return app
        if time.monotonic() > deadline:
            print(f"no application named {name} on the accessibility bus", file=sys.stderr)
            sys.exit(4)
        time.sleep(0.2)


def main():
    app = find_app(sys.argv[1], float(sys.argv[2]))
    out = []
    walk(app, "", out)
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main()
